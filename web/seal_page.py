#!/usr/bin/env python3
"""Makes the page whole, after the program is linked (page.cmake): the shell (page.js in its
head) with the program's WebAssembly as base64 in a data block, which web/program_bytes.js
reads, and the program's script after it; then the page's Content-Security-Policy in its head:
its own two inline scripts by their SHA-256 hashes and its WebAssembly, its inline styles, and
no network but its own origin. A second wall behind the program's own care with what it shows.

    seal_page.py shell.html estate.js estate.wasm estate.html
"""
import base64
import hashlib
import re
import sys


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
    html = html.replace("{{{ SCRIPT }}}", blocks)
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
