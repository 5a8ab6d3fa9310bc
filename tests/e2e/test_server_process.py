"""The engine's test server (test_ftp_server) as a context manager: started on a
system-chosen port, stopped by closing its standard input."""
import subprocess


class TestServerProcess:
    def __init__(self, executable, *arguments):
        self.command = [executable, *arguments]

    def __enter__(self):
        self.process = subprocess.Popen(self.command, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        first = self.process.stdout.readline().split()
        if len(first) != 2 or first[0] != "PORT":
            self.__exit__()
            raise RuntimeError(f"test server did not start: {first}")
        self.port = int(first[1])
        return self

    def __exit__(self, *exc):
        self.process.stdin.close()
        self.process.wait(timeout=10)
        self.process.stdout.close()
