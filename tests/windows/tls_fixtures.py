"""Test certificates and TLS servers for the Windows build's tests, made at
test time on the Linux side (Wine shares the loopback network).

As a module: make_authority and make_leaf write PEM files with the openssl
command; server_context makes a server's TLS settings from them.

As a program: tls_fixtures.py FOLDER
  makes a test CA (FOLDER/ca.pem, to be trusted in the Wine prefix), starts
  one server per behaviour on 127.0.0.1, and writes "name=port ..." to
  FOLDER/servers once they all listen; then serves until killed.
"""

import os
import socket
import ssl
import subprocess
import sys
import threading
import time

# What every fetching server answers after its head, after the request it
# echoes: the test expects these exact bytes.
PATTERN = b"".join(b"line %05d\n" % number for number in range(4000))


def _openssl(*arguments):
    subprocess.run(["openssl", *arguments], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_authority(folder, name):
    """A self-signed CA: (certificate path, key path)."""
    certificate = os.path.join(folder, name + ".pem")
    key = os.path.join(folder, name + ".key")
    _openssl("req", "-x509", "-newkey", "ec", "-pkeyopt",
             "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
             "-out", certificate, "-days", "2", "-subj",
             "/CN=Quorvel Test CA " + name,
             "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    return certificate, key


def make_leaf(folder, name, authority, names, days=2, common_name=None):
    """A server certificate signed by authority for the given subject
    alternative names ("DNS:localhost", "IP:127.0.0.1"), none at all when
    names is empty; its subject's CN is common_name, else name. days -1 makes
    one that has expired. Returns (certificate path, key path)."""
    certificate = os.path.join(folder, name + ".pem")
    key = os.path.join(folder, name + ".key")
    request = os.path.join(folder, name + ".csr")
    extensions = os.path.join(folder, name + ".ext")
    with open(extensions, "w") as file:
        file.write("basicConstraints=critical,CA:FALSE\n"
                   "keyUsage=critical,digitalSignature\n"
                   "extendedKeyUsage=serverAuth\n")
        if names:
            file.write("subjectAltName=" + ",".join(names) + "\n")
    _openssl("req", "-newkey", "ec", "-pkeyopt",
             "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
             "-out", request, "-subj", "/CN=" + (common_name or name))
    _openssl("x509", "-req", "-in", request, "-CA", authority[0], "-CAkey",
             authority[1], "-CAcreateserial", "-days", str(days),
             "-extfile", extensions, "-out", certificate)
    return certificate, key


def server_context(leaf, oldest=ssl.TLSVersion.TLSv1_2,
                   newest=ssl.TLSVersion.MAXIMUM_SUPPORTED):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    if oldest < ssl.TLSVersion.TLSv1_2:
        # OpenSSL 3 refuses TLS 1.0 and 1.1 at its default security level.
        context.set_ciphers("DEFAULT:@SECLEVEL=0")
    context.minimum_version = oldest
    context.maximum_version = newest
    context.load_cert_chain(*leaf)
    return context


def _read_head(connection):
    request = b""
    while b"\r\n\r\n" not in request:
        piece = connection.recv(4096)
        if not piece:
            break
        request += piece
    return request


def _answer(connection):
    request = _read_head(connection)
    connection.sendall(b"HTTP/1.0 200 OK\r\n\r\n" + request + PATTERN)


def fetch_then_close_notify(connection, context):
    with context.wrap_socket(connection, server_side=True) as tls:
        _answer(tls)
        tls.unwrap()


def fetch_then_cut(connection, context):
    """The answer, then the TCP end without close_notify."""
    tls = context.wrap_socket(connection, server_side=True)
    _answer(tls)
    tls.shutdown(socket.SHUT_RDWR)  # drops the TLS layer unsaid
    tls.close()


def trickle(connection, context):
    """One byte a record, a fifth of a second apart, until the peer goes."""
    with context.wrap_socket(connection, server_side=True) as tls:
        _read_head(tls)
        tls.sendall(b"HTTP/1.0 200 OK\r\n\r\n")
        while True:
            tls.sendall(b".")
            time.sleep(0.2)


def stall(connection, _context):
    """Takes the ClientHello and never answers."""
    while connection.recv(4096):
        pass


def garbage(connection, _context):
    connection.recv(4096)
    connection.sendall(bytes(range(256)) * 8)
    while connection.recv(4096):
        pass


def plain_http(connection, _context):
    connection.recv(4096)
    connection.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n"
                       b"Connection: close\r\n\r\n")


def listen(behaviour, context, host="127.0.0.1", port=0):
    """Serves behaviour on a port in threads of its own; returns the port."""
    listener = socket.create_server((host, port))

    def handle(connection):
        connection.settimeout(30)
        try:
            behaviour(connection, context)
        except (OSError, ssl.SSLError):
            pass  # the client refused or went: that is the client's test
        finally:
            connection.close()

    def accept():
        while True:
            connection, _ = listener.accept()
            threading.Thread(target=handle, args=(connection,),
                             daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()
    return listener.getsockname()[1]


def main():
    folder = sys.argv[1]
    trusted = make_authority(folder, "ca")
    stranger = make_authority(folder, "stranger")
    local = ["DNS:localhost", "IP:127.0.0.1"]
    good = make_leaf(folder, "localhost", trusted, local)
    context = server_context(good)
    behaviours = {
        "good": (fetch_then_close_notify, context),
        "tls12": (fetch_then_close_notify,
                  server_context(good, newest=ssl.TLSVersion.TLSv1_2)),
        "tls13": (fetch_then_close_notify,
                  server_context(good, oldest=ssl.TLSVersion.TLSv1_3)),
        "old_tls": (fetch_then_close_notify,
                    server_context(good, oldest=ssl.TLSVersion.TLSv1,
                                   newest=ssl.TLSVersion.TLSv1_1)),
        "unknown_ca": (fetch_then_close_notify, server_context(
            make_leaf(folder, "stranger-leaf", stranger, local))),
        "wrong_host": (fetch_then_close_notify, server_context(
            make_leaf(folder, "other", trusted, ["DNS:other.example"]))),
        "expired": (fetch_then_close_notify, server_context(
            make_leaf(folder, "expired", trusted, local, days=-1))),
        "cn_only": (fetch_then_close_notify, server_context(
            make_leaf(folder, "cn-only", trusted, [],
                      common_name="localhost"))),
        # Entries that name nothing, each with the host a lax rule would
        # give it: localhost, update.test, example.com, update.example.test,
        # www.files.example, and the address 127.0.0.1.
        "bad_names": (fetch_then_close_notify, server_context(
            make_leaf(folder, "bad-names", trusted, [
                "DNS:*", "DNS:local*", "DNS:*host", "DNS:*.test", "DNS:*.com",
                "DNS:up*.example.test", "DNS:www.*.example",
                "DNS:127.0.0.1"]))),
        "wildcard": (fetch_then_close_notify, server_context(
            make_leaf(folder, "wildcard", trusted, ["DNS:*.example.test"]))),
        "truncated": (fetch_then_cut, context),
        "trickle": (trickle, context),
        "stall": (stall, None),
        "garbage": (garbage, None),
        "plain_http": (plain_http, None),
    }
    ports = " ".join(f"{name}={listen(*served)}"
                     for name, served in behaviours.items())
    with open(os.path.join(folder, "servers.new"), "w") as file:
        file.write(ports + "\n")
    os.rename(os.path.join(folder, "servers.new"),
              os.path.join(folder, "servers"))
    threading.Event().wait()


if __name__ == "__main__":
    main()
