// The line editor's money rule (templates/www/scripts/money.js) on the server's table of cases,
// and its reading of typed amounts on the server parser's table:
//   node money_script_test.js <money.js> <money_cases.tsv> <typed_amounts.tsv>
const fs = require("fs");
const path = require("path");
const money = require(path.resolve(process.argv[2]));

let failures = 0, checked = 0;
function expect(what, got, expected) {
  checked++;
  if (got !== expected) {
    failures++;
    console.error(`${what}: got ${got}, expected ${expected}`);
  }
}

for (const row of fs.readFileSync(process.argv[3], "utf8").split("\n")) {
  if (row === "" || row.startsWith("#")) continue;
  const f = row.split("\t");
  switch (f[0]) {
    case "line": expect(`line ${f[1]} x ${f[2]}`, money.lineAmountOre(f[1], f[2]), Number(f[3])); break;
    case "vat": expect(`VAT of ${f[1]} at ${f[2]}`, money.vatOre(Number(f[1]), f[2]), Number(f[3])); break;
    case "kronor": expect(`kronor of ${f[1]}`, money.roundToKronor(Number(f[1])), Number(f[2])); break;
    case "invoice": {
      // The editor holds what the server sent: numbers read from the line record's texts.
      const lines = f[1].split(" ").map((l) => l.split("x").map(Number));
      const s = money.invoiceSumsOre(lines, Number(f[2]), f[4] === "1", f[3] === "1");
      expect(`invoice ${f[1]}`, [s.net, s.vat, s.rounding, s.receivable].join(" "), f.slice(5, 9).join(" "));
      break;
    }
    case "fits": expect(`fits ${f[1]} x ${f[2]}`, money.lineAmountFits(Number(f[1]), Number(f[2])), f[3] === "1"); break;
    default: failures++; console.error(`unknown case kind: ${f[0]}`);
  }
}
for (const [ore, text] of [[106313, "1063.13"], [-19, "-0.19"], [-5, "-0.05"], [0, "0.00"], [-100, "-1.00"]])
  expect(`format ${ore}`, money.formatOre(ore), text);

// A typed case as the browser hands it over: the file's bytes as Windows-1252 (Latin-1 for
// the bytes the cases use), with "\t", "\n" and "\xHH" standing for their character.
function unescapeCase(text) {
  return text.replace(/\\(t|n|x[0-9A-Fa-f]{2})/g, (_, e) =>
    e === "t" ? "\t" : e === "n" ? "\n" : String.fromCharCode(parseInt(e.substring(1), 16)));
}
let typedCases = 0;
for (const row of fs.readFileSync(process.argv[4], "latin1").split("\n")) {
  if (row === "" || row.startsWith("#")) continue;
  const close = row.lastIndexOf("]\t");
  const typed = unescapeCase(row.substring(1, close));
  const stored = row.substring(close + 2);
  const parsed = money.parseTypedAmount(typed);
  expect(`typed [${row.substring(1, close)}]`, parsed === null ? "refused" : parsed, stored === "refused" ? "refused" : Number(stored));
  typedCases++;
}
if (typedCases < 40) { failures++; console.error(`only ${typedCases} typed cases read`); }

if (checked < 10) { failures++; console.error(`only ${checked} cases read`); }
console.log(`${checked} cases, ${failures} failed`);
process.exit(failures ? 1 : 0);
