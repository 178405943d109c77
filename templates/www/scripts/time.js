// Client functions of the time module: the menu, the time entry form and its list of the
// day's rows, the stopwatch, the about and help pages. The programs print the script arrays
// (customer, project, phase, part, timetable, material, dayName) that these functions read.

// ---- Records of the script arrays ------------------------------------------------------

function Customer(company, id) { this.company = company; this.id = id; }
function Project(customerId, title, id) { this.customerId = customerId; this.title = title; this.id = id; }
function Phase(projectId, name, id) { this.projectId = projectId; this.name = name; this.id = id; }
function Part(projectId, phaseId, name, id) {
  this.projectId = projectId; this.phaseId = phaseId; this.name = name; this.id = id;
}
function timeTable(projectId, phaseId, partId) {
  this.projectId = projectId; this.phaseId = phaseId; this.partId = partId;
}

// ---- Small helpers ----------------------------------------------------------------------

function textOf(id) {
  var element = document.getElementById(id);
  return element ? element.textContent : "";
}

function pad2(n) { return (n < 10 ? "0" : "") + n; }

function formatDate(date) {
  return date.getFullYear() + "-" + pad2(date.getMonth() + 1) + "-" + pad2(date.getDate());
}

// Written as YYYY-MM-DD, whether or not such a day exists.
function isDateShaped(text) { return /^\d{4}-\d{2}-\d{2}$/.test(text); }

// A "YYYY-MM-DD" text naming a real day, as a Date; null for anything else.
function parseDate(text) {
  var m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (!m) return null;
  var date = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  return formatDate(date) === text ? date : null;
}

function addOption(select, value, label) {
  var option = document.createElement("option");
  option.value = value;
  option.text = label;
  select.add(option);
  return option;
}

// Chooses the option of the value; adds it when the list does not have it (a minute value
// off the step, a project the list no longer offers).
function chooseValue(select, value, label) {
  value = String(value);
  for (var i = 0; i < select.options.length; i++) {
    if (select.options[i].value === value) { select.selectedIndex = i; return; }
  }
  if (select.tagName === "SELECT") addOption(select, value, label || value).selected = true;
  else select.value = value;
}

function setFieldValue(field, value) {
  if (field.tagName === "SELECT") chooseValue(field, value);
  else field.value = value;
}

// ---- The menu ---------------------------------------------------------------------------

function mainWindow() {
  var names = ["Page4", "main"];
  for (var i = 0; i < names.length; i++) {
    try {
      if (top.frames[names[i]]) return top.frames[names[i]];
    } catch (e) { /* a frame of another origin */ }
  }
  return top;
}

// Marks the chosen menu entry with the dark dot.
function markItem(mark) {
  var images = document.getElementsByTagName("img");
  for (var i = 0; i < images.length; i++) {
    if (!images[i].name) continue;
    images[i].src = images[i].name === String(mark) ? "../images/prick.gif" : "../images/gra_prick.gif";
  }
  return true;
}

// Opens a program in the main frame (the blank page first, so the old page is gone at once).
function reloadPage(blank, url, mark) {
  var target = mainWindow();
  target.location.href = blank;
  window.setTimeout(function () { target.location.href = url; }, 50);
  markItem(mark);
  return false;
}

function openTimeCounter() {
  var counter = window.open("Time_Entry.exe?TimeCounter=1&FrameSet=SA", "TimeCounter",
                            "width=320,height=220,resizable=yes");
  if (counter) counter.focus();
  return false;
}

function openHelp(link) {
  var help = window.open(link.href, "help", "width=640,height=600,resizable=yes,scrollbars=yes");
  if (help) help.focus();
  return false;
}

// ---- Time entry: the form -----------------------------------------------------------------

function timeForm() { return document.forms["TimeForm"]; }

function registeredFrame() {
  try { return parent.frames["Registered"]; } catch (e) { return null; }
}

function showDayName() {
  var date = parseDate(timeForm().RegDate.value);
  var label = document.getElementById("DayName");
  if (!label) return;
  label.textContent = date && typeof dayName !== "undefined" && dayName[date.getDay()] ? dayName[date.getDay()] : "";
}

function fillCustomers() {
  var select = document.getElementById("CustomerID");
  if (!select || typeof customer === "undefined") return;
  for (var i = 1; i < customer.length; i++) {
    if (customer[i]) addOption(select, customer[i].id, customer[i].company);
  }
}

function projectLabel(p) {
  return typeof projectIDOrder !== "undefined" && projectIDOrder ? p.id + " - " + p.title : p.title;
}

// The projects of the chosen customer (all when none is chosen).
function fillProjects() {
  var select = timeForm().ProjectID;
  var chosenCustomer = document.getElementById("CustomerID") ? Number(document.getElementById("CustomerID").value) : 0;
  var previous = select.value;
  while (select.options.length > 0) select.remove(0);
  addOption(select, "0", textOf("TextChooseProject"));
  if (typeof project === "undefined") return;
  for (var i = 1; i < project.length; i++) {
    var p = project[i];
    if (!p || (chosenCustomer && p.customerId !== chosenCustomer)) continue;
    addOption(select, p.id, projectLabel(p));
  }
  // Only a project that the list still offers stays chosen: the list gets no other option.
  if (previous) select.value = previous;
  if (select.selectedIndex < 0) select.selectedIndex = 0;
  if (select.options.length === 2) select.selectedIndex = 1;
  fillParts();
}

// The name of a part in the part array (of any project), or its number.
function partName(id) {
  if (typeof part !== "undefined") {
    for (var i = 1; i < part.length; i++) if (part[i] && String(part[i].id) === String(id)) return part[i].name;
  }
  return String(id);
}

// The parts of the chosen project, of any of its phases. The part chosen before stays when
// the project has it; a project with a single part gets it chosen.
function fillParts() {
  var select = timeForm().PartID;
  if (!select) return;
  var chosenProject = Number(timeForm().ProjectID.value);
  var previous = select.value;
  while (select.options.length > 0) select.remove(0);
  addOption(select, "0", textOf("TextChoosePart"));
  if (typeof part === "undefined" || !chosenProject) return;
  var seen = {};
  for (var i = 1; i < part.length; i++) {
    var p = part[i];
    if (!p || p.projectId !== chosenProject || seen[p.id]) continue;
    seen[p.id] = true;
    addOption(select, p.id, p.name);
  }
  select.value = previous && seen[previous] ? previous : "0";
  if (select.options.length === 2) select.selectedIndex = 1;
}

function initSelection() {
  fillCustomers();
  fillProjects();
  showDayName();
}

function showRegisteredDay(date) {
  var frame = registeredFrame();
  if (!frame) return;
  var form = timeForm();
  frame.location.href = "Time_Entry.exe?Registered=1&FrameSet=" + encodeURIComponent(form.FrameSet.value) +
                        "&RegDate=" + encodeURIComponent(date);
}

// Why a date is refused: it does not exist, or it is not written as YYYY-MM-DD.
function badDateText(text) {
  return textOf(isDateShaped(text) ? "TextNoSuchDay" : "TextBadDate");
}

function dateChanged() {
  var field = timeForm().RegDate;
  if (!parseDate(field.value)) {
    showDayName();
    window.alert(badDateText(field.value));
    field.focus();
    return false;
  }
  showDayName();
  if (timeForm().Action.value !== "Update") showRegisteredDay(field.value);
  return true;
}

function moveDay(days) {
  var field = timeForm().RegDate;
  var date = parseDate(field.value) || new Date();
  date.setDate(date.getDate() + days);
  field.value = formatDate(date);
  return dateChanged();
}

function goToday() {
  timeForm().RegDate.value = formatDate(new Date());
  return dateChanged();
}

function resetTimeFields() {
  var form = timeForm();
  setFieldValue(form.Hours, form.Hours.tagName === "SELECT" ? "0" : "");
  setFieldValue(form.Minutes, form.Minutes.tagName === "SELECT" ? "0" : "");
  form.Comments.value = "";
}

function answerArrived(answer) {
  takeAnswer(answer, function () { leaveEditMode(); resetTimeFields(); });
}

function submitTime(form) {
  if (postPending) return false;
  if (!parseDate(form.RegDate.value)) {
    showDayName();
    window.alert(badDateText(form.RegDate.value));
    form.RegDate.focus();
    return false;
  }
  if (Number(form.ProjectID.value) <= 0) {
    window.alert(textOf("TextChooseProject"));
    form.ProjectID.focus();
    return false;
  }
  // Part 0 is "no part": allowed only when the project offers no part to choose.
  if (Number(form.PartID.value) <= 0 && form.PartID.options.length > 1) {
    window.alert(textOf("TextChoosePart"));
    form.PartID.focus();
    return false;
  }
  // The fields stay until the answer below says the row was saved (answerArrived).
  return startPost(form);
}

// Fills the form with a listed row: saving then replaces that row.
function enterEditMode(row) {
  var form = timeForm();
  form.Action.value = "Update";
  form.OldDate.value = row.date;
  form.Position.value = row.position;
  form.RowID.value = row.rowId;
  form.RegDate.value = row.date;
  var customerSelect = document.getElementById("CustomerID");
  if (customerSelect) { customerSelect.value = "0"; fillProjects(); }
  chooseValue(form.ProjectID, row.project, row.projectTitle);
  fillParts();
  // A row from before parts were registered keeps the part the list chose, if any.
  if (Number(row.part) > 0) chooseValue(form.PartID, row.part, partName(row.part));
  chooseValue(form.PhaseID, row.activity, row.activityName);
  chooseValue(form.TimeType, row.timeType, row.timeTypeName);
  setFieldValue(form.Hours, row.hours);
  setFieldValue(form.Minutes, row.minutes);
  form.Comments.value = row.comment;
  form.SaveButton.value = textOf("TextSaveChange");
  document.getElementById("CancelButton").style.display = "";
  document.getElementById("EditNotice").style.display = "";
  showDayName();
  form.Hours.focus();
}

function leaveEditMode() {
  var form = timeForm();
  form.Action.value = "Insert";
  form.OldDate.value = "";
  form.Position.value = "";
  form.RowID.value = "";
  form.SaveButton.value = textOf("TextRegister");
  document.getElementById("CancelButton").style.display = "none";
  document.getElementById("EditNotice").style.display = "none";
}

function cancelEdit() {
  leaveEditMode();
  resetTimeFields();
  return false;
}

// ---- Time entry: the day's rows -------------------------------------------------------------

function selectionFrame() {
  try { return parent.frames["EntryForm"]; } catch (e) { return null; }
}

// The page of the day's rows answers the entry form's posts: it hands the answer up.
function handOverAnswer() {
  var selection = selectionFrame();
  try {
    if (selection && selection.answerArrived) selection.answerArrived(formAnswer());
  } catch (e) { /* the entry form is not open */ }
}

function shownDate() { return document.forms["DeleteForm"].OldDate.value; }

function rowCells(row) {
  return row.getElementsByTagName("td");
}

function editRow(mode, position) {
  var row = document.getElementById("row" + position);
  var selection = selectionFrame();
  if (!row || !selection || !selection.enterEditMode) return false;
  var cells = rowCells(row);
  selection.enterEditMode({
    date: shownDate(),
    position: position,
    rowId: row.getAttribute("data-rowid"),
    project: row.getAttribute("data-project"),
    projectTitle: cells.length > 0 ? cells[0].textContent : "",
    part: row.getAttribute("data-part"),
    activity: row.getAttribute("data-activity"),
    activityName: cells.length > 2 ? cells[2].textContent : "",
    timeType: row.getAttribute("data-timetype"),
    timeTypeName: cells.length > 3 ? cells[3].textContent : "",
    hours: row.getAttribute("data-hours"),
    minutes: row.getAttribute("data-minutes"),
    comment: row.getAttribute("data-comment")
  });
  return false;
}

function deletePos(position) {
  var row = document.getElementById("row" + position);
  if (!window.confirm(textOf("TextConfirmDelete"))) return false;
  var form = document.forms["DeleteForm"];
  form.Position.value = position;
  form.RowID.value = row ? row.getAttribute("data-rowid") : "";
  form.ProjectID.value = row ? row.getAttribute("data-project") : "0";
  form.submit();
  return false;
}

// ---- Stopwatch ----------------------------------------------------------------------------

var counterStarted = null;
var counterElapsed = 0;
var counterTimer = null;

function counterMinutes() {
  var ms = counterElapsed + (counterStarted ? Date.now() - counterStarted : 0);
  return Math.floor(ms / 60000);
}

function showCounter() {
  var minutes = counterMinutes();
  document.getElementById("CounterTime").textContent = Math.floor(minutes / 60) + ":" + pad2(minutes % 60);
}

function counterStart() {
  if (counterStarted) return false;
  counterStarted = Date.now();
  counterTimer = window.setInterval(showCounter, 1000);
  return false;
}

function counterStop() {
  if (!counterStarted) return false;
  counterElapsed += Date.now() - counterStarted;
  counterStarted = null;
  window.clearInterval(counterTimer);
  showCounter();
  return false;
}

function counterReset() {
  counterStop();
  counterElapsed = 0;
  showCounter();
  return false;
}

// Puts the counted time into the time entry form of the window that opened the stopwatch.
function counterUse() {
  var minutes = counterMinutes();
  try {
    var main = window.opener ? window.opener.top.frames["Page4"] : null;
    var selection = main ? main.frames["EntryForm"] : null;
    var form = selection ? selection.document.forms["TimeForm"] : null;
    if (form) {
      selection.setFieldValue(form.Hours, Math.floor(minutes / 60));
      selection.setFieldValue(form.Minutes, minutes % 60);
    }
  } catch (e) { /* the entry form is not open */ }
  return false;
}

// ---- About and help pages -------------------------------------------------------------------

function openManual(path) {
  var manual = window.open(path, "manual", "resizable=yes,scrollbars=yes");
  if (manual) manual.focus();
  return false;
}

// Jumps to the section named by the page's data-anchor (the help page's Anchor field).
function goToAnchor() {
  var anchor = document.body.getAttribute("data-anchor");
  if (!anchor) return;
  var target = document.getElementById(anchor);
  if (target) target.scrollIntoView();
}
