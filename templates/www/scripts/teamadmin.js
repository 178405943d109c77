// The user groups' pages: the list beside the group being edited.
function listGroups() { document.searchForm.submit(); }
// After a group is made, renamed or deleted beside it, the list is read again for the same search.
function refreshGroupList(changed) {
    if (changed && window.parent !== window && window.parent.document.searchForm) window.parent.document.searchForm.submit();
}
function editUserGroup(id) {
    var target = window.parent && window.parent.frames["GroupEdit"] ? window.parent.frames["GroupEdit"] : window.frames["GroupEdit"];
    target.location.href = "QZ_TeamAdmin.exe?Action=editUserGroup&UserGroupID=" + id;
    return false;
}
function deleteUserGroup(button) {
    var form = document.groupForm;
    if (!confirm(button.getAttribute("data-ask"))) return;
    form.Action.value = "deleteUserGroup";
    form.submit();
}
