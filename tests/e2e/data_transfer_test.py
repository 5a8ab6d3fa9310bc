#!/usr/bin/env python3
"""Real FTP clients move files through the engine on loopback: Python's ftplib
(passive and active) and curl, byte for byte, binary and text.

Usage: data_transfer_test.py <test_ftp_server executable>
"""
import ftplib
import io
import os
import socket
import subprocess
import sys
import tempfile
import unittest

from test_server_process import TestServerProcess

SERVER = None
USER, PASSWORD = "alice", "secret"

# Every byte value, CR LF and bare LF and CR, and more than one 102400-byte piece.
BINARY = bytes(range(256)) * 2000 + b"\r\n\n\r\x00"
TEXT = "報表 line one\r\nline two\nline three\r\n".encode("utf-8") * 500


class ServedFolderServer:
    """The test server serving a temporary folder."""

    def __enter__(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        self.server = TestServerProcess(SERVER, self.root).__enter__()
        self.port = self.server.port
        return self

    def __exit__(self, *exc):
        self.server.__exit__(*exc)
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.root, name)

    def write(self, name, content):
        with open(self.path(name), "wb") as file:
            file.write(content)

    def read(self, name):
        with open(self.path(name), "rb") as file:
            return file.read()


class Ftplib(unittest.TestCase):
    def session(self, server, passive):
        ftp = ftplib.FTP()
        ftp.connect("127.0.0.1", server.port, timeout=10)
        ftp.login(USER, PASSWORD)
        ftp.set_pasv(passive)
        return ftp

    def test_store_retrieve_and_list_passive_and_active(self):
        for passive in (True, False):
            with self.subTest(passive=passive), ServedFolderServer() as server:
                ftp = self.session(server, passive)
                for name, content in (("REPORT.BIN", BINARY), ("notes.txt", TEXT)):
                    reply = ftp.storbinary(f"STOR {name}", io.BytesIO(content))
                    self.assertEqual(reply, "226 Closing data connection.")
                    self.assertEqual(server.read(name), content)
                    received = bytearray()
                    ftp.retrbinary(f"RETR {name}", received.extend)
                    self.assertEqual(bytes(received), content)
                ftp.voidcmd("TYPE A")
                lines = []
                ftp.retrlines("RETR notes.txt", lines.append)
                self.assertEqual(lines[:3], ["報表 line one", "line two", "line three"])
                self.assertEqual(sorted(ftp.nlst()), ["REPORT.BIN", "notes.txt"])
                facts = dict(ftp.mlsd())
                self.assertEqual(facts["REPORT.BIN"]["size"], str(len(BINARY)))
                self.assertEqual(facts["notes.txt"]["type"], "file")
                self.assertRegex(facts["notes.txt"]["modify"], r"^\d{14}")
                self.assertEqual(ftp.quit(), "221 Goodbye.")

    def test_restarted_download_and_append(self):
        with ServedFolderServer() as server:
            server.write("log.txt", b"0123456789")
            ftp = self.session(server, True)
            received = bytearray()
            ftp.retrbinary("RETR log.txt", received.extend, rest=4)
            self.assertEqual(bytes(received), b"456789")
            ftp.storbinary("APPE log.txt", io.BytesIO(b"ABC"))
            self.assertEqual(server.read("log.txt"), b"0123456789ABC")
            ftp.quit()


def has_ipv6_loopback():
    try:
        with socket.socket(socket.AF_INET6) as probe:
            probe.bind(("::1", 0))
        return True
    except OSError:
        return False


class Curl(unittest.TestCase):
    def curl(self, server, host, *arguments):
        url = f"ftp://{USER}:{PASSWORD}@{host}:{server.port}/"
        result = subprocess.run(["curl", "--silent", "--show-error", "--globoff", "--max-time", "30",
                                 *[a.replace("URL/", url) for a in arguments]],
                                capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        return result.stdout

    def test_upload_download_and_list_over_ipv4_and_ipv6(self):
        # Extended passive, then active from the control connection's address.
        for host in ["127.0.0.1"] + (["[::1]"] if has_ipv6_loopback() else []):
            for mode in ([], ["--ftp-port", "-"]):
                with self.subTest(host=host, mode=mode or "passive"), \
                        ServedFolderServer() as server, tempfile.TemporaryDirectory() as local:
                    for name, content in (("BIG.BIN", BINARY), ("text.txt", TEXT)):
                        source = os.path.join(local, "up-" + name)
                        with open(source, "wb") as file:
                            file.write(content)
                        self.curl(server, host, *mode, "--upload-file", source, "URL/" + name)
                        self.assertEqual(server.read(name), content)
                        self.assertEqual(self.curl(server, host, *mode, "URL/" + name), content)
                    listing = self.curl(server, host, *mode, "URL/").decode().splitlines()
                    self.assertEqual(listing[0], "total 0")
                    self.assertRegex(listing[1],
                                     rf"^-rw-rw-r-- +1 root +root +{len(BINARY)} .* BIG\.BIN$")
                    names = self.curl(server, host, *mode, "--list-only", "URL/").decode().split()
                    self.assertEqual(names, ["BIG.BIN", "text.txt"])


if __name__ == "__main__":
    SERVER = sys.argv.pop(1)
    unittest.main()
