#!/usr/bin/env python3
"""Puts the page's Content-Security-Policy into its head, after the page is linked (page.cmake):
its own two inline scripts by their SHA-256 hashes and its WebAssembly, its inline styles, and
no network but its own origin (data: only for the WebAssembly inside the page, which the
program's loader fetches from its data: address). A second wall behind the program's own care
with what it shows.

    seal_page.py estate.html
"""
import base64
import hashlib
import re
import sys


def main(path):
    with open(path, encoding="utf-8") as page:
        html = page.read()
    html = re.sub(r'<meta http-equiv="Content-Security-Policy"[^>]*>\n?', "", html)
    scripts = re.findall(r"<script>(.*?)</script>", html, re.S)
    if not scripts:
        sys.exit(f"seal_page.py: {path} has no inline script")
    hashes = " ".join(
        "'sha256-%s'" % base64.b64encode(hashlib.sha256(s.encode("utf-8")).digest()).decode()
        for s in scripts)
    policy = ("default-src 'none'; script-src %s 'wasm-unsafe-eval'; style-src 'unsafe-inline'; "
              "img-src data:; connect-src 'self' data:; base-uri 'none'; form-action 'none'" % hashes)
    meta = '<meta http-equiv="Content-Security-Policy" content="%s">\n' % policy
    head = html.index('<meta charset="utf-8">\n') + len('<meta charset="utf-8">\n')
    html = html[:head] + meta + html[head:]
    with open(path, "w", encoding="utf-8") as page:
        page.write(html)


if __name__ == "__main__":
    main(sys.argv[1])
