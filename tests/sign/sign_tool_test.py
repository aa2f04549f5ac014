"""quorvel-sign run as a publisher runs it, and the checker (the
quorvel-headless program) against the files it signs.
Usage: sign_tool_test.py QUORVEL-SIGN QUORVEL-HEADLESS"""

import datetime
import hashlib
import http.server
import json
import os
import re
import stat
import subprocess
import sys
import tempfile
import threading
import unittest

SIGN = None
HEADLESS = None
ACTION_BUTTON = 6
# A program path: only a signed version file may make the button start it.
PROGRAM_PATH = b"/opt/example/setup-1.02"
# The button's captions tell checking from downloading.
LANGUAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                        "..", "language", "English.txt")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


def sign_tool(*arguments):
    """Runs quorvel-sign; returns (exit code, stdout, stderr)."""
    done = subprocess.run([SIGN, *arguments], capture_output=True,
                          timeout=60)
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


class Publisher(unittest.TestCase):
    """A folder with a fresh key and a served version file and change log."""

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", self.folder])
        self.key = os.path.join(self.folder, "secret.key")
        code, out, _ = sign_tool("keygen", self.key)
        self.assertEqual(code, 0)
        self.key_line = out.strip()
        folder = self.folder

        class Handler(QuietHandler):
            def __init__(self, *arguments, **options):
                super().__init__(*arguments, directory=folder, **options)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                      Handler)
        threading.Thread(target=self.server.serve_forever,
                         daemon=True).start()
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)
        self.base = b"http://127.0.0.1:%d/" % self.server.server_address[1]
        self.version = os.path.join(self.folder, "version.txt")
        self.change_log = os.path.join(self.folder, "changes.txt")
        write(self.change_log, b"Faster start\r\nFewer bugs\r\n")

    def version_file(self, line_end=b"\n", change_log=True):
        return line_end.join([b"102", PROGRAM_PATH,
                              self.base + b"changes.txt" if change_log
                              else b"NONE", b""])

    def verify(self, *change_log):
        return sign_tool("verify", self.key_line, self.version,
                         *change_log)[0]

    def checker_started(self):
        """What the download button of a silent check handed to the system,
        or None when the check showed no update. A verified download shows
        as b"verified NAME SHA256-HEX", NAME being its file's name in its
        own quorvel-... folder."""
        with tempfile.TemporaryDirectory() as run:
            write(os.path.join(run, "localversion.txt"),
                  b"Example\n101\n" + self.base + b"version.txt\n" +
                  self.key_line.encode() + b"\n")
            os.mkdir(os.path.join(run, "language"))
            write(os.path.join(run, "language", "English.txt"),
                  read(LANGUAGE))
            write(os.path.join(run, "events.txt"),
                  b"click %d\nclose 0\n" % ACTION_BUTTON)
            env = {k: v for k, v in os.environ.items()
                   if not k.startswith("QUORVEL_") and
                   not k.lower().endswith("_proxy")}
            env["QUORVEL_EVENTS"] = os.path.join(run, "events.txt")
            env["QUORVEL_STATE"] = os.path.join(run, "state.jsonl")
            env["TMPDIR"] = os.path.join(run, "tmp")
            os.mkdir(env["TMPDIR"])
            subprocess.run([HEADLESS, "1"], cwd=run, env=env,
                           capture_output=True, timeout=60)
            with open(env["QUORVEL_STATE"], encoding="ascii") as f:
                records = [json.loads(line) for line in f]
            if not any(r["record"] == "wait" for r in records):
                return None
            return [self.started_text(text, env["TMPDIR"])
                    for text in records[-1]["started"]]

    @staticmethod
    def started_text(text, tmp):
        if not text.startswith(tmp + os.sep):
            return text.encode("latin-1")
        folder, name = os.path.split(os.path.relpath(text, tmp))
        assert folder.startswith("quorvel-") and os.sep not in folder, text
        return b"verified %s %s" % (
            name.encode(), hashlib.sha256(read(text)).hexdigest().encode())


class RoundTripTest(Publisher):
    def test_signed_files_are_accepted_by_verify_and_by_the_checker(self):
        for line_end in (b"\n", b"\r\n"):
            for with_log in (False, True):
                case = (line_end, with_log)
                write(self.version, self.version_file(line_end, with_log))
                # Unsigned, the checker never starts a program path.
                self.assertIsNone(self.checker_started(), case)
                log = [self.change_log] if with_log else []
                self.assertEqual(
                    sign_tool("sign", self.key, self.version, *log)[0], 0)
                self.assertEqual(self.verify(*log), 0, case)
                self.assertEqual(self.checker_started(), [PROGRAM_PATH],
                                 case)

    def test_sign_keeps_lines_and_their_ends(self):
        for line_end in (b"\n", b"\r\n", b"\r"):
            before = self.version_file(line_end)
            write(self.version, before)
            sign_tool("sign", self.key, self.version, self.change_log)
            after = read(self.version)
            lines = after.split(line_end)
            self.assertEqual(len(lines), 5, line_end)  # 4 ended lines
            self.assertEqual(line_end.join(lines[:2]),
                             line_end.join(before.split(line_end)[:2]))
            self.assertTrue(re.fullmatch(
                rb"http://127\.0\.0\.1:\d+/changes\.txt#sha256=[0-9a-f]{64}",
                lines[2]), lines[2])
            self.assertTrue(re.fullmatch(rb"ed25519:[A-Za-z0-9+/]{86}==",
                                         lines[3]), lines[3])
            self.assertEqual(lines[4], b"")
            # Signing again renews line 4 and the pin, adds no line.
            sign_tool("sign", self.key, self.version, self.change_log)
            self.assertEqual(read(self.version), after)

    def test_one_changed_byte_in_any_line_is_refused(self):
        write(self.version, self.version_file(b"\r\n"))
        sign_tool("sign", self.key, self.version, self.change_log)
        signed = read(self.version)
        lines = signed.split(b"\r\n")
        for index in range(4):
            # A byte in the middle of the line, turned into another that
            # keeps the line well-formed (a digit, base64, a URL).
            position = signed.index(lines[index]) + len(lines[index]) // 2
            changed = bytearray(signed)
            changed[position] = ord(b"1") if changed[position] != ord(b"1") \
                else ord(b"2")
            write(self.version, bytes(changed))
            self.assertEqual(self.verify(self.change_log), 1, index)
            self.assertIsNone(self.checker_started(), index)
        write(self.version, signed)
        self.assertEqual(self.verify(self.change_log), 0)
        write(self.change_log, read(self.change_log) + b"!")
        self.assertEqual(self.verify(self.change_log), 1)
        # Without the change log only the signature is judged.
        self.assertEqual(self.verify(), 0)

    def test_a_key_line_of_another_key_is_refused(self):
        write(self.version, self.version_file())
        sign_tool("sign", self.key, self.version)
        other = os.path.join(self.folder, "other.key")
        other_line = sign_tool("keygen", other)[1].strip()
        self.assertEqual(
            sign_tool("verify", other_line, self.version)[0], 1)
        # A key line of several keys, as while moving to a new key.
        self.assertEqual(sign_tool("verify", other_line + " " + self.key_line,
                                   self.version)[0], 0)
        self.assertEqual(sign_tool("verify", other_line + "  " + self.key_line,
                                   self.version)[0], 2)


class PinAndExpiryTest(Publisher):
    """An installer pinned in line 2 and a signature bound to the file's
    address and its last day, signed and verified as a publisher would."""

    def setUp(self):
        super().setUp()
        self.installer = os.path.join(self.folder, "setup-1.02.exe")
        write(self.installer, b"MZ installer bytes\0" * 100)
        self.address = self.base + b"setup-1.02.exe"
        self.url = (self.base + b"version.txt").decode()
        write(self.version, b"102\r\n" + self.address + b"\r\nNONE\r\n")

    def lines(self):
        return read(self.version).split(b"\r\n")

    def test_a_pinned_expiring_file_is_accepted_where_it_was_signed(self):
        last_day = (datetime.datetime.now(datetime.timezone.utc).date() +
                    datetime.timedelta(days=90)).isoformat()
        code, out, err = sign_tool("sign", "--installer", self.installer,
                                   "--url", self.url, "--days", "90",
                                   self.key, self.version)
        self.assertEqual(code, 0, err)
        self.assertIn("until the end of " + last_day, out)
        data = read(self.installer)
        pin = b"#sha256=%s&size=%d" % (
            hashlib.sha256(data).hexdigest().encode(), len(data))
        lines = self.lines()
        self.assertEqual(lines[1], self.address + pin)
        self.assertTrue(lines[3].endswith(b" until=" + last_day.encode()))
        # The checker takes it and fetches the installer it pins.
        self.assertEqual(self.checker_started(), [
            b"verified setup-1.02.exe " + hashlib.sha256(data).hexdigest().encode()])
        code, out, err = sign_tool("verify", "--url", self.url,
                                   "--installer", self.installer,
                                   self.key_line, self.version)
        self.assertEqual(code, 0, err)
        self.assertIn("accepted", out)
        self.assertIn("until the end of %s (UTC), 90 day(s)" % last_day, out)
        # Re-signing replaces the pin and the day, and adds nothing.
        self.assertEqual(sign_tool("sign", "--installer", self.installer,
                                   "--url", self.url, "--until", last_day,
                                   self.key, self.version)[0], 0)
        self.assertEqual(self.lines()[:3], lines[:3])

        refusals = [
            (("--url", self.url, "--installer", self.change_log),
             "bytes, line 2 pins"),
            ((), "give that address"),
            (("--url", self.url + "x"),
             "no signature of lines 1 to 3 for this address"),
        ]
        for options, reason in refusals:
            code, out, err = sign_tool("verify", *options, self.key_line,
                                       self.version)
            self.assertEqual(code, 1, options)
            self.assertIn(reason, err, options)
        write(self.installer, data[:-1] + b"!")
        code, _, err = sign_tool("verify", "--url", self.url, "--installer",
                                 self.installer, self.key_line, self.version)
        self.assertEqual(code, 1)
        self.assertIn("SHA-256 differs", err)

    def test_a_file_signed_for_another_address_is_refused_here(self):
        other = (self.base + b"other/version.txt").decode()
        self.assertEqual(sign_tool("sign", "--url", other, "--days", "30",
                                   self.key, self.version)[0], 0)
        self.assertIsNone(self.checker_started())
        self.assertEqual(sign_tool("verify", "--url", other, self.key_line,
                                   self.version)[0], 0)
        self.assertEqual(sign_tool("verify", "--url", self.url, self.key_line,
                                   self.version)[0], 1)

    def test_options_out_of_place_are_refused(self):
        before = read(self.version)
        key, version = self.key, self.version
        cases = [
            (("sign", "--days", "30", key, version), "--url goes with"),
            (("sign", "--url", self.url, key, version), "--url goes with"),
            (("sign", "--url", self.url, "--days", "3", "--until",
              "2099-01-01", key, version), "not both"),
            (("sign", "--url", self.url, "--days", "0", key, version),
             "--days takes"),
            (("sign", "--url", self.url, "--days", "x", key, version),
             "--days takes"),
            (("sign", "--url", self.url, "--until", "2099-02-30", key,
              version), "real date"),
            (("sign", "--url", self.url, "--until", "2001-01-01", key,
              version), "has passed"),
            (("sign", "--installer", os.path.join(self.folder, "missing"),
              key, version), "cannot read the installer"),
            (("sign", "--installer", self.installer, "--installer",
              self.installer, key, version), "once"),
            (("sign", "--url"), "takes one value"),
            (("verify", "--days", "3", self.key_line, version),
             "no option --days"),
        ]
        for arguments, message in cases:
            code, _, err = sign_tool(*arguments)
            self.assertEqual(code, 2, arguments)
            self.assertIn(message, err, arguments)
        self.assertEqual(read(self.version), before)
        # A program path or a change-log address cannot carry a pin.
        write(self.version, b"102\n/opt/setup\nNONE\n")
        code, _, err = sign_tool("sign", "--installer", self.installer, key,
                                 version)
        self.assertEqual(code, 2)
        self.assertIn("no http or https address", err)


class ErrorTest(Publisher):
    def test_keygen_never_overwrites_and_keeps_the_key_private(self):
        self.assertEqual(stat.S_IMODE(os.stat(self.key).st_mode), 0o600)
        key = read(self.key)
        self.assertTrue(re.fullmatch(
            rb"quorvel-secret-key-1\n[A-Za-z0-9+/]{86}==\n", key), key)
        code, out, err = sign_tool("keygen", self.key)
        self.assertEqual((code, out, read(self.key)), (2, "", key))
        self.assertIn("exists already", err)

    def test_every_error_says_why_and_leaves_the_version_file(self):
        before = self.version_file()
        write(self.version, before)
        os.chmod(self.version, 0o644)
        bad_key = os.path.join(self.folder, "bad.key")
        write(bad_key, b"quorvel-secret-key-1\nAAAA\n")
        short = os.path.join(self.folder, "short.txt")
        write(short, b"102\r\nhttp://h/a.exe\r\n")
        # The checker keeps 4,096 bytes of a line: the rest would go unsigned.
        long = os.path.join(self.folder, "long.txt")
        write(long, b"102\nhttp://h/" + b"a" * 4088 + b"\nNONE\n")
        missing = os.path.join(self.folder, "missing")
        cases = [
            (("sign", missing, self.version), "cannot read the secret key"),
            (("sign", bad_key, self.version), "no quorvel-sign secret key"),
            (("sign", self.version, self.version),
             "no quorvel-sign secret key"),
            (("sign", self.key, missing), "cannot read the version file"),
            (("sign", self.key, self.version, missing),
             "cannot read the change log"),
            (("sign", self.key, short), "a version file needs 3"),
            (("sign", self.key, long), "line 2 is longer than 4096 bytes"),
            (("verify", self.key_line, short), "a version file needs 3"),
            (("verify", self.key_line, missing),
             "cannot read the version file"),
            (("verify", "ed25519:AAAA", self.version), "the key line must"),
            (("verify", self.key_line, self.version, missing),
             "cannot read the change log"),
            (("sign", self.key), "takes two or three operands"),
            (("keygen",), "keygen takes one file name"),
            (("rotate", self.key), "unknown command"),
            ((), "no command given"),
        ]
        for arguments, message in cases:
            code, _, err = sign_tool(*arguments)
            self.assertEqual(code, 2, arguments)
            self.assertIn(message, err, arguments)
        self.assertEqual(read(self.version), before)
        self.assertEqual(read(short), b"102\r\nhttp://h/a.exe\r\n")
        # A signed file keeps the permissions the old one had, less a
        # set-user-ID or set-group-ID bit.
        for mode, kept in ((0o644, 0o644), (0o4755, 0o755), (0o2640, 0o640)):
            os.chmod(self.version, mode)
            self.assertEqual(sign_tool("sign", self.key, self.version)[0], 0)
            self.assertEqual(stat.S_IMODE(os.stat(self.version).st_mode),
                             kept)
        self.assertEqual(sorted(os.listdir(self.folder)),
                         ["bad.key", "changes.txt", "long.txt", "secret.key",
                          "short.txt", "version.txt"])

    def test_a_symbolic_link_is_refused_and_what_it_names_left(self):
        before = self.version_file()
        write(self.version, before)
        link = os.path.join(self.folder, "link.txt")
        os.symlink("version.txt", link)
        code, _, err = sign_tool("sign", self.key, link)
        self.assertEqual(code, 2)
        self.assertIn("link.txt is a symbolic link", err)
        self.assertTrue(os.path.islink(link))
        self.assertEqual(read(self.version), before)

    def test_a_folder_another_user_could_change_is_refused(self):
        # There another user could rename a link to the key over the new
        # file before it is moved into place.
        before = self.version_file()
        write(self.version, before)
        self.addCleanup(os.chmod, self.folder, 0o700)
        for mode, signed in ((0o777, False), (0o757, False), (0o1777, True),
                             (0o775, True), (0o755, True)):
            os.chmod(self.folder, mode)
            code, _, err = sign_tool("sign", self.key, self.version)
            self.assertEqual(code, 0 if signed else 2, oct(mode))
            if not signed:
                self.assertIn("which has no sticky bit", err)
                self.assertEqual(read(self.version), before)
        outside = tempfile.mkdtemp()
        self.addCleanup(subprocess.run, ["rm", "-rf", outside])
        inner = os.path.join(outside, "site")
        os.mkdir(inner)
        os.chmod(outside, 0o777)  # a folder above counts as much
        write(os.path.join(inner, "version.txt"), before)
        code, _, err = sign_tool("sign", self.key,
                                 os.path.join(inner, "version.txt"))
        self.assertEqual(code, 2)
        self.assertIn("others may write to the folder " + outside, err)

    def test_a_key_others_may_read_is_warned_of(self):
        write(self.version, self.version_file())
        for mode, warned in ((0o600, False), (0o400, False), (0o640, True),
                             (0o604, True)):
            os.chmod(self.key, mode)
            code, _, err = sign_tool("sign", self.key, self.version)
            self.assertEqual(code, 0, oct(mode))
            self.assertEqual("other users may read the secret key" in err,
                             warned, oct(mode))

    def test_unsigned_file_is_refused_and_help_exits_0(self):
        write(self.version, self.version_file())
        code, _, err = sign_tool("verify", self.key_line, self.version)
        self.assertEqual(code, 1)
        self.assertIn("not signed", err)
        code, out, _ = sign_tool("--help")
        self.assertEqual(code, 0)
        self.assertIn("quorvel-sign sign SECRET-KEY-FILE", out)


if __name__ == "__main__":
    HEADLESS = os.path.abspath(sys.argv.pop(2))
    SIGN = os.path.abspath(sys.argv.pop(1))
    unittest.main()
