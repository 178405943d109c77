// The project finder's edit and view pages. The edit page sets finderTexts (the messages in
// the user's language) before these functions run.

function finderPageLoaded() {
  // A new project has nothing to delete yet.
  var id = document.getElementById("ProjectID");
  var button = document.getElementById("DeleteButton");
  if (button && id && id.value == "") button.style.display = "none";
}

function isIsoDate(text) {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(text)) return false;
  var parts = text.split("-");
  var d = new Date(Date.UTC(+parts[0], +parts[1] - 1, +parts[2]));
  return d.getUTCFullYear() == +parts[0] && d.getUTCMonth() == +parts[1] - 1 && d.getUTCDate() == +parts[2];
}

// The server checks everything again; this only saves the person a round trip.
function checkFinderProject(form) {
  var texts = window.finderTexts || {};
  if (form.Project_Title.value.replace(/\s+/g, "") == "") {
    alert(texts.noTitle || "Title?");
    form.Project_Title.focus();
    return false;
  }
  if (!isIsoDate(form.ProjectStart.value) || !isIsoDate(form.ProjectEnd.value)) {
    alert(texts.dateFormat || "YYYY-MM-DD");
    (isIsoDate(form.ProjectStart.value) ? form.ProjectEnd : form.ProjectStart).focus();
    return false;
  }
  return true;
}

function deleteFinderProject() {
  var texts = window.finderTexts || {};
  if (confirm(texts.confirmDelete || "Delete?")) document.getElementById("DeleteForm").submit();
}

function storedValue(id) {
  var field = document.getElementById(id);
  return field ? field.value : "0";
}

// The project's contacts page, in a window of its own; it reloads this page after a save.
function editContactPerson() {
  window.open("QZ_ProjectContacts.exe?ProjectID=" + encodeURIComponent(storedValue("ProjectID")) +
              "&CustomerID=" + encodeURIComponent(storedValue("StoredCustomerID")),
              "ProjectContacts", "width=520,height=520,resizable=yes,scrollbars=yes");
  return false;
}

// A small view of one contact of the project's customer.
function viewCustomerContact(id) {
  window.open("QZ_ClientRegistry.exe?Action=AddContact&CustomerID=" + encodeURIComponent(storedValue("StoredCustomerID")) +
              "&ContactID=" + encodeURIComponent(id), "CustomerContact", "width=600,height=520,resizable=yes,scrollbars=yes");
  return false;
}
