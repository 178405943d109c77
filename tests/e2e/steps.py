"""The steps that the browser walk's roads share: the demo's names, the database beside the
application, the browser and its frames, signing in, the menu, the lists, downloads.

Every road (walk_*.py) is run as
    python3 tests/e2e/walk_<road>.py BASE_URL (e.g. http://127.0.0.1:8080/) [SHOT_DIR]
with VOR_E2E_PGDIR naming the run command's database folder, where the roads set their own data.
VOR_E2E_CA names the certificate (PEM) that an https:// BASE_URL's server is checked against
(by the roads' own downloads; the browser, which keeps no such file, takes the server's)."""
import os
import shutil
import signal
import ssl
import subprocess
import sys
import tempfile
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import NoSuchElementException, NoSuchFrameException, StaleElementReferenceException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

BASE = sys.argv[1].rstrip("/") + "/" if len(sys.argv) > 1 else ""
SHOTS = sys.argv[2] if len(sys.argv) > 2 else ""
WAIT_SECONDS = 20

# The demo data of the run command.
PROJECT_ID = "1"
PROJECT = "Web shop for Exempelkunden"
ACTIVITY = "Development"
PART_ID = "2"
PART = "Programming"
ARTICLE = "Network cable"
CA = os.environ.get("VOR_E2E_CA", "")
PASSWORDS = {"member": "member123", "leader": "leader123", "admin": "admin123"}

# The project that the projects road creates, with the member on it; the reports read it.
NEW_PROJECT = "Shop extension"

# The frames of the framed pages: the menu, and the page beside it with its own frames.
MENU = ("Page3",)
PAGE = ("Page4",)
ENTRY = ("Page4", "EntryForm")
LIST = ("Page4", "Registered")
ARTICLE_FORM = ("Page4", "ArticleTop")
ARTICLE_LIST = ("Page4", "ArticleBottom")
ACTIVITIES = ("Page4", "ActivityMain")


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


def walk(*roads):
    """Runs the roads' steps in order in one browser, which is closed whatever happens (a
    time-out's TERM too); the exit status of the walk."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    if not BASE:
        print(__doc__)
        return 2
    profile = tempfile.mkdtemp(prefix="vor-e2e-profile-")
    driver = make_driver(profile)
    try:
        for road in roads:
            road(driver)
        return 0
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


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


def accept_alert(driver):
    """Answers OK to the question the page asks (a deletion, a cancel)."""
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.switch_to.alert).accept()


def dismiss_alert(driver):
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.switch_to.alert).dismiss()


def form_message(driver, element_id="ErrorMsg"):
    """The message a page shows after a post ("Saved.", "Deleted.", a refusal; empty for none)."""
    return driver.find_element(By.ID, element_id).text.strip()


def select(driver, name, value=None, text=None, by=By.NAME):
    """Chooses an option of the list by its value, or else by its shown text."""
    box = Select(driver.find_element(by, name))
    if value is not None:
        box.select_by_value(value)
    else:
        box.select_by_visible_text(text)


def chosen(d, name):
    return Select(d.find_element(By.NAME, name)).first_selected_option.get_attribute("value")


def sign_in(driver, user, password=None):
    """Signs in through the landing page, with no cookie of an earlier user, and waits for the
    menu. The demo users' passwords are known."""
    if driver.current_url.startswith("http"):
        driver.delete_all_cookies()
    driver.get(BASE + "time/")
    driver.find_element(By.LINK_TEXT, "Sign in").click()
    WebDriverWait(driver, WAIT_SECONDS).until(lambda d: d.find_elements(By.ID, "UserName"))
    driver.find_element(By.ID, "UserName").send_keys(user)
    driver.find_element(By.ID, "PassWord").send_keys(password or PASSWORDS[user])
    driver.find_element(By.CSS_SELECTOR, "input[type=submit]").click()
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuTimeEntry"), "the menu after signing in")
    assert "start.htm" in driver.current_url, driver.current_url


def open_menu(driver, *entries):
    """Clicks the menu's entries in turn (a submenu's entry once its submenu shows)."""
    enter(driver, *MENU)
    for entry in entries:
        wait_in(driver, MENU, lambda d, e=entry: d.find_element(By.ID, e), "the menu entry " + entry)
        driver.find_element(By.ID, entry).click()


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


def open_register(driver, menu_id):
    """Clicks the register's menu entry, on the administration menu's second page."""
    enter(driver, *MENU)
    if not driver.find_elements(By.ID, menu_id):
        open_menu(driver, "menuAdministration", "menuMore")
        wait_in(driver, MENU, lambda d: d.find_element(By.ID, menu_id), "the registers in the menu")
    driver.find_element(By.ID, menu_id).click()


def listed_rows(d):
    """The rows of time entry's list of the day."""
    return d.find_elements(By.CSS_SELECTOR, "#RegisteredRows tr[id^='row']")


def day_sum(d):
    return d.find_element(By.ID, "DaySum").text.strip()


def rows_show(times):
    """The day lists rows of these times, in order, and their sum (the first, or none)."""
    def check(d):
        rows = listed_rows(d)
        shown = [r.find_element(By.CSS_SELECTOR, "td.time").text.strip() for r in rows]
        return shown == times and day_sum(d) == (times[0] if times else "0:00")
    return check


def open_time_entry(driver):
    """Opens time entry from the menu and waits for the form with its projects and the day's list."""
    open_menu(driver, "menuTimeEntry")
    wait_in(driver, ENTRY, lambda d: len(Select(d.find_element(By.ID, "ProjectID")).options) > 1, "the entry form")


def choose_place(driver, project_id, activity):
    """Chooses the project in the open entry form, then the demo part and the activity."""
    enter(driver, *ENTRY)
    select(driver, "ProjectID", project_id, by=By.ID)
    wait_in(driver, ENTRY, lambda d: len(Select(d.find_element(By.ID, "PartID")).options) > 2, "the project's parts")
    select(driver, "PartID", text=PART, by=By.ID)
    select(driver, "PhaseID", text=activity, by=By.ID)


def register_hours(driver, hours, minutes="0"):
    """Sets the time in the open entry form (the place as chosen) and registers it."""
    select(driver, "Hours", hours)
    select(driver, "Minutes", minutes)
    driver.find_element(By.ID, "SaveButton").click()


def register_one_row(driver, hours, what):
    """Registers whole hours in the open entry form on an empty day and waits for the day to
    list that one row; the row."""
    register_hours(driver, hours)
    wait_in(driver, LIST, rows_show([hours + ":00"]), what)
    return driver.find_element(By.CSS_SELECTOR, "#RegisteredRows tr[id^='row']")


def fill(driver, element_id, text):
    """Types the text over what the field holds; the field."""
    box = driver.find_element(By.ID, element_id)
    box.clear()
    box.send_keys(text)
    return box


def open_entry_on_demo_part(driver, activity):
    """Opens time entry from the menu shown (on an empty day) and chooses the demo project,
    its part and the activity."""
    open_time_entry(driver)
    wait_in(driver, LIST, lambda d: day_sum(d) == "0:00", "an empty day")
    choose_place(driver, PROJECT_ID, activity)


def download(driver, address):
    """The file at the address, fetched with the browser's session."""
    cookie = "; ".join(c["name"] + "=" + c["value"] for c in driver.get_cookies())
    request = urllib.request.Request(address, headers={"Cookie": cookie})
    context = ssl.create_default_context(cafile=CA) if CA else None
    return urllib.request.urlopen(request, timeout=WAIT_SECONDS, context=context).read()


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


def close_window(driver, main_window):
    """Closes the window in front and goes back to the main one."""
    driver.close()
    driver.switch_to.window(main_window)
