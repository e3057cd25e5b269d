#!/usr/bin/env python3
"""Serves a browser build's folder on 127.0.0.1 as a phone would get it from a web server: the right content
types, the gzip copies to browsers that accept them, and no caching of stale builds (the page's service worker
does the offline keeping).

Usage: python3 web/serve.py BUILD_DIR PORT
"""

import functools
import http.server
import os
import sys

TYPES = {".wasm": "application/wasm", ".data": "application/octet-stream", ".js": "text/javascript",
         ".webmanifest": "application/manifest+json", ".html": "text/html; charset=utf-8", ".png": "image/png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path.split("?", 1)[0])
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        kind = TYPES.get(os.path.splitext(path)[1])
        if kind is None or not os.path.isfile(path):
            return super().send_head()
        send = path
        gzipped = "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(path + ".gz")
        if gzipped:
            send = path + ".gz"
        f = open(send, "rb")
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        if gzipped:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        return f

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if os.environ.get("HOP_ON_SERVE_LOG"):
            super().log_message(format, *args)


def main(root, port):
    handler = functools.partial(Handler, directory=root)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print(f"serving {root} on http://127.0.0.1:{server.server_address[1]}/", flush=True)
    server.serve_forever()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit("usage: serve.py BUILD_DIR PORT")
    main(sys.argv[1], int(sys.argv[2]))
