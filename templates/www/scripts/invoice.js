// The invoice base pages: choosing a project, ticking its activities and parts, and posting
// them as Phase and Part pairs.

// A project of the list: its activities and parts with free registrations.
function getParts(customer, company, project, title) {
  var form = document.forms["partsForm"];
  form.Customer.value = customer;
  form.Company.value = company;
  form.Project.value = project;
  form.ProjectTitle.value = title;
  form.submit();
  return false;
}

// Every ticked box (named by its activity, valued by its part) as one Phase and Part pair.
function addPairs(form) {
  var old = form.querySelectorAll("input.pair");
  for (var i = 0; i < old.length; i++) old[i].parentNode.removeChild(old[i]);
  var boxes = form.querySelectorAll("#phases input[type=checkbox]");
  for (var j = 0; j < boxes.length; j++) {
    if (!boxes[j].checked) continue;
    addHidden(form, "Phase", boxes[j].name);
    addHidden(form, "Part", boxes[j].value);
  }
}

function addHidden(form, name, value) {
  var input = document.createElement("input");
  input.type = "hidden";
  input.className = "pair";
  input.name = name;
  input.value = value;
  form.appendChild(input);
}

// Preview (into the frame below), create, or write off.
function sendBase(code, preview, template, target) {
  var form = document.forms["baseForm"];
  if (code == 22) {
    var text = document.getElementById("TextConfirmWriteOff");
    if (text && !window.confirm(text.textContent)) return false;
  }
  form.Code.value = code;
  form.Preview.value = preview;
  form.Template.value = template;
  form.target = target;
  addPairs(form);
  form.submit();
  return false;
}

// Approve (2) or reopen (1) the base shown.
function setBaseStatus(status) {
  var form = document.forms["statusForm"];
  form.StatusNew.value = status;
  form.submit();
  return false;
}
