// The contact page: opened as a window of its own it closes itself after a save and lets
// the page that opened it show the new contacts.
function contactPageLoaded(doClose, doReload) {
  if (doReload == 1 && window.opener && !window.opener.closed) {
    try { window.opener.location.reload(); } catch (e) { /* another site: leave it */ }
  }
  if (doClose == 1 && window.opener) window.close();
}

function markPopup(form) {
  if (window.opener) {
    form.DoClose.value = "1";
    form.DoReload.value = "1";
  }
  return true;
}
