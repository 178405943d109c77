"""The road of administration in a real browser: an administrator creates an activity described
in SE and UK, finds it in the activity list and registers time on it; he keeps the company
settings page by page, and time entry offers the new time type and minute step; he keeps a
customer and a supplier with two contacts each, downloads both exports and creates an article
of that supplier named in SE and UK; he creates a user, writes the users' spreadsheet and
imports the example user file (renaming its twice-named row), and the new user changes his own
phone; he sets a day of his working calendar; he keeps a customer named with Ö and å and finds
it by "öresund" and "MÅLERI", opens an activity from its register and sees a new user group
listed as soon as it is saved; a member finds his working settings shown as text on his own
record and opens his own working calendar from the menu; pages of another role opened by their
address give the access text.
Usage: walk_admin.py BASE_URL [SHOT_DIR] (see steps.py)"""
import datetime

from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.support import expected_conditions

from steps import *  # noqa: F401,F403 (the shared steps and the demo's names)

NEW_ACTIVITY = "Code review"


def new_activity_registered(driver):
    """An administrator creates an activity, names and describes it in SE and UK, finds it
    in the activity list and registers 1 h on it."""
    sign_in(driver, "admin")
    open_menu(driver, "menuAdministration", "menuMore", "menuActivities")
    wait_in(driver, PAGE, lambda d: d.find_element(By.CSS_SELECTOR, "#NewForm input[type=submit]"),
            "the activities page")
    driver.find_element(By.CSS_SELECTOR, "#NewForm input[type=submit]").click()
    wait_in(driver, ACTIVITIES, lambda d: d.find_element(By.ID, "ActivityName"), "the new-activity page")
    driver.find_element(By.ID, "ActivityName").send_keys(NEW_ACTIVITY)
    driver.find_element(By.ID, "ActivityDesc").send_keys("Reading another's code")
    fill(driver, "PricePerHour", "900")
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
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "SearchVar"), "the activity search")
    driver.find_element(By.ID, "SearchVar").send_keys("another")
    driver.find_element(By.ID, "SearchButton").click()
    wait_in(driver, ("Page4", "ActivityList"), lambda d: "Review of another's code"
            in d.find_element(By.ID, "ActivityTable").text, "the new activity found")
    assert "Development" not in driver.find_element(By.ID, "ActivityTable").text
    shot(driver, "14-activity-list")

    open_menu(driver, "menuBack")
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuTimeEntry"), "the main menu")
    open_entry_on_demo_part(driver, NEW_ACTIVITY)
    row = register_one_row(driver, "1", "the row on the new activity")
    assert NEW_ACTIVITY in row.text, row.text
    shot(driver, "15-activity-registered")
    print("e2e: an administrator created an activity in SE and UK, found it in the list and registered 1:00 on it")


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
    sign_in(driver, "admin")
    open_menu(driver, "menuAdministration", "menuMore", "menuCompany")
    wait_in(driver, SETTINGS, lambda d: d.find_element(By.ID, "CompanyName"), "the company page")
    fill(driver, "CompanyName", "O'Neil & Co AB")
    save_settings_page(driver, SETTINGS, "the company saved")
    assert driver.find_element(By.ID, "CompanyName").get_attribute("value") == "O'Neil & Co AB"

    open_settings_tab(driver, "tabInvoices", SETTINGS, "InvoiceSuffix", "the numbering page")
    fill(driver, "InvoiceSuffix", "1001")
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

    sign_in(driver, "member")
    open_menu(driver, "menuTimeEntry")
    wait_in(driver, ENTRY, lambda d: "Travel" in [o.text for o in Select(d.find_element(By.ID, "TimeType")).options],
            "the new time type in time entry")
    minutes = [o.get_attribute("value") for o in Select(driver.find_element(By.NAME, "Minutes")).options]
    assert minutes == ["0", "30"], minutes
    sql("UPDATE QZ_Settings SET SettingValue = '15' WHERE SettingName = 'MinuteInterval'")
    print("e2e: an administrator kept the company settings; time entry offers the new type and the 30-minute step")


REGISTERS = (("menuCustomers", "Walk customer AB", "CustomerID"), ("menuSuppliers", "Walk supplier AB", "DelivID"))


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
    sign_in(driver, "admin")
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
    fill(driver, "ArticleName_SE", "Promenadtejp")
    driver.find_element(By.ID, "SaveNames").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "ArticleName_SE").get_attribute("value") == "Promenadtejp"
            and d.find_element(By.ID, "ArticleName_UK").get_attribute("value") == "Walk tape", "the names saved")
    shot(driver, "11-article")

    # A member finds the customer and sees its plain page.
    sign_in(driver, "member")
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
    sign_in(driver, "admin")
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
    fill(driver, "newUserName", "bosse.eklund")
    driver.find_element(By.ID, "renameButton").click()
    wait_in(driver, (), lambda d: d.find_element(By.ID, "commitButton").is_enabled(), "the commit offered")
    driver.find_element(By.ID, "commitButton").click()
    wait_in(driver, (), lambda d: "imported" in d.find_element(By.ID, "message").text, "the users imported")
    shot(driver, "11-imported")

    sign_in(driver, "walker", "walk123")
    open_menu(driver, "menuAdministration", "menuOwnRecord")
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "Phonenumber"), "his own record")
    driver.find_element(By.ID, "Phonenumber").send_keys("08-700 00 00")
    driver.find_element(By.ID, "saveButton").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "Phonenumber").get_attribute("value") == "08-700 00 00",
            "his phone saved")
    error = driver.find_element(By.ID, "message").text.strip()
    assert error in ("", "Saved."), error
    shot(driver, "12-own-phone")

    sign_in(driver, "anna.berg", "vinter2024")
    print("e2e: an administrator created a user, wrote the spreadsheet and imported the example file;"
          " the new user changed his phone and an imported user signed in")


def working_calendar_kept(driver):
    """An administrator opens his working calendar from the administration menu, gives the
    15th of this month six and a half hours and saves; the grid and the database hold them."""
    sign_in(driver, "admin")
    open_menu(driver, "menuAdministration", "menuCalendars")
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
    sign_in(driver, "admin")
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
    sign_in(driver, "admin")
    open_register(driver, "menuActivities")
    wait_in(driver, ACTIVITIES, lambda d: d.find_element(By.PARTIAL_LINK_TEXT, ACTIVITY), "the activities listed")
    driver.find_element(By.PARTIAL_LINK_TEXT, ACTIVITY).click()
    wait_in(driver, ACTIVITIES, lambda d: d.find_element(By.TAG_NAME, "h2").text == ACTIVITY, "the activity's own page")
    assert driver.find_elements(By.ID, "SavePrice") and not driver.find_elements(By.ID, "SaveNew")
    print("e2e: an activity opened from its register")


def user_groups_listed_after_a_save(driver):
    """A new user group shows in the list beside the form as soon as it is saved."""
    sign_in(driver, "admin")
    open_menu(driver, "menuAdministration", "menuGroups")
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
    sign_in(driver, "member")
    open_menu(driver, "menuAdministration", "menuOwnRecord")
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "shownCostperhour"), "his own record")
    assert driver.find_element(By.ID, "shownGroup").text == "Staff", driver.find_element(By.ID, "shownGroup").text
    for field in ("Costperhour", "UserGroup", "Resultunit", "EmployeNumber", "User_Role"):
        assert not driver.find_elements(By.NAME, field), field + " is offered as a field"
    open_menu(driver, "menuOwnCalendar")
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
    sign_in(driver, "member")
    for address in ("QZ_FirmSetup.exe", "QZ_Invoice.exe", "QZ_DbHealth.exe", "QZ_StaffImport.exe"):
        driver.get(BASE + "time/cgi/" + address)
        body = driver.find_element(By.TAG_NAME, "body").text
        assert ACCESS_TEXT in body and "not valid" not in body, address + ": " + body
    sign_in(driver, "leader")
    driver.get(BASE + "time/cgi/QZ_Invoice.exe?Template=Invoice_List.htm&FrameSet=SA")
    assert ACCESS_TEXT in driver.find_element(By.TAG_NAME, "body").text
    print("e2e: pages of another role opened by their address gave the access text")


ROAD = (new_activity_registered, company_settings, registers, users_kept_and_imported,
        working_calendar_kept, searches_fold_case_and_say_what_they_found,
        activity_opened_from_its_register, user_groups_listed_after_a_save,
        own_record_and_calendar_of_a_member, other_roles_pages_give_the_access_text)

if __name__ == "__main__":
    sys.exit(walk(*ROAD))
