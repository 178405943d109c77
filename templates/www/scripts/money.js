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

// One line: Amount x Price in whole öre.
function lineAmountOre(amount, price) {
  var product = BigInt(moneyScaled(amount, MONEY_FACTOR_DECIMALS)) * BigInt(moneyScaled(price, MONEY_FACTOR_DECIMALS));
  return moneyDivideHalfAway(product, 1000000n);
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
    roundToKronor: roundToKronor, toOre: toOre, formatOre: formatOre, invoiceSumsOre: invoiceSumsOre};
}
