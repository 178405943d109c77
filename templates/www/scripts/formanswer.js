// A form that stays on its page and posts into another frame (time entry, material). Its
// page includes this script, and so does the page that answers in the other frame.
//
// While its post is on its way the button is off and a second submit (a double click, Enter)
// is dropped; the page that answers hands over the one-time token for the next post and
// whether the row was saved (its element FormAnswer). Only a saved post clears the form and
// brings a fresh token; any other answer leaves what the user typed and hands back the token
// that was sent. After a saved answer the button stays off until a field is changed or a
// double click's moment has passed, so that the second click of a double click does not post
// the cleared form. An answer that never comes frees the button after a while, with the
// token that was sent: a post sent again then is answered as saved, without storing again,
// if the first one was stored. An answer that comes after that is still taken.

var postPending = null;
var settling = null;
var lastForm = null;
var kPostWaitMs = 30000;
var kSettleMs = 600;

function formButton(form) { return form.SaveButton || document.getElementById("SaveButton"); }

function setButton(form, on) {
  var button = formButton(form);
  if (button) button.disabled = !on;
}

function endPost(form) {
  if (postPending) window.clearTimeout(postPending.timer);
  postPending = null;
  if (!settling) setButton(form, true);
}

function endSettle() {
  if (!settling) return;
  var form = settling.form;
  window.clearTimeout(settling.timer);
  form.removeEventListener("input", settling.free);
  form.removeEventListener("change", settling.free);
  settling = null;
  if (!postPending) setButton(form, true);
}

// The button off until the user changes a field (a new row) or kSettleMs have passed.
function settle(form) {
  endSettle();
  settling = { form: form, free: endSettle, timer: window.setTimeout(endSettle, kSettleMs) };
  form.addEventListener("input", endSettle);
  form.addEventListener("change", endSettle);
  setButton(form, false);
}

function startPost(form) {
  if (postPending || settling) return false;
  lastForm = form;
  postPending = { form: form, timer: window.setTimeout(function () { endPost(form); }, kPostWaitMs) };
  setButton(form, false);
  return true;
}

// Called from the answering page with its FormAnswer values. onSaved clears the form. An
// answer that comes after the wait gave up is the answer to the form's last post all the same.
function takeAnswer(answer, onSaved) {
  var form = postPending ? postPending.form : lastForm;
  if (!form || !answer || !answer.outcome) return;
  if (answer.token && form.FormToken) form.FormToken.value = answer.token;
  if (answer.outcome === "saved") {
    onSaved();
    settle(form);
  }
  endPost(form);
}

// In the answering page: the FormAnswer element's values, or null on a page without one.
function formAnswer() {
  var element = document.getElementById("FormAnswer");
  if (!element) return null;
  return { token: element.getAttribute("data-token"), outcome: element.getAttribute("data-outcome") };
}

// In a page that answers any form (the page of a database that cannot be reached): hands the
// answer to the form of a frame beside it that waits for one.
function handOverToWaitingForm() {
  var frames = parent === window ? [] : parent.frames;
  for (var i = 0; i < frames.length; ++i) {
    try {
      if (frames[i] !== window && frames[i].postPending && frames[i].answerArrived) {
        frames[i].answerArrived(formAnswer());
      }
    } catch (e) { /* a frame of another page */ }
  }
}
