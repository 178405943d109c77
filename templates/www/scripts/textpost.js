// Form posts from page scripts to the programs: values travel as Windows-1252 bytes (the
// programs' character set) under the plain form content type, which is the only one the
// programs read as a form (a browser's own "; charset=UTF-8" would leave them no fields),
// and the plain-text reply is read back as Windows-1252.

// Windows-1252 bytes of the characters that differ from Latin-1 (0x80 to 0x9F).
var CP1252 = {0x20AC: 0x80, 0x201A: 0x82, 0x0192: 0x83, 0x201E: 0x84, 0x2026: 0x85, 0x2020: 0x86, 0x2021: 0x87,
  0x02C6: 0x88, 0x2030: 0x89, 0x0160: 0x8A, 0x2039: 0x8B, 0x0152: 0x8C, 0x017D: 0x8E, 0x2018: 0x91, 0x2019: 0x92,
  0x201C: 0x93, 0x201D: 0x94, 0x2022: 0x95, 0x2013: 0x96, 0x2014: 0x97, 0x02DC: 0x98, 0x2122: 0x99, 0x0161: 0x9A,
  0x203A: 0x9B, 0x0153: 0x9C, 0x017E: 0x9E, 0x0178: 0x9F};

// A form value percent-encoded as Windows-1252 bytes; a character outside it becomes "?".
function encodeFormValue(text) {
  var out = "";
  for (var i = 0; i < text.length; i++) {
    var c = text.charCodeAt(i);
    var b = c < 0x80 || (c >= 0xA0 && c <= 0xFF) ? c : (CP1252[c] || 0x3F);
    if ((b >= 0x30 && b <= 0x39) || (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || b == 0x2D || b == 0x2E ||
        b == 0x5F) {
      out += String.fromCharCode(b);
    } else {
      out += "%" + (b < 16 ? "0" : "") + b.toString(16).toUpperCase();
    }
  }
  return out;
}

// Posts the [name, value] pairs; a promise of the reply's text.
function postFormText(url, fields) {
  var body = [];
  for (var i = 0; i < fields.length; i++) body.push(fields[i][0] + "=" + encodeFormValue(String(fields[i][1])));
  return fetch(url, {method: "POST", credentials: "same-origin", body: body.join("&"),
    headers: {"Content-Type": "application/x-www-form-urlencoded"}})
    .then(function (r) { return r.arrayBuffer(); })
    .then(function (bytes) { return new TextDecoder("windows-1252").decode(bytes); });
}
