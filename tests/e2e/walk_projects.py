"""The road of projects in a real browser: a leader creates a project with the member chosen,
and the member registers time on it; the leader types a price with a decimal comma and sees it
saved; in the project finder he finds a project by a title word, creates one with a planned
time, opens its contacts and deletes it.
Usage: walk_projects.py BASE_URL [SHOT_DIR] (see steps.py)"""
import datetime

from steps import *  # noqa: F401,F403 (the shared steps and the demo's names)


def new_project_member_registers(driver):
    """A leader creates a project of the demo type with the member chosen; the member then
    finds it in time entry and registers 2 h on it."""
    sign_in(driver, "leader")
    open_menu(driver, "menuAdministration", "menuNewProject")
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "Project_Title"), "the new-project page")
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
    wait_in(driver, PAGE, lambda d: "Project card" in d.find_element(By.TAG_NAME, "h1").text,
            "the card of the new project")
    shot(driver, "7-new-project")

    sign_in(driver, "member")
    open_menu(driver, "menuTimeEntry")
    def offered(d):
        return [o for o in Select(d.find_element(By.ID, "ProjectID")).options if NEW_PROJECT in o.text]
    project_id = wait_in(driver, ENTRY, offered, "the new project offered to its member")[0].get_attribute("value")
    wait_in(driver, LIST, lambda d: day_sum(d) == "0:00", "an empty day")
    choose_place(driver, project_id, ACTIVITY)
    row = register_one_row(driver, "2", "the member's row on the new project")
    assert NEW_PROJECT in row.text, row.text
    shot(driver, "8-member-registered")
    print("e2e: a leader created a project with a member, who registered 2:00 on it")


def price_with_decimal_comma(driver):
    """A leader opens his project's card, chooses the project's rate and types 850,50."""
    sign_in(driver, "leader")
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


FINDER = PAGE


def finder_search(driver, word):
    """Opens the finder from the menu and lists the projects whose title holds the word."""
    open_menu(driver, "menuProjects")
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
    fill(driver, "PlannedTime", planned)
    driver.find_element(By.ID, "SaveButton").click()
    wait_in(driver, FINDER, lambda d: d.find_element(By.ID, "DeleteButton").is_displayed(), "the new project's page")
    error = driver.find_element(By.CSS_SELECTOR, "p.error").text.strip()
    assert error in ("", "Saved."), error
    return driver.find_element(By.TAG_NAME, "h1").text


def finder_delete(driver):
    driver.find_element(By.ID, "DeleteButton").click()
    accept_alert(driver)
    wait_in(driver, FINDER, lambda d: "New project" in d.find_element(By.TAG_NAME, "h1").text,
            "an empty new project after the deletion")
    error = driver.find_element(By.CSS_SELECTOR, "p.error").text.strip()
    assert error == "Deleted.", error


def project_finder(driver):
    sign_in(driver, "leader")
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
    close_window(driver, main_window)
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


ROAD = (new_project_member_registers, price_with_decimal_comma, project_finder)

if __name__ == "__main__":
    sys.exit(walk(*ROAD))
