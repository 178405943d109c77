"""The consistency check in a real browser: an administrator runs it on faults added to the
data, answers its forms until it ends clean, and reads and deletes the SQL error log. It
changes the demo project and the member, so the whole walk runs it last.
Usage: walk_check.py BASE_URL [SHOT_DIR] (see steps.py)"""

from steps import *  # noqa: F401,F403 (the shared steps and the demo's names)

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
        accept_alert(driver)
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
    sign_in(driver, "admin")
    open_menu(driver, "menuAdministration", "menuDbHealth")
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
    accept_alert(driver)
    wait_in(driver, log_rows, lambda d: d.find_element(By.ID, "ErrorLogTable").text.strip()
            == "The SQL error log is empty: no database error has been logged.", "the empty log")
    assert not os.path.exists(log)
    print("e2e: an administrator ran the consistency check, answered its forms until it ended clean, read the"
          " SQL error log and deleted it")


ROAD = (database_check,)

if __name__ == "__main__":
    sys.exit(walk(*ROAD))
