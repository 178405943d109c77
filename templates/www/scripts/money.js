// Money in whole öre, by the same rule as the server (shared/money.h): a line's amount is
// Amount x Price rounded once to whole öre, halves away from zero, computed exactly from the
// decimals typed (4 at most per factor); net, VAT, rounding and receivable are made from those
// öre. Products pass 2^53, so they are counted in BigInt; a double is never rounded at a half.

// A number (or its text, comma or point) as an integer scaled by 10^decimals, halves away
// from zero: 1024.1 with 2 decimals is 102410, although 1024.1 * 100 is 102409.99999999999.
function moneyScaled(value, decimals) {
  var v = typeof value == "number" ? value : parseFloat(String(value).replace(",", "."));
  if (!isFinite(v)) return 0;
  var scaled = Math.round(Math.abs(v) * Math.pow(10, decimals));
  return v < 0 ? -scaled : scaled;
}

// numerator / denominator (BigInt, denominator > 0), halves away from zero, as a Number.
function moneyDivideHalfAway(numerator, denominator) {
  var negative = numerator < 0n;
  var magnitude = negative ? -numerator : numerator;
  var quotient = (2n * magnitude + denominator) / (2n * denominator);
  return Number(negative ? -quotient : quotient);
}

var MONEY_FACTOR_DECIMALS = 4;
// The largest quantity or price of a line and the largest value of a line (kMoneyFactorLimit,
// kLineAmountLimit of money.h); beyond 10^12 a factor is no longer scaled exactly.
var MONEY_FACTOR_LIMIT = 1e9;
var LINE_AMOUNT_LIMIT = 1e12;
var LARGEST_FACTOR = 1e12;
var LARGEST_LINE_ORE = 100000000000000;

function moneySign(x) { return x > 0 ? 1 : x < 0 ? -1 : 0; }

// One line: Amount x Price in whole öre; a value beyond LINE_AMOUNT_LIMIT is that limit with its
// sign, as the server counts it.
function lineAmountOre(amount, price) {
  var a = typeof amount == "number" ? amount : parseFloat(String(amount).replace(",", "."));
  var p = typeof price == "number" ? price : parseFloat(String(price).replace(",", "."));
  if (isNaN(a) || isNaN(p)) return 0;
  if (Math.abs(a) > LARGEST_FACTOR || Math.abs(p) > LARGEST_FACTOR) return moneySign(a) * moneySign(p) * LARGEST_LINE_ORE;
  var product = BigInt(moneyScaled(a, MONEY_FACTOR_DECIMALS)) * BigInt(moneyScaled(p, MONEY_FACTOR_DECIMALS));
  var ore = moneyDivideHalfAway(product, 1000000n);
  return Math.max(-LARGEST_LINE_ORE, Math.min(LARGEST_LINE_ORE, ore));
}

// Whether a line of these factors stays within the limits that the server takes.
function lineAmountFits(amount, price) {
  return isFinite(amount) && isFinite(price) && Math.abs(amount) <= MONEY_FACTOR_LIMIT &&
    Math.abs(price) <= MONEY_FACTOR_LIMIT && Math.abs(amount * price) <= LINE_AMOUNT_LIMIT;
}

// The largest amount, either sign, that a typed field takes (kAmountLimit of amounts.h).
var TYPED_AMOUNT_LIMIT = 1e12;

// An amount as a person types it, read as the server reads it (parseTypedAmount of
// amounts.h): blanks around it; an optional "+" or "-" (blanks may follow it); digits, which
// may be grouped by threes with blanks between the groups; a point or a comma as the decimal
// sign, followed by digits. A blank is a space, a tab or the no-break space. Anything else,
// and a value beyond the limit, is no amount: null.
function parseTypedAmount(text) {
  var s = String(text);
  var isBlank = function (c) { return c == " " || c == "\t" || c == "\u00a0"; };
  var isDigit = function (c) { return c >= "0" && c <= "9"; };
  var trim = function (t) {
    var b = 0, e = t.length;
    while (b < e && isBlank(t.charAt(b))) b++;
    while (e > b && isBlank(t.charAt(e - 1))) e--;
    return t.substring(b, e);
  };
  var digits = function () {
    var n = 0;
    while (n < s.length && isDigit(s.charAt(n))) n++;
    var taken = s.substring(0, n);
    s = s.substring(n);
    return taken;
  };
  s = trim(s);
  var negative = false;
  if (s.charAt(0) == "+" || s.charAt(0) == "-") {
    negative = s.charAt(0) == "-";
    s = trim(s.substring(1));
  }
  var number = digits();
  var first = number.length;
  var grouped = false;
  while (s.length > 0 && isBlank(s.charAt(0))) {
    s = trim(s);
    var group = digits();
    if (group.length != 3) return null;
    number += group;
    grouped = true;
  }
  if (grouped && first > 3) return null;
  var decimals = 0;
  if (s.charAt(0) == "." || s.charAt(0) == ",") {
    s = s.substring(1);
    var fraction = digits();
    decimals = fraction.length;
    number += "." + fraction;
  }
  if (s.length > 0 || first + decimals == 0) return null;
  var value = Number(number.charAt(0) == "." ? "0" + number : number);
  if (!isFinite(value) || value > TYPED_AMOUNT_LIMIT) return null;
  return negative && value != 0 ? -value : value;
}

// VAT in whole öre of a net in öre at `percent` (12.5 is 12.5 %).
function vatOre(netOre, percent) {
  return moneyDivideHalfAway(BigInt(netOre) * BigInt(moneyScaled(percent, MONEY_FACTOR_DECIMALS)), 1000000n);
}

// The nearest whole krona, in öre.
function roundToKronor(ore) {
  return moneyDivideHalfAway(BigInt(ore), 100n) * 100;
}

// An amount in kronor in whole öre.
function toOre(kronor) {
  return moneyScaled(kronor, 2);
}

// "1063.13", "-0.19", "0.00".
function formatOre(ore) {
  var magnitude = Math.abs(ore);
  var cents = String(magnitude % 100);
  return (ore < 0 ? "-" : "") + Math.floor(magnitude / 100) + "." + (cents.length < 2 ? "0" : "") + cents;
}

// An invoice's sums in öre from its valued lines ([amount, price] pairs): the net, the VAT at
// `percent` (none for a customer who pays VAT himself), the rounding to whole kronor when the
// invoice has a rounding line, and the receivable.
function invoiceSumsOre(valuedLines, percent, withoutVat, rounds) {
  var net = 0;
  for (var i = 0; i < valuedLines.length; i++) net += lineAmountOre(valuedLines[i][0], valuedLines[i][1]);
  var vat = withoutVat ? 0 : vatOre(net, percent);
  var gross = net + vat;
  var rounding = rounds ? roundToKronor(gross) - gross : 0;
  return {net: net, vat: vat, rounding: rounding, receivable: gross + rounding};
}

if (typeof module != "undefined") {
  module.exports = {moneyScaled: moneyScaled, lineAmountOre: lineAmountOre, vatOre: vatOre,
    roundToKronor: roundToKronor, toOre: toOre, formatOre: formatOre, invoiceSumsOre: invoiceSumsOre,
    lineAmountFits: lineAmountFits, parseTypedAmount: parseTypedAmount};
}
