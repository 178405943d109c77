// The working calendar's pages: the user list of the top frame, the grid's totals and the
// holiday links.
function fillUserList() {
    var form = document.topForm;
    if (!form || !form.UserName || form.UserName.tagName != "SELECT") return;
    var group = form.UserGroupID ? parseInt(form.UserGroupID.value, 10) : -1;
    var list = form.UserName;
    var keep = chosenUser;
    list.options.length = 1;
    for (var i = 0; i < userArray.length; i++) {
        var u = userArray[i];
        if (group >= 0 && u.group != group) continue;
        list.options[list.options.length] = new Option(u.fullName, u.name, false, u.name == keep);
    }
    if (list.selectedIndex < 0) list.selectedIndex = 0;
}
function changeUser(list) { chosenUser = list.value; showCalendar(); }
function changeGroup(list) { fillUserList(); showCalendar(); }
function submitTop(action) {
    var form = document.topForm;
    form.Action.value = action;
    form.TopAction.value = "loadCalendarMain";
    form.submit();
}
function showCalendar() { submitTop("loadCalendarMain"); }
function showHolidays() { submitTop("loadHolidayMain"); }

// Minutes of a typed duration: "h:mm" or decimal hours with a point or a comma.
function toMinutes(text) {
    text = String(text).replace(",", ".").trim();
    if (text == "") return 0;
    var sign = text.charAt(0) == "-" ? -1 : 1;
    if (sign < 0) text = text.substring(1);
    var parts = text.split(":");
    if (parts.length == 2) return sign * ((parseInt(parts[0], 10) || 0) * 60 + (parseInt(parts[1], 10) || 0));
    var hours = parseFloat(text);
    return isNaN(hours) ? 0 : sign * Math.round(hours * 60);
}
function formatMinutes(minutes) {
    var clock = document.body.getAttribute("data-timeformat") != "0";
    if (!clock) return (minutes / 60).toFixed(2);
    var sign = minutes < 0 ? "-" : "";
    minutes = Math.abs(minutes);
    var m = minutes % 60;
    return sign + Math.floor(minutes / 60) + ":" + (m < 10 ? "0" : "") + m;
}
function recalcAll() {
    var form = document.calendarForm;
    var weeks = {};
    for (var i = 0; i < form.elements.length; i++) {
        var e = form.elements[i];
        var match = /^Day_(\d+)_\d+$/.exec(e.name);
        if (!match) continue;
        weeks[match[1]] = (weeks[match[1]] || 0) + toMinutes(e.value);
    }
    for (var w in weeks) if (form["Week_" + w]) form["Week_" + w].value = formatMinutes(weeks[w]);
}
function changeDay(field) { recalcAll(); }
function insertDefault() {
    var form = document.calendarForm;
    form.Action.value = "insertDefault";
    form.submit();
}
function editHoliday(id, from, to, text) {
    var form = document.holidayForm;
    form.Action.value = "editHoliday";
    form.UserHolidayID.value = id;
    form.HolidayFrom.value = from;
    form.HolidayTo.value = to;
    form.UserText.value = text;
    form.submit();
    return false;
}
function deleteHoliday(id, from, to) {
    if (!confirm(from + " - " + to)) return false;
    var form = document.holidayForm;
    form.Action.value = "deleteHoliday";
    form.UserHolidayID.value = id;
    form.submit();
    return false;
}
