// A form that stays on its page and posts into another frame (time entry, material). Its
// page includes this script, and so does the page that answers in the other frame.
//
// While its post is on its way the button is off and a second submit (a double click, Enter)
// is dropped; the page that answers hands over a fresh one-time token and whether the row was
// saved (its element FormAnswer). Only a saved post clears the form; any other answer leaves
// what the user typed. An answer that never comes frees the button after a while, with the
// token that was sent: a post sent again then is refused as a repeat if the first one was
// stored.

var postPending = null;
var kPostWaitMs = 30000;

function formButton(form) { return form.SaveButton || document.getElementById("SaveButton"); }

function endPost(form) {
  if (postPending) window.clearTimeout(postPending.timer);
  postPending = null;
  var button = formButton(form);
  if (button) button.disabled = false;
}

function startPost(form) {
  if (postPending) return false;
  postPending = { form: form, timer: window.setTimeout(function () { endPost(form); }, kPostWaitMs) };
  var button = formButton(form);
  if (button) button.disabled = true;
  return true;
}

// Called from the answering page with its FormAnswer values. onSaved clears the form.
function takeAnswer(answer, onSaved) {
  if (!postPending || !answer || !answer.outcome) return;
  var form = postPending.form;
  if (answer.token && form.FormToken) form.FormToken.value = answer.token;
  endPost(form);
  if (answer.outcome === "saved") onSaved();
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
