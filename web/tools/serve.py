#!/usr/bin/env python3
"""Serves the site folder on 127.0.0.1 as a static host should for the web build.

    serve.py SITE [--port N]

- MIME types: .wasm application/wasm (the browser compiles it while it downloads only
  with that type), .js text/javascript, .data application/octet-stream, and the like.
- Compression: where SITE holds FILE.br or FILE.gz beside FILE and the request accepts
  that encoding, the compressed copy is sent with Content-Encoding and Vary.
- Port 0 (the default) takes a free port; the first line printed is the address.
"""
import argparse
import http.server
import os
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".json": "application/json",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ttf": "font/ttf",
}
# Best first.
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


def accepted(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    names = set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        name = fields[0].strip().lower()
        q = 1.0
        for field in fields[1:]:
            key, _, value = field.strip().partition("=")
            if key == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            names.add(name)
    return names


class Handler(http.server.BaseHTTPRequestHandler):
    site = "."
    quiet = False

    def do_HEAD(self):
        self.send(body=False)

    def do_GET(self):
        self.send(body=True)

    def send(self, body):
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        relative = os.path.normpath(path.lstrip("/"))
        full = os.path.join(self.site, relative)
        if relative.startswith("..") or os.path.isabs(relative) or not os.path.isfile(full):
            self.send_error(404)
            return
        encoding, chosen = None, full
        allowed = accepted(self.headers.get("Accept-Encoding"))
        for name, suffix in ENCODINGS:
            if name in allowed and os.path.isfile(full + suffix):
                encoding, chosen = name, full + suffix
                break
        size = os.path.getsize(chosen)
        self.send_response(200)
        self.send_header("Content-Type", TYPES.get(os.path.splitext(full)[1], "application/octet-stream"))
        self.send_header("Content-Length", str(size))
        if encoding:
            self.send_header("Content-Encoding", encoding)
        if any(os.path.isfile(full + suffix) for _, suffix in ENCODINGS):
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("Cache-Control", "no-cache")
        self.end_headers()
        if body:
            with open(chosen, "rb") as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def main(argv):
    parser = argparse.ArgumentParser(description="Serve the web build on 127.0.0.1.")
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    args = parser.parse_args(argv)
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        print("serve.py: %s has no index.html: build it first (scripts/web --build-only)" % args.site,
              file=sys.stderr)
        return 1
    Handler.site = os.path.abspath(args.site)
    Handler.quiet = args.quiet
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    print("http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
