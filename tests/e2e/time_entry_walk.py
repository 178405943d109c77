"""The main road in a real browser: sign in as the demo member, register 7 h 30 min on the
demo project, part and activity, see it listed with the day's sum, open the row's material
and register one article there, go back to time entry, change the row to 8 h, delete it; with
a project title that opens an HTML comment and a script, register and delete a row again;
sign out. Then a leader creates a project with the member chosen, and the member registers
time on it; and the leader types a price with a decimal comma and sees it saved. Then an
administrator keeps a customer and a supplier with two contacts each, downloads both exports
and creates an article of that supplier named in SE and UK; a member finds the customer.
Usage: time_entry_walk.py BASE_URL (e.g. http://127.0.0.1:8080/) [SHOT_DIR]
VOR_E2E_PGDIR names the run command's database folder, where the walk sets its own data."""
import datetime
import os
import subprocess
import shutil
import signal
import sys
import tempfile
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import NoSuchElementException, NoSuchFrameException, StaleElementReferenceException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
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


def sql(statement):
    """Runs a statement on the application's database, as its administrator."""
    folder = os.environ["VOR_E2E_PGDIR"]
    subprocess.run(["runuser", "-u", "postgres", "--", "psql", "-X", "-q", "-v", "ON_ERROR_STOP=1",
                    "-h", folder + "/sock", "-p", "5432", "-d", "vor", "-c", statement], check=True)


def make_driver(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-dev-shm-usage", "--window-size=1200,900", "--user-data-dir=" + profile):
        options.add_argument(arg)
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

        # Sign out from the menu; the start page then asks for a new sign-in.
        enter(driver, *MENU)
        driver.find_element(By.ID, "menuSignOut").click()
        wait_in(driver, (), lambda d: "signed out" in d.find_element(By.TAG_NAME, "body").text, "the signed-out page")
        shot(driver, "6-signed-out")
        # The framed pages are sent to sign in; the sign-in page takes the whole window.
        driver.get(BASE + "time/start.htm")
        wait_in(driver, (), lambda d: d.find_elements(By.ID, "UserName"), "the sign-in form in the whole window")
        assert not driver.find_elements(By.TAG_NAME, "frameset"), driver.current_url
        print("e2e: signed in, registered 7:30 on a part, registered its material, changed to 8:00, deleted,"
              " registered and deleted on a project titled with <!--<script>, signed out")
        new_project_member_registers(driver)
        price_with_decimal_comma(driver)
        registers(driver)
        return 0
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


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
    error = driver.find_element(By.CSS_SELECTOR, "p.error").text.strip()
    assert error == "", error
    shot(driver, "9-price")
    print("e2e: a leader typed 850,50 as the project's rate and saw 850.50 saved")


PAGE = ("Page4",)
REGISTERS = (("menuCustomers", "Walk customer AB", "CustomerID"), ("menuSuppliers", "Walk supplier AB", "DelivID"))


def download(driver, address):
    """The file at the address, fetched with the browser's session."""
    cookie = "; ".join(c["name"] + "=" + c["value"] for c in driver.get_cookies())
    request = urllib.request.Request(address, headers={"Cookie": cookie})
    return urllib.request.urlopen(request, timeout=WAIT_SECONDS).read()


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


if __name__ == "__main__":
    sys.exit(main())
