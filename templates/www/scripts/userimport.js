// The user import's review: a marked row opens for renaming or dropping, and the commit is
// offered only when no name is staged twice.
function loadUser(name, cnt) {
  var form = document.forms["pick"];
  form.UserName.value = name;
  form.Cnt.value = cnt;
  form.submit();
  return false;
}

function offerCommit(twice) {
  var button = document.getElementById("commitButton");
  if (button && twice == 0) button.disabled = false;
}

function backToReviewUnlessMessage() {
  var message = document.getElementById("message");
  if (!message || message.textContent.replace(/\s+/g, "") == "")
    window.location = document.getElementById("back").href;
}
