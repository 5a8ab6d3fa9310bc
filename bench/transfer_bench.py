#!/usr/bin/env python3
"""RETR and STOR of a 1 GiB file with curl on loopback, against this engine
(the end-to-end test server serving a folder) and against vsftpd from Debian,
in one run. Prints each throughput and the ratio of ours to vsftpd's.

Usage: transfer_bench.py <test_ftp_server executable> [size in MiB, default 1024]
Needs root (vsftpd drops privileges to the user "ftp").
"""
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

ROUNDS = 5


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def wait_for_listener(port, process):
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        if process.poll() is not None:
            raise RuntimeError(f"server exited with {process.returncode}")
        try:
            socket.create_connection(("127.0.0.1", port), timeout=1).close()
            return
        except OSError:
            time.sleep(0.05)
    raise RuntimeError(f"nothing listens on port {port}")


def curl(*arguments):
    result = subprocess.run(["curl", "--silent", "--show-error", *arguments],
                            capture_output=True, text=True, check=True)
    return float(result.stdout)


def measure(servers, source):
    """Median MiB/s of ROUNDS downloads and ROUNDS uploads per server. The
    servers take turns, and every measurement starts with the disk flushed, so
    neither pays for the other's (or the set-up's) dirty pages."""
    speeds = {name: ([], []) for name in servers}
    for round_number in range(ROUNDS):
        order = list(servers.items())
        if round_number % 2:
            order.reverse()
        for name, server in order:
            downloads, uploads = speeds[name]
            os.sync()
            downloads.append(curl("-o", "/dev/null", "-w", "%{speed_download}",
                                  server.url + "big.bin"))
            os.sync()
            uploads.append(curl("-T", source, "-w", "%{speed_upload}", server.url + "up.bin"))
            os.remove(os.path.join(server.folder, "up.bin"))
    mib = 1024 * 1024
    return {name: (statistics.median(down) / mib, statistics.median(up) / mib)
            for name, (down, up) in speeds.items()}


class Quorvane:
    def __init__(self, server, work):
        self.folder = os.path.join(work, "quorvane")
        os.mkdir(self.folder)
        # Its own session, as a server started on its own has, and as every
        # vsftpd session process gives itself (setsid): with autogrouped
        # scheduling, a server sharing the bench's session would share its CPU
        # with curl.
        self.process = subprocess.Popen([server, self.folder], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True,
                                        start_new_session=True)
        self.port = int(self.process.stdout.readline().split()[1])
        self.url = f"ftp://alice:secret@127.0.0.1:{self.port}/"

    def stop(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)
        self.process.stdout.close()


class Vsftpd:
    """vsftpd with anonymous access to <work>/vsftpd/pub, uploads allowed."""

    def __init__(self, work):
        root = os.path.join(work, "vsftpd")
        self.folder = os.path.join(root, "pub")
        empty = os.path.join(work, "vsftpd-empty")
        os.makedirs(self.folder)
        os.mkdir(empty)
        os.chmod(root, 0o755)
        os.chmod(self.folder, 0o777)
        self.port = free_port()
        config = os.path.join(work, "vsftpd.conf")
        with open(config, "w") as file:
            file.write("\n".join([
                "listen=YES", "listen_ipv6=NO", "listen_address=127.0.0.1",
                f"listen_port={self.port}", "background=NO", "anonymous_enable=YES",
                "local_enable=NO", "write_enable=YES", "anon_upload_enable=YES",
                "no_anon_password=YES", f"anon_root={root}", f"secure_chroot_dir={empty}",
                "seccomp_sandbox=NO", "xferlog_enable=NO", "pasv_enable=YES", ""]))
        self.process = subprocess.Popen(["vsftpd", config])
        wait_for_listener(self.port, self.process)
        self.url = f"ftp://127.0.0.1:{self.port}/pub/"

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)


def main():
    server = sys.argv[1]
    size_mib = int(sys.argv[2]) if len(sys.argv) > 2 else 1024
    work = tempfile.mkdtemp(prefix="quorvane-transfer-bench-")
    quorvane = vsftpd = None
    try:
        source = os.path.join(work, "source.bin")
        with open("/dev/urandom", "rb") as random, open(source, "wb") as file:
            for _ in range(size_mib):
                file.write(random.read(1024 * 1024))
        quorvane = Quorvane(server, work)
        vsftpd = Vsftpd(work)
        for folder in (quorvane.folder, vsftpd.folder):
            shutil.copyfile(source, os.path.join(folder, "big.bin"))
            os.chmod(os.path.join(folder, "big.bin"), 0o644)

        results = measure({"quorvane": quorvane, "vsftpd": vsftpd}, source)

        print(f"{size_mib} MiB over loopback with curl, median of {ROUNDS} rounds")
        for index, direction in enumerate(("RETR", "STOR")):
            ours, theirs = results["quorvane"][index], results["vsftpd"][index]
            print(f"{direction}: quorvane {ours:8.1f} MiB/s   vsftpd {theirs:8.1f} MiB/s   "
                  f"ratio {ours / theirs:.2f}")
    finally:
        for running in (quorvane, vsftpd):
            if running:
                running.stop()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
