// The company settings pages: the top pages hold their lists and edit pages in a frame of
// their own, so each click changes only that frame and the messages of the top stay.
function frameSetName() {
  return document.body.getAttribute("data-frameset") || "QZ";
}

function firmSetupAddress(action, query) {
  return "QZ_FirmSetup.exe?Action=" + action + (query || "") + "&FrameSet=" + encodeURIComponent(frameSetName());
}

// The frame that lists and edits: the top page's own, or this page inside it.
function listFrame() {
  var frame = document.getElementById("FirmSetupList");
  return frame ? frame.contentWindow : window;
}

// The first tab is the one the Anchor names (the menu opens languages directly).
function openFirstTab() {
  var tabs = {
    Company: "getBasic", Invoices: "getInvoices", Accounts: "getAccounts", Languages: "getLanguages",
    Minutes: "getMinuteSettings", ResultUnits: "getResultTop", TimeTypes: "getTimeTop"
  };
  var anchor = document.body.getAttribute("data-anchor");
  var action = tabs.hasOwnProperty(anchor) ? tabs[anchor] : "getBasic";
  document.getElementById("FirmSetupMain").src = firmSetupAddress(action);
}

function editTimeType(id) {
  listFrame().location.href = firmSetupAddress("editTimeType", "&TimeTypeID=" + encodeURIComponent(id));
  return false;
}

function editResultUnit(code) {
  listFrame().location.href = firmSetupAddress("editResultUnit", "&ResultUnit=" + encodeURIComponent(code));
  return false;
}

function goBackToStart() {
  window.location.href = firmSetupAddress("goBackToStart");
}

function showResultUnits() {
  window.location.href = firmSetupAddress("getResultUnits");
}

function postAction(form, action) {
  form.elements["Action"].value = action;
  form.submit();
}

function deleteTimeType() {
  if (confirm(document.getElementById("TextConfirmDelete").textContent)) postAction(document.TimeTypeForm, "deleteTimeType");
}

function deleteResultUnit() {
  if (confirm(document.getElementById("TextConfirmDelete").textContent)) postAction(document.ResultUnitForm, "deleteResultUnit");
}

// Whether the type is debitable decides which price fields the page offers.
function reloadTimeType(form) {
  postAction(form, "reloadTimeType");
}

// Order and number fields take digits only.
function evalNumeric(field, event) {
  var key = event.key || String.fromCharCode(event.which || event.keyCode);
  if (key.length === 1 && (key < "0" || key > "9")) event.preventDefault();
}

// A changed order marks the list as to be saved.
function setTimeTypeOrder(field) {
  field.style.fontWeight = "bold";
  var fix = document.getElementById("FixSortOrder");
  if (fix) fix.value = "1";
}
