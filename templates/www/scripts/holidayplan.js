// Public holidays and the week settings.
function listHolidays() { document.yearForm.submit(); }
function editHoliday(id) {
    var target = window.parent && window.parent.frames["HolidayEdit"] ? window.parent.frames["HolidayEdit"] : window.frames["HolidayEdit"];
    target.location.href = "QZ_HolidayPlan.exe?Action=editHoliday&HolidayID=" + id;
    return false;
}
function deleteHoliday() {
    var form = document.holidayForm;
    if (!confirm(document.title)) return;
    form.Action.value = "deleteHoliday";
    form.submit();
}
function fillCountries() {
    var list = document.getElementById("countryList");
    for (var i = 0; i < countryArray.length; i++) list.options[i] = new Option(countryArray[i].name, i);
}
function chooseCountry() {
    var form = document.countryForm;
    var c = countryArray[form.Country.value];
    if (!c) return;
    form.FirstWeekDay.value = c.firstWeekDay;
    form.MinimalDaysInWeek1.value = c.minimalDays;
    form.submit();
}
