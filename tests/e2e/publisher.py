"""The publisher's side of a check: a folder of files served over HTTP, or
over HTTPS with a test CA's certificate, on 127.0.0.1 and a free port; and a
signing key for signed version files."""

import base64
import functools
import http.server
import os
import shutil
import subprocess
import tempfile
import threading
import time

from desktop import DEADLINE_SECONDS


class Publisher:
    """Serves a folder of files over HTTP on 127.0.0.1, on a free port; over
    HTTPS as localhost when given a server's ssl.SSLContext."""

    def __init__(self, tls=None):
        self.folder = tempfile.mkdtemp(prefix="quorvel-publisher-")
        handler = functools.partial(_QuietHandler, directory=self.folder)
        if tls is None:
            self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0),
                                                          handler)
            self.origin = "http://127.0.0.1"
        else:
            self.server = _TlsServer(("127.0.0.1", 0), handler, tls)
            self.origin = "https://localhost"
        # name: (bytes, piece size, pause between pieces in seconds)
        self.server.trickled = {}
        self.thread = threading.Thread(target=self.server.serve_forever,
                                       daemon=True)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *_):
        self.server.shutdown()
        self.server.server_close()
        shutil.rmtree(self.folder)

    def url(self, name):
        return f"{self.origin}:{self.server.server_address[1]}/{name}"

    def publish_trickled(self, name, data, piece, pause):
        """Serves data as name with its length, piece bytes at a time with
        a pause between two pieces: a slow server, or a long download."""
        self.server.trickled["/" + name] = (data, piece, pause)

    def publish(self, name, lines):
        with open(os.path.join(self.folder, name), "wb") as file:
            file.write(b"".join(line + b"\n" for line in lines))


class _TlsServer(http.server.ThreadingHTTPServer):
    """Each connection's handshake runs in its own thread, and the answer
    ends with close_notify, as a proper HTTPS server ends it."""

    def __init__(self, address, handler, tls):
        super().__init__(address, handler)
        self.tls = tls

    def finish_request(self, request, client_address):
        request.settimeout(DEADLINE_SECONDS)
        try:
            request = self.tls.wrap_socket(request, server_side=True)
        except (OSError, ValueError):
            return  # refused by the client: its own test says so
        super().finish_request(request, client_address)
        try:
            request.unwrap().close()
        except (OSError, ValueError):
            request.close()  # the client went first


class SigningKey:
    """An Ed25519 key for signed version files, made with the openssl
    command: the key line for localversion.txt and signature lines."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="quorvel-signing-")
        self.key = os.path.join(self.folder, "key.pem")
        subprocess.run(["openssl", "genpkey", "-algorithm", "ed25519",
                        "-out", self.key], check=True,
                       capture_output=True)
        public = subprocess.run(["openssl", "pkey", "-in", self.key,
                                 "-pubout", "-outform", "DER"], check=True,
                                capture_output=True).stdout
        # The DER of an Ed25519 public key ends with its 32 raw bytes.
        self.key_line = b"ed25519:" + base64.b64encode(public[-32:])

    def signature_line(self, line0, line1, line2):
        message = os.path.join(self.folder, "message")
        with open(message, "wb") as file:
            file.write(b"\n".join([b"quorvel-version-file-1", line0, line1,
                                   line2]))
        signature = subprocess.run(["openssl", "pkeyutl", "-sign", "-rawin",
                                    "-inkey", self.key, "-in", message],
                                   check=True, capture_output=True).stdout
        return b"ed25519:" + base64.b64encode(signature)

    def close(self):
        shutil.rmtree(self.folder)


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *_):
        pass

    def do_GET(self):
        trickled = self.server.trickled.get(self.path)
        if trickled is None:
            super().do_GET()
            return
        data, piece, pause = trickled
        self.send_response(200)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            for start in range(0, len(data), piece):
                if start > 0:
                    time.sleep(pause)
                self.wfile.write(data[start:start + piece])
                self.wfile.flush()
        except OSError:
            pass  # the program gave up, as its test means it to
