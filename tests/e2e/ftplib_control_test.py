#!/usr/bin/env python3
"""A real FTP client (Python's ftplib) on the control channel of the engine.

Usage: ftplib_control_test.py <test_ftp_server executable>
"""
import ftplib
import sys
import unittest

from test_server_process import TestServerProcess

SERVER = None


class ControlChannel(unittest.TestCase):
    def test_session_with_ftplib(self):
        with TestServerProcess(SERVER) as server:
            ftp = ftplib.FTP()
            ftp.connect("127.0.0.1", server.port, timeout=10)
            self.assertEqual(ftp.getwelcome(), "220 Quorvane FTP Server ready.")
            with self.assertRaises(ftplib.error_perm) as refused:
                ftp.login("alice", "wrong")
            self.assertEqual(str(refused.exception), "530 Not logged in.")
            self.assertEqual(ftp.login("alice", "secret"), "230 User logged in, proceed.")
            self.assertEqual(ftp.pwd(), "/")
            self.assertEqual(ftp.cwd("reports/2024"), "250 CWD Command successful.")
            self.assertEqual(ftp.pwd(), "/reports/2024")
            self.assertEqual(ftp.sendcmd("CDUP"), '250 "/reports/" is working directory.')
            help_text = ftp.sendcmd("HELP")
            self.assertTrue(help_text.startswith(
                "214-The following commands are recognized (* => unimplemented, + => extension)."))
            self.assertIn("    ABOR      EPSV      MLST      OPTS      RMD*      STRU      ",
                          help_text)
            self.assertEqual(ftp.sendcmd("HELP user"), "214 Syntax: USER <sp> username")
            features = ftp.sendcmd("FEAT").splitlines()
            self.assertEqual(features[0], "211-Extensions supported:")
            self.assertIn(" MLST size*;Type*;Modify*;", features)
            self.assertEqual(features[-1], "211 End of extentions.")
            self.assertEqual(ftp.voidcmd("NOOP"), "200 NOOP Command successful.")
            self.assertEqual(ftp.quit(), "221 Goodbye.")


if __name__ == "__main__":
    SERVER = sys.argv.pop(1)
    unittest.main()
