// The line editor of a base or an invoice. It talks to the invoicing program with form posts
// (IsApplet 1) and reads its plain-text replies: lines up to "$end$", "$error$" messages and
// "$ID$" ids of new lines (textpost.js: Windows-1252 both ways). Money by money.js.

// What the editor shows, kept current after every edit; the print window reads it.
var invoiceEditor = {word: "Invoicebase", number: 0, status: 0, customer: 0,
  values: {ListFormat: 0, PriceType: 0, VATPercent: 0, CountryGroup: 0}, lines: []};

var PROGRAM = "cgi/QZ_Invoice.exe";
var CELLS = 14;
var MARKER = "#";
// Cells of the line record.
var LINE_ID = 0, LINE_POS = 1, LINE_TYPE = 2, PROJECT = 3, TXT = 10, COMMENTS = 11, AMOUNT = 12, PRICE = 13;
// Where the lines' money sits: time, material, fixed price; the summary lines.
var VALUED = {4: true, 5: true, 6: true};
var TOTAL = 10, VAT = 11, ROUNDING = 12, RECEIVABLE = 13, EU_VAT = 14;

// The reply split into its blocks: data lines, error messages and new ids.
function parseReply(text) {
  var lines = text.split("\n");
  var reply = {data: [], errors: [], ids: []};
  for (var i = 0; i < lines.length; i++) {
    var line = lines[i];
    if (line == "$end$") break;
    if (line == "$new$") continue;
    if (line == "$error$") {
      var message = lines[++i] || "";
      // The booking's refusal carries its number on a line of its own.
      if (/^\d+$/.test(message) && i + 1 < lines.length && lines[i + 1].charAt(0) != "$") message = lines[++i];
      reply.errors.push(message);
    } else if (line == "$ID$") {
      reply.ids.push({row: parseInt(lines[i + 1], 10), id: lines[i + 2]});
      i += 2;
    } else {
      reply.data.push(line);
    }
  }
  return reply;
}

// Each post carries the opening page's token with a count: a save sent again before its
// reply came (a double click) repeats the count and is taken once; the count moves on with
// each reply. It starts anywhere, so a reloaded editor does not repeat an earlier count.
var formToken = {value: "", count: 1 + Math.floor(Math.random() * 900000000)};

function send(fields) {
  fields.push(["IsApplet", "1"]);
  var sent = formToken.count;
  fields.push(["FormToken", formToken.value + "." + sent]);
  return postFormText(PROGRAM, fields).then(function (text) {
    if (formToken.count == sent) formToken.count = sent % 999999999 + 1;
    var reply = parseReply(text);
    showErrors(reply.errors);
    return reply;
  });
}

// A message stays on the screen until the user acts again (userActs): a refusal of Approve or
// Book is not wiped by the reload that follows it.
function showErrors(errors) {
  if (errors.length > 0) document.getElementById("editorError").textContent = errors.join(" ");
}

// "Saved." after a save that went through, until the next edit.
function showSaved(saved) {
  document.getElementById("editorSaved").textContent = saved ? "Saved." : "";
}

// Every button and every edit starts here: what the last answer said is done with.
function userActs() {
  document.getElementById("editorError").textContent = "";
  showSaved(false);
}

function pageText(id) {
  var element = document.getElementById(id);
  return element ? element.textContent : id;
}

function documentFields() {
  return [["InvoiceNumber", invoiceEditor.number], ["InvoiceStatus", invoiceEditor.status]];
}

function editable() {
  var s = invoiceEditor.status;
  return s == 1 || s == 3 || s == 4;
}

// A number as the server wrote it into a line record ("1250.75"); 0 for anything else.
function number(text) {
  var v = Number(text);
  return isFinite(v) ? v : 0;
}

// A typed amount or price with the two decimals that a line keeps, halves away from zero
// from the decimals typed (1,005 is 1.01, although the double 1.005 lies below the half).
function twoDecimals(value) {
  return formatOre(lineAmountOre(value, 1));
}

// The summary values from the lines' values by the money rule (money.js), as the server
// computes them on every save: the first VAT, rounding and to-pay line carry the sums, no VAT
// for a customer inside the EU or without a VAT line, every other line nothing. Shown while
// the user edits; what is saved is the server's.
function computeSummary() {
  var lines = invoiceEditor.lines;
  var valued = [];
  var rounds = false, hasVat = false;
  for (var i = 0; i < lines.length; i++) {
    var type = parseInt(lines[i][LINE_TYPE], 10);
    if (VALUED[type]) valued.push([number(lines[i][AMOUNT]), number(lines[i][PRICE])]);
    if (type == ROUNDING) rounds = true;
    if (type == VAT) hasVat = true;
  }
  var sums = invoiceSumsOre(valued, invoiceEditor.values.VATPercent,
    invoiceEditor.values.CountryGroup == 1 || !hasVat, rounds);
  var given = {};
  for (var j = 0; j < lines.length; j++) {
    var t = parseInt(lines[j][LINE_TYPE], 10);
    if (VALUED[t]) continue;
    var value = 0;
    if (!given[t]) {
      if (t == VAT) value = sums.vat;
      else if (t == ROUNDING) value = sums.rounding;
      else if (t == RECEIVABLE) value = sums.receivable;
      given[t] = true;
    }
    var summary = t >= VAT && t <= EU_VAT;
    lines[j][AMOUNT] = summary ? "1.00" : "0.00";
    lines[j][PRICE] = formatOre(value);
  }
  document.getElementById("editorTotal").textContent = formatOre(sums.receivable);
  return sums.net;
}

// What a heading, subtotal or total line shows: the sum of the valued lines it closes.
function shownValues() {
  var lines = invoiceEditor.lines;
  var shown = [];
  var activity = 0, project = 0, net = 0;
  for (var i = 0; i < lines.length; i++) {
    var t = parseInt(lines[i][LINE_TYPE], 10);
    var v = lineAmountOre(number(lines[i][AMOUNT]), number(lines[i][PRICE]));
    if (VALUED[t]) { activity += v; project += v; net += v; }
    if (t == 2) activity = 0;
    if (t == 1) project = 0;
    if (t == 8) { v = activity; activity = 0; }
    if (t == 9) { v = project; project = 0; }
    if (t == TOTAL) v = net;
    shown.push(formatOre(v));
  }
  return shown;
}

// A typed tab or line break would break the saved row: it becomes a blank.
function flatten(text) { return text.replace(/[\t\r\n]/g, " "); }

function render() {
  computeSummary();
  var shown = shownValues();
  var body = document.getElementById("lineRows");
  body.innerHTML = "";
  var lines = invoiceEditor.lines;
  for (var i = 0; i < lines.length; i++) {
    var tr = document.createElement("tr");
    tr.className = "listLine" + (i % 2 + 1);
    var type = parseInt(lines[i][LINE_TYPE], 10);
    var cells = [[LINE_POS, false], [TXT, true], [COMMENTS, true], [AMOUNT, VALUED[type]], [PRICE, VALUED[type]]];
    for (var c = 0; c < cells.length; c++) {
      var td = document.createElement("td");
      var cell = cells[c][0];
      if (cells[c][1] && editable()) {
        var input = document.createElement("input");
        input.type = "text";
        input.value = lines[i][cell];
        input.size = cell == COMMENTS ? 40 : (cell == TXT ? 20 : 8);
        input.className = "cell" + cell;
        input.setAttribute("data-row", i);
        input.setAttribute("data-cell", cell);
        input.onchange = cellChanged;
        td.appendChild(input);
      } else {
        td.textContent = lines[i][cell];
      }
      if (cell >= AMOUNT) td.align = "right";
      tr.appendChild(td);
    }
    var value = document.createElement("td");
    value.align = "right";
    value.className = "value";
    value.textContent = shown[i];
    tr.appendChild(value);
    body.appendChild(tr);
  }
  document.getElementById("documentNumber").textContent = invoiceEditor.number;
  document.getElementById("documentState").setAttribute("data-status", invoiceEditor.status);
  document.getElementById("documentState").textContent = invoiceEditor.status;
  document.getElementById("documentWord").textContent = invoiceEditor.word;
}

// A typed amount or price is read as the server reads it; one that is no amount, or beyond
// what a line may hold, is refused with a message and the cell keeps its previous value.
function cellChanged(event) {
  userActs();
  var input = event.target;
  var row = parseInt(input.getAttribute("data-row"), 10);
  var cell = parseInt(input.getAttribute("data-cell"), 10);
  var line = invoiceEditor.lines[row];
  var text = flatten(input.value);
  if (cell == AMOUNT || cell == PRICE) {
    var typed = parseTypedAmount(text);
    var amount = cell == AMOUNT ? typed : number(line[AMOUNT]);
    var price = cell == PRICE ? typed : number(line[PRICE]);
    if (typed === null || !lineAmountFits(amount, price)) {
      showErrors([pageText(typed === null ? "TextNotAnAmount" : "TextAmountTooLarge")]);
      render();
      return;
    }
    text = twoDecimals(typed);
  }
  line[cell] = text;
  render();
}

// The document values and line records of a Code 2 (or browsing) reply.
function takeDocument(data) {
  invoiceEditor.values = {ListFormat: parseInt(data[0], 10) || 0, PriceType: parseInt(data[1], 10) || 0,
    VATPercent: number(data[2]), CountryGroup: parseInt(data[3], 10) || 0};
  invoiceEditor.lines = [];
  for (var i = 4; i < data.length; i++) {
    if (data[i] == "") continue;
    invoiceEditor.lines.push(data[i].split("\t").slice(0, CELLS));
  }
  invoiceEditor.word = invoiceEditor.status < 3 ? "Invoicebase" : "Invoice";
  render();
}

function load() {
  return send([["Code", 2]].concat(documentFields())).then(function (reply) {
    if (reply.errors.length == 0) takeDocument(reply.data);
    document.body.setAttribute("data-loaded", invoiceEditor.number + "/" + invoiceEditor.status);
  });
}

function browse(code) {
  userActs();
  var fields = [["Code", code], ["Customer", invoiceEditor.customer],
    ["AllCustomers", document.getElementById("allCustomers").checked ? 1 : 0]].concat(documentFields());
  return send(fields).then(function (reply) {
    if (reply.errors.length > 0 || reply.data.length < 2) return;
    invoiceEditor.number = parseInt(reply.data[0], 10);
    invoiceEditor.customer = parseInt(reply.data[1], 10);
    takeDocument(reply.data.slice(2));
  });
}

// Every line goes back, the summary values computed, each cell behind its marker.
function saveLines() {
  if (!editable()) return Promise.resolve(true);
  computeSummary();
  var lines = invoiceEditor.lines;
  var fields = [["Code", 5], ["ColumnCount", CELLS], ["RowCount", lines.length],
    ["ListFormat", invoiceEditor.values.ListFormat]].concat(documentFields());
  for (var i = 0; i < lines.length; i++) {
    var cells = [];
    for (var c = 0; c < CELLS; c++) cells.push(MARKER + flatten(lines[i][c] || ""));
    fields.push(["Row", cells.join("\t")]);
  }
  return send(fields).then(function (reply) {
    var saved = reply.errors.length == 0;
    // The reply holds the document as stored: every new line with its id and account, and
    // the sums the server made.
    if (saved && reply.data.length >= 4) takeDocument(reply.data);
    document.body.setAttribute("data-saved", saved ? "yes" : "no");
    showSaved(saved);
    return saved;
  });
}

function save() {
  userActs();
  saveLines();
  return false;
}

function setStatus(to) {
  return send([["Code", 6], ["StatusNew", to]].concat(documentFields())).then(function (reply) {
    if (reply.errors.length == 0) invoiceEditor.status = to;
    return load();
  });
}

function approve() {
  userActs();
  var s = invoiceEditor.status;
  if (s != 1 && s != 3) return false;
  saveLines().then(function (saved) { if (saved) setStatus(s + 1); });
  return false;
}

function reopen() {
  userActs();
  var s = invoiceEditor.status;
  if (s != 2 && s != 4) return false;
  setStatus(s - 1);
  return false;
}

function book() {
  userActs();
  if (invoiceEditor.status != 4) return false;
  saveLines().then(function (saved) {
    if (!saved) return;
    send([["Code", 11]].concat(documentFields())).then(function (reply) {
      if (reply.errors.length == 0) invoiceEditor.status = 5;
      load();
    });
  });
  return false;
}

// A new fixed-price line after the document's own lines, before its summary.
function addLine() {
  userActs();
  if (!editable()) return false;
  var lines = invoiceEditor.lines;
  var pos = 0;
  for (var i = 0; i < lines.length; i++) {
    var t = parseInt(lines[i][LINE_TYPE], 10);
    var p = parseInt(lines[i][LINE_POS], 10);
    if ((t < TOTAL || t > EU_VAT) && p > pos) pos = p;
  }
  lines.push(["-1", String(pos + 1), "6", "-1", "-1", "-1", "", "0", "", "", "", "", "1.00", "0.00"]);
  lines.sort(function (a, b) { return parseInt(a[LINE_POS], 10) - parseInt(b[LINE_POS], 10); });
  render();
  return false;
}

function startEditor() {
  var query = new URLSearchParams(window.location.search);
  invoiceEditor.number = parseInt(query.get("InvoiceNumber"), 10) || 0;
  invoiceEditor.status = parseInt(query.get("InvoiceStatus"), 10) || 0;
  invoiceEditor.customer = parseInt(query.get("Customer"), 10) || 0;
  formToken.value = query.get("FormToken") || "";
  document.getElementById("allCustomers").checked = invoiceEditor.customer == 0;
  load();
}
