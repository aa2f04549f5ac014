"""The whole program against stock servers: Debian's nginx and lighttpd and
the tinyproxy proxy, each started here as the current user on free loopback
ports, with its config made from this folder's templates and its files and
logs under the run folder. quorvel-headless runs in silent mode, so a check
that finds version 1.02 opens the result view (seen in the first wait record)
and one that fails shows nothing and ends.

Usage: interop_test.py PROGRAM SOURCE_DIR RUN_DIR GROUP
GROUP names one test method without its "test_"; exit code 77 when every
test it ran was skipped."""

import collections
import fcntl
import os
import shutil
import socket
import subprocess
import sys
import time
import unittest
import urllib.parse

PROGRAM = SOURCE = RUN = None
SERVERS = None
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
import tls_fixtures  # noqa: E402  (the test CA, made with the openssl CLI)
from headless_run import run_headless  # noqa: E402

# Names no resolver knows (.test is reserved): only a private hosts file,
# seen by the proxy or by the program in a mount namespace, gives them
# addresses.
ORIGIN = "origin.quorvel.test"
# Names whose first address (in the resolver's order, checked) is dead.
DEAD_SIX = "dead6.quorvel.test"  # ::1 first, then 127.0.0.1
DEAD_FOUR = "dead4.quorvel.test"  # 127.0.0.1 first, then 127.0.0.2
SIX_ONLY = "six.quorvel.test"
PROXY_VARIABLES = ("http_proxy", "https_proxy", "all_proxy", "no_proxy")
# Generous: the program runs under AddressSanitizer.
STARTUP_SECONDS = 15
RUN_SECONDS = 90

# What the user sees of a check: the result view's latest version and
# change log, and what the download button handed to the system. None when
# no window opened (silent mode: no update found, or the check failed).
Seen = collections.namedtuple("Seen", "latest change_log started")


def expected(case, server="nginx"):
    return Seen("1.02", f"Change log of {case}\nthrough {server}",
                [f"http://downloads.quorvel.test/{case}/setup.exe"])


def free_ports(count, host="127.0.0.1"):
    """Ports the kernel calls free now, all different; a server that still
    finds one taken fails to start, and the start is tried again."""
    family = socket.AF_INET6 if ":" in host else socket.AF_INET
    held = [socket.socket(family) for _ in range(count)]
    try:
        for s in held:
            s.bind((host, 0))
        return [s.getsockname()[1] for s in held]
    finally:
        for s in held:
            s.close()


def listening(host, port):
    try:
        with socket.create_connection((host, port), timeout=1):
            return True
    except OSError:
        return False


def server_program(name):
    """nginx and lighttpd live in /usr/sbin, which a user's PATH may lack."""
    return shutil.which(name, path=os.environ.get("PATH", "") +
                        ":/usr/sbin:/sbin")


def install_if_needed():
    """The servers come from scripts/packages/interop.txt; the lock keeps
    parallel test groups from running apt-get at once."""
    if all(server_program(p) for p in ("nginx", "lighttpd", "tinyproxy")):
        return
    os.makedirs(os.path.dirname(RUN), exist_ok=True)
    with open(os.path.join(os.path.dirname(RUN), "install.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        subprocess.run(["bash", os.path.join(SOURCE, "scripts",
                                             "install-deps.sh")], check=True)


def private_hosts_prefix(hosts_file):
    """The command prefix that runs a program seeing hosts_file as
    /etc/hosts, in a mount namespace of its own (the system's file is never
    touched); None with the reason when this machine cannot."""
    prefix = ["unshare", "--mount", "sh", "-c",
              'mount --bind "$0" /etc/hosts && exec "$@"', hosts_file]
    try:
        probe = subprocess.run(prefix + ["getent", "ahosts", ORIGIN],
                               capture_output=True, text=True, timeout=10)
    except (OSError, subprocess.TimeoutExpired) as error:
        return None, f"unshare failed: {error}"
    if probe.returncode != 0:
        return None, ("a private /etc/hosts needs unshare --mount and "
                      f"mount --bind (root): {probe.stderr.strip()}")
    return prefix, None


class Servers:
    """nginx (plain, TLS and IPv6 ports), lighttpd and tinyproxy, with a
    document root of per-case folders under RUN/docroot/files/."""

    def __init__(self):
        self.processes = []
        shutil.rmtree(RUN, ignore_errors=True)
        os.makedirs(os.path.join(RUN, "docroot", "files"))
        os.makedirs(os.path.join(RUN, "nginx-temp"))
        self.ca = os.path.join(RUN, "ca.pem")
        authority = tls_fixtures.make_authority(RUN, "ca")
        tls_fixtures.make_leaf(RUN, "server", authority, [
            "DNS:localhost", "DNS:" + ORIGIN, "IP:127.0.0.1", "IP:::1"])
        self.ipv6 = self._has_ipv6_loopback()
        self.hosts = os.path.join(RUN, "hosts")
        with open(self.hosts, "w") as f:
            f.write(f"127.0.0.1 {ORIGIN}\n"
                    f"127.0.0.1 {DEAD_SIX}\n::1 {DEAD_SIX}\n"
                    f"127.0.0.2 {DEAD_FOUR}\n127.0.0.1 {DEAD_FOUR}\n"
                    f"::1 {SIX_ONLY}\n")
        self.private_hosts, self.why_no_private_hosts = \
            private_hosts_prefix(self.hosts)

    @staticmethod
    def _has_ipv6_loopback():
        try:
            with socket.socket(socket.AF_INET6) as s:
                s.bind(("::1", 0))
            return True
        except OSError:
            return False

    def start(self):
        for attempt in range(3):
            try:
                self._start_all()
                return
            except RuntimeError:
                self.stop()
                if attempt == 2:
                    raise

    def _start_all(self):
        # second: free on 127.0.0.1, where it stays dead, and served by
        # nginx on 127.0.0.2.
        (self.nginx, self.tls, self.lighttpd, self.proxy,
         self.second) = free_ports(5)
        self.nginx_ipv6 = free_ports(1, "::1")[0] if self.ipv6 else None
        values = {"RUN": RUN, "DOCROOT": os.path.join(RUN, "docroot"),
                  "NGINX_PORT": self.nginx, "NGINX_TLS_PORT": self.tls,
                  "LIGHTTPD_PORT": self.lighttpd, "PROXY_PORT": self.proxy,
                  "NGINX_SECOND_ADDRESS_PORT": self.second}
        nginx_conf = self._config("nginx.conf.in", values)
        if not self.ipv6:
            nginx_conf = "".join(line for line in nginx_conf.splitlines(True)
                                 if "@NGINX_IPV6_PORT@" not in line)
        else:
            nginx_conf = nginx_conf.replace("@NGINX_IPV6_PORT@",
                                            str(self.nginx_ipv6))
        self._launch("nginx", [server_program("nginx"), "-p", RUN, "-c",
                               self._write("nginx.conf", nginx_conf),
                               "-e", os.path.join(RUN, "nginx-start.log")],
                     [("127.0.0.1", self.nginx), ("127.0.0.1", self.tls),
                      ("127.0.0.2", self.second)])
        self._launch("lighttpd", [
            server_program("lighttpd"), "-D", "-f",
            self._write("lighttpd.conf",
                        self._config("lighttpd.conf.in", values))],
            [("127.0.0.1", self.lighttpd)])
        # The proxy alone resolves the origin's name, when a private hosts
        # file can be given to it; without one the proxy cases skip.
        proxy = [server_program("tinyproxy"), "-d", "-c", self._write(
            "tinyproxy.conf", self._config("tinyproxy.conf.in", values))]
        self._launch("tinyproxy", (self.private_hosts or []) + proxy,
                     [("127.0.0.1", self.proxy)])

    @staticmethod
    def _config(template, values):
        with open(os.path.join(HERE, template)) as f:
            text = f.read()
        for name, value in values.items():
            text = text.replace(f"@{name}@", str(value))
        return text

    @staticmethod
    def _write(name, text):
        path = os.path.join(RUN, name)
        with open(path, "w") as f:
            f.write(text)
        return path

    def _launch(self, name, command, addresses):
        log = open(os.path.join(RUN, name + ".out"), "wb")
        process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                   stdout=log, stderr=subprocess.STDOUT)
        log.close()
        self.processes.append(process)
        end = time.monotonic() + STARTUP_SECONDS
        while not all(listening(*address) for address in addresses):
            if process.poll() is not None or time.monotonic() > end:
                raise RuntimeError(f"{name} did not start: see {log.name}")
            time.sleep(0.05)
        # Another program may have taken a port since it was found free:
        # then the answer came from it, and this server has given up.
        time.sleep(0.2)
        if process.poll() is not None:
            raise RuntimeError(f"{name} ended at start: see {log.name}")

    def stop(self):
        for process in self.processes:
            process.terminate()
        for process in self.processes:
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = []

    def publish(self, case, base, server="nginx"):
        """The case's version file and change log, the change log named as
        base + changes.txt, so that both downloads take the case's path."""
        folder = os.path.join(RUN, "docroot", "files", case)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "version.txt"), "wb") as f:
            f.write(f"102\r\nhttp://downloads.quorvel.test/{case}/setup.exe"
                    f"\r\n{base}changes.txt\r\n".encode())
        with open(os.path.join(folder, "changes.txt"), "wb") as f:
            f.write(f"Change log of {case}\r\nthrough {server}\r\n".encode())
        return base + "version.txt"

    def requests_logged(self, fragment):
        with open(os.path.join(RUN, "nginx-access.log")) as f:
            return sum(fragment in line for line in f)


def head_of(port, path, host="127.0.0.1"):
    """The answer head to the program's kind of request, lower-cased: the
    fixtures' framing is checked, so that a case cannot pass over another
    framing than it names."""
    with socket.create_connection((host, port), timeout=10) as s:
        s.sendall(f"GET {path} HTTP/1.1\r\nHost: {host}:{port}\r\n"
                  "Connection: close\r\n\r\n".encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            piece = s.recv(4096)
            if not piece:
                break
            answer += piece
    return answer.split(b"\r\n\r\n")[0].decode("latin-1").lower()


def check(case, version_url, environment=None, prefix=()):
    """Runs a silent check in a fresh folder; returns (what was seen,
    diagnosis for a failure message)."""
    folder = os.path.join(RUN, "cases", case)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, "language"))
    shutil.copy(os.path.join(SOURCE, "language", "English.txt"),
                os.path.join(folder, "language"))
    with open(os.path.join(folder, "localversion.txt"), "w") as f:
        f.write(f"Interop\n101\n{version_url}\n")
    done, records, state = run_headless(
        PROGRAM, folder, events="click 6\nclose 0\n",
        environment={"SSL_CERT_FILE": SERVERS.ca, **(environment or {})},
        arguments=("1",), prefix=prefix, timeout=RUN_SECONDS,
        dropped=PROXY_VARIABLES)
    why = (f"{version_url}: exit {done.returncode}, records in {state}, "
           f"stderr: {done.stderr.decode(errors='replace')[-2000:]}")
    if done.returncode != 0 or not records or records[-1]["record"] != "exit":
        raise AssertionError("the program did not end cleanly: " + why)
    waits = [r for r in records if r["record"] == "wait"]
    if not waits:
        return None, why
    controls = {c["id"]: c["text"] for c in waits[0]["controls"]}
    latest = controls.get(13)
    return Seen(latest and latest[-4:], controls.get(9),
                records[-1]["started"]), why


class InteropTest(unittest.TestCase):
    def expect_update(self, case, url, server="nginx", **options):
        seen, why = check(case, url, **options)
        self.assertEqual(seen, expected(case, server), why)

    def test_bodies(self):
        """Each framing of a body, each from a stock server; the head is
        checked first, so the case shows the framing it names."""
        n, t, lt = SERVERS.nginx, SERVERS.tls, SERVERS.lighttpd
        cases = [
            ("nginx_length", f"http://127.0.0.1:{n}/files/nginx_length/",
             "nginx", n, "content-length:"),
            ("lighttpd_length",
             f"http://127.0.0.1:{lt}/files/lighttpd_length/", "lighttpd", lt,
             "content-length:"),
            ("nginx_chunked", f"http://127.0.0.1:{n}/chunked/nginx_chunked/",
             "nginx", n, "transfer-encoding: chunked"),
            ("nginx_until_close",
             f"http://127.0.0.1:{n}/until-close/nginx_until_close/", "nginx",
             n, None),
            ("nginx_https", f"https://localhost:{t}/files/nginx_https/",
             "nginx", None, None),
        ]
        for case, base, server, port, framing in cases:
            with self.subTest(case):
                url = SERVERS.publish(case, base, server)
                if port is not None:
                    head = head_of(port, urllib.parse.urlsplit(url).path)
                    if framing:
                        self.assertIn(framing, head)
                    else:  # only the end of the connection ends the body
                        self.assertNotIn("content-length:", head)
                        self.assertNotIn("transfer-encoding:", head)
                self.expect_update(case, url, server)

    def test_redirect_statuses(self):
        n = SERVERS.nginx
        for status in ("r301", "r302", "r303", "r307", "r308", "rewrite"):
            with self.subTest(status):
                case = "status_" + status
                self.expect_update(case, SERVERS.publish(
                    case, f"http://127.0.0.1:{n}/{status}/{case}/"))

    def test_relative_locations(self):
        """Location: /files/... and Location: ../../files/..., resolved
        against the address that gave them."""
        n = SERVERS.nginx
        for kind in ("absolute-path", "dot-segments"):
            with self.subTest(kind):
                case = "relative_" + kind
                self.expect_update(case, SERVERS.publish(
                    case, f"http://127.0.0.1:{n}/{kind}/{case}/"))

    def test_redirect_chain(self):
        """301 to an absolute address, 303 to a relative one, then 308."""
        self.expect_update("chain", SERVERS.publish(
            "chain", f"http://127.0.0.1:{SERVERS.nginx}/chain/chain/"))

    def test_redirect_loop_fails(self):
        """Two addresses that redirect to each other: followed, then given
        up, and the check fails."""
        SERVERS.publish("loop", "unused/")
        seen, why = check("loop", f"http://127.0.0.1:{SERVERS.nginx}"
                                  "/loop-a/loop/version.txt")
        self.assertIsNone(seen, why)
        self.assertGreaterEqual(SERVERS.requests_logged("/loop-b/loop/"), 1,
                                "the redirect was never followed")

    def test_http_to_https(self):
        """A 301 from plain HTTP to nginx's TLS port, whose certificate the
        test CA signed; the CA is trusted through SSL_CERT_FILE."""
        self.expect_update("to_https", SERVERS.publish(
            "to_https",
            f"http://127.0.0.1:{SERVERS.nginx}/to-https/to_https/"))

    def test_proxy_variables(self):
        """The origin's name resolves only for tinyproxy (its own hosts
        file), so a check that does not go through the proxy fails."""
        if SERVERS.private_hosts is None:
            self.skipTest(SERVERS.why_no_private_hosts)
        with self.assertRaises(socket.gaierror):
            socket.getaddrinfo(ORIGIN, 80)
        proxy = f"http://127.0.0.1:{SERVERS.proxy}"
        cases = [
            ("proxy_http", f"http://{ORIGIN}:{SERVERS.nginx}/files/"
                           "proxy_http/", {"http_proxy": proxy}),
            ("proxy_https", f"https://{ORIGIN}:{SERVERS.tls}/files/"
                            "proxy_https/", {"https_proxy": proxy}),
        ]
        for case, base, environment in cases:
            with self.subTest(case):
                self.expect_update(case, SERVERS.publish(case, base),
                                   environment=environment)

    def test_dead_first_address(self):
        """A name whose first address, in the resolver's order, is dead:
        nothing listens there (refused at once), or a listener whose queue
        is full leaves the connection's SYNs unanswered (silent). The IPv4
        rows show on their own that the next address is tried, and in time;
        the ::1 rows need the program to look up IPv6 addresses at all, which
        test_ipv6_loopback's name row shows."""
        if SERVERS.private_hosts is None:
            self.skipTest(SERVERS.why_no_private_hosts)
        cases = [(DEAD_FOUR, "127.0.0.1", SERVERS.second)]
        if SERVERS.ipv6:
            cases.append((DEAD_SIX, "::1", SERVERS.nginx))
        for name, dead, port in cases:
            order = subprocess.run(
                SERVERS.private_hosts + ["getent", "ahosts", name],
                capture_output=True, text=True).stdout.split()
            if order[:1] != [dead]:
                self.skipTest(f"the resolver puts {order[:1]} first for "
                              f"{name}, not {dead}")
            for kind in ("refused", "silent"):
                case = f"dead_{kind}_{name.split('.')[0]}"
                with self.subTest(case), BlackHole(dead, port, kind):
                    self.expect_update(case, SERVERS.publish(
                        case, f"http://{name}:{port}/files/{case}/"),
                        prefix=SERVERS.private_hosts)

    def test_ipv6_loopback(self):
        """nginx on [::1] only: by address, and by a name that has no other
        address."""
        if not SERVERS.ipv6:
            self.skipTest("no IPv6 loopback here")
        port = SERVERS.nginx_ipv6
        cases = [("ipv6_literal", "[::1]", ()),
                 ("ipv6_name", SIX_ONLY, SERVERS.private_hosts)]
        for case, host, prefix in cases:
            with self.subTest(case):
                if prefix is None:
                    self.skipTest(SERVERS.why_no_private_hosts)
                self.expect_update(case, SERVERS.publish(
                    case, f"http://{host}:{port}/files/{case}/"),
                    prefix=prefix)


class BlackHole:
    """host:port with nobody listening ("refused"), or with a listener whose
    one-place queue a held connection fills ("silent")."""

    def __init__(self, host, port, kind):
        self.address, self.kind, self.sockets = (host, port), kind, []
        self.family = socket.AF_INET6 if ":" in host else socket.AF_INET

    def __enter__(self):
        if self.kind == "refused":
            if listening(*self.address):
                raise unittest.SkipTest(f"{self.address} is taken")
            return self
        listener = socket.socket(self.family)
        listener.bind(self.address)
        listener.listen(0)
        filler = socket.create_connection(self.address, timeout=2)
        self.sockets = [listener, filler]
        with socket.socket(self.family) as probe:
            probe.settimeout(0.5)
            try:
                probe.connect(self.address)
                answered = True
            except OSError:
                answered = False
        if answered:
            self.__exit__()
            raise unittest.SkipTest("a full listen queue still answers here")
        return self

    def __exit__(self, *_):
        for s in self.sockets:
            s.close()


def setUpModule():
    global SERVERS
    install_if_needed()
    SERVERS = Servers()
    try:
        SERVERS.start()
    except BaseException:
        SERVERS.stop()
        raise


def tearDownModule():
    if SERVERS:
        SERVERS.stop()


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv[1])
    SOURCE = os.path.abspath(sys.argv[2])
    group = sys.argv[4]
    RUN = os.path.join(os.path.abspath(sys.argv[3]), group)
    suite = unittest.defaultTestLoader.loadTestsFromName(
        "InteropTest.test_" + group, sys.modules[__name__])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(77 if result.skipped and len(result.skipped) == result.testsRun
             else 0)
