"""The road of reports in a real browser: the member opens his month by day and by project,
the leader picks the member's month; the leader defines a monthly report per user and per
project and shows this month, and the member opens a shared report and sees only his own time;
a leader saves a monthly report, changes it in the editor the save leaves open and saves it
again, then deletes it. An administrator lists time per user and project, opens a list-data
address with a script in a field and sees it shown as text; a leader reports two projects and
an administrator writes the payroll file. The reports read the member's time on the project
that the projects road creates: run alone, this road creates it first.
Usage: walk_reports.py BASE_URL [SHOT_DIR] (see steps.py)"""
import datetime
import urllib.parse

from selenium.webdriver.support import expected_conditions

import walk_projects
from steps import *  # noqa: F401,F403 (the shared steps and the demo's names)


def project_of_the_projects_road(driver):
    """The member's time on the projects road's new project, made by that road unless there."""
    if sql_value("SELECT count(*) FROM QZ_Project WHERE Project_Title = '%s'" % NEW_PROJECT) == "0":
        walk_projects.new_project_member_registers(driver)


REPORT = ("Page4", "ReportMain")


def month_reports(driver):
    """The member sees this month's 2 h on the new project by day and by project; the leader
    picks the member in the user list and sees the same month."""
    sign_in(driver, "member")
    open_report(driver, "menuMonthByDay")
    wait_in(driver, REPORT, lambda d: NEW_PROJECT in d.find_element(By.ID, "DayList").text, "the month by day")
    month_total = "Month total " + member_month_time()
    rows = driver.find_element(By.ID, "DayList").text
    assert month_total in rows, rows
    shot(driver, "10-month-by-day")
    open_report(driver, "menuMonthByProject")
    wait_in(driver, REPORT, lambda d: NEW_PROJECT in d.find_element(By.ID, "ProjectList").text,
            "the month by project")
    assert month_total in driver.find_element(By.ID, "ProjectList").text
    shot(driver, "11-month-by-project")

    sign_in(driver, "leader")
    open_report(driver, "menuMonthByDay")
    wait_in(driver, PAGE, lambda d: d.find_element(By.NAME, "UserName"), "the user list")
    Select(driver.find_element(By.NAME, "UserName")).select_by_value("member")
    wait_in(driver, REPORT, lambda d: "Maria Martinsson" in d.find_element(By.TAG_NAME, "h2").text
            and NEW_PROJECT in d.find_element(By.ID, "DayList").text, "the member's month for the leader")
    shot(driver, "12-leader-picks-member")
    print("e2e: the member read his month by day and by project, the leader picked the member's month")


MONTH_TOP = ("Page4", "MonthTop")


MONTH_MAIN = ("Page4", "MonthMain")


def open_monthly_report(driver):
    open_menu(driver, "menuReports", "menuMonthSheet")
    wait_in(driver, MONTH_TOP, lambda d: d.find_element(By.ID, "reportList"), "the monthly report's choice")


def month_rows(d):
    """Each shown block's selection and month sum."""
    return [(r.find_element(By.TAG_NAME, "b").text.strip(), r.find_element(By.CSS_SELECTOR, "b.monthTime").text.strip())
            for r in d.find_elements(By.CSS_SELECTOR, "div.monthRow")]


def leader_opens_new_report(driver, title):
    """Signs the leader in and opens a new monthly report in the editor, titled."""
    sign_in(driver, "leader")
    open_monthly_report(driver)
    driver.find_element(By.ID, "newReport").click()
    wait_in(driver, MONTH_MAIN, lambda d: d.find_element(By.ID, "reportTitle"), "the report editor")
    fill(driver, "reportTitle", title)


def monthly_reports(driver):
    """The leader defines a report per user and per project and shows this month: the member's
    2:00 on the new project is a block of its own. The member opens the shared report per user
    and sees his own month only."""
    leader_opens_new_report(driver, "Leader's month")
    driver.find_element(By.ID, "perUser").click()
    driver.find_element(By.ID, "perProject").click()
    driver.find_element(By.ID, "saveReport").click()
    wait_in(driver, MONTH_TOP, lambda d: "Leader's month" in Select(d.find_element(By.ID, "reportList"))
            .first_selected_option.text, "the saved report chosen")
    wait_in(driver, MONTH_MAIN, editor_shows_saved_report("Leader's month"), "the saved report in the editor")
    enter(driver, *MONTH_TOP)
    driver.find_element(By.ID, "showReport").click()

    def member_block(d):
        rows = month_rows(d)
        return [r for r in rows if r[1] == "2:00"] and rows
    rows = wait_in(driver, MONTH_MAIN, member_block, "the report per user and project")
    page = driver.find_element(By.TAG_NAME, "body").text
    assert "Martinsson, Maria" in page and NEW_PROJECT in page, page
    shot(driver, "10-monthly-report")

    # Delete asks first: dismissed, the report stays; confirmed, it leaves the list.
    def leaders_report(d):
        return [o.get_attribute("value") for o in Select(d.find_element(By.ID, "reportList")).options
                if "Leader's month" in o.text]
    report_id = wait_in(driver, MONTH_TOP, leaders_report, "the leader's report to delete")[0]
    Select(driver.find_element(By.ID, "reportList")).select_by_value(report_id)
    driver.find_element(By.ID, "deleteReportButton").click()
    dismiss_alert(driver)
    assert sql_value("SELECT count(*) FROM QZ_MonthSheet WHERE ReportTitle = 'Leader''s month'") == "1"
    enter(driver, *MONTH_TOP)
    driver.find_element(By.ID, "deleteReportButton").click()
    accept_alert(driver)
    wait_in(driver, MONTH_TOP, lambda d: d.find_element(By.ID, "reportList") and not leaders_report(d),
            "the list without the deleted report")
    assert sql_value("SELECT count(*) FROM QZ_MonthSheet WHERE ReportTitle = 'Leader''s month'") == "0"
    shot(driver, "10b-monthly-report-deleted")

    sign_in(driver, "member")
    open_monthly_report(driver)
    shared = [o for o in Select(driver.find_element(By.ID, "reportList")).options
              if o.text.startswith("Registered time per user")]
    assert shared, "the shared report is offered"
    Select(driver.find_element(By.ID, "reportList")).select_by_value(shared[0].get_attribute("value"))
    driver.find_element(By.ID, "showReport").click()
    rows = wait_in(driver, MONTH_MAIN, lambda d: month_rows(d), "the member's own month")
    assert rows == [("Martinsson, Maria", member_month_time())], rows
    page = driver.find_element(By.TAG_NAME, "body").text
    assert "Larsson" not in page, page
    shot(driver, "11-member-month")
    print("e2e: a leader defined a monthly report per user and project; the member saw his own month")


def editor_shows_saved_report(title):
    """The editor's frame holds a saved report of that title (its number above 0)."""
    def check(d):
        number = d.find_element(By.NAME, "ReportID").get_attribute("value")
        return number not in ("", "0") and d.find_element(By.ID, "reportTitle").get_attribute("value") == title
    return check


def monthly_report_saved_twice(driver):
    """The leader saves a new monthly report, changes it in the editor that the save leaves
    open and saves again: one report, changed. Deleted, it leaves the editor's frame."""
    leader_opens_new_report(driver, "Saved twice")
    driver.find_element(By.ID, "saveReport").click()
    wait_in(driver, MONTH_MAIN, editor_shows_saved_report("Saved twice"), "the saved report in the editor")
    title = fill(driver, "reportTitle", "Saved twice, changed")
    driver.find_element(By.ID, "perUser").click()
    driver.find_element(By.ID, "saveReport").click()
    # The answer opens the saved report in the editor anew.
    WebDriverWait(driver, WAIT_SECONDS).until(expected_conditions.staleness_of(title))
    wait_in(driver, MONTH_MAIN, editor_shows_saved_report("Saved twice, changed"), "the changed report in the editor")
    wait_in(driver, MONTH_TOP, lambda d: d.find_element(By.ID, "monthMessage").text == "Saved.", "Saved. above the list")
    assert sql_value("SELECT string_agg(PerUserName::text, ',') FROM QZ_MonthSheet WHERE ReportTitle LIKE 'Saved twice%'"
                     ) == "1", "the second save made another report or changed none"
    shot(driver, "18-report-saved-twice")

    enter(driver, *MONTH_TOP)
    report_id = [o.get_attribute("value") for o in Select(driver.find_element(By.ID, "reportList")).options
                 if "Saved twice, changed" in o.text][0]
    Select(driver.find_element(By.ID, "reportList")).select_by_value(report_id)
    driver.find_element(By.ID, "deleteReportButton").click()
    accept_alert(driver)
    wait_in(driver, MONTH_TOP, lambda d: d.find_element(By.ID, "monthMessage").text == "Deleted.", "Deleted. above the list")
    wait_in(driver, MONTH_MAIN, lambda d: not d.find_elements(By.ID, "reportTitle"), "the editor's frame emptied")
    print("e2e: a leader saved a monthly report, changed it in the editor and saved again; deleted, it left the editor")


def admin_lists_time_per_user(driver):
    """An administrator opens the lists from the administration menu, picks user, project
    and summed time and a period over the run command's week of registrations, and sees the
    leader's time on the demo project."""
    sign_in(driver, "admin")
    open_menu(driver, "menuAdministration", "menuLists")
    wait_in(driver, PAGE, lambda d: len(Select(d.find_element(By.ID, "CatalogueTable")).options) == 15,
            "the catalogue's tables")
    # Time rows' user, the project's number and name, the time rows' summed time.
    # The picker offers a table's columns without its empty ones: 11 of the time rows' 16.
    for table, columns, column in (("9", 11, "0"), ("0", 25, "10"), ("9", 11, "10")):
        Select(driver.find_element(By.ID, "CatalogueTable")).select_by_value(table)
        wait_in(driver, PAGE, lambda d: len(Select(d.find_element(By.ID, "CatalogueColumn")).options) == columns,
                "the columns of table " + table)
        Select(driver.find_element(By.ID, "CatalogueColumn")).select_by_value(column)
        driver.find_element(By.ID, "AddColumn").click()
    driver.find_element(By.ID, "RealTime").click()
    today = datetime.date.today()
    driver.find_element(By.ID, "RealFrom").send_keys((today - datetime.timedelta(days=7)).isoformat())
    driver.find_element(By.ID, "RealTo").send_keys((today - datetime.timedelta(days=6)).isoformat())
    driver.find_element(By.ID, "ShowList").click()
    wait_in(driver, PAGE, lambda d: any(r.text.startswith("leader") for r in d.find_elements(By.CSS_SELECTOR, "#ListRows tr")),
            "the leader's time in the list")
    rows = [r.text for r in driver.find_elements(By.CSS_SELECTOR, "#ListRows tr")]
    assert rows[0] == "TimeTable UserName Project No-name TimeTable Total Time", rows
    assert "leader " + PROJECT_ID + " - " + PROJECT + " 420" in rows, rows
    assert driver.find_element(By.ID, "ListMessage").text == "", driver.find_element(By.ID, "ListMessage").text
    shot(driver, "13-list")
    print("e2e: an administrator listed the time per user and project of a period")


def list_reply_is_text(driver):
    """An address of the list-data service with a script in a field, opened as a link from
    elsewhere would open it: the reply shows as text and the script never runs."""
    # Short enough for the leader field (63 characters), so it comes back whole.
    script = "<script>document.title='ran'</script>"
    driver.get(BASE + "time/cgi/QZ_TableView.exe?Code=2&Wanted=16&Changed=0&Leader="
               + urllib.parse.quote(script))
    wait_in(driver, (), lambda d: "$end$" in d.find_element(By.TAG_NAME, "body").text, "the list-data reply")
    assert script in driver.find_element(By.TAG_NAME, "body").text, driver.page_source
    assert driver.title != "ran", driver.page_source
    assert not driver.find_elements(By.CSS_SELECTOR, "script"), driver.page_source
    shot(driver, "13-list-reply-text")
    print("e2e: a list-data reply with a script in a field showed as text; the script did not run")


def project_time_report(driver):
    """The leader reports the demo project and the walk's new one and opens the report's
    spreadsheet file."""
    sign_in(driver, "leader")
    driver.get(BASE + "time/cgi/Time_EffortSheet.exe?FrameSet=SA")
    wait_in(driver, (), lambda d: d.find_elements(By.CSS_SELECTOR, "#ProjectID option"), "the projects to choose")
    projects = Select(driver.find_element(By.ID, "ProjectID"))
    for option in projects.options:
        if PROJECT in option.text or NEW_PROJECT in option.text:
            projects.select_by_visible_text(option.text)
    driver.find_element(By.ID, "SearchButton").click()
    wait_in(driver, (), lambda d: d.find_element(By.ID, "excelLink"), "the report with its file")
    sections = driver.find_elements(By.CSS_SELECTOR, "h2.project")
    assert len(sections) == 2, [h.text for h in sections]
    shot(driver, "13-project-time-report")
    data = download(driver, driver.find_element(By.ID, "excelLink").get_attribute("href"))
    assert PROJECT.encode() in data and NEW_PROJECT.encode() in data and b"\r\n" in data, data[:300]
    print("e2e: a leader reported two projects and opened the report's spreadsheet")


def payroll_files(driver):
    """The administrator writes the payroll file of the last month from the salary report's
    search page (the menu's entry) and downloads it from the result page."""
    sign_in(driver, "admin")
    open_report(driver, "menuSalary")
    frames = ("Page4", "SalaryReport")
    wait_in(driver, frames, lambda d: d.find_element(By.ID, "FromDate"), "the salary report's search")
    today = datetime.date.today()
    driver.find_element(By.ID, "FromDate").send_keys((today - datetime.timedelta(days=31)).isoformat())
    driver.find_element(By.ID, "ToDate").send_keys(today.isoformat())
    main = in_new_window(driver, lambda: driver.find_element(By.ID, "PayrollButton").click(),
                         lambda d: d.find_elements(By.PARTIAL_LINK_TEXT, "payroll file"), "the payroll file's link")
    data = download(driver, driver.find_element(By.PARTIAL_LINK_TEXT, "payroll file").get_attribute("href"))
    assert data.startswith(b"#FLAGGA 0\r\n") and b"#ANST " in data, data[:300]
    close_window(driver, main)
    print("e2e: an administrator wrote the payroll file lon.si and downloaded it")


ROAD = (project_of_the_projects_road, month_reports, monthly_reports, monthly_report_saved_twice,
        admin_lists_time_per_user, list_reply_is_text, project_time_report, payroll_files)

if __name__ == "__main__":
    sys.exit(walk(*ROAD))
