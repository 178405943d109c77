// Every page loads this. A page that the browser restores from its back-forward cache is
// shown without asking the server: after signing out, Back would show the signed-out
// user's pages again. Such a page is loaded anew, so the server decides (and sends a
// visitor without a session to sign in).
window.addEventListener("pageshow", function (event) {
  if (event.persisted) window.location.reload();
});
