#!/usr/bin/env python3
"""A small HTTPS server for the update tests, on 127.0.0.1 at a free port that it prints as
its first line. It serves the files under --root; the first path segment picks how:

  /files/<path>          the file, with its Content-Length
  /nolength/<path>       the file without a Content-Length (the connection's end ends it)
  /short/<path>          the full Content-Length but only half the body, then the connection closes
  /slow/<path>           the file in 20 pieces, --slow-ms apart
  /redirect/<path>       a redirect to https://.../files/<path>
  /redirect-http/<path>  a redirect to http://.../files/<path>

Anything else, or a path leaving the root, is 404. The server ends by itself after
--max-requests requests (when given) or after --lifetime seconds (at most 60)."""
import argparse
import http.server
import os
import ssl
import sys
import threading
import time
from pathlib import Path


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--root", required=True)
    parser.add_argument("--max-requests", type=int, default=0)
    parser.add_argument("--lifetime", type=float, default=60.0)
    parser.add_argument("--slow-ms", type=int, default=150)
    args = parser.parse_args()
    root = Path(args.root).resolve()
    served = {"count": 0}
    lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *unused):
            pass

        def file_for(self, rest):
            path = (root / rest.split("?", 1)[0]).resolve()
            return path if path.is_file() and root in path.parents else None

        def do_GET(self):
            try:
                self.answer()
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                pass  # the client went away, as cancelling clients do
            finally:
                with lock:
                    served["count"] += 1
                    if args.max_requests and served["count"] >= args.max_requests:
                        threading.Timer(0.2, lambda: os._exit(0)).start()

        def answer(self):
            _, mode, rest = (self.path.split("/", 2) + ["", ""])[:3]
            port = self.server.server_address[1]
            if mode in ("redirect", "redirect-http"):
                scheme = "https" if mode == "redirect" else "http"
                self.send_response(302)
                self.send_header("Location", f"{scheme}://127.0.0.1:{port}/files/{rest}")
                self.send_header("Content-Length", "0")
                self.end_headers()
                return

            file = self.file_for(rest)
            if file is None or mode not in ("files", "nolength", "short", "slow"):
                self.send_error(404)
                return

            body = file.read_bytes()
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            if mode != "nolength":
                self.send_header("Content-Length", str(len(body)))
            self.send_header("Connection", "close")
            self.end_headers()

            if mode == "short":
                self.wfile.write(body[: len(body) // 2])
            elif mode == "slow":
                piece = max(1, (len(body) + 19) // 20)
                for start in range(0, len(body), piece):
                    self.wfile.write(body[start:start + piece])
                    self.wfile.flush()
                    time.sleep(args.slow_ms / 1000.0)
            else:
                self.wfile.write(body)
            self.wfile.flush()
            self.close_connection = True

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)

    threading.Timer(min(args.lifetime, 60.0), lambda: os._exit(0)).start()
    print(server.server_address[1], flush=True)
    os.close(sys.stdout.fileno())  # the end of the output tells the test the port is complete
    server.serve_forever()


if __name__ == "__main__":
    main()
