#!/usr/bin/env python3
"""quorvane-server end to end: accounts from the command line, uploads that
are converted, downloads, listings, paths that try to leave the upload folder,
and the exit on SIGTERM, with Python's ftplib and curl as clients.

Usage: quorvane_server_test.py <quorvane-server executable>
"""
import ftplib
import io
import os
import re
import shutil
import signal
import subprocess
import sys
import unittest

from quorvane_server_process import (ServerProcess, WorkingFolder, expected_report,
                                     report_fixture, run_tool, wait_for)

SERVER = None
PASSWORD = "Secret1"


class AccountCommands(unittest.TestCase):
    def setUp(self):
        self.folder = WorkingFolder()
        self.addCleanup(shutil.rmtree, self.folder.root)

    def user(self, *args, password=None):
        return run_tool(SERVER, self.folder, "user", *args, password=password)

    def test_add_update_list_and_delete_follow_the_dialog_rules(self):
        added = self.user("add", "alice", password=PASSWORD + "\n")
        self.assertEqual(added.returncode, 0, added.stderr)
        self.assertEqual(added.stdout, "added account alice (中階管理員) in Config/Acct.cds\n")
        self.assertEqual(self.user("add", "bob", "高階管理員", password="pw\n").returncode, 0)
        updated = self.user("add", "ALICE", "底階管理員", password="other\n")
        self.assertEqual(updated.stdout, "updated account alice (底階管理員) in Config/Acct.cds\n")

        listed = self.user("list")
        self.assertEqual(listed.stdout, "alice\t底階管理員\nbob\t高階管理員\n")
        self.assertNotIn("argon2", listed.stdout)

        deleted = self.user("del", "BOB")
        self.assertEqual(deleted.stdout, "deleted account bob from Config/Acct.cds\n")
        self.assertEqual(self.user("list").stdout, "alice\t底階管理員\n")

    def test_refusals_name_the_account_or_the_file(self):
        empty = self.user("add", "alice", password="")
        self.assertEqual(empty.returncode, 1)
        self.assertIn("account alice not added", empty.stderr)

        missing = self.user("del", "nobody")
        self.assertEqual(missing.returncode, 1)
        self.assertIn("no account nobody in Config/Acct.cds", missing.stderr)

        # a password is never taken from the command line
        self.assertEqual(self.user("add", "alice", "中階管理員", "secret").returncode, 2)

        os.remove(self.folder.path("Config/Acct.cds"))
        no_file = self.user("list")
        self.assertEqual(no_file.returncode, 1)
        self.assertIn("Acct.cds", no_file.stderr)

    def test_help_says_how_to_run_and_edit_accounts(self):
        shown = run_tool(SERVER, self.folder, "--help")
        self.assertEqual(shown.returncode, 0)
        for text in ("--port N", "user add NAME [LEVEL]", "user del NAME", "user list",
                     "standard input", "setcap cap_net_bind_service=+ep", "SIGTERM"):
            self.assertIn(text, shown.stdout)


class RunningServer(unittest.TestCase):
    def setUp(self):
        self.folder = WorkingFolder()
        self.addCleanup(shutil.rmtree, self.folder.root)
        added = run_tool(SERVER, self.folder, "user", "add", "alice", password=PASSWORD + "\n")
        self.assertEqual(added.returncode, 0, added.stderr)
        self.folder.write("FTPInput/pub/hello.txt", b"hello\r\nworld\n")
        self.folder.write("secret", b"outside the upload folder")
        self.server = ServerProcess(SERVER, self.folder)
        self.addCleanup(self.server.stop)
        self.input_dir = self.folder.path("FTPInput") + "/"

    def login(self):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", self.server.port, timeout=10)
        ftp.login("alice", PASSWORD)
        self.addCleanup(ftp.close)
        return ftp

    def curl(self, *args, data=None):
        return subprocess.run(["curl", "--silent", "--show-error", "--user", f"alice:{PASSWORD}",
                               *args], input=data, capture_output=True, timeout=60)

    def url(self, path):
        return f"ftp://127.0.0.1:{self.server.port}/{path}"

    def wait_for_file(self, relative, content):
        wait_for(lambda: os.path.exists(self.folder.path(relative))
                 and self.folder.read(relative) == content, what=f"{relative} with its content")

    def test_uploads_are_converted_once_and_logged(self):
        ftp = self.login()
        ftp.storbinary("STOR REPORT1", io.BytesIO(report_fixture()))
        upload = self.curl("-T", "-", self.url("REPORT2"), data=report_fixture())
        self.assertEqual(upload.returncode, 0, upload.stderr)

        for name in ("REPORT1", "REPORT2"):
            self.wait_for_file(f"FTPOutput/{name}.TXT",
                               expected_report(self.input_dir + name + ".TXT"))
            self.wait_for_file(f"FTPBackup/{name}", report_fixture())
            self.server.wait_for_log(self.input_dir + name + "==>轉換完成")
        self.assertEqual(sorted(os.listdir(self.folder.path("FTPInput"))), ["pub"])
        log = self.server.stdout_lines
        self.assertTrue(any(re.fullmatch(r"\d{6}-\d{6}  127\.0\.0\.1  連線 {76} :", l)
                            for l in log), log)
        self.assertTrue(any(l.endswith(f"alice      Sto   :{self.input_dir}REPORT1" +
                                       " " * (80 - 7 - len(self.input_dir + "REPORT1")) + " :")
                            for l in log), log)
        self.assertEqual(sum("REPORT1==>開始轉換" in l for l in log), 1)

    def test_downloads_and_listings_serve_the_upload_folder(self):
        ftp = self.login()
        received = io.BytesIO()
        ftp.retrbinary("RETR pub/hello.txt", received.write)
        self.assertEqual(received.getvalue(), b"hello\r\nworld\n")
        self.assertEqual(ftp.nlst("pub"), ["hello.txt"])
        facts = dict(ftp.mlsd("pub"))
        self.assertEqual(facts["hello.txt"]["size"], "13")
        self.assertEqual(facts["hello.txt"]["type"], "file")
        self.server.wait_for_log(f"Rev Fn:{self.input_dir}pub/hello.txt")
        self.server.wait_for_log(f"List  :{self.input_dir}pub/")

        by_curl = self.curl(self.url("pub/hello.txt"))
        self.assertEqual(by_curl.stdout, b"hello\r\nworld\n")
        listing = self.curl(self.url("pub/"))
        self.assertIn(b"hello.txt", listing.stdout)

    def test_no_client_path_leaves_the_upload_folder(self):
        ftp = self.login()
        for name in ("../secret", "/../secret", "..\\secret", "pub/../../secret",
                     "\\..\\..\\secret", "/" + "n" * 300, ")../secret", "(1)/../secret"):
            with self.assertRaises(ftplib.error_perm, msg=name):
                ftp.retrbinary(f"RETR {name}", lambda data: None)

        for directory in ("..", "/..", "\\..", "pub/../..", "/" + self.folder.base, ")..",
                          "(x)/../..", "/" + "d" * 300):
            ftp.cwd(directory)
            self.assertNotIn("secret", ftp.nlst(), directory)
        for path in ("..", "../", "/../", "pub/../..", "\\..", ")/..", "/" + "d" * 300):
            self.assertEqual([n for n in ftp.nlst(path) if n in ("secret", "Config")], [], path)

        before = sorted(os.listdir(self.folder.base))
        parent_before = sorted(os.listdir(self.folder.root))
        ftp.cwd("/")
        for name in ("../escape", "/../../escape", "..\\escape", "(1)report", ")..", ")."):
            try:
                ftp.storbinary(f"STOR {name}", io.BytesIO(b"data"))
            except ftplib.error_perm:
                pass  # refused is fine; landing outside is not
        with self.assertRaises(ftplib.error_perm):
            ftp.storbinary("STOR " + "n" * 300, io.BytesIO(b"data"))
        self.server.wait_for_log(f"Sto   :{self.input_dir}report")
        self.assertEqual(sorted(os.listdir(self.folder.base)), before)
        self.assertEqual(sorted(os.listdir(self.folder.root)), parent_before)
        self.assertEqual(self.folder.read("secret"), b"outside the upload folder")
        stored = [l for l in self.server.stdout_lines if "Sto   :" in l]
        self.assertTrue(all(f"Sto   :{self.input_dir}" in l for l in stored), stored)

    def test_appe_appends_and_stor_replaces(self):
        self.folder.write("FTPInput/pub/log.dat", b"old\n")
        self.folder.write("FTPInput/pub/keep.dat", b"old\n")
        ftp = self.login()
        ftp.cwd("pub")
        ftp.storbinary("APPE log.dat", io.BytesIO(b"new\n"))
        ftp.storbinary("STOR keep.dat", io.BytesIO(b"new\n"))
        # names with "." are not converted, only moved on to the backup folder
        self.wait_for_file("FTPBackup/log.dat", b"old\nnew\n")
        self.wait_for_file("FTPBackup/keep.dat", b"new\n")

    def test_sigterm_closes_sessions_and_saves_the_session_log(self):
        ftp = self.login()
        self.server.wait_for_log("連線")
        self.assertEqual(self.server.stop(signal.SIGTERM), 0)
        with self.assertRaises((EOFError, ConnectionError, ftplib.Error)):
            ftp.voidcmd("NOOP")
        logs = os.listdir(self.folder.path("FTPlog"))
        self.assertEqual(len(logs), 1)
        self.assertRegex(logs[0], r"^\d{6}-\d{6}  \.log$")
        saved = self.folder.read("FTPlog/" + logs[0]).decode().split("\r\n")
        self.assertTrue(any("連線" in l for l in saved), saved)
        self.assertTrue(any("登出" in l for l in saved), saved)

    def test_exit_without_log_folder_fails_with_the_reason(self):
        os.rmdir(self.folder.path("FTPlog"))
        self.assertEqual(self.server.stop(signal.SIGINT), 1)
        self.assertTrue(any("session log not saved" in l and "FTPlog" in l
                            for l in self.server.stderr_lines), self.server.stderr_lines)

    def test_a_second_copy_refuses_to_start(self):
        other = WorkingFolder()
        self.addCleanup(shutil.rmtree, other.root)
        second = subprocess.run([SERVER, "--port", "0"], cwd=other.base, capture_output=True,
                                encoding="utf-8", timeout=30)
        self.assertEqual(second.returncode, 1)
        self.assertIn("程式己執行", second.stderr)
        self.assertFalse(os.path.exists(other.path("FTPInput/pub")))


if __name__ == "__main__":
    SERVER = sys.argv.pop(1)
    unittest.main()
