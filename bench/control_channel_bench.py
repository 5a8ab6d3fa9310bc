#!/usr/bin/env python3
"""Control-channel load against the engine on loopback.

1. 200 concurrent clients each connect, log in, send NOOP and QUIT:
   total seconds and failures.
2. 200 logged-in sessions stay idle for 10 s: CPU seconds the server process
   spends meanwhile (target: under 0.1 s).

Usage: control_channel_bench.py <test_ftp_server executable> [clients] [idle seconds]
Build the server without sanitizers (Release) for meaningful figures. The
server checks passwords with a fake account list, so no password hashing is
measured here (bench/accounts_bench covers that).
"""
import ftplib
import os
import subprocess
import sys
import threading
import time


def server_cpu_seconds(pid):
    """On-CPU time of all the server's threads, in nanosecond resolution."""
    total_ns = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as schedstat:
                total_ns += int(schedstat.read().split()[0])
        except FileNotFoundError:  # a thread that has just ended
            pass
    return total_ns / 1e9


def login(port):
    ftp = ftplib.FTP()
    ftp.connect("127.0.0.1", port, timeout=30)
    ftp.login("alice", "secret")
    return ftp


def concurrent_sessions(port, clients):
    failures = []
    start_together = threading.Barrier(clients + 1)

    def client():
        start_together.wait()
        try:
            ftp = login(port)
            ftp.voidcmd("NOOP")
            ftp.quit()
        except Exception as error:  # every kind of failure counts
            failures.append(repr(error))

    threads = [threading.Thread(target=client) for _ in range(clients)]
    for thread in threads:
        thread.start()
    start_together.wait()
    started = time.monotonic()
    for thread in threads:
        thread.join()
    return time.monotonic() - started, failures


def idle_sessions(port, pid, clients, seconds):
    sessions = [login(port) for _ in range(clients)]
    before = server_cpu_seconds(pid)
    time.sleep(seconds)
    spent = server_cpu_seconds(pid) - before
    for ftp in sessions:
        ftp.quit()
    return spent


def main():
    server = sys.argv[1]
    clients = int(sys.argv[2]) if len(sys.argv) > 2 else 200
    idle_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10.0
    process = subprocess.Popen([server], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        port = int(process.stdout.readline().split()[1])
        total, failures = concurrent_sessions(port, clients)
        print(f"{clients} concurrent clients (login, NOOP, QUIT): {total:.3f} s total, "
              f"{len(failures)} failures")
        for failure in sorted(set(failures)):
            print(f"  failure: {failure}")
        spent = idle_sessions(port, process.pid, clients, idle_seconds)
        print(f"{clients} logged-in idle sessions over {idle_seconds:g} s: "
              f"{spent:.6f} CPU seconds in the server (target < 0.1)")
    finally:
        process.stdin.close()
        process.wait(timeout=30)


if __name__ == "__main__":
    main()
