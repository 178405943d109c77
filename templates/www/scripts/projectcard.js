// The project card, its create page and price pages. The pages set cardTexts (the messages
// in the user's language) before these functions run.

// A user who may not change the project he asked for gets the create page; the upper frame
// then shows the project list anew.
function reloadUpperFrame(flag) {
  if (flag != 1) return;
  try {
    var upper = window.parent && window.parent.frames ? window.parent.frames["uppe2"] : null;
    if (upper && upper !== window) upper.location.reload();
  } catch (e) { /* another frame set: nothing to reload */ }
}

function isIsoDate(text) {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(text)) return false;
  var parts = text.split("-");
  var d = new Date(Date.UTC(+parts[0], +parts[1] - 1, +parts[2]));
  return d.getUTCFullYear() == +parts[0] && d.getUTCMonth() == +parts[1] - 1 && d.getUTCDate() == +parts[2];
}

// The server checks everything again; this only saves the person a round trip.
function checkHead(form) {
  var texts = window.cardTexts || {};
  if (form.Project_Title.value.replace(/\s+/g, "") == "") {
    alert(texts.noTitle || "Title?");
    form.Project_Title.focus();
    return false;
  }
  var start = form.StartDate.value, end = form.ReadyDate.value;
  if (!isIsoDate(start) || !isIsoDate(end)) {
    alert(texts.dateFormat || "YYYY-MM-DD");
    (isIsoDate(start) ? form.ReadyDate : form.StartDate).focus();
    return false;
  }
  if (end < start) {
    alert(texts.endBeforeStart || "End < start");
    form.ReadyDate.focus();
    return false;
  }
  return true;
}

function openProjectType(id) {
  window.open("QZ_ProjectCard.exe?Action=showPType&ProjectType=" + encodeURIComponent(id),
              "ProjectType", "width=520,height=420,resizable=yes,scrollbars=yes");
  return false;
}

function deleteProject() {
  var texts = window.cardTexts || {};
  if (confirm(texts.confirmDelete || "Delete?")) document.getElementById("DeleteForm").submit();
}

function viewCustomerContact(id) {
  var customer = document.getElementById("CustomerID");
  window.open("QZ_ClientRegistry.exe?Action=AddContact&CustomerID=" + encodeURIComponent(customer ? customer.value : "0") +
              "&ContactID=" + encodeURIComponent(id), "CustomerContact", "width=600,height=520,resizable=yes,scrollbars=yes");
  return false;
}

// The price page names the chosen price type in its heading.
function choosePriceName(form) {
  var select = form.PriceType;
  form.PriceName.value = select.selectedIndex >= 0 ? select.options[select.selectedIndex].text : "";
  return true;
}
