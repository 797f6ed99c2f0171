// Before the program's script (page.cmake's --pre-js): its WebAssembly, from the page's data
// block of its base64 (web/seal_page.py). Read from the document, not from a string in the
// script, so that the script's parse does not go through it; decoded by the browser's own
// decoder where it has one.
Module['wasmBinary'] = (function () {
  var text = document.getElementById('program-wasm').textContent;
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
  var binary = atob(text);
  var bytes = new Uint8Array(binary.length);
  for (var i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return bytes;
})();
