// The user groups' pages: the list beside the group being edited.
function listGroups() { document.searchForm.submit(); }
function editUserGroup(id) {
    var target = window.parent && window.parent.frames["GroupEdit"] ? window.parent.frames["GroupEdit"] : window.frames["GroupEdit"];
    target.location.href = "QZ_TeamAdmin.exe?Action=editUserGroup&UserGroupID=" + id;
    return false;
}
function deleteUserGroup() {
    var form = document.groupForm;
    if (!confirm(document.title)) return;
    form.Action.value = "deleteUserGroup";
    form.submit();
}
