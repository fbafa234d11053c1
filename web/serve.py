#!/usr/bin/env python3
"""Serves a built browser game folder on 127.0.0.1: gzip copies (name.gz beside name) go to every
browser that accepts gzip, WebAssembly gets its own type (browsers compile it while it downloads),
and every file is revalidated by its ETag, so a reload costs a 304 while nothing changed.

    serve.py FOLDER [--port N] [--address A]
"""
import argparse
import email.utils
import hashlib
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".ttf": "font/ttf",
    ".ttc": "font/collection",
}


class Handler(http.server.BaseHTTPRequestHandler):
    root = "."
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def do_HEAD(self):
        self.serve(head=True)

    def do_GET(self):
        self.serve(head=False)

    def serve(self, head):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        rel = os.path.normpath(path.lstrip("/"))
        full = os.path.realpath(os.path.join(self.root, rel))
        if not full.startswith(os.path.realpath(self.root) + os.sep) or not os.path.isfile(full):
            return self.reply(404, b"not found\n", "text/plain; charset=utf-8", head)
        gz = full + ".gz"
        use_gz = "gzip" in self.headers.get("Accept-Encoding", "") and os.path.isfile(gz) and \
            os.path.getmtime(gz) >= os.path.getmtime(full)
        source = gz if use_gz else full
        stat = os.stat(source)
        etag = '"%s"' % hashlib.sha1(f"{source}:{stat.st_mtime_ns}:{stat.st_size}".encode()).hexdigest()[:20]
        headers = {"ETag": etag, "Cache-Control": "no-cache", "Vary": "Accept-Encoding",
                   "Last-Modified": email.utils.formatdate(stat.st_mtime, usegmt=True)}
        if use_gz:
            headers["Content-Encoding"] = "gzip"
        kind = TYPES.get(os.path.splitext(full)[1], "application/octet-stream")
        if self.headers.get("If-None-Match") == etag:
            return self.reply(304, b"", kind, True, headers)
        with open(source, "rb") as f:
            body = f.read()
        self.reply(200, body, kind, head, headers)

    def reply(self, status, body, kind, head, headers=None):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        for k, v in (headers or {}).items():
            self.send_header(k, v)
        self.end_headers()
        if not head:
            self.wfile.write(body)


def main():
    parser = argparse.ArgumentParser(description="Serve a built browser game folder.")
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--address", default="127.0.0.1")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        sys.exit(f"serve.py: {args.folder} holds no index.html; build it with scripts/web")
    Handler.root = args.folder
    server = http.server.ThreadingHTTPServer((args.address, args.port), Handler)
    print(f"Plumora is served on http://{args.address}:{server.server_port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
