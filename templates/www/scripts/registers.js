// The customer and supplier pages: deleting a register row or a contact person asks first,
// then posts the form with its action; a new contact person opens the empty contact form.
function postWithAction(form, action, question) {
  if (!confirm(question)) return;
  form.Action.value = action;
  form.submit();
}

function deletePerson(form) { postWithAction(form, "DeleteContact", form.dataset.askContact); }
function deleteCustomer(form) { postWithAction(form, "DeleteCustomer", form.dataset.askOwner); }
function deleteDeliverer(form) { postWithAction(form, "DeleteDeliverer", form.dataset.askOwner); }

function addContact(form) {
  var key = form.dataset.key;
  window.location.href = form.getAttribute("action") + "?Action=AddContact&ContactID=0&" + key + "=" +
    encodeURIComponent(form.elements[key].value) + "&FrameSet=" + encodeURIComponent(form.FrameSet.value);
}
