// The list page: asks QZ_TableView for the catalogue's names, the filter boxes' options and
// the list itself, each a plain-text reply read up to "$end$".
var listService = "cgi/QZ_TableView.exe";
var chosenColumns = [];
var optionBits = 0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100 | 0x800 | 0x4000;

// Posts the fields and hands the reply's lines up to "$end$" to `done`; "$error$" blocks
// are shown and left out.
function askList(fields, done) {
  postFormText(listService, fields)
    .then(function (text) {
      var lines = text.split("\n");
      var kept = [], errors = [];
      for (var i = 0; i < lines.length && lines[i] !== "$end$"; ++i) {
        if (lines[i] === "$error$") errors.push(lines[++i]);
        else kept.push(lines[i]);
      }
      document.getElementById("ListMessage").textContent = errors.join(" ");
      done(kept);
    });
}

function fillSelect(select, pairs) {
  select.textContent = "";
  for (var i = 0; i + 1 < pairs.length; i += 2) {
    var option = document.createElement("option");
    option.value = pairs[i];
    option.textContent = pairs[i + 1];
    select.appendChild(option);
  }
}

// "$new$", a number, a second value and then pairs, until the next "$new$".
function blocks(lines) {
  var result = [], current = null;
  lines.forEach(function (line) {
    if (line === "$new$") { current = []; result.push(current); } else if (current) current.push(line);
  });
  return result;
}

function filterFields() {
  var fields = [];
  document.querySelectorAll("select.filter").forEach(function (s) { if (s.value !== "" && s.value !== "-1") fields.push([s.name, s.value]); });
  ["RealTime", "PlanTime"].forEach(function (id) {
    if (document.getElementById(id).checked) {
      var prefix = id === "RealTime" ? "Real" : "Plan";
      fields.push([id, "1"], [prefix + "From", document.getElementById(prefix + "From").value],
                  [prefix + "To", document.getElementById(prefix + "To").value]);
    }
  });
  chosenColumns.forEach(function (c) { fields.push(["Col", String(c.code)]); });
  return fields;
}

function fillFilters(lines) {
  blocks(lines).forEach(function (block) {
    var select = document.querySelector('select.filter[data-list="' + block[0] + '"]');
    if (!select) return;
    var kept = select.value;
    fillSelect(select, block.slice(2));
    if (kept) select.value = kept;
    if (select.selectedIndex < 0) select.selectedIndex = 0;
  });
}

function filterChanged(event) {
  var changed = 1 << Number(event.target.dataset.list);
  askList([["Code", "2"], ["Wanted", String(optionBits)], ["Changed", String(changed)]].concat(filterFields()), fillFilters);
}

function loadColumns() {
  var tables = document.getElementById("CatalogueTable"), table = tables.value;
  askList([["Code", "4"], ["Wanted", table]], function (lines) {
    if (tables.value !== table) return;  // a later choice's reply fills the columns
    fillSelect(document.getElementById("CatalogueColumn"), lines.slice(1));
  });
}

function showChosen() {
  document.getElementById("ChosenColumns").textContent = chosenColumns.map(function (c) { return c.name; }).join(", ");
}

function addColumn() {
  var tables = document.getElementById("CatalogueTable"), columns = document.getElementById("CatalogueColumn");
  if (columns.selectedIndex < 0 || chosenColumns.length >= 32) return;
  chosenColumns.push({ code: Number(tables.value) + 64 * Number(columns.value),
                       name: tables.options[tables.selectedIndex].text + " " + columns.options[columns.selectedIndex].text });
  showChosen();
}

function clearColumns() { chosenColumns = []; showChosen(); }

function addRow(table, values, cellTag) {
  var row = table.insertRow(-1);
  values.forEach(function (v) {
    var cell = document.createElement(cellTag);
    cell.textContent = v;
    row.appendChild(cell);
  });
}

// The header line of Code 6, then the rows of Code 3 under it.
function showList() {
  var table = document.getElementById("ListRows");
  table.textContent = "";
  if (chosenColumns.length === 0) return;
  var fields = filterFields();
  askList([["Code", "6"]].concat(fields), function (header) {
    if (header.length > 1) addRow(table, header[1].split("\t"), "th");
    askList([["Code", "3"]].concat(fields), function (lines) {
      lines.slice(1).forEach(function (line) { if (line !== "") addRow(table, line.split("\t"), "td"); });
    });
  });
}

function startTableView() {
  askList([["Code", "5"]], function (lines) {
    fillSelect(document.getElementById("CatalogueTable"), lines.slice(1));
    loadColumns();
  });
  askList([["Code", "1"], ["Wanted", String(optionBits)]], fillFilters);
  document.querySelectorAll("select.filter").forEach(function (s) { s.addEventListener("change", filterChanged); });
}
