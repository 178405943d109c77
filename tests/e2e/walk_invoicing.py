"""The road of invoicing in a real browser: the leader previews, creates and approves an invoice
base of the demo project's free time, after which time entry no longer offers to change his
rows on it. An administrator lists the demo's journal and downloads its accounting export; he
makes the leader's base into an invoice, changes its VAT rate, types a price as "1 250,75" in
the line editor (a malformed one is refused), adds a "+" line and saves it twice, approves, is
refused booking a line without an account (the message stays) and books, prints the invoice,
reads its amounts in the print window, puts it into a journal and exports the journal both
ways, which agree; from the invoicing lists he cancels a base and a blank invoice (each told
"Cancelled." and marked so in its list, every head naming its state in words) and registers a
payment on the booked invoice, which its head shows.
Usage: walk_invoicing.py BASE_URL [SHOT_DIR] (see steps.py)"""
import datetime
import decimal

from selenium.webdriver.common.keys import Keys

from steps import *  # noqa: F401,F403 (the shared steps and the demo's names)


def leader_invoices_his_time(driver):
    """The leader opens the invoice bases from the menu, picks the demo project (the run
    command's week of free registrations), ticks its activities, previews, creates and
    approves the base; time entry then no longer offers to change his rows on it."""
    sign_in(driver, "leader")
    open_menu(driver, "menuReports", "menuInvoicing", "menuInvoiceBases")
    wait_in(driver, PAGE, lambda d: d.find_elements(By.PARTIAL_LINK_TEXT, PROJECT), "the projects with free time")
    driver.find_element(By.PARTIAL_LINK_TEXT, PROJECT).click()
    wait_in(driver, PAGE, lambda d: d.find_elements(By.CSS_SELECTOR, "#phases input[type=checkbox]"),
            "the project's activities and parts")
    shot(driver, "10-base-activities")
    enter(driver, "Page4")
    driver.find_element(By.ID, "previewButton").click()
    wait_in(driver, ("Page4", "preview"), lambda d: "Larsson, Lars" in d.find_element(By.ID, "previewRows").text,
            "the preview with the leader's time")
    shot(driver, "11-base-preview")
    enter(driver, "Page4")
    driver.find_element(By.ID, "createButton").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "status").get_attribute("data-status") == "1",
            "the new base, open")
    number = driver.find_element(By.ID, "baseNumber").text
    assert number.startswith("U"), number
    driver.find_element(By.ID, "approveButton").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "status").get_attribute("data-status") == "2",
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


def journal_listed_and_exported(driver):
    """An administrator opens the journal views from the administration menu, lists the demo's
    journal and downloads its Fakt.si through the ready page's link."""
    sign_in(driver, "admin")
    open_register(driver, "menuJournals")
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "showJournal"), "the journal views' page")
    main_window = in_new_window(driver, lambda: driver.find_element(By.ID, "showJournal").click(),
                                lambda d: "1510" in d.find_element(By.TAG_NAME, "body").text, "the journal listed")
    shot(driver, "14-journal")
    close_window(driver, main_window)
    enter(driver, *PAGE)
    in_new_window(driver, lambda: driver.find_element(By.ID, "exportJournal").click(),
                  lambda d: d.find_elements(By.CSS_SELECTOR, "a[href*='Fakt.si']"), "the export's link")
    data = download(driver, driver.find_element(By.CSS_SELECTOR, "a[href*='Fakt.si']").get_attribute("href"))
    assert data.startswith(b"#FLAGGA 0\r\n") and b"\r\n#TRANS 1510 {} 10719.00" in data, data[:400]
    close_window(driver, main_window)
    print("e2e: an administrator listed the demo journal and downloaded its Fakt.si")


def editor_cell(driver, row, cell):
    return driver.find_element(By.CSS_SELECTOR, '#lineRows input.cell%d[data-row="%s"]' % (cell, row))


def type_into_cell(driver, row, cell, text):
    """Types over an editor cell (not cleared first: clearing fires the change that redraws the
    lines) and leaves it, which hands the text to the editor."""
    editor_cell(driver, row, cell).send_keys(Keys.END + Keys.BACKSPACE * 30 + text + Keys.TAB)


def saved_in_editor(driver, what):
    enter(driver, "Page4")
    driver.find_element(By.ID, "saveButton").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "editorSaved").text == "Saved.", what)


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
    fill(driver, "ExportJournal", journal)
    driver.find_element(By.CSS_SELECTOR, "#exportForm input[name=ListType][value='%d']" % list_type).click()
    main_window = in_new_window(driver, lambda: driver.find_element(By.ID, "exportJournal").click(),
                                lambda d: d.find_elements(By.CSS_SELECTOR, "a[href*='Fakt.si']"), "the export's link")
    data = download(driver, driver.find_element(By.CSS_SELECTOR, "a[href*='Fakt.si']").get_attribute("href"))
    close_window(driver, main_window)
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
    sign_in(driver, "admin")
    open_menu(driver, "menuReports", "menuInvoicing", "menuInvoices")
    box = "#waitingBases input[type=checkbox][value='%s']" % base
    wait_in(driver, PAGE, lambda d: d.find_elements(By.CSS_SELECTOR, box), "the leader's base waiting")
    driver.find_element(By.CSS_SELECTOR, box).click()
    driver.find_element(By.ID, "createInvoiceButton").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "invoiceNumber").text.startswith("F"),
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
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "errorMsg").text.strip() == "Saved.",
            "the head saved at 12 %")
    vat_text, vat, to_pay, total = sql_value(
        "SELECT string_agg(Comments || '|' || Amount * Price, '|') FILTER (WHERE LineType = 11) || '|' ||"
        " SUM(Amount * Price) FILTER (WHERE LineType = 13) || '|' || (SELECT InvoiceTotal FROM QZ_Invoice_Header"
        " WHERE InvoiceNumber = %s) FROM QZ_Invoice_Line WHERE InvoiceNumber = %s" % (invoice, invoice)).split("|")
    assert vat_text.endswith(" 12 %") and to_pay == total and decimal.Decimal(vat) > 0, (vat_text, vat, to_pay, total)

    enter(driver, "Page4")
    driver.find_element(By.ID, "editLines").click()
    wait_in(driver, PAGE, lambda d: d.find_elements(By.CSS_SELECTOR, "#lineRows input.cell13"),
            "the invoice's lines in the editor")
    first_row = driver.find_element(By.CSS_SELECTOR, "#lineRows input.cell13").get_attribute("data-row")
    # An amount as people write it, grouped with a decimal comma, is the amount; anything else
    # is refused with a message, and the cell keeps its value.
    type_into_cell(driver, first_row, 13, "1 250,75")
    wait_in(driver, PAGE, lambda d: editor_cell(d, first_row, 13).get_attribute("value") == "1250.75",
            "the typed price read as 1250.75")
    type_into_cell(driver, first_row, 13, "12abc")
    wait_in(driver, PAGE, lambda d: "Not an amount" in d.find_element(By.ID, "editorError").text,
            "the malformed price refused")
    assert editor_cell(driver, first_row, 13).get_attribute("value") == "1250.75"
    # A "+" line of a fixed amount, saved, changed and saved again: it keeps the account its
    # type gave it at the first save.
    driver.find_element(By.ID, "addLineButton").click()
    wait_in(driver, PAGE, lambda d: len(d.find_elements(By.CSS_SELECTOR, "#lineRows input.cell13")) >= 2,
            "the new line")
    row = driver.find_elements(By.CSS_SELECTOR, "#lineRows input.cell13")[-1].get_attribute("data-row")
    type_into_cell(driver, row, 10, "Installation")
    wait_in(driver, PAGE, lambda d: editor_cell(d, row, 10).get_attribute("value") == "Installation",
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
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "documentState").get_attribute("data-status") == "4",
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
    wait_in(driver, PAGE, lambda d: "cannot be booked" in d.find_element(By.ID, "editorError").text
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
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "editorError").text == "", "the message gone")
    driver.find_element(By.ID, "bookButton").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "documentState").get_attribute("data-status") == "5",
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
    close_window(driver, main_window)

    open_menu(driver, "menuInvoiceJournals")
    ticked = "#bookedInvoices input[name=Invoice][value='%s']" % invoice
    wait_in(driver, PAGE, lambda d: d.find_element(By.CSS_SELECTOR, ticked).is_selected(),
            "the booked invoice offered for the journal")
    driver.find_element(By.ID, "journalButton").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "journalNumber").text.strip() not in ("", "0"),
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
    open_menu(driver, "menuBack", "menuReports", "menuInvoicing")
    wait_in(driver, MENU, lambda d: d.find_element(By.ID, "menuInvoices"), "the invoicing menu")
    print("e2e: an administrator made invoice F" + invoice + " of base " + base + ", set its VAT to 12 %, typed a"
          " price as 1 250,75, saved a \"+\" line twice, was refused booking a line without an account,"
          " booked, printed, and put it into journal " + journal + ", whose two exports agree")


def open_invoicing_page(driver, link_id, element_id, what):
    """From the invoicing pages' links to one of them (the frame shows an invoicing page)."""
    enter(driver, "Page4")
    driver.find_element(By.ID, link_id).click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, element_id), what)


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
    accept_alert(driver)
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, page_table), what)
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
    open_menu(driver, "menuInvoices")
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "waitingBases"), "the bases waiting for an invoice")

    open_invoicing_page(driver, "linkBases", "bases", "the open bases")
    assert listed_state(driver, "bases", "U" + base) == "Open"
    driver.find_element(By.LINK_TEXT, "U" + base).click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "invoiceNumber").text == "U" + base, "the base's head")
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
    wait_in(driver, PAGE, lambda d: d.find_element(By.CSS_SELECTOR, radio), "every customer")
    driver.find_element(By.CSS_SELECTOR, radio).click()
    driver.find_element(By.ID, "blankInvoiceButton").click()
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "invoiceNumber").text.startswith("F"),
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
    wait_in(driver, PAGE, lambda d: d.find_element(By.ID, "paymentForm").is_displayed(), "the booked invoice's head")
    assert shown_state(driver) == "In a journal", shown_state(driver)
    enter(driver, "Page4")
    driver.find_element(By.NAME, "Payment").send_keys("1250.50")
    driver.find_element(By.NAME, "PayDate").send_keys(datetime.date.today().isoformat())
    driver.find_element(By.ID, "paymentButton").click()
    wait_in(driver, PAGE, lambda d: sql_value("SELECT PaymentTotal FROM QZ_Invoice_Header WHERE InvoiceNumber = "
                                                     + booked) == "1250.5", "the payment registered")
    wait_in(driver, PAGE, lambda d: d.find_element(By.NAME, "Payment").get_attribute("value") == "1 250.50",
            "the payment shown on the head")
    assert driver.find_element(By.NAME, "PayDate").get_attribute("value") == datetime.date.today().isoformat()
    error = driver.find_element(By.ID, "errorMsg").text.strip()
    assert error in ("", "Saved."), error
    shot(driver, "18-payment")
    print("e2e: an administrator cancelled base U" + base + " and blank invoice " + blank + " from their heads, and"
          " registered a payment on booked invoice " + booked)


ROAD = (leader_invoices_his_time, journal_listed_and_exported, admin_invoices_the_base,
        admin_cancels_and_registers_a_payment)

if __name__ == "__main__":
    sys.exit(walk(*ROAD))
