#!/usr/bin/env python3
"""Makes the page whole, after the program is linked (page.cmake): the shell (page.js in its
head) with the program's WebAssembly as base64 in a data block, which web/program_bytes.js
reads, and the program's script after it; every character beyond ASCII written as an escape
(the browser decodes and parses a document with any such character as 16-bit text, which costs
the first screen about 2 ms); then the page's Content-Security-Policy in its head: its own two
inline scripts by their SHA-256 hashes and its WebAssembly, its inline styles, and no network
but its own origin. A second wall behind the program's own care with what it shows.

    seal_page.py shell.html estate.js estate.wasm estate.html
"""
import base64
import hashlib
import re
import sys


def script_escapes(text):
    """JavaScript's escapes of the characters beyond ASCII (UTF-16 code units, as in a string,
    a regular expression or a comment)."""
    def escape(match):
        units = match.group(0).encode("utf-16-be")
        return "".join("\\u%02x%02x" % (units[i], units[i + 1]) for i in range(0, len(units), 2))
    return re.sub(r"[^\x00-\x7f]", escape, text)


def ascii_page(html):
    """The page in ASCII: in its scripts JavaScript's escapes, elsewhere character references."""
    parts = re.split(r"(<script[^>]*>.*?</script>|<style>.*?</style>)", html, flags=re.S)
    for i, part in enumerate(parts):
        if part.startswith("<script"):
            parts[i] = script_escapes(part)
        elif part.startswith("<style>"):
            if not part.isascii():
                sys.exit("seal_page.py: the page's style holds a character beyond ASCII")
        else:
            parts[i] = re.sub(r"[^\x00-\x7f]", lambda m: "&#x%x;" % ord(m.group(0)), part)
    return "".join(parts)


def main(shell_path, script_path, wasm_path, out_path):
    with open(shell_path, encoding="utf-8") as shell:
        html = shell.read()
    with open(script_path, encoding="utf-8") as script:
        program = script.read()
    with open(wasm_path, "rb") as wasm:
        wasm_text = base64.b64encode(wasm.read()).decode("ascii")
    if "</script" in program.lower():
        sys.exit(f"seal_page.py: {script_path} holds </script, which would end it in the page")
    if html.count("{{{ SCRIPT }}}") != 1:
        sys.exit(f"seal_page.py: {shell_path} has no single {{{{{{ SCRIPT }}}}}}")
    blocks = ('<script type="application/octet-stream" id="program-wasm">%s</script>\n'
              "<script>\n%s</script>" % (wasm_text, program))
    html = ascii_page(html.replace("{{{ SCRIPT }}}", blocks))
    scripts = re.findall(r"<script>(.*?)</script>", html, re.S)
    hashes = " ".join(
        "'sha256-%s'" % base64.b64encode(hashlib.sha256(s.encode("utf-8")).digest()).decode()
        for s in scripts)
    policy = ("default-src 'none'; script-src %s 'wasm-unsafe-eval'; style-src 'unsafe-inline'; "
              "img-src data:; connect-src 'self'; base-uri 'none'; form-action 'none'" % hashes)
    meta = '<meta http-equiv="Content-Security-Policy" content="%s">\n' % policy
    head = html.index('<meta charset="utf-8">\n') + len('<meta charset="utf-8">\n')
    html = html[:head] + meta + html[head:]
    with open(out_path, "w", encoding="utf-8") as page:
        page.write(html)


if __name__ == "__main__":
    main(*sys.argv[1:])
