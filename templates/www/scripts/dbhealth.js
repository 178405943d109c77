// The consistency check and the SQL error log. The check page is written while the check
// runs: each stage calls setText, and the fix forms follow as they are found.
function setText(text) {
  var line = document.getElementById("ProgressText");
  if (line) line.textContent = text;
}

function checkDatabase() {
  document.getElementById("RunAgainForm").submit();
}

// The closing form of the check page: the error log in the main frame.
function getErrorLog() {
  var forms = document.forms;
  forms[forms.length - 1].submit();
}

// A fix form that would delete contacts asks first; nothing is deleted unless chosen.
function confirmDelete(form) {
  var selects = form.getElementsByTagName("select");
  for (var i = 0; i < selects.length; i++) {
    if (selects[i].value === "-1") return confirm(document.body.getAttribute("data-confirm"));
  }
  return true;
}

document.addEventListener("submit", function (event) {
  if (!confirmDelete(event.target)) event.preventDefault();
}, true);

// The error log top page loads the log when it was asked to (LoadTop 1) or on its button.
function openErrorLog(always) {
  if (!always && document.body.getAttribute("data-loadtop") !== "1") return;
  var frameSet = document.body.getAttribute("data-frameset") || "QZ";
  document.getElementById("ErrorLogMain").src =
    "QZ_DbHealth.exe?Action=getErrorLog&FrameSet=" + encodeURIComponent(frameSet);
}
