"""The road of time and material in a real browser: the member signs in, registers 7 h 30 min
on the demo project, part and activity, sees it listed with the day's sum, opens the row's
material and registers one article there, goes back to time entry, changes the row to 8 h and
deletes it; with a project title that opens an HTML comment and a script, he registers and
deletes a row again; from one opened form he registers three rows over two days (one by a
double click on Register) and two articles from one opened material form; he double clicks
Register 150 ms and 400 ms apart after the answer (one row each) and sends a stored post again
(answered as saved, the form cleared, one row); he signs out, and
neither Back nor the framed pages show a page of the signed-out user.
Usage: walk_time.py BASE_URL [SHOT_DIR] (see steps.py)"""
import time

from selenium.webdriver.common.action_chains import ActionChains

from steps import *  # noqa: F401,F403 (the shared steps and the demo's names)


def material_link(d):
    return d.find_element(By.CSS_SELECTOR, "#RegisteredRows tr[id^='row'] a.material")


def time_entry_on_a_day(driver):
    """The member registers, lists, changes and deletes a row, and its material."""
    sign_in(driver, "member")

    # Open time entry from the menu.
    open_time_entry(driver)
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
    fill(driver, "Quantity", "2")
    driver.find_element(By.ID, "SaveButton").click()
    wait_in(driver, ARTICLE_LIST,
            lambda d: [r.text for r in d.find_elements(By.CSS_SELECTOR, "#ArticleRows tr[id^='row']")],
            "the registered article")
    article_rows = driver.find_elements(By.CSS_SELECTOR, "#ArticleRows tr[id^='row']")
    assert len(article_rows) == 1 and ARTICLE in article_rows[0].text and "50.00" in article_rows[0].text, \
        [r.text for r in article_rows]
    shot(driver, "3-material")

    # Back to time entry from the menu: the row now counts its material.
    open_menu(driver, "menuTimeEntry")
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
    register_hours(driver, "8")
    wait_in(driver, LIST, rows_show(["8:00"]), "the changed row of 8:00")
    wait_in(driver, ENTRY, lambda d: d.find_element(By.NAME, "Action").get_attribute("value") == "Insert",
            "the form back in register mode")
    shot(driver, "4-changed")

    # Delete it.
    enter(driver, *LIST)
    driver.find_element(By.LINK_TEXT, "Delete").click()
    accept_alert(driver)
    wait_in(driver, LIST, rows_show([]), "an empty day after the deletion")
    shot(driver, "5-deleted")

    # A title that opens an HTML comment and a script element inside the page's script
    # arrays and list: the form still fills its lists, registers, lists and deletes.
    hostile = PROJECT + " <!--<script>"
    sql("UPDATE QZ_Project SET Project_Title = '" + hostile + "' WHERE ProjectID = " + PROJECT_ID)
    open_menu(driver, "menuTimeEntry")
    # An option may read "<id> - <title>", by the user's project order.
    wait_in(driver, ENTRY, lambda d: any(o.text.endswith(hostile)
                                         for o in Select(d.find_element(By.ID, "ProjectID")).options),
            "the project list with the hostile title")
    choose_place(driver, PROJECT_ID, ACTIVITY)
    row = register_one_row(driver, "1", "the row on the project with the hostile title")
    assert hostile in row.text and PART in row.text, row.text
    driver.find_element(By.LINK_TEXT, "Delete").click()
    accept_alert(driver)
    wait_in(driver, LIST, rows_show([]), "an empty day after deleting that row")
    shot(driver, "5b-hostile-title")
    sql("UPDATE QZ_Project SET Project_Title = '" + PROJECT + "' WHERE ProjectID = " + PROJECT_ID)
    print("e2e: signed in, registered 7:30 on a part, registered its material, changed to 8:00, deleted,"
          " registered and deleted on a project titled with <!--<script>")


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
        fill(driver, "Quantity", quantity)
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


def signing_out(driver):
    """Signing out ends the session and its tokens; Back and the framed pages ask for a new sign-in."""

    # Sign out from the menu; the start page then asks for a new sign-in. The session's
    # one-time tokens (its registrations used some) end with it.
    session = driver.get_cookie("SessionID")["value"]
    tokens = "SELECT count(*) FROM QZ_FormTokens WHERE SessionID = '%s'" % session
    assert sql_value(tokens) != "0"
    open_menu(driver, "menuSignOut")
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
    sign_in(driver, "member")
    driver.get(BASE + "time/cgi/Time_ProjectFinder.exe?Action=search&SearchVar=f%F6r&FrameSet=SA")
    assert "Bad Request" not in driver.find_element(By.TAG_NAME, "body").text
    driver.delete_all_cookies()
    # The framed pages are sent to sign in; the sign-in page takes the whole window.
    driver.get(BASE + "time/start.htm")
    wait_in(driver, (), lambda d: d.find_elements(By.ID, "UserName"), "the sign-in form in the whole window")
    assert not driver.find_elements(By.TAG_NAME, "frameset"), driver.current_url
    print("e2e: signed out; Back and the framed pages asked for a new sign-in")



ROAD = (time_entry_on_a_day, several_rows_from_one_form, clicks_after_the_answer_and_a_resent_stored_post,
        signing_out)

if __name__ == "__main__":
    sys.exit(walk(*ROAD))
