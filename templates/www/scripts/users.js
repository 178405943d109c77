// The users' pages: a click on a listed user opens his record; the take-in list's clicks
// and the record's delete button post their change.
function loadUser(name) {
  var form = document.forms["pick"];
  form.UserName.value = name;
  form.submit();
  return false;
}

function postUserChange(action, name) {
  var form = document.forms["change"];
  form.Action.value = action;
  form.UserName.value = name;
  form.submit();
  return false;
}

function importUser(name) { return postUserChange("ImportUser", name); }
function activateUser(name) { return postUserChange("ActivateUser", name); }

function newUser(form) {
  window.location = "QZ_StaffRegistry.exe?Action=NewUser&FrameSet=" + encodeURIComponent(form.FrameSet.value);
}

function deleteUser(form) {
  if (!window.confirm(document.getElementById("confirmDelete") ?
      document.getElementById("confirmDelete").value : "?")) return;
  form.Action.value = "DeleteUser";
  form.submit();
}
