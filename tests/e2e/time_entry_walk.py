"""The main road in a real browser: sign in as the demo member, register 7 h 30 min on the
demo project, part and activity, see it listed with the day's sum, open the row's material
and register one article there, go back to time entry, change the row to 8 h, delete it; with
a project title that opens an HTML comment and a script, register and delete a row again;
from one opened form register three rows over two days (one by a double click on Register)
and two articles from one opened material form; double click Register 150 ms and 400 ms
apart after the answer (one row each) and send a stored post again (answered as saved, the
form cleared, one row); sign out. Then a leader creates a project with the member chosen, and the member registers
time on it; and the leader types a price with a decimal comma and sees it saved. The member
opens his month by day and by project, the leader picks the member's month; an administrator
creates an activity described in SE and UK, finds it in the activity list and registers time
on it. In the project finder a leader finds a project by a title word, creates one with a
planned time, opens its contacts and deletes it. The leader defines a monthly report per user
and per project and shows this month, and the member opens a shared report and sees only his
own time. An administrator keeps the company settings page by page, and time entry offers the
new time type and minute step; he keeps a customer and a supplier with two contacts each,
downloads both exports and creates an article of that supplier named in SE and UK, and a
member finds the customer. An administrator creates a user, writes the users' spreadsheet and
imports the example user file (renaming its twice-named row), and the new user changes his own
phone. Last, the leader previews, creates and approves an invoice base of the demo project's
free time, after which time entry no longer offers to change his rows on it. An administrator
lists time per user and project, opens a list-data address with a script in a field and sees
it shown as text, lists the demo's journal and downloads its accounting export;
a leader reports two projects and an administrator writes the payroll file; an administrator
sets a day of his working calendar; an administrator makes the leader's base into an invoice,
changes its VAT rate, types a price as "1 250,75" in the line editor (a malformed one is refused), adds a "+" line and
saves it twice, approves, is refused booking a line without an account (the message stays) and books, prints the invoice,
reads its amounts in the print window, puts it into a journal and exports the journal both ways, which agree; from the
invoicing lists he cancels a base and a blank invoice (each told "Cancelled." and marked so in its list, every head
naming its state in words) and registers a payment on the booked invoice, which its head shows.
At the end an administrator runs the consistency check on faults added to the data, answers its forms until it ends
clean, and reads and deletes the SQL error log. Between the working calendar and the invoice, a leader saves a monthly
report, changes it in the editor the save leaves open and saves it again, then deletes it; an administrator keeps a
customer named with Ö and å and finds it by "öresund" and "MÅLERI", opens an activity from its register and sees a new
user group listed as soon as it is saved; a member finds his working settings shown as text on his own record and opens
his own working calendar from the menu; pages of another role opened by their address give the access text.
Usage: time_entry_walk.py BASE_URL (e.g. http://127.0.0.1:8080/) [SHOT_DIR]
VOR_E2E_PGDIR names the run command's database folder, where the walk sets its own data.
VOR_E2E_CA names the certificate (PEM) that an https:// BASE_URL's server is checked against
(by the walk's own downloads; the browser, which keeps no such file, takes the server's)."""
import datetime
import decimal
import os
import subprocess
import shutil
import signal
import ssl
import sys
import tempfile
import time
import urllib.parse
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import NoSuchElementException, NoSuchFrameException, StaleElementReferenceException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support import expected_conditions
from selenium.webdriver.support.ui import Select, WebDriverWait

BASE = sys.argv[1].rstrip("/") + "/"
SHOTS = sys.argv[2] if len(sys.argv) > 2 else ""
WAIT_SECONDS = 20
PROJECT_ID = "1"
PROJECT = "Web shop for Exempelkunden"
ACTIVITY = "Development"
PART_ID = "2"
PART = "Programming"
ARTICLE = "Network cable"
CA = os.environ.get("VOR_E2E_CA", "")


def sql(statement):
    """Runs a statement on the application's database, as its administrator."""
    folder = os.environ["VOR_E2E_PGDIR"]
    subprocess.run(["runuser", "-u", "postgres", "--", "psql", "-X", "-q", "-v", "ON_ERROR_STOP=1",
                    "-h", folder + "/sock", "-p", "5432", "-d", "vor", "-c", statement], check=True)


def sql_value(query):
    """The one value a query gives on the application's database."""
    folder = os.environ["VOR_E2E_PGDIR"]
    return subprocess.run(["runuser", "-u", "postgres", "--", "psql", "-X", "-q", "-At", "-v", "ON_ERROR_STOP=1",
                           "-h", folder + "/sock", "-p", "5432", "-d", "vor", "-c", query],
                          check=True, capture_output=True, text=True).stdout.strip()


def member_month_time():
    """The member's registered time this month as "h:mm": the run command's demo week of
    registrations may fall in this month too."""
    minutes = int(sql_value("SELECT COALESCE(SUM(RegTime), 0) FROM TIME_TimeTable WHERE UserName = 'member'"
                            " AND date_trunc('month', RegDate) = date_trunc('month', current_date)"))
    return "%d:%02d" % (minutes // 60, minutes % 60)


def make_driver(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-dev-shm-usage", "--window-size=1200,900", "--user-data-dir=" + profile):
        options.add_argument(arg)
    if CA:
        options.add_argument("--ignore-certificate-errors")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def shot(driver, name):
    if SHOTS:
        driver.switch_to.default_content()
        driver.save_screenshot(os.path.join(SHOTS, name + ".png"))


def enter(driver, *frames):
    """Switches to the frame path from the top document; False while a frame is not there yet."""
    driver.switch_to.default_content()
    try:
        for name in frames:
            driver.switch_to.frame(name)
    except NoSuchFrameException:
        return False
    return True


def wait_in(driver, frames, condition, what):
    """Waits until condition(driver) holds inside the frame path (re-entered on every try,
    since a frame that loads a new page replaces its document)."""
    def check(d):
        if not enter(d, *frames):
            return False
        try:
            return condition(d)
        except (NoSuchElementException, StaleElementReferenceException):
            return False
    try:
        return WebDriverWait(driver, WAIT_SECONDS).until(check)
    except Exception:
        shot(driver, "failed")
        raise AssertionError("timed out waiting for " + what)


def listed_rows(d):
    return d.find_elements(By.CSS_SELECTOR, "#RegisteredRows tr[id^='row']")


def day_sum(d):
    return d.find_element(By.ID, "DaySum").text.strip()


def rows_show(times):
    def check(d):
        rows = listed_rows(d)
        shown = [r.find_element(By.CSS_SELECTOR, "td.time").text.strip() for r in rows]
        return shown == times and day_sum(d) == (times[0] if times else "0:00")
    return check


def material_link(d):
    return d.find_element(By.CSS_SELECTOR, "#RegisteredRows tr[id^='row'] a.material")


def chosen(d, name):
    return Select(d.find_element(By.NAME, name)).first_selected_option.get_attribute("value")


def sign_in(driver, user, password):
    """Signs in through the landing page and waits for the menu."""
    driver.get(BASE + "time/")
    driver.find_element(By.LINK_TEXT, "Sign in").click()
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.find_elements(By.ID, "UserName"))
    driver.find_element(By.ID, "UserName").send_keys(user)
    driver.find_element(By.ID, "PassWord").send_keys(password)
    driver.find_element(By.CSS_SELECTOR, "input[type=submit]").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuTimeEntry"), "the menu after signing in")
    assert "start.htm" in driver.current_url, driver.current_url


ENTRY = ("Page4", "EntryForm")
LIST = ("Page4", "Registered")
MENU = ("Page3",)
ARTICLE_FORM = ("Page4", "ArticleTop")
ARTICLE_LIST = ("Page4", "ArticleBottom")


def main():
    # A time-out's TERM still closes the browser (the finally below).
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    profile = tempfile.mkdtemp(prefix="vor-e2e-profile-")
    driver = make_driver(profile)
    try:
        sign_in(driver, "member", "member123")

        # Open time entry from the menu.
        enter(driver, *MENU)
        driver.find_element(By.ID, "menuTimeEntry").click()
        wait_in(driver, ENTRY, lambda d: len(Select(d.find_element(By.ID, "ProjectID")).options) > 1, "the entry form")
        wait_in(driver, LIST, lambda d: day_sum(d) == "0:00", "an empty day")
        # The project list starts on its prompt and has no empty option.
        enter(driver, *ENTRY)
        values = [o.get_attribute("value") for o in Select(driver.find_element(By.ID, "ProjectID")).options]
        assert values[0] == "0" and "" not in values, values
        shot(driver, "1-entry")

        # Register 7 h 30 min. The project offers its parts; with several, none is chosen.
        enter(driver, *ENTRY)
        Select(driver.find_element(By.ID, "ProjectID")).select_by_value(PROJECT_ID)
        wait_in(driver, ENTRY, lambda d: len(Select(d.find_element(By.ID, "PartID")).options) > 2, "the project's parts")
        assert chosen(driver, "PartID") == "0"
        Select(driver.find_element(By.ID, "PartID")).select_by_visible_text(PART)
        Select(driver.find_element(By.ID, "PhaseID")).select_by_visible_text(ACTIVITY)
        Select(driver.find_element(By.NAME, "Hours")).select_by_value("7")
        Select(driver.find_element(By.NAME, "Minutes")).select_by_value("30")
        driver.find_element(By.ID, "Comments").send_keys("Checkout page")
        driver.find_element(By.ID, "SaveButton").click()
        wait_in(driver, LIST, rows_show(["7:30"]), "the new row of 7:30 with the day's sum")
        row = driver.find_element(By.CSS_SELECTOR, "#RegisteredRows tr[id^='row']")
        assert PROJECT in row.text and ACTIVITY in row.text and "Checkout page" in row.text, row.text
        assert row.get_attribute("data-part") == PART_ID, row.get_attribute("data-part")
        assert material_link(driver).text == "Material (0)", material_link(driver).text
        shot(driver, "2-registered")

        # From the row to the material of its place: register one article there.
        enter(driver, *LIST)
        material_link(driver).click()
        wait_in(driver, ARTICLE_FORM, lambda d: len(Select(d.find_element(By.ID, "Article")).options) > 1,
                "the material form of the row's place")
        place = driver.find_element(By.TAG_NAME, "body").text
        assert PROJECT in place and ACTIVITY in place, place
        assert driver.find_element(By.NAME, "PartID").get_attribute("value") == PART_ID
        wait_in(driver, ARTICLE_LIST, lambda d: d.find_element(By.ID, "ArticleRows"), "the empty material list")
        enter(driver, *ARTICLE_FORM)
        Select(driver.find_element(By.ID, "Article")).select_by_visible_text(ARTICLE)
        quantity = driver.find_element(By.ID, "Quantity")
        quantity.clear()
        quantity.send_keys("2")
        driver.find_element(By.ID, "SaveButton").click()
        wait_in(driver, ARTICLE_LIST,
                lambda d: [r.text for r in d.find_elements(By.CSS_SELECTOR, "#ArticleRows tr[id^='row']")],
                "the registered article")
        article_rows = driver.find_elements(By.CSS_SELECTOR, "#ArticleRows tr[id^='row']")
        assert len(article_rows) == 1 and ARTICLE in article_rows[0].text and "50.00" in article_rows[0].text, \
            [r.text for r in article_rows]
        shot(driver, "3-material")

        # Back to time entry from the menu: the row now counts its material.
        enter(driver, *MENU)
        driver.find_element(By.ID, "menuTimeEntry").click()
        wait_in(driver, LIST, lambda d: material_link(d).text == "Material (1)", "the row with its material counted")
        wait_in(driver, ENTRY, lambda d: len(Select(d.find_element(By.ID, "ProjectID")).options) > 1, "the entry form")

        # Change it to 8 h.
        enter(driver, *LIST)
        driver.find_element(By.CSS_SELECTOR, "#RegisteredRows tr[id^='row']").find_element(By.LINK_TEXT, "Edit").click()
        wait_in(driver, ENTRY, lambda d: d.find_element(By.NAME, "Action").get_attribute("value") == "Update",
                "the form in change mode")
        assert Select(driver.find_element(By.NAME, "Hours")).first_selected_option.get_attribute("value") == "7"
        assert driver.find_element(By.ID, "Comments").get_attribute("value") == "Checkout page"
        assert chosen(driver, "PartID") == PART_ID
        Select(driver.find_element(By.NAME, "Hours")).select_by_value("8")
        Select(driver.find_element(By.NAME, "Minutes")).select_by_value("0")
        driver.find_element(By.ID, "SaveButton").click()
        wait_in(driver, LIST, rows_show(["8:00"]), "the changed row of 8:00")
        wait_in(driver, ENTRY, lambda d: d.find_element(By.NAME, "Action").get_attribute("value") == "Insert",
                "the form back in register mode")
        shot(driver, "4-changed")

        # Delete it.
        enter(driver, *LIST)
        driver.find_element(By.LINK_TEXT, "Delete").click()
        WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.switch_to.alert).accept()
        wait_in(driver, LIST, rows_show([]), "an empty day after the deletion")
        shot(driver, "5-deleted")

        # A title that opens an HTML comment and a script element inside the page's script
        # arrays and list: the form still fills its lists, registers, lists and deletes.
        hostile = PROJECT + " <!--<script>"
        sql("UPDATE QZ_Project SET Project_Title = '" + hostile + "' WHERE ProjectID = " + PROJECT_ID)
        enter(driver, *MENU)
        driver.find_element(By.ID, "menuTimeEntry").click()
        # An option may read "<id> - <title>", by the user's project order.
        wait_in(driver, ENTRY, lambda d: any(o.text.endswith(hostile)
                                             for o in Select(d.find_element(By.ID, "ProjectID")).options),
                "the project list with the hostile title")
        Select(driver.find_element(By.ID, "ProjectID")).select_by_value(PROJECT_ID)
        wait_in(driver, ENTRY, lambda d: len(Select(d.find_element(By.ID, "PartID")).options) > 2, "the project's parts")
        Select(driver.find_element(By.ID, "PartID")).select_by_visible_text(PART)
        Select(driver.find_element(By.ID, "PhaseID")).select_by_visible_text(ACTIVITY)
        Select(driver.find_element(By.NAME, "Hours")).select_by_value("1")
        Select(driver.find_element(By.NAME, "Minutes")).select_by_value("0")
        driver.find_element(By.ID, "SaveButton").click()
        wait_in(driver, LIST, rows_show(["1:00"]), "the row on the project with the hostile title")
        row = driver.find_element(By.CSS_SELECTOR, "#RegisteredRows tr[id^='row']")
        assert hostile in row.text and PART in row.text, row.text
        driver.find_element(By.LINK_TEXT, "Delete").click()
        WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.switch_to.alert).accept()
        wait_in(driver, LIST, rows_show([]), "an empty day after deleting that row")
        shot(driver, "5b-hostile-title")
        sql("UPDATE QZ_Project SET Project_Title = '" + PROJECT + "' WHERE ProjectID = " + PROJECT_ID)
        several_rows_from_one_form(driver)
        clicks_after_the_answer_and_a_resent_stored_post(driver)

        # Sign out from the menu; the start page then asks for a new sign-in. The session's
        # one-time tokens (its registrations used some) end with it.
        session = driver.get_cookie("SessionID")["value"]
        tokens = "SELECT count(*) FROM QZ_FormTokens WHERE SessionID = '%s'" % session
        assert sql_value(tokens) != "0"
        enter(driver, *MENU)
        driver.find_element(By.ID, "menuSignOut").click()
        wait_in(driver, (), lambda d: "signed out" in d.find_element(By.TAG_NAME, "body").text, "the signed-out page")
        assert sql_value(tokens) == "0", "the signed-out session kept its tokens"
        shot(driver, "6-signed-out")
        # Back shows no page of the signed-out user: the restored pages ask the server again,
        # which sends to the sign-in page.
        driver.back()
        wait_in(driver, (), lambda d: d.find_elements(By.ID, "UserName") or
                (enter(d, "Page3") and d.find_elements(By.ID, "UserName")), "the sign-in form after Back")
        enter(driver, *MENU)
        assert not driver.find_elements(By.ID, "menuTimeEntry"), "Back showed the signed-out user's menu"
        driver.switch_to.default_content()
        # A search for a word with "ö" reaches the project finder (Windows-1252 in the query).
        sign_in(driver, "member", "member123")
        driver.get(BASE + "time/cgi/Time_ProjectFinder.exe?Action=search&SearchVar=f%F6r&FrameSet=SA")
        assert "Bad Request" not in driver.find_element(By.TAG_NAME, "body").text
        driver.delete_all_cookies()
        # The framed pages are sent to sign in; the sign-in page takes the whole window.
        driver.get(BASE + "time/start.htm")
        wait_in(driver, (), lambda d: d.find_elements(By.ID, "UserName"), "the sign-in form in the whole window")
        assert not driver.find_elements(By.TAG_NAME, "frameset"), driver.current_url
        print("e2e: signed in, registered 7:30 on a part, registered its material, changed to 8:00, deleted,"
              " registered and deleted on a project titled with <!--<script>, signed out")
        new_project_member_registers(driver)
        price_with_decimal_comma(driver)
        month_reports(driver)
        new_activity_registered(driver)
        project_finder(driver)
        monthly_reports(driver)
        company_settings(driver)
        registers(driver)
        users_kept_and_imported(driver)
        leader_invoices_his_time(driver)
        admin_lists_time_per_user(driver)
        list_reply_is_text(driver)
        journal_listed_and_exported(driver)
        project_time_report(driver)
        payroll_files(driver)
        working_calendar_kept(driver)
        monthly_report_saved_twice(driver)
        searches_fold_case_and_say_what_they_found(driver)
        activity_opened_from_its_register(driver)
        user_groups_listed_after_a_save(driver)
        own_record_and_calendar_of_a_member(driver)
        other_roles_pages_give_the_access_text(driver)
        admin_invoices_the_base(driver)
        admin_cancels_and_registers_a_payment(driver)
        database_check(driver)
        return 0
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def day_rows(d):
    """The listed rows as (time, comment) pairs."""
    return [(r.find_element(By.CSS_SELECTOR, "td.time").text.strip(), r.get_attribute("data-comment"))
            for r in listed_rows(d)]


def register_time(driver, hours, comment, click=lambda button: button.click()):
    """Fills hours and comment in the open entry form (project, part and activity stay as
    chosen) and registers, by the click given."""
    enter(driver, *ENTRY)
    Select(driver.find_element(By.NAME, "Hours")).select_by_value(hours)
    Select(driver.find_element(By.NAME, "Minutes")).select_by_value("0")
    comments = driver.find_element(By.ID, "Comments")
    comments.send_keys(comment)
    click(driver.find_element(By.ID, "SaveButton"))


def form_cleared(d):
    return d.find_element(By.ID, "Comments").get_attribute("value") == "" and \
        d.find_element(By.ID, "SaveButton").is_enabled()


def open_entry_on_demo_part(driver, activity):
    """Opens time entry from the menu shown (on an empty day) and chooses the demo project,
    its part and the activity."""
    driver.find_element(By.ID, "menuTimeEntry").click()
    wait_in(driver, ENTRY, lambda d: len(Select(d.find_element(By.ID, "ProjectID")).options) > 1, "the entry form")
    wait_in(driver, LIST, lambda d: day_sum(d) == "0:00", "an empty day")
    enter(driver, *ENTRY)
    Select(driver.find_element(By.ID, "ProjectID")).select_by_value(PROJECT_ID)
    wait_in(driver, ENTRY, lambda d: len(Select(d.find_element(By.ID, "PartID")).options) > 2, "the project's parts")
    Select(driver.find_element(By.ID, "PartID")).select_by_visible_text(PART)
    Select(driver.find_element(By.ID, "PhaseID")).select_by_visible_text(activity)


def several_rows_from_one_form(driver):
    """Registers as a person does through a day: one opened entry form, several rows over two
    days (the form is never reloaded), a double click on Register, then several articles
    from one opened material form."""
    enter(driver, *MENU)
    open_entry_on_demo_part(driver, ACTIVITY)
    first_day = driver.find_element(By.ID, "RegDate").get_attribute("value")

    register_time(driver, "6", "Week row 0")
    wait_in(driver, LIST, lambda d: day_rows(d) == [("6:00", "Week row 0")], "the first row")
    wait_in(driver, ENTRY, form_cleared, "the form cleared after the saved row")

    # The next day, from the same form.
    enter(driver, *ENTRY)
    driver.find_element(By.CSS_SELECTOR, "button[onclick='moveDay(1)']").click()
    next_day = driver.find_element(By.ID, "RegDate").get_attribute("value")
    wait_in(driver, LIST, lambda d: d.find_element(By.ID, "ShownDate").text.strip() == next_day and not listed_rows(d),
            "the next day's empty list")
    register_time(driver, "5", "Week row 1")
    wait_in(driver, LIST, lambda d: day_rows(d) == [("5:00", "Week row 1")], "the second row, from the same form")
    wait_in(driver, ENTRY, form_cleared, "the form cleared after the second row")

    # A double click registers the typed row once, never a cleared one.
    register_time(driver, "3", "Week row 2", lambda button: ActionChains(driver).double_click(button).perform())
    wait_in(driver, LIST, lambda d: day_rows(d) == [("5:00", "Week row 1"), ("3:00", "Week row 2")],
            "the double-clicked row, once")
    wait_in(driver, ENTRY, form_cleared, "the form cleared after the double click")
    stored = sql_value("SELECT string_agg(RegTime || ':' || Comments, ',' ORDER BY RegDate, DayPos)"
                       " FROM TIME_TimeTable WHERE UserName = 'member' AND RegDate IN ('" + first_day + "', '" +
                       next_day + "')")
    assert stored == "360:Week row 0,300:Week row 1,180:Week row 2", stored
    shot(driver, "5c-several-rows")

    # Material: two articles from one opened form.
    before = sql_value("SELECT COALESCE(MAX(MKey), 0) FROM TIME_Extra")
    enter(driver, *LIST)
    material_link(driver).click()
    wait_in(driver, ARTICLE_FORM, lambda d: len(Select(d.find_element(By.ID, "Article")).options) > 1,
            "the material form of the row's place")
    wait_in(driver, ARTICLE_LIST, lambda d: d.find_element(By.ID, "ArticleRows"), "the material list")
    listed = len(driver.find_elements(By.CSS_SELECTOR, "#ArticleRows tr[id^='row']"))
    for count, quantity in ((listed + 1, "2,5"), (listed + 2, "1")):
        enter(driver, *ARTICLE_FORM)
        Select(driver.find_element(By.ID, "Article")).select_by_visible_text(ARTICLE)
        field = driver.find_element(By.ID, "Quantity")
        field.clear()
        field.send_keys(quantity)
        driver.find_element(By.ID, "SaveButton").click()
        wait_in(driver, ARTICLE_LIST,
                lambda d, n=count: len(d.find_elements(By.CSS_SELECTOR, "#ArticleRows tr[id^='row']")) == n,
                "article %d from the same form" % count)
        wait_in(driver, ARTICLE_FORM, lambda d: chosen(d, "Article") == "0" and
                d.find_element(By.ID, "SaveButton").is_enabled(), "the material form cleared")
    stored = sql_value("SELECT string_agg(Quantity::text, ',' ORDER BY MKey) FROM TIME_Extra WHERE MKey > " + before)
    assert stored == "2.5,1", stored
    sql("DELETE FROM TIME_Extra WHERE MKey > " + before)
    sql("DELETE FROM TIME_TimeTable WHERE UserName = 'member' AND Comments LIKE 'Week row %'")
    print("e2e: one opened entry form registered three rows over two days (one by a double click),"
          " one opened material form two articles")


def clicks_after_the_answer_and_a_resent_stored_post(driver):
    """After a saved answer the form is cleared and its Register stays off for a double
    click's moment: the second click of a double click (150 ms or 400 ms after the first)
    posts nothing. A post sent again whose first one was stored (its answer lost, the form
    still holding what was typed and the token it was sent with) is answered as saved: the
    form is cleared and the row stands once."""
    enter(driver, *MENU)
    open_entry_on_demo_part(driver, ACTIVITY)
    day = driver.find_element(By.ID, "RegDate").get_attribute("value")
    rows = ("SELECT string_agg(RegTime || ':' || Comments, ',' ORDER BY DayPos) FROM TIME_TimeTable"
            " WHERE UserName = 'member' AND RegDate = '" + day + "'")
    expected = []
    for gap, comment in ((0.15, "Gap row 150"), (0.4, "Gap row 400")):
        def double(button, gap=gap):
            button.click()
            time.sleep(gap)
            button.click()
        register_time(driver, "2", comment, double)
        expected.append(("2:00", comment))
        wait_in(driver, LIST, lambda d, e=list(expected): day_rows(d) == e, "the row of a %d ms double click" % (gap * 1000))
        wait_in(driver, ENTRY, form_cleared, "the form cleared after the %d ms double click" % (gap * 1000))
    time.sleep(1)
    assert sql_value(rows) == "120:Gap row 150,120:Gap row 400", sql_value(rows)

    # The answer of a stored post lost: the form as it was when it was sent.
    enter(driver, *ENTRY)
    sent = driver.execute_script("return document.getElementsByName('FormToken')[0].value")
    register_time(driver, "1", "Resent row")
    expected.append(("1:00", "Resent row"))
    wait_in(driver, LIST, lambda d: day_rows(d) == expected, "the row sent first")
    wait_in(driver, ENTRY, form_cleared, "the form cleared after the first post")
    driver.execute_script("document.getElementsByName('FormToken')[0].value = arguments[0]", sent)
    register_time(driver, "1", "Resent row")
    wait_in(driver, ENTRY, form_cleared, "the form cleared after the resent post")
    wait_in(driver, LIST, lambda d: day_rows(d) == expected, "the day's list with the row, once")
    assert sql_value(rows) == "120:Gap row 150,120:Gap row 400,60:Resent row", sql_value(rows)
    sql("DELETE FROM TIME_TimeTable WHERE UserName = 'member' AND RegDate = '" + day + "'")
    print("e2e: double clicks 150 ms and 400 ms apart after the answer registered one row each;"
          " a resent stored post was answered as saved and stored once")


NEW_PROJECT = "Shop extension"


def new_project_member_registers(driver):
    """A leader creates a project of the demo type with the member chosen; the member then
    finds it in time entry and registers 2 h on it."""
    driver.delete_all_cookies()
    sign_in(driver, "leader", "leader123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuAdministration").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuNewProject"), "the administration menu")
    driver.find_element(By.ID, "menuNewProject").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "Project_Title"), "the new-project page")
    today = datetime.date.today()
    driver.find_element(By.ID, "Project_Title").send_keys(NEW_PROJECT)
    period = (("StartDate", today - datetime.timedelta(days=30)), ("ReadyDate", today + datetime.timedelta(days=365)))
    for field, day in period:
        box = driver.find_element(By.ID, field)
        box.clear()
        box.send_keys(day.isoformat())
    driver.find_element(By.CSS_SELECTOR, "input[name=ProjectType][value='1']").click()
    Select(driver.find_element(By.ID, "PMember")).select_by_value("member")
    driver.find_element(By.CSS_SELECTOR, "input[type=submit]").click()
    wait_in(driver, ("Page4",), lambda d: "Project card" in d.find_element(By.TAG_NAME, "h1").text,
            "the card of the new project")
    shot(driver, "7-new-project")

    driver.delete_all_cookies()
    sign_in(driver, "member", "member123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuTimeEntry").click()
    def offered(d):
        return [o for o in Select(d.find_element(By.ID, "ProjectID")).options if NEW_PROJECT in o.text]
    wait_in(driver, ENTRY, offered, "the new project offered to its member")
    wait_in(driver, LIST, lambda d: day_sum(d) == "0:00", "an empty day")
    enter(driver, *ENTRY)
    Select(driver.find_element(By.ID, "ProjectID")).select_by_value(offered(driver)[0].get_attribute("value"))
    wait_in(driver, ENTRY, lambda d: len(Select(d.find_element(By.ID, "PartID")).options) > 2, "the new project's parts")
    Select(driver.find_element(By.ID, "PartID")).select_by_visible_text(PART)
    Select(driver.find_element(By.ID, "PhaseID")).select_by_visible_text(ACTIVITY)
    Select(driver.find_element(By.NAME, "Hours")).select_by_value("2")
    Select(driver.find_element(By.NAME, "Minutes")).select_by_value("0")
    driver.find_element(By.ID, "SaveButton").click()
    wait_in(driver, LIST, rows_show(["2:00"]), "the member's row on the new project")
    row = driver.find_element(By.CSS_SELECTOR, "#RegisteredRows tr[id^='row']")
    assert NEW_PROJECT in row.text, row.text
    shot(driver, "8-member-registered")
    print("e2e: a leader created a project with a member, who registered 2:00 on it")


def price_with_decimal_comma(driver):
    """A leader opens his project's card, chooses the project's rate and types 850,50."""
    driver.delete_all_cookies()
    sign_in(driver, "leader", "leader123")
    driver.get(BASE + "time/cgi/QZ_ProjectCard.exe?ProjectID=" + PROJECT_ID + "&FrameSet=SA")
    wait_in(driver, (), lambda d: d.find_element(By.ID, "PricePageType"), "the project card's price choice")
    Select(driver.find_element(By.ID, "PricePageType")).select_by_value("1")
    driver.find_element(By.ID, "PricePageType").find_element(By.XPATH, "./ancestor::form").submit()
    wait_in(driver, (), lambda d: d.find_element(By.ID, "PricePerHour"), "the price page of the project's rate")
    box = driver.find_element(By.ID, "PricePerHour")
    box.clear()
    box.send_keys("850,50")
    box.find_element(By.XPATH, "./ancestor::form").find_element(By.CSS_SELECTOR, "input[type=submit]").click()
    wait_in(driver, (), lambda d: d.find_element(By.ID, "PricePerHour").get_attribute("value") == "850.50",
            "the rate saved as 850.50")
    message = driver.find_element(By.CSS_SELECTOR, "p.error").text.strip()
    assert message in ("", "Saved."), message
    shot(driver, "9-price")
    print("e2e: a leader typed 850,50 as the project's rate and saw 850.50 saved")


REPORT = ("Page4", "ReportMain")


def open_report(driver, menu_id):
    """Clicks the report menu's entry, opening the report menu first unless it shows already."""
    enter(driver, *MENU)
    if not driver.find_elements(By.ID, menu_id):
        if not driver.find_elements(By.ID, "menuReports"):
            driver.find_element(By.ID, "menuBack").click()
            wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuReports"), "the main menu")
        driver.find_element(By.ID, "menuReports").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, menu_id), "the report menu")
    driver.find_element(By.ID, menu_id).click()


def month_reports(driver):
    """The member sees this month's 2 h on the new project by day and by project; the leader
    picks the member in the user list and sees the same month."""
    driver.delete_all_cookies()
    sign_in(driver, "member", "member123")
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

    driver.delete_all_cookies()
    sign_in(driver, "leader", "leader123")
    open_report(driver, "menuMonthByDay")
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.NAME, "UserName"), "the user list")
    Select(driver.find_element(By.NAME, "UserName")).select_by_value("member")
    wait_in(driver, REPORT, lambda d: "Maria Martinsson" in d.find_element(By.TAG_NAME, "h2").text
            and NEW_PROJECT in d.find_element(By.ID, "DayList").text, "the member's month for the leader")
    shot(driver, "12-leader-picks-member")
    print("e2e: the member read his month by day and by project, the leader picked the member's month")


NEW_ACTIVITY = "Code review"
ACTIVITIES = ("Page4", "ActivityMain")


def new_activity_registered(driver):
    """An administrator creates an activity, names and describes it in SE and UK, finds it
    in the activity list and registers 1 h on it."""
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuAdministration").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuMore"), "the administration menu")
    driver.find_element(By.ID, "menuMore").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuActivities"), "the second administration menu")
    driver.find_element(By.ID, "menuActivities").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.CSS_SELECTOR, "#NewForm input[type=submit]"),
            "the activities page")
    driver.find_element(By.CSS_SELECTOR, "#NewForm input[type=submit]").click()
    wait_in(driver, ACTIVITIES, lambda d: d.find_element(By.ID, "ActivityName"), "the new-activity page")
    driver.find_element(By.ID, "ActivityName").send_keys(NEW_ACTIVITY)
    driver.find_element(By.ID, "ActivityDesc").send_keys("Reading another's code")
    box = driver.find_element(By.ID, "PricePerHour")
    box.clear()
    box.send_keys("900")
    driver.find_element(By.ID, "SaveNew").click()
    wait_in(driver, ACTIVITIES, lambda d: d.find_element(By.TAG_NAME, "h2").text == NEW_ACTIVITY, "the new activity")
    driver.find_element(By.ID, "UpdateLang").click()
    wait_in(driver, ACTIVITIES, lambda d: d.find_element(By.ID, "ActivityName#SE"), "the language page")
    for field, value in (("ActivityName#SE", "Kodgranskning"), ("ActivityDesc#SE", "Granska annans kod"),
                         ("ActivityDesc#UK", "Review of another's code")):
        box = driver.find_element(By.ID, field)
        box.clear()
        box.send_keys(value)
    driver.find_element(By.ID, "SaveLang").click()
    wait_in(driver, ACTIVITIES, lambda d: d.find_element(By.ID, "ActivityDesc#UK").get_attribute("value")
            == "Review of another's code", "the saved texts")
    assert driver.find_element(By.ID, "ActivityName#SE").get_attribute("value") == "Kodgranskning"
    shot(driver, "13-activity-languages")

    open_report(driver, "menuActivityList")
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "SearchVar"), "the activity search")
    driver.find_element(By.ID, "SearchVar").send_keys("another")
    driver.find_element(By.ID, "SearchButton").click()
    wait_in(driver, ("Page4", "ActivityList"), lambda d: "Review of another's code"
            in d.find_element(By.ID, "ActivityTable").text, "the new activity found")
    assert "Development" not in driver.find_element(By.ID, "ActivityTable").text
    shot(driver, "14-activity-list")

    enter(driver, *MENU)
    driver.find_element(By.ID, "menuBack").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuTimeEntry"), "the main menu")
    open_entry_on_demo_part(driver, NEW_ACTIVITY)
    Select(driver.find_element(By.NAME, "Hours")).select_by_value("1")
    Select(driver.find_element(By.NAME, "Minutes")).select_by_value("0")
    driver.find_element(By.ID, "SaveButton").click()
    wait_in(driver, LIST, rows_show(["1:00"]), "the row on the new activity")
    row = driver.find_element(By.CSS_SELECTOR, "#RegisteredRows tr[id^='row']")
    assert NEW_ACTIVITY in row.text, row.text
    shot(driver, "15-activity-registered")
    print("e2e: an administrator created an activity in SE and UK, found it in the list and registered 1:00 on it")


FINDER = ("Page4",)


def finder_search(driver, word):
    """Opens the finder from the menu and lists the projects whose title holds the word."""
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuProjects").click()
    wait_in(driver, FINDER, lambda d: d.find_element(By.ID, "SearchVar"), "the finder's search page")
    driver.find_element(By.ID, "SearchVar").send_keys(word)
    driver.find_element(By.ID, "SearchButton").click()
    wait_in(driver, FINDER, lambda d: d.find_element(By.ID, "ProjectList"), "the finder's list")
    return [a.text for a in driver.find_elements(By.CSS_SELECTOR, "#ProjectList a.project")]


def finder_create(driver, title, planned):
    """From the finder's list, creates a project with a planned time; returns its page's heading."""
    driver.find_element(By.CSS_SELECTOR, "#NewProjectForm input[type=submit]").click()
    wait_in(driver, FINDER, lambda d: d.find_element(By.ID, "ProjectForm"), "the finder's new-project page")
    driver.find_element(By.ID, "Project_Title").send_keys(title)
    box = driver.find_element(By.ID, "PlannedTime")
    box.clear()
    box.send_keys(planned)
    driver.find_element(By.ID, "SaveButton").click()
    wait_in(driver, FINDER, lambda d: d.find_element(By.ID, "DeleteButton").is_displayed(), "the new project's page")
    error = driver.find_element(By.CSS_SELECTOR, "p.error").text.strip()
    assert error in ("", "Saved."), error
    return driver.find_element(By.TAG_NAME, "h1").text


def finder_delete(driver):
    driver.find_element(By.ID, "DeleteButton").click()
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.switch_to.alert).accept()
    wait_in(driver, FINDER, lambda d: "New project" in d.find_element(By.TAG_NAME, "h1").text,
            "an empty new project after the deletion")
    error = driver.find_element(By.CSS_SELECTOR, "p.error").text.strip()
    assert error == "Deleted.", error


def project_finder(driver):
    driver.delete_all_cookies()
    sign_in(driver, "leader", "leader123")
    assert PROJECT in finder_search(driver, "shop"), "the demo project is not found by a title word"
    driver.find_element(By.LINK_TEXT, PROJECT).click()
    wait_in(driver, FINDER, lambda d: d.find_element(By.ID, "ProjectForm"), "the leader's own project to edit")
    shot(driver, "10-finder-project")

    finder_search(driver, "")
    heading = finder_create(driver, "Finder road", "7:30")
    assert driver.find_element(By.ID, "PlannedTime").get_attribute("value") == "7:30"
    # Its contacts open in a window of their own.
    main_window = driver.current_window_handle
    driver.find_element(By.CSS_SELECTOR, "input[onClick='editContactPerson()']").click()
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: len(d.window_handles) > 1)
    driver.switch_to.window([h for h in driver.window_handles if h != main_window][0])
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.find_elements(By.NAME, "CustomerContact"))
    driver.close()
    driver.switch_to.window(main_window)
    assert "Finder road" in finder_search(driver, "finder"), "the new project is not listed"
    shot(driver, "11-finder-created")

    # It has no registrations: its leader deletes it.
    enter(driver, *FINDER)
    driver.find_element(By.LINK_TEXT, "Finder road").click()
    wait_in(driver, FINDER, lambda d: d.find_element(By.ID, "DeleteButton").is_displayed(), "the new project to delete")
    finder_delete(driver)
    assert finder_search(driver, "finder") == [], "the deleted project is still listed"
    print("e2e: a leader found a project by a title word, created " + heading + " with 7:30 planned,"
          " opened its contacts and deleted it")


MONTH_TOP = ("Page4", "MonthTop")
MONTH_MAIN = ("Page4", "MonthMain")


def open_monthly_report(driver):
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuReports").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuMonthSheet"), "the reports menu")
    driver.find_element(By.ID, "menuMonthSheet").click()
    wait_in(driver, MONTH_TOP, lambda d: d.find_element(By.ID, "reportList"), "the monthly report's choice")


def month_rows(d):
    """Each shown block's selection and month sum."""
    return [(r.find_element(By.TAG_NAME, "b").text.strip(), r.find_element(By.CSS_SELECTOR, "b.monthTime").text.strip())
            for r in d.find_elements(By.CSS_SELECTOR, "div.monthRow")]


def leader_opens_new_report(driver, title):
    """Signs the leader in and opens a new monthly report in the editor, titled."""
    driver.delete_all_cookies()
    sign_in(driver, "leader", "leader123")
    open_monthly_report(driver)
    driver.find_element(By.ID, "newReport").click()
    wait_in(driver, MONTH_MAIN, lambda d: d.find_element(By.ID, "reportTitle"), "the report editor")
    field = driver.find_element(By.ID, "reportTitle")
    field.clear()
    field.send_keys(title)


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
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.switch_to.alert).dismiss()
    assert sql_value("SELECT count(*) FROM QZ_MonthSheet WHERE ReportTitle = 'Leader''s month'") == "1"
    enter(driver, *MONTH_TOP)
    driver.find_element(By.ID, "deleteReportButton").click()
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.switch_to.alert).accept()
    wait_in(driver, MONTH_TOP, lambda d: d.find_element(By.ID, "reportList") and not leaders_report(d),
            "the list without the deleted report")
    assert sql_value("SELECT count(*) FROM QZ_MonthSheet WHERE ReportTitle = 'Leader''s month'") == "0"
    shot(driver, "10b-monthly-report-deleted")

    driver.delete_all_cookies()
    sign_in(driver, "member", "member123")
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
    title = driver.find_element(By.ID, "reportTitle")
    title.clear()
    title.send_keys("Saved twice, changed")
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
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.switch_to.alert).accept()
    wait_in(driver, MONTH_TOP, lambda d: d.find_element(By.ID, "monthMessage").text == "Deleted.", "Deleted. above the list")
    wait_in(driver, MONTH_MAIN, lambda d: not d.find_elements(By.ID, "reportTitle"), "the editor's frame emptied")
    print("e2e: a leader saved a monthly report, changed it in the editor and saved again; deleted, it left the editor")


SWEDISH_CUSTOMER = "Öresunds Bygg & Måleri AB"


def register_search(driver, menu_id, word):
    """Searches the register for the word; the rows' links and the page's own list text."""
    open_register(driver, menu_id)
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "SearchVar"), "the register's search")
    box = driver.find_element(By.ID, "SearchVar")
    box.send_keys(word)
    driver.find_element(By.ID, "SearchButton").click()
    WebDriverWait(driver, WAIT_SECONDS).until(expected_conditions.staleness_of(box))
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "SearchVar").get_attribute("value") == word
            and d.find_element(By.ID, "SearchRows"), "the search for " + word)
    return [a.text for a in driver.find_elements(By.CSS_SELECTOR, "#SearchRows td a")]


def searches_fold_case_and_say_what_they_found(driver):
    """An administrator keeps a customer named with å and Ö; "öresund" finds it, "MÅLERI"
    too, and a word that nothing holds says so and stays in the search box."""
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
    open_register(driver, "menuCustomers")
    wait_in(driver, PAGE, lambda d: d.find_element(By.CSS_SELECTOR, "input[type=submit][value^='New']"), "the register")
    driver.find_element(By.CSS_SELECTOR, "input[type=submit][value^='New']").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "Company"), "the form of a new customer")
    driver.find_element(By.ID, "Company").send_keys(SWEDISH_CUSTOMER)
    driver.find_element(By.ID, "SaveButton").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.NAME, "CustomerID").get_attribute("value") != "0", "the saved customer")
    for word in ("öresund", "MÅLERI"):
        assert SWEDISH_CUSTOMER in register_search(driver, "menuCustomers", word), word
    assert register_search(driver, "menuCustomers", "Ödsmål") == []
    assert "Nothing was found." in driver.find_element(By.ID, "SearchRows").text
    shot(driver, "19-search-folds-case")
    print("e2e: \"öresund\" and \"MÅLERI\" found " + SWEDISH_CUSTOMER + "; a search that found nothing said so")


def activity_opened_from_its_register(driver):
    """A click on an activity of the register opens that activity, ready to change."""
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
    open_register(driver, "menuActivities")
    wait_in(driver, ACTIVITIES, lambda d: d.find_element(By.PARTIAL_LINK_TEXT, ACTIVITY), "the activities listed")
    driver.find_element(By.PARTIAL_LINK_TEXT, ACTIVITY).click()
    wait_in(driver, ACTIVITIES, lambda d: d.find_element(By.TAG_NAME, "h2").text == ACTIVITY, "the activity's own page")
    assert driver.find_elements(By.ID, "SavePrice") and not driver.find_elements(By.ID, "SaveNew")
    print("e2e: an activity opened from its register")


def user_groups_listed_after_a_save(driver):
    """A new user group shows in the list beside the form as soon as it is saved."""
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuAdministration").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuGroups"), "the administration menu")
    driver.find_element(By.ID, "menuGroups").click()
    wait_in(driver, ("Page4", "GroupList"), lambda d: d.find_element(By.ID, "groupList"), "the groups' list")
    enter(driver, "Page4")
    driver.find_element(By.ID, "newGroupButton").click()
    wait_in(driver, ("Page4", "GroupEdit"), lambda d: d.find_element(By.NAME, "UserGroup#UK"), "the new group's form")
    driver.find_element(By.NAME, "UserGroup#UK").send_keys("Walk group")
    driver.find_element(By.ID, "saveGroupButton").click()
    wait_in(driver, ("Page4", "GroupEdit"), lambda d: d.find_element(By.ID, "ErrorMsg").text == "Saved.", "the saved group")
    wait_in(driver, ("Page4", "GroupList"), lambda d: "Walk group" in d.find_element(By.ID, "groupList").text,
            "the new group in the list")
    print("e2e: a new user group was listed as soon as it was saved")


def own_record_and_calendar_of_a_member(driver):
    """A member's own record shows his group, result unit and rates as text; the
    administration menu leads him to his own working calendar."""
    driver.delete_all_cookies()
    sign_in(driver, "member", "member123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuAdministration").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuOwnRecord"), "the member's administration menu")
    driver.find_element(By.ID, "menuOwnRecord").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "shownCostperhour"), "his own record")
    assert driver.find_element(By.ID, "shownGroup").text == "Staff", driver.find_element(By.ID, "shownGroup").text
    for field in ("Costperhour", "UserGroup", "Resultunit", "EmployeNumber", "User_Role"):
        assert not driver.find_elements(By.NAME, field), field + " is offered as a field"
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuOwnCalendar").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "showCalendarButton"), "his working calendar")
    driver.find_element(By.ID, "showCalendarButton").click()
    wait_in(driver, ("Page4", "StaffDaysMain"), lambda d: d.find_elements(By.CSS_SELECTOR, "input[name^='Day_']"),
            "his calendar's days")
    shot(driver, "20-member-calendar")
    print("e2e: a member saw his working settings as text and opened his own working calendar from the menu")


ACCESS_TEXT = "You may not do this"


def other_roles_pages_give_the_access_text(driver):
    """A member who types the address of an administrator's page gets the access text; a
    leader opening the invoice lists too."""
    driver.delete_all_cookies()
    sign_in(driver, "member", "member123")
    for address in ("QZ_FirmSetup.exe", "QZ_Invoice.exe", "QZ_DbHealth.exe", "QZ_StaffImport.exe"):
        driver.get(BASE + "time/cgi/" + address)
        body = driver.find_element(By.TAG_NAME, "body").text
        assert ACCESS_TEXT in body and "not valid" not in body, address + ": " + body
    driver.delete_all_cookies()
    sign_in(driver, "leader", "leader123")
    driver.get(BASE + "time/cgi/QZ_Invoice.exe?Template=Invoice_List.htm&FrameSet=SA")
    assert ACCESS_TEXT in driver.find_element(By.TAG_NAME, "body").text
    print("e2e: pages of another role opened by their address gave the access text")


SETTINGS = ("Page4", "FirmSetupMain")
SETTINGS_LIST = ("Page4", "FirmSetupMain", "FirmSetupList")


def save_settings_page(driver, frames, what):
    """Saves the form of the settings page in `frames` and waits for it to come back clean."""
    enter(driver, *frames)
    old = driver.find_element(By.ID, "SaveButton")
    old.click()
    def saved(d):
        try:
            old.is_enabled()
            return False  # still the page before the save
        except StaleElementReferenceException:
            pass
        d.find_element(By.ID, "SaveButton")
        return d.find_element(By.ID, "ErrorMsg").text.strip() in ("", "Saved.")
    wait_in(driver, frames, saved, what)


def open_settings_tab(driver, tab, frames, element, what):
    enter(driver, "Page4")
    driver.find_element(By.ID, tab).click()
    wait_in(driver, frames, lambda d: d.find_element(By.ID, element), what)


def company_settings(driver):
    """An administrator opens Company settings from the administration menu and saves each
    page; the member then finds the new time type and the minute step in time entry."""
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuAdministration").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuMore"), "the administration menu")
    driver.find_element(By.ID, "menuMore").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuCompany"), "the second administration menu")
    driver.find_element(By.ID, "menuCompany").click()
    wait_in(driver, SETTINGS, lambda d: d.find_element(By.ID, "CompanyName"), "the company page")
    box = driver.find_element(By.ID, "CompanyName")
    box.clear()
    box.send_keys("O'Neil & Co AB")
    save_settings_page(driver, SETTINGS, "the company saved")
    assert driver.find_element(By.ID, "CompanyName").get_attribute("value") == "O'Neil & Co AB"

    open_settings_tab(driver, "tabInvoices", SETTINGS, "InvoiceSuffix", "the numbering page")
    box = driver.find_element(By.ID, "InvoiceSuffix")
    box.clear()
    box.send_keys("1001")
    save_settings_page(driver, SETTINGS, "the numbering saved")
    assert driver.find_element(By.ID, "InvoiceSuffix").get_attribute("value") == "1001"

    open_settings_tab(driver, "tabAccounts", SETTINGS, "AccountForm", "the account page")
    save_settings_page(driver, SETTINGS, "the accounts saved")
    open_settings_tab(driver, "tabLanguages", SETTINGS, "LanguageForm", "the language page")
    save_settings_page(driver, SETTINGS, "the languages saved")
    open_settings_tab(driver, "tabMinutes", SETTINGS, "MinuteForm", "the minute step page")
    driver.find_element(By.CSS_SELECTOR, "input[name=MinuteInterval][value='30']").click()
    save_settings_page(driver, SETTINGS, "the minute step saved")

    open_settings_tab(driver, "tabResultUnits", SETTINGS_LIST, "ErrorMsg", "the result unit list")
    enter(driver, *SETTINGS)
    driver.find_element(By.ID, "NewButton").click()
    wait_in(driver, SETTINGS_LIST, lambda d: d.find_element(By.ID, "ResultUnit"), "a new result unit")
    driver.find_element(By.ID, "ResultUnit").send_keys("200")
    driver.find_element(By.NAME, "ResultUnit#UK").send_keys("Branch")
    save_settings_page(driver, SETTINGS_LIST, "the result unit saved")
    assert driver.find_element(By.ID, "ResultUnit").get_attribute("value") == "200"

    open_settings_tab(driver, "tabTimeTypes", SETTINGS_LIST, "OrderForm", "the time type list")
    enter(driver, *SETTINGS)
    driver.find_element(By.ID, "NewButton").click()
    wait_in(driver, SETTINGS_LIST, lambda d: d.find_element(By.NAME, "TimeName#UK"), "a new time type")
    box = driver.find_element(By.NAME, "TimeName#UK")
    box.clear()
    box.send_keys("Travel")
    save_settings_page(driver, SETTINGS_LIST, "the time type saved")
    shot(driver, "10-company-settings")

    driver.delete_all_cookies()
    sign_in(driver, "member", "member123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuTimeEntry").click()
    wait_in(driver, ENTRY, lambda d: "Travel" in [o.text for o in Select(d.find_element(By.ID, "TimeType")).options],
            "the new time type in time entry")
    minutes = [o.get_attribute("value") for o in Select(driver.find_element(By.NAME, "Minutes")).options]
    assert minutes == ["0", "30"], minutes
    sql("UPDATE QZ_Settings SET SettingValue = '15' WHERE SettingName = 'MinuteInterval'")
    print("e2e: an administrator kept the company settings; time entry offers the new type and the 30-minute step")


PAGE = ("Page4",)
REGISTERS = (("menuCustomers", "Walk customer AB", "CustomerID"), ("menuSuppliers", "Walk supplier AB", "DelivID"))


def download(driver, address):
    """The file at the address, fetched with the browser's session."""
    cookie = "; ".join(c["name"] + "=" + c["value"] for c in driver.get_cookies())
    request = urllib.request.Request(address, headers={"Cookie": cookie})
    context = ssl.create_default_context(cafile=CA) if CA else None
    return urllib.request.urlopen(request, timeout=WAIT_SECONDS, context=context).read()


def open_register(driver, menu_id):
    """Clicks the register's menu entry, on the administration menu's second page."""
    enter(driver, *MENU)
    if not driver.find_elements(By.ID, menu_id):
        driver.find_element(By.ID, "menuAdministration").click()
        wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuMore"), "the administration menu")
        driver.find_element(By.ID, "menuMore").click()
        wait_in(driver, MENU, lambda d: d.find_element(By.ID, menu_id), "the registers in the menu")
    driver.find_element(By.ID, menu_id).click()


def keep_register(driver, menu_id, name, key):
    """Searches the register, creates a row with two contacts and downloads the export."""
    open_register(driver, menu_id)
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "SearchVar"), "the register's search")
    driver.find_element(By.ID, "SearchVar").send_keys("AB")
    driver.find_element(By.ID, "SearchButton").click()
    wait_in(driver, PAGE, lambda d: d.find_elements(By.CSS_SELECTOR, "#SearchRows td a"), "the rows found")
    driver.find_element(By.CSS_SELECTOR, "input[type=submit][value^='New']").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "Company"), "the form of a new row")
    driver.find_element(By.ID, "Company").send_keys(name)
    driver.find_element(By.ID, "SaveButton").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.NAME, key).get_attribute("value") != "0", "the saved row")
    for last in ("Alm", "Berg"):
        driver.find_element(By.CSS_SELECTOR, "input[type=button][value='Add a contact person']").click()
        wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "LName"), "the contact form")
        driver.find_element(By.ID, "FName").send_keys("Ann")
        driver.find_element(By.ID, "LName").send_keys(last)
        driver.find_element(By.ID, "SaveContact").click()
        wait_in(driver, PAGE, lambda d: d.find_element(By.NAME, "ContactID").get_attribute("value") != "0",
                "the saved contact")
        driver.find_element(By.ID, "BackToOwner").click()
        wait_in(driver, PAGE, lambda d: ("Ann " + last) in d.find_element(By.ID, "ContactPersons").text,
                "the contact listed")
    open_register(driver, menu_id)
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "ExportButton"), "the export button")
    driver.find_element(By.ID, "ExportButton").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "ExcelLink"), "the download link")
    data = download(driver, driver.find_element(By.ID, "ExcelLink").get_attribute("href"))
    assert name.encode() in data and b"\tAnn\tAlm\t" in data and b"\tAnn\tBerg\t" in data, data[:300]


def registers(driver):
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
    for menu_id, name, key in REGISTERS:
        keep_register(driver, menu_id, name, key)
    shot(driver, "10-registers")

    # An article of the new supplier, named in both languages.
    open_register(driver, "menuArticles")
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "SearchVar"), "the article search")
    driver.find_element(By.CSS_SELECTOR, "input[type=submit][value='New article']").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "ArticleName"), "the new-article form")
    driver.find_element(By.ID, "ArticleName").send_keys("Walk tape")
    driver.find_element(By.ID, "Unit").send_keys("roll")
    driver.find_element(By.ID, "Art_Price").clear()
    driver.find_element(By.ID, "Art_Price").send_keys("12,50")
    Select(driver.find_element(By.ID, "DelivID")).select_by_visible_text(REGISTERS[1][1])
    driver.find_element(By.ID, "SaveButton").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "LanguagesLink"), "the saved article")
    driver.find_element(By.ID, "LanguagesLink").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "ArticleName_SE"), "the article's names")
    box = driver.find_element(By.ID, "ArticleName_SE")
    box.clear()
    box.send_keys("Promenadtejp")
    driver.find_element(By.ID, "SaveNames").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "ArticleName_SE").get_attribute("value") == "Promenadtejp"
            and d.find_element(By.ID, "ArticleName_UK").get_attribute("value") == "Walk tape", "the names saved")
    shot(driver, "11-article")

    # A member finds the customer and sees its plain page.
    driver.delete_all_cookies()
    sign_in(driver, "member", "member123")
    driver.get(BASE + "time/cgi/QZ_ClientRegistry.exe?Action=FreeSearch&SearchVar=Walk&FrameSet=SA")
    wait_in(driver, (), lambda d: d.find_element(By.LINK_TEXT, REGISTERS[0][1]), "the customer found")
    driver.find_element(By.LINK_TEXT, REGISTERS[0][1]).click()
    wait_in(driver, (), lambda d: d.find_element(By.ID, "Owner"), "the customer's plain page")
    assert not driver.find_elements(By.ID, "SaveButton")
    print("e2e: an administrator kept a customer and a supplier with contacts, downloaded both exports and"
          " named an article in two languages; a member found the customer")


REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
USERS = "time/cgi/QZ_StaffRegistry.exe?FrameSet=SA&Action="


def users_kept_and_imported(driver):
    """An administrator creates a user, downloads the users' spreadsheet and imports the
    example file; the new user signs in and changes his phone, an imported one signs in."""
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
    driver.get(BASE + USERS + "NewUser")
    wait_in(driver, (), lambda d: d.find_element(By.ID, "NewUserName"), "the new-user page")
    for field, value in (("NewUserName", "walker"), ("FName", "Walt"), ("LName", "Walker"), ("Password", "walk123")):
        driver.find_element(By.ID, field).send_keys(value)
    driver.find_element(By.ID, "saveButton").click()
    wait_in(driver, (), lambda d: d.find_element(By.ID, "shownUserName").text == "walker", "the new user's record")
    shot(driver, "10-new-user")

    driver.get(BASE + USERS + "FreeSearch")
    wait_in(driver, (), lambda d: d.find_element(By.ID, "excelButton"), "the users' search page")
    driver.find_element(By.ID, "excelButton").click()
    wait_in(driver, (), lambda d: d.find_element(By.ID, "excelLink"), "the spreadsheet link")
    assert driver.find_element(By.ID, "excelLink").get_attribute("href").endswith("/admin.xls")

    driver.get(BASE + USERS + "FreeSearch&Import=1")
    wait_in(driver, (), lambda d: d.find_element(By.ID, "userFile"), "the import form")
    assert "takes some minutes" in driver.find_element(By.ID, "uploadTakesAWhile").text
    driver.find_element(By.ID, "userFile").send_keys(os.path.join(REPO, "templates", "www", "uuploadexample_UK.txt"))
    driver.find_element(By.ID, "uploadButton").click()
    wait_in(driver, (), lambda d: len(d.find_elements(By.CSS_SELECTOR, "#stagedUsers tr.listLine2")) == 2,
            "the review with the name that comes twice marked")
    # The passwords were hashed as the file was read in: none waits in clear.
    assert sql_value("SELECT count(*) FROM TEMP_QZ_Users WHERE PassWord NOT LIKE '$y$%'") == "0"
    assert not driver.find_element(By.ID, "commitButton").is_enabled()
    driver.find_elements(By.CSS_SELECTOR, "#stagedUsers tr.listLine2 a")[0].click()
    wait_in(driver, (), lambda d: d.find_element(By.ID, "newUserName"), "the staged row's page")
    box = driver.find_element(By.ID, "newUserName")
    box.clear()
    box.send_keys("bosse.eklund")
    driver.find_element(By.ID, "renameButton").click()
    wait_in(driver, (), lambda d: d.find_element(By.ID, "commitButton").is_enabled(), "the commit offered")
    driver.find_element(By.ID, "commitButton").click()
    wait_in(driver, (), lambda d: "imported" in d.find_element(By.ID, "message").text, "the users imported")
    shot(driver, "11-imported")

    driver.delete_all_cookies()
    sign_in(driver, "walker", "walk123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuAdministration").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuOwnRecord"), "the member's administration menu")
    driver.find_element(By.ID, "menuOwnRecord").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "Phonenumber"), "his own record")
    driver.find_element(By.ID, "Phonenumber").send_keys("08-700 00 00")
    driver.find_element(By.ID, "saveButton").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "Phonenumber").get_attribute("value") == "08-700 00 00",
            "his phone saved")
    error = driver.find_element(By.ID, "message").text.strip()
    assert error in ("", "Saved."), error
    shot(driver, "12-own-phone")

    driver.delete_all_cookies()
    sign_in(driver, "anna.berg", "vinter2024")
    print("e2e: an administrator created a user, wrote the spreadsheet and imported the example file;"
          " the new user changed his phone and an imported user signed in")


def leader_invoices_his_time(driver):
    """The leader opens the invoice bases from the menu, picks the demo project (the run
    command's week of free registrations), ticks its activities, previews, creates and
    approves the base; time entry then no longer offers to change his rows on it."""
    driver.delete_all_cookies()
    sign_in(driver, "leader", "leader123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuReports").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuInvoicing"), "the reports menu")
    driver.find_element(By.ID, "menuInvoicing").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuInvoiceBases"), "the invoicing menu")
    driver.find_element(By.ID, "menuInvoiceBases").click()
    wait_in(driver, ("Page4",), lambda d: d.find_elements(By.PARTIAL_LINK_TEXT, PROJECT), "the projects with free time")
    driver.find_element(By.PARTIAL_LINK_TEXT, PROJECT).click()
    wait_in(driver, ("Page4",), lambda d: d.find_elements(By.CSS_SELECTOR, "#phases input[type=checkbox]"),
            "the project's activities and parts")
    shot(driver, "10-base-activities")
    enter(driver, "Page4")
    driver.find_element(By.ID, "previewButton").click()
    wait_in(driver, ("Page4", "preview"), lambda d: "Larsson, Lars" in d.find_element(By.ID, "previewRows").text,
            "the preview with the leader's time")
    shot(driver, "11-base-preview")
    enter(driver, "Page4")
    driver.find_element(By.ID, "createButton").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "status").get_attribute("data-status") == "1",
            "the new base, open")
    number = driver.find_element(By.ID, "baseNumber").text
    assert number.startswith("U"), number
    driver.find_element(By.ID, "approveButton").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "status").get_attribute("data-status") == "2",
            "the base approved")
    error = driver.find_element(By.ID, "errorMsg").text.strip()
    assert error in ("", "Saved."), error
    assert driver.find_element(By.ID, "baseNumber").text == number
    shot(driver, "12-base-approved")

    day = (datetime.date.today() - datetime.timedelta(days=7)).isoformat()
    driver.get(BASE + "time/cgi/Time_Entry.exe?Registered=1&FrameSet=SA&RegDate=" + day)
    wait_in(driver, (), lambda d: listed_rows(d), "the leader's day on the base")
    rows = listed_rows(driver)
    assert all("Edit" not in r.text and "Delete" not in r.text for r in rows), [r.text for r in rows]
    print("e2e: a leader previewed, created and approved invoice base " + number + "; time entry no longer"
          " offers to change its rows")


def admin_lists_time_per_user(driver):
    """An administrator opens the lists from the administration menu, picks user, project
    and summed time and a period over the run command's week of registrations, and sees the
    leader's time on the demo project."""
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuAdministration").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuLists"), "the administration menu")
    driver.find_element(By.ID, "menuLists").click()
    wait_in(driver, ("Page4",), lambda d: len(Select(d.find_element(By.ID, "CatalogueTable")).options) == 15,
            "the catalogue's tables")
    # Time rows' user, the project's number and name, the time rows' summed time.
    # The picker offers a table's columns without its empty ones: 11 of the time rows' 16.
    for table, columns, column in (("9", 11, "0"), ("0", 25, "10"), ("9", 11, "10")):
        Select(driver.find_element(By.ID, "CatalogueTable")).select_by_value(table)
        wait_in(driver, ("Page4",), lambda d: len(Select(d.find_element(By.ID, "CatalogueColumn")).options) == columns,
                "the columns of table " + table)
        Select(driver.find_element(By.ID, "CatalogueColumn")).select_by_value(column)
        driver.find_element(By.ID, "AddColumn").click()
    driver.find_element(By.ID, "RealTime").click()
    today = datetime.date.today()
    driver.find_element(By.ID, "RealFrom").send_keys((today - datetime.timedelta(days=7)).isoformat())
    driver.find_element(By.ID, "RealTo").send_keys((today - datetime.timedelta(days=6)).isoformat())
    driver.find_element(By.ID, "ShowList").click()
    wait_in(driver, ("Page4",), lambda d: any(r.text.startswith("leader") for r in d.find_elements(By.CSS_SELECTOR, "#ListRows tr")),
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


def in_new_window(driver, click, condition, what):
    """Clicks, switches to the window the click opened and waits there; the main window's handle."""
    main_window = driver.current_window_handle
    before = set(driver.window_handles)
    click()
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: len(set(d.window_handles) - before) > 0)
    driver.switch_to.window((set(driver.window_handles) - before).pop())
    try:
        WebDriverWait(driver, WAIT_SECONDS).until(condition)
    except Exception:
        shot(driver, "failed")
        raise AssertionError("timed out waiting for " + what)
    return main_window


def journal_listed_and_exported(driver):
    """An administrator opens the journal views from the administration menu, lists the demo's
    journal and downloads its Fakt.si through the ready page's link."""
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
    open_register(driver, "menuJournals")
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "showJournal"), "the journal views' page")
    main_window = in_new_window(driver, lambda: driver.find_element(By.ID, "showJournal").click(),
                                lambda d: "1510" in d.find_element(By.TAG_NAME, "body").text, "the journal listed")
    shot(driver, "14-journal")
    driver.close()
    driver.switch_to.window(main_window)
    enter(driver, *PAGE)
    in_new_window(driver, lambda: driver.find_element(By.ID, "exportJournal").click(),
                  lambda d: d.find_elements(By.CSS_SELECTOR, "a[href*='Fakt.si']"), "the export's link")
    data = download(driver, driver.find_element(By.CSS_SELECTOR, "a[href*='Fakt.si']").get_attribute("href"))
    assert data.startswith(b"#FLAGGA 0\r\n") and b"\r\n#TRANS 1510 {} 10719.00" in data, data[:400]
    driver.close()
    driver.switch_to.window(main_window)
    print("e2e: an administrator listed the demo journal and downloaded its Fakt.si")


def project_time_report(driver):
    """The leader reports the demo project and the walk's new one and opens the report's
    spreadsheet file."""
    driver.delete_all_cookies()
    sign_in(driver, "leader", "leader123")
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
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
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
    driver.close()
    driver.switch_to.window(main)
    print("e2e: an administrator wrote the payroll file lon.si and downloaded it")


def working_calendar_kept(driver):
    """An administrator opens his working calendar from the administration menu, gives the
    15th of this month six and a half hours and saves; the grid and the database hold them."""
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuAdministration").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuCalendars"), "the administration menu")
    driver.find_element(By.ID, "menuCalendars").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "showCalendarButton"), "the calendar's top page")
    driver.find_element(By.ID, "showCalendarButton").click()
    grid = ("Page4", "StaffDaysMain")
    # Week fields are Day_<week>_<day of month>; a 15th can only be this month's.
    fifteenth = "input[name^='Day_'][name$='_15']"
    wait_in(driver, grid, lambda d: d.find_element(By.CSS_SELECTOR, fifteenth), "the calendar grid")
    field = driver.find_element(By.CSS_SELECTOR, fifteenth)
    field.clear()
    field.send_keys("6:30")
    driver.find_element(By.CSS_SELECTOR, "form[name=calendarForm] input[type=submit]").click()
    day = datetime.date.today().replace(day=15).isoformat()
    wait_in(driver, grid, lambda d: sql_value("SELECT WorkingTime FROM QZ_UserCalendar WHERE UserName = 'admin'"
                                               " AND RegDate = '" + day + "'") == "390", "the saved day")
    wait_in(driver, grid, lambda d: d.find_element(By.CSS_SELECTOR, fifteenth).get_attribute("value") in ("6:30", "6.50", "6,50"),
            "the day shown again")
    shot(driver, "17-calendar")
    print("e2e: an administrator set a day of his working calendar")


def editor_cell(driver, row, cell):
    return driver.find_element(By.CSS_SELECTOR, '#lineRows input.cell%d[data-row="%s"]' % (cell, row))


def type_into_cell(driver, row, cell, text):
    """Types over an editor cell (not cleared first: clearing fires the change that redraws the
    lines) and leaves it, which hands the text to the editor."""
    editor_cell(driver, row, cell).send_keys(Keys.END + Keys.BACKSPACE * 30 + text + Keys.TAB)


def saved_in_editor(driver, what):
    enter(driver, "Page4")
    driver.find_element(By.ID, "saveButton").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "editorSaved").text == "Saved.", what)


def sie_money(data, voucher=None):
    """The öre per "account {objects}" of the file's vouchers (only the voucher of that number,
    when given), and each voucher's sum."""
    sums, balances, inside, counted = {}, [], False, False
    for line in data.decode("cp437").split("\r\n"):
        if line.startswith("#VER"):
            counted = voucher is None or line.split()[2] == voucher
        elif line == "{":
            inside = True
            balances.append(0)
        elif line == "}":
            inside = False
        elif inside and line.startswith("#TRANS") and counted:
            account_and_objects, rest = line[len("#TRANS "):].split("}", 1)
            ore = int(decimal.Decimal(rest.split()[0]) * 100)
            key = " ".join(account_and_objects.replace("{", " ").split())
            sums[key] = sums.get(key, 0) + ore
            balances[-1] += ore
    return sums, balances


def exported_journal(driver, journal, list_type):
    """Fakt.si of the journal as the list type writes it, from the journal page's export form."""
    enter(driver, *MENU)
    if driver.find_elements(By.ID, "menuBack") and not driver.find_elements(By.ID, "menuAdministration"):
        driver.find_element(By.ID, "menuBack").click()
        wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuAdministration"), "the main menu")
    open_register(driver, "menuJournals")
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "ExportJournal"), "the journal views' page")
    box = driver.find_element(By.ID, "ExportJournal")
    box.clear()
    box.send_keys(journal)
    driver.find_element(By.CSS_SELECTOR, "#exportForm input[name=ListType][value='%d']" % list_type).click()
    main_window = in_new_window(driver, lambda: driver.find_element(By.ID, "exportJournal").click(),
                                lambda d: d.find_elements(By.CSS_SELECTOR, "a[href*='Fakt.si']"), "the export's link")
    data = download(driver, driver.find_element(By.CSS_SELECTOR, "a[href*='Fakt.si']").get_attribute("href"))
    driver.close()
    driver.switch_to.window(main_window)
    return data


def admin_invoices_the_base(driver):
    """An administrator ticks the leader's approved base among the bases waiting for an
    invoice and makes the invoice, and changes its VAT rate on the head; in the line editor
    he types a price as people write amounts ("1 250,75"), has a malformed one refused, adds a
    "+" line and saves it twice, approves, is refused booking a line without an account (the
    message stays), books once it has none to book, prints the invoice, puts it into a journal
    and exports the journal both ways: every sum is the server's, and both files agree."""
    base = sql_value("SELECT max(InvoiceBaseNumber) FROM QZ_InvoiceBase_Header WHERE CreatedBy = 'leader'"
                     " AND InvoiceStatus = 2")
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuReports").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuInvoicing"), "the reports menu")
    driver.find_element(By.ID, "menuInvoicing").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuInvoices"), "the invoicing menu")
    driver.find_element(By.ID, "menuInvoices").click()
    box = "#waitingBases input[type=checkbox][value='%s']" % base
    wait_in(driver, ("Page4",), lambda d: d.find_elements(By.CSS_SELECTOR, box), "the leader's base waiting")
    driver.find_element(By.CSS_SELECTOR, box).click()
    driver.find_element(By.ID, "createInvoiceButton").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "invoiceNumber").text.startswith("F"),
            "the new invoice")
    error = driver.find_element(By.ID, "errorMsg").text.strip()
    assert error in ("", "Saved."), error
    invoice = sql_value("SELECT InvoiceNumber FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = " + base)
    shot(driver, "13-invoice-head")

    # The VAT rate changed on the head of an invoice with lines: its sums follow at once.
    enter(driver, "Page4")
    rate = driver.find_element(By.NAME, "VATPercent")
    rate.clear()
    rate.send_keys("12")
    driver.find_element(By.XPATH, "//input[@onclick='save(9)']").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "errorMsg").text.strip() == "Saved.",
            "the head saved at 12 %")
    vat_text, vat, to_pay, total = sql_value(
        "SELECT string_agg(Comments || '|' || Amount * Price, '|') FILTER (WHERE LineType = 11) || '|' ||"
        " SUM(Amount * Price) FILTER (WHERE LineType = 13) || '|' || (SELECT InvoiceTotal FROM QZ_Invoice_Header"
        " WHERE InvoiceNumber = %s) FROM QZ_Invoice_Line WHERE InvoiceNumber = %s" % (invoice, invoice)).split("|")
    assert vat_text.endswith(" 12 %") and to_pay == total and decimal.Decimal(vat) > 0, (vat_text, vat, to_pay, total)

    enter(driver, "Page4")
    driver.find_element(By.ID, "editLines").click()
    wait_in(driver, ("Page4",), lambda d: d.find_elements(By.CSS_SELECTOR, "#lineRows input.cell13"),
            "the invoice's lines in the editor")
    first_row = driver.find_element(By.CSS_SELECTOR, "#lineRows input.cell13").get_attribute("data-row")
    # An amount as people write it, grouped with a decimal comma, is the amount; anything else
    # is refused with a message, and the cell keeps its value.
    type_into_cell(driver, first_row, 13, "1 250,75")
    wait_in(driver, ("Page4",), lambda d: editor_cell(d, first_row, 13).get_attribute("value") == "1250.75",
            "the typed price read as 1250.75")
    type_into_cell(driver, first_row, 13, "12abc")
    wait_in(driver, ("Page4",), lambda d: "Not an amount" in d.find_element(By.ID, "editorError").text,
            "the malformed price refused")
    assert editor_cell(driver, first_row, 13).get_attribute("value") == "1250.75"
    # A "+" line of a fixed amount, saved, changed and saved again: it keeps the account its
    # type gave it at the first save.
    driver.find_element(By.ID, "addLineButton").click()
    wait_in(driver, ("Page4",), lambda d: len(d.find_elements(By.CSS_SELECTOR, "#lineRows input.cell13")) >= 2,
            "the new line")
    row = driver.find_elements(By.CSS_SELECTOR, "#lineRows input.cell13")[-1].get_attribute("data-row")
    type_into_cell(driver, row, 10, "Installation")
    wait_in(driver, ("Page4",), lambda d: editor_cell(d, row, 10).get_attribute("value") == "Installation",
            "the new line's text")
    type_into_cell(driver, row, 13, "1200.75")
    saved_in_editor(driver, "the first save of the new line")
    added = lambda: sql_value("SELECT Price || '|' || coalesce(Conto, '') FROM QZ_Invoice_Line"
                              " WHERE InvoiceNumber = %s AND Txt = 'Installation'" % invoice).split("|")
    assert added()[1] != "", added()
    row = [e.get_attribute("data-row") for e in driver.find_elements(By.CSS_SELECTOR, "#lineRows input.cell10")
           if e.get_attribute("value") == "Installation"][0]
    type_into_cell(driver, row, 13, "1 300")
    saved_in_editor(driver, "the second save of the new line")
    assert added()[0] == "1300" and added()[1] != "", added()
    driver.find_element(By.ID, "approveButton").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "documentState").get_attribute("data-status") == "4",
            "the invoice approved")
    shot(driver, "14-invoice-approved")
    # A line that books money without an account (added beside the editor, as from another
    # window) is not booked: the refusal names it and stays on the screen, also after the
    # editor has read the invoice again, until the administrator acts; he sets the line to 0.
    sql("INSERT INTO QZ_Invoice_Line (InvoiceNumber, LinePos, LineType, ProjectID, PhaseID, PartID, Conto, Txt,"
        " Comments, Amount, Price, InvoiceStatus) VALUES (%s, 1999, 6, -1, -1, -1, '', 'Correction', '', 1, 100, 4)"
        % invoice)
    enter(driver, "Page4")
    driver.find_element(By.ID, "bookButton").click()
    wait_in(driver, ("Page4",), lambda d: "cannot be booked" in d.find_element(By.ID, "editorError").text
            and any(e.get_attribute("value") == "Correction"
                    for e in d.find_elements(By.CSS_SELECTOR, "#lineRows input.cell10")),
            "the refused booking, the invoice read again")
    assert "Correction" in driver.find_element(By.ID, "editorError").text
    assert driver.find_element(By.ID, "documentState").get_attribute("data-status") == "4"
    shot(driver, "14-booking-refused")
    enter(driver, "Page4")
    row = [e.get_attribute("data-row") for e in driver.find_elements(By.CSS_SELECTOR, "#lineRows input.cell10")
           if e.get_attribute("value") == "Correction"][0]
    type_into_cell(driver, row, 13, "0")
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "editorError").text == "", "the message gone")
    driver.find_element(By.ID, "bookButton").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "documentState").get_attribute("data-status") == "5",
            "the invoice booked")
    error = driver.find_element(By.ID, "editorError").text.strip()
    assert error == "", error
    first = sql_value("SELECT Price FROM QZ_Invoice_Line WHERE InvoiceNumber = %s AND LineType = 4"
                      " ORDER BY LinePos, LineID LIMIT 1" % invoice)
    assert first == "1250.75", first
    unaccounted = sql_value("SELECT count(*) FROM QZ_Invoice_Line WHERE InvoiceNumber = %s AND Amount * Price <> 0"
                            " AND coalesce(Conto, '') = ''" % invoice)
    assert unaccounted == "0", unaccounted
    # The receivable is the net, its VAT at 12 % and the rounding to a whole unit: the server's.
    net, receivable, stored_total = sql_value(
        "SELECT round(SUM(Amount * Price) FILTER (WHERE LineType IN (4, 5, 6))::numeric, 2) || '|' ||"
        " round(SUM(Amount * Price) FILTER (WHERE LineType = 13)::numeric, 2) || '|' || (SELECT InvoiceTotal FROM"
        " QZ_Invoice_Header WHERE InvoiceNumber = %s) FROM QZ_Invoice_Line WHERE InvoiceNumber = %s"
        % (invoice, invoice)).split("|")
    gross = (decimal.Decimal(net) * decimal.Decimal("1.12")).quantize(decimal.Decimal("0.01"), decimal.ROUND_HALF_UP)
    assert decimal.Decimal(receivable) == gross.quantize(decimal.Decimal("1"), decimal.ROUND_HALF_UP), (net, receivable)
    assert decimal.Decimal(stored_total) == decimal.Decimal(receivable), (stored_total, receivable)
    # Booking adds the project's own lines to what it has earned (the "+" line is on no project).
    assert sql_value("SELECT RealPrice >= (SELECT round(SUM(Amount * Price)::numeric, 2) FROM QZ_Invoice_Line"
                     " WHERE InvoiceNumber = %s AND ProjectID = %s) FROM QZ_Project WHERE ProjectID = %s"
                     % (invoice, PROJECT_ID, PROJECT_ID)) == "t"
    # Printed from the editor: the print window gets the stored lines in the invoice templates,
    # with the typed price, the net and the amount to pay as the customer reads them, and no
    # login name.
    enter(driver, "Page4")
    main_window = in_new_window(driver, lambda: driver.find_element(By.ID, "printButton").click(),
                                lambda d: d.find_elements(By.TAG_NAME, "table")
                                and "1250.75" in d.find_element(By.TAG_NAME, "body").text.replace(" ", ""),
                                "the printed invoice")
    shot(driver, "14-invoice-print")
    printed = driver.find_element(By.TAG_NAME, "body").text
    for amount in (decimal.Decimal("1250.75"), decimal.Decimal(net), decimal.Decimal(receivable)):
        shown = "{:,.2f}".format(amount).replace(",", " ")
        assert shown in printed, (shown, printed)
    assert " 12 %" in printed, printed
    assert "Not given" not in printed, printed
    lines = [r.text for r in driver.find_elements(By.CSS_SELECTOR, "table table tr")]
    assert not any(line.split()[:1] == ["leader"] or " leader " in line for line in lines), lines
    driver.close()
    driver.switch_to.window(main_window)

    enter(driver, *MENU)
    driver.find_element(By.ID, "menuInvoiceJournals").click()
    ticked = "#bookedInvoices input[name=Invoice][value='%s']" % invoice
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.CSS_SELECTOR, ticked).is_selected(),
            "the booked invoice offered for the journal")
    driver.find_element(By.ID, "journalButton").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "journalNumber").text.strip() not in ("", "0"),
            "the new journal")
    journal = driver.find_element(By.ID, "journalNumber").text.strip()
    assert "F" + invoice in driver.find_element(By.ID, "journalInvoices").text
    assert sql_value("SELECT InvoiceStatus || '/' || JournalNumber FROM QZ_Invoice_Header WHERE InvoiceNumber = "
                     + invoice) == "6/" + journal
    shot(driver, "15-journal")

    # Both exports of the journal: each voucher balances, and they book the same money per
    # account, the receivable being the invoice's.
    journal_sums, journal_balances = sie_money(exported_journal(driver, journal, 9))
    invoice_sums, invoice_balances = sie_money(exported_journal(driver, journal, 10), invoice)
    assert journal_balances and all(b == 0 for b in journal_balances + invoice_balances), \
        (journal_balances, invoice_balances)
    assert journal_sums == invoice_sums, (journal_sums, invoice_sums)
    assert invoice_sums.get("1510") == int(decimal.Decimal(receivable) * 100), (invoice_sums, receivable)
    # Back to the invoicing menu, where the walk goes on.
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuBack").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuReports"), "the main menu")
    driver.find_element(By.ID, "menuReports").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuInvoicing"), "the reports menu")
    driver.find_element(By.ID, "menuInvoicing").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuInvoices"), "the invoicing menu")
    print("e2e: an administrator made invoice F" + invoice + " of base " + base + ", set its VAT to 12 %, typed a"
          " price as 1 250,75, saved a \"+\" line twice, was refused booking a line without an account,"
          " booked, printed, and put it into journal " + journal + ", whose two exports agree")


def open_invoicing_page(driver, link_id, element_id, what):
    """From the invoicing pages' links to one of them (the frame shows an invoicing page)."""
    enter(driver, "Page4")
    driver.find_element(By.ID, link_id).click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, element_id), what)


def shown_state(driver):
    """The state in words beside the image on the head the frame shows."""
    enter(driver, "Page4")
    return driver.find_element(By.ID, "statusText").text.strip()


def listed_state(driver, table, link_text):
    """The state in words of the document that a list of the frame links as link_text."""
    row = driver.find_element(By.ID, table).find_element(By.LINK_TEXT, link_text).find_element(By.XPATH, "./../..")
    return row.find_element(By.CLASS_NAME, "stateText").text.strip()


def cancel_shown_document(driver, page_table, what):
    """Cancels the base or invoice whose head the frame shows, accepting the question: the
    page says it is cancelled."""
    enter(driver, "Page4")
    driver.find_element(By.ID, "cancelButton").click()
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.switch_to.alert).accept()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, page_table), what)
    error = driver.find_element(By.ID, "errorMsg").text.strip()
    assert error == "Cancelled.", error


def admin_cancels_and_registers_a_payment(driver):
    """An administrator opens an open base from the list of bases and cancels it (its
    registration is free again), makes a blank invoice for the demo customer and cancels it,
    and opens the booked invoice of the journal from the list of invoices and registers the
    payment that came later. Each head names its state in words, each cancel says
    "Cancelled.", and the lists mark the cancelled documents."""
    base = sql_value("UPDATE QZ_InvoiceInfo SET LastBaseNumber = LastBaseNumber + 1 RETURNING LastBaseNumber")
    sql("INSERT INTO QZ_InvoiceBase_Header (InvoiceBaseNumber, NumberPrefix, CustomerID, CreatedBy, InvoiceStatus,"
        " ProjectID, RegDate, InvoiceTotal) VALUES (%s, 'U', 1, 'admin', 1, %s, current_date, 0);"
        "INSERT INTO TIME_TimeTable (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments,"
        " TimeTypeID, InvoiceStatus, InvoiceBaseNumber) VALUES ('admin', 99, current_date - 40, 60, %s, 1, %s,"
        " 'to be cancelled', 1, 1, %s);" % (base, PROJECT_ID, PROJECT_ID, PART_ID, base))
    booked = sql_value("SELECT max(InvoiceNumber) FROM QZ_Invoice_Header WHERE InvoiceStatus = 6 AND JournalNumber > 0")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuInvoices").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "waitingBases"), "the bases waiting for an invoice")

    open_invoicing_page(driver, "linkBases", "bases", "the open bases")
    assert listed_state(driver, "bases", "U" + base) == "Open"
    driver.find_element(By.LINK_TEXT, "U" + base).click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "invoiceNumber").text == "U" + base, "the base's head")
    assert shown_state(driver) == "Open", shown_state(driver)
    shot(driver, "16-base-head")
    cancel_shown_document(driver, "bases", "the bases after cancelling")
    assert listed_state(driver, "cancelledBases", "U" + base) == "Cancelled"
    assert not driver.find_element(By.ID, "bases").find_elements(By.LINK_TEXT, "U" + base)
    assert sql_value("SELECT InvoiceNumber FROM QZ_InvoiceBase_Header WHERE InvoiceBaseNumber = " + base) == "-1"
    assert sql_value("SELECT InvoiceStatus || '/' || InvoiceBaseNumber FROM TIME_TimeTable WHERE UserName = 'admin'"
                     " AND DayPos = 99 AND RegDate = current_date - 40") == "0/0"

    open_invoicing_page(driver, "linkWaiting", "allCustomers", "the bases waiting for an invoice")
    driver.find_element(By.ID, "allCustomers").click()
    radio = "#waitingBases input[type=radio][value='1']"
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.CSS_SELECTOR, radio), "every customer")
    driver.find_element(By.CSS_SELECTOR, radio).click()
    driver.find_element(By.ID, "blankInvoiceButton").click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "invoiceNumber").text.startswith("F"),
            "the blank invoice")
    blank = sql_value("SELECT max(InvoiceNumber) FROM QZ_Invoice_Header")
    blank_link = sql_value("SELECT NumberPrefix || InvoiceNumber FROM QZ_Invoice_Header WHERE InvoiceNumber = " + blank)
    assert shown_state(driver) == "Open", shown_state(driver)
    cancel_shown_document(driver, "invoices", "the invoices after cancelling")
    assert sql_value("SELECT InvoiceStatus || '/' || JournalNumber FROM QZ_Invoice_Header WHERE InvoiceNumber = "
                     + blank) == "5/-1"
    assert listed_state(driver, "closedInvoices", blank_link) == "Cancelled"
    shot(driver, "17-invoice-cancelled")

    open_invoicing_page(driver, "linkInvoices", "closedInvoices", "the booked invoices")
    driver.find_element(By.CSS_SELECTOR, "#closedInvoices a[onclick*='getInvoice(%s,']" % booked).click()
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.ID, "paymentForm").is_displayed(), "the booked invoice's head")
    assert shown_state(driver) == "In a journal", shown_state(driver)
    enter(driver, "Page4")
    driver.find_element(By.NAME, "Payment").send_keys("1250.50")
    driver.find_element(By.NAME, "PayDate").send_keys(datetime.date.today().isoformat())
    driver.find_element(By.ID, "paymentButton").click()
    wait_in(driver, ("Page4",), lambda d: sql_value("SELECT PaymentTotal FROM QZ_Invoice_Header WHERE InvoiceNumber = "
                                                     + booked) == "1250.5", "the payment registered")
    wait_in(driver, ("Page4",), lambda d: d.find_element(By.NAME, "Payment").get_attribute("value") == "1 250.50",
            "the payment shown on the head")
    assert driver.find_element(By.NAME, "PayDate").get_attribute("value") == datetime.date.today().isoformat()
    error = driver.find_element(By.ID, "errorMsg").text.strip()
    assert error in ("", "Saved."), error
    shot(driver, "18-payment")
    print("e2e: an administrator cancelled base U" + base + " and blank invoice " + blank + " from their heads, and"
          " registered a payment on booked invoice " + booked)


CHECK_TOP = ("Page4", "DbHealthTop")
CHECK_MAIN = ("Page4", "DbHealthMain")
CLEAN = "The check is done: the database is consistent."


def progress(d):
    return d.find_element(By.ID, "ProgressText").text.strip()


def answer_fix_form(driver, form, select, value):
    """Chooses the value on every row of the fix form, saves it and waits for the top's outcome."""
    wait_in(driver, CHECK_MAIN, lambda d: d.find_element(By.NAME, form), "the form " + form)
    for box in driver.find_element(By.NAME, form).find_elements(By.NAME, select):
        Select(box).select_by_value(value)
    driver.find_element(By.NAME, form).find_element(By.CSS_SELECTOR, "input[type=submit]").click()
    if value == "-1":
        WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.switch_to.alert).accept()
    wait_in(driver, CHECK_TOP, lambda d: d.find_element(By.ID, "ErrorMsg").text == "Done."
            and d.find_element(By.TAG_NAME, "body").get_attribute("data-formname") == form, "the outcome of " + form)
    enter(driver, *CHECK_MAIN)
    driver.find_element(By.CSS_SELECTOR, "input[type=button][value='Check again']").click()


def database_check(driver):
    sql("UPDATE QZ_Project SET State = 9, NoOfPayments = 0 WHERE ProjectID = 1;"
        " UPDATE QZ_Users SET UserGroupID = 42 WHERE UserName = 'member';"
        " INSERT INTO QZ_Customer_Contacts (CustomerID, ContactID, FName, LName) VALUES (77, 1, 'Walk', 'Lost');")
    log = os.path.join(os.path.dirname(os.environ["VOR_E2E_PGDIR"]), "log", "QZ_sqllog.log")
    with open(log, "a", encoding="cp1252") as f:
        f.write("2025-01-01 10:00:00\twalk.cpp  line:1  user:Alice Andersson\n\t\t\tSELECT '<b>walk</b>' \n\n")
    driver.delete_all_cookies()
    sign_in(driver, "admin", "admin123")
    enter(driver, *MENU)
    driver.find_element(By.ID, "menuAdministration").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuDbHealth"), "the consistency check in the menu")
    driver.find_element(By.ID, "menuDbHealth").click()
    wait_in(driver, CHECK_TOP, lambda d: d.find_element(By.ID, "RunCheck"), "the check's top page")
    driver.find_element(By.ID, "RunCheck").click()
    # The users stop the pass until their group is chosen; the lost contact is deleted next.
    answer_fix_form(driver, "updateUserGroups", "UserGroup", "0")
    answer_fix_form(driver, "updateCustomerContacts", "NewCustomerID", "-1")
    wait_in(driver, CHECK_MAIN, lambda d: progress(d) == CLEAN, "the check ending clean")
    assert sql_value("SELECT State || '/' || NoOfPayments FROM QZ_Project WHERE ProjectID = 1") == "2/1"
    assert sql_value("SELECT count(*) FROM QZ_Customer_Contacts WHERE CustomerID = 77") == "0"
    shot(driver, "14-check-clean")

    enter(driver, *CHECK_MAIN)
    driver.find_element(By.CSS_SELECTOR, "input[type=button][value='Show the SQL error log']").click()
    log_rows = ("Page4", "ErrorLogMain")
    wait_in(driver, log_rows, lambda d: "<b>walk</b>" in d.find_element(By.ID, "ErrorLogTable").text,
            "the error log's record")
    shot(driver, "15-error-log")
    enter(driver, *log_rows)
    driver.find_element(By.ID, "DeleteLog").click()
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.switch_to.alert).accept()
    wait_in(driver, log_rows, lambda d: d.find_element(By.ID, "ErrorLogTable").text.strip()
            == "The SQL error log is empty: no database error has been logged.", "the empty log")
    assert not os.path.exists(log)
    print("e2e: an administrator ran the consistency check, answered its forms until it ended clean, read the"
          " SQL error log and deleted it")


if __name__ == "__main__":
    sys.exit(main())
