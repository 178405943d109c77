// Public holidays and the week settings.
function listHolidays() { document.yearForm.submit(); }
function editHoliday(id) {
    var target = window.parent && window.parent.frames["HolidayEdit"] ? window.parent.frames["HolidayEdit"] : window.frames["HolidayEdit"];
    target.location.href = "QZ_HolidayPlan.exe?Action=editHoliday&HolidayID=" + id;
    return false;
}
function deleteHoliday(button) {
    var form = document.holidayForm;
    if (!confirm(button.getAttribute("data-ask"))) return;
    form.Action.value = "deleteHoliday";
    form.submit();
}
// A country's preset, chosen from the list, is stored as the week settings.
function setSettings(firstWeekDay, minimalDays) {
    var form = document.countryForm;
    form.FirstWeekDay.value = firstWeekDay;
    form.MinimalDaysInWeek1.value = minimalDays;
    form.submit();
    return false;
}
// After a save the list beside the form shows the saved holiday's year.
function showHolidayList(year) {
    var list = window.parent && window.parent.frames["HolidayList"];
    if (list && list !== window) list.location.href = "QZ_HolidayPlan.exe?Action=listHoliday&Year=" + year;
}
