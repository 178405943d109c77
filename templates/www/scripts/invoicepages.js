// The invoicing pages: waiting bases ticked by customer and made into an invoice, booked
// invoices ticked into a journal, and the line editor opened on a base or an invoice.

// The line editor beside the programs' folder, on one document.
// It takes along the page's one-time token, which its saves count on (".1", ".2", ...).
function openEditor(number, status, customer) {
  var token = document.querySelector("input[name=FormToken]");
  window.location.href = "../invoiceeditor.htm?InvoiceNumber=" + number + "&InvoiceStatus=" + status +
    "&Customer=" + (customer || 0) + "&FormToken=" + encodeURIComponent(token ? token.value : "");
  return false;
}

function getBase(number, status) { return openHead(number, status); }
function getInvoice(number, status) { return openHead(number, status); }

// A customer chosen: his waiting bases ticked, everyone else's not.
function setCheckboxes(radio) {
  var boxes = document.querySelectorAll("#waitingBases input[type=checkbox]");
  for (var i = 0; i < boxes.length; i++) boxes[i].checked = boxes[i].name == radio.value;
}

// A base ticked: its customer becomes the chosen one, and only his bases stay ticked.
function checkBox(box) {
  var radios = document.querySelectorAll("#waitingBases input[type=radio]");
  for (var i = 0; i < radios.length; i++) {
    if (radios[i].value == box.name) {
      radios[i].checked = true;
    }
  }
  var boxes = document.querySelectorAll("#waitingBases input[type=checkbox]");
  for (var j = 0; j < boxes.length; j++) if (boxes[j].name != box.name) boxes[j].checked = false;
}

function addHiddenValue(form, name, value) {
  var input = document.createElement("input");
  input.type = "hidden";
  input.className = "posted";
  input.name = name;
  input.value = value;
  form.appendChild(input);
}

function clearPosted(form) {
  var old = form.querySelectorAll("input.posted");
  for (var i = 0; i < old.length; i++) old[i].parentNode.removeChild(old[i]);
}

// The ticked bases (in list order) as Part values; a blank invoice posts none.
function makeInvoice(blank) {
  var form = document.forms["invoiceForm"];
  clearPosted(form);
  var chosen = document.querySelector("#waitingBases input[type=radio]:checked");
  form.Customer.value = chosen ? chosen.value : "";
  if (!blank) {
    var boxes = document.querySelectorAll("#waitingBases input[type=checkbox]");
    for (var i = 0; i < boxes.length; i++) if (boxes[i].checked) addHiddenValue(form, "Part", boxes[i].value);
    if (!form.querySelector("input.posted")) return false;
  } else if (!chosen) {
    return false;
  }
  form.submit();
  return false;
}

// The ticked invoices as Part values of the journal.
function addJournalInvoices(form) {
  clearPosted(form);
  var boxes = form.querySelectorAll("input[name=Invoice]");
  for (var i = 0; i < boxes.length; i++) {
    if (boxes[i].checked) addHiddenValue(form, "Part", boxes[i].value);
    boxes[i].disabled = true;
  }
  return true;
}

// The head's save buttons: 9 saves and stays, 99 saves and goes back to the invoices.
function save(code) {
  var form = document.forms["headForm"];
  if (code == 99) form.Template.value = form.InvoiceStatus.value < 3 ? "Invoice_Bases.htm" : "Invoice_List.htm";
  form.submit();
  return false;
}

// A base or an invoice of the lists: its head page, which leads on to its lines, its payment
// and its cancelling.
function openHead(number, status) {
  var frameSet = document.body.getAttribute("data-frame-set") || "";
  window.location.href = "QZ_Invoice.exe?Code=3&Template=Invoice_Head.htm&InvoiceNumber=" + number +
    "&InvoiceStatus=" + status + "&FrameSet=" + encodeURIComponent(frameSet);
  return false;
}

// A base is cancelled with its own Code, an invoice with another.
function cancelDocument() {
  var form = document.forms["cancelForm"];
  var text = document.getElementById("TextConfirmCancel");
  if (text && !window.confirm(text.textContent)) return false;
  form.Code.value = form.InvoiceStatus.value < 3 ? "19" : "20";
  form.submit();
  return false;
}

// A payment is registered on invoices only.
window.addEventListener("load", function () {
  var head = document.forms["headForm"];
  var payment = document.getElementById("paymentForm");
  if (head && payment && head.InvoiceStatus.value < 3) payment.hidden = true;
});
