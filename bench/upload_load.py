#!/usr/bin/env python3
"""Load on the whole drop box: 20 clients at once, each uploading 50 report
files to quorvane-server over ftplib. Checks that each of the 1000 uploads is
converted exactly once, byte for byte, that every original reaches FTPBackup
and that nothing is left or lost, then prints the figures.

Usage: upload_load.py <quorvane-server executable> [clients] [files per client]
"""
import collections
import ftplib
import io
import os
import shutil
import signal
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from quorvane_server_process import ServerProcess, WorkingFolder, run_tool, wait_for  # noqa: E402

PASSWORD = "LoadTest1"
EBCDIC = {**{chr(ord("A") + i): 0xC1 + i for i in range(9)},
          **{str(d): 0xF0 + d for d in range(10)}, "F": 0xC6}
CRLF = b"\r\n"
RULE = b"@" * 132 + CRLF


def report(text):
    """One block with one 8-character print line (EBCDIC upper case and digits)."""
    record = bytes([0, 0, 0, 4, 0, 1]) + bytes(EBCDIC[c] for c in text) + b"\x40" * 4
    block = record + bytes(6)
    return block + bytes(1800 - len(block))


def expected(report_path, text):
    return (report_path.encode() + CRLF + RULE * 2 + CRLF * 5 + CRLF + text.encode() +
            CRLF * 5 + RULE * 2)


def name_and_text(client, number):
    text = f"C{client:03d}F{number:03d}"  # 8 characters, no "."
    return text, text


def upload_all(port, client, files, errors):
    try:
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", port, timeout=60)
        ftp.login(f"user{client:02d}", PASSWORD)
        for number in range(files):
            name, text = name_and_text(client, number)
            ftp.storbinary(f"STOR {name}", io.BytesIO(report(text)))
        ftp.quit()
    except Exception as error:  # reported below, the run goes on
        errors.append(f"client {client}: {error!r}")


def main():
    server_path = sys.argv[1]
    clients = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    files = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    total = clients * files

    folder = WorkingFolder()
    try:
        for client in range(clients):
            added = run_tool(server_path, folder, "user", "add", f"user{client:02d}",
                             password=PASSWORD + "\n")
            assert added.returncode == 0, added.stderr
        server = ServerProcess(server_path, folder)
        input_dir = folder.path("FTPInput") + "/"

        errors = []
        threads = [threading.Thread(target=upload_all, args=(server.port, c, files, errors))
                   for c in range(clients)]
        started = time.monotonic()
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join()
        uploaded = time.monotonic() - started

        def converted():
            return sum(line.endswith("==>轉換完成") for line in server.stdout_lines)

        wait_for(lambda: converted() >= total and not os.listdir(folder.path("FTPInput")),
                 timeout=600, what=f"{total} conversions")
        finished = time.monotonic() - started
        status = server.stop(signal.SIGTERM)

        starts = collections.Counter(l.split("  ", 1)[1] for l in server.stdout_lines
                                     if l.endswith("==>開始轉換"))
        wrong = []
        for client in range(clients):
            for number in range(files):
                name, text = name_and_text(client, number)
                output = folder.read(f"FTPOutput/{name}.TXT")
                if output != expected(input_dir + name + ".TXT", text):
                    wrong.append(f"FTPOutput/{name}.TXT")
                if folder.read(f"FTPBackup/{name}") != report(text):
                    wrong.append(f"FTPBackup/{name}")
                if starts[input_dir + name + "==>開始轉換"] != 1:
                    wrong.append(f"{name} converted {starts[input_dir + name + '==>開始轉換']} times")
        outputs = len(os.listdir(folder.path("FTPOutput")))
        backups = len(os.listdir(folder.path("FTPBackup")))

        print(f"clients {clients}, files each {files}, uploads {total}")
        print(f"upload phase      {uploaded:8.2f} s  {total / uploaded:8.1f} uploads/s")
        print(f"all converted in  {finished:8.2f} s  {total / finished:8.1f} conversions/s")
        print(f"outputs {outputs}, backups {backups}, left in FTPInput "
              f"{len(os.listdir(folder.path('FTPInput')))}, client errors {len(errors)}, "
              f"wrong or repeated {len(wrong)}, exit status {status}")
        for problem in (errors + wrong)[:20]:
            print("  " + problem)
        ok = not errors and not wrong and outputs == total and backups == total and status == 0
        print("OK" if ok else "FAILED")
        return 0 if ok else 1
    finally:
        shutil.rmtree(folder.root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
