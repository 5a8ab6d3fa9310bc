"""Runs quorvane-server in a working folder of its own, for the end-to-end
tests and the load benchmark."""
import os
import re
import signal
import subprocess
import tempfile
import threading
import time

BOUND = 30  # seconds any single wait may take


def wait_for(predicate, timeout=BOUND, what="condition"):
    """Polls `predicate` until it is true; fails after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while not predicate():
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.02)


class WorkingFolder:
    """A fresh working folder with the folders and the empty account file that
    the README's run command prepares. Its path holds no ".", which would keep
    every upload from being converted. It lies in a private folder (`root`),
    so nothing else writes beside it."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="quorvane_e2e_")
        self.base = os.path.join(self.root, "work")
        assert "." not in self.base, self.base
        for folder in ("Config", "FTPInput", "FTPOutput", "FTPBackup", "FTPlog"):
            os.makedirs(os.path.join(self.base, folder), exist_ok=True)
        fd = os.open(self.path("Config/Acct.cds"), os.O_CREAT | os.O_WRONLY, 0o600)
        os.close(fd)

    def path(self, relative):
        return os.path.join(self.base, relative)

    def read(self, relative):
        with open(self.path(relative), "rb") as f:
            return f.read()

    def write(self, relative, data):
        os.makedirs(os.path.dirname(self.path(relative)), exist_ok=True)
        with open(self.path(relative), "wb") as f:
            f.write(data)


def run_tool(server, folder, *args, password=None):
    """Runs `quorvane-server ARGS` in the folder; the password goes to stdin."""
    return subprocess.run([server, *args], cwd=folder.base, input=password, text=True,
                          capture_output=True, timeout=BOUND)


class ServerProcess:
    """quorvane-server --port 0 in `folder`, with its output collected."""

    RUNNING = re.compile(r"listening on port (\d+)")

    def __init__(self, server, folder, extra_args=()):
        self.process = subprocess.Popen([server, "--port", "0", *extra_args], cwd=folder.base,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        encoding="utf-8")
        self.stdout_lines = []
        self.stderr_lines = []
        self._changed = threading.Condition()
        self._readers = [
            threading.Thread(target=self._collect, args=(self.process.stdout, self.stdout_lines)),
            threading.Thread(target=self._collect, args=(self.process.stderr, self.stderr_lines)),
        ]
        for reader in self._readers:
            reader.start()
        self.port = None
        self.wait_for_output(lambda: self._port_line() or self.process.poll() is not None,
                             "the server to start")
        line = self._port_line()
        if line is None:
            self.stop()
            raise RuntimeError("quorvane-server did not start: " + "".join(self.stderr_lines))
        self.port = int(self.RUNNING.search(line).group(1))

    def _port_line(self):
        return next((l for l in self.stderr_lines if self.RUNNING.search(l)), None)

    def _collect(self, stream, lines):
        for line in stream:
            with self._changed:
                lines.append(line.rstrip("\n"))
                self._changed.notify_all()

    def wait_for_output(self, predicate, what, timeout=BOUND):
        with self._changed:
            if not self._changed.wait_for(predicate, timeout):
                raise AssertionError(f"timed out waiting for {what}; stderr: {self.stderr_lines}")

    def wait_for_log(self, text, count=1):
        """Waits until `count` lines of standard output contain `text`."""
        self.wait_for_output(lambda: sum(text in l for l in self.stdout_lines) >= count,
                             f"{count} log line(s) with {text!r}")

    def stop(self, signal_number=signal.SIGTERM):
        """Sends the signal and returns the exit status."""
        if self.process.poll() is None:
            self.process.send_signal(signal_number)
        status = self.process.wait(timeout=BOUND)
        for reader in self._readers:
            reader.join()
        self.process.stdout.close()
        self.process.stderr.close()
        return status


def report_fixture():
    """One 1800-byte block holding one print line: EBCDIC A to H."""
    record = bytes([0x00, 0x00, 0x00, 0x04, 0x00, 0x01]) + bytes(range(0xC1, 0xC9)) + b"\x40" * 4
    block = record + bytes(6)
    return block + bytes(1800 - len(block))


def expected_report(report_path):
    """The text report of report_fixture() converted into `report_path`."""
    crlf = b"\r\n"
    rule = b"@" * 132 + crlf
    banner = report_path.encode() + crlf + rule * 2 + crlf * 5
    trailer = crlf * 5 + rule * 2
    return banner + crlf + b"ABCDEFGH" + trailer
