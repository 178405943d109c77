-- Texts of the public holidays and week settings (QZ_HolidayPlan).
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('QZ_HolidayPlan',  1, 'Helgdagen sparades inte: datumet är ogiltigt eller upptaget.', 'The holiday was not saved: its date is not valid.'),
    ('QZ_HolidayPlan',  2, 'Veckoinställningar', 'Week settings'),
    ('QZ_HolidayPlan',  3, 'Veckans första dag', 'First day of the week'),
    ('QZ_HolidayPlan',  4, 'Minsta antal dagar i vecka 1', 'Minimal days in week 1'),
    ('QZ_HolidayPlan',  5, 'Välj efter land', 'Choose by country'),
    ('QZ_HolidayPlan',  6, 'Ny helgdag', 'New public holiday'),
    ('QZ_HolidayPlan',  7, 'Helgdagar', 'Public holidays'),
    ('QZ_HolidayPlan',  8, 'Kopiera året', 'Copy the year'),
    ('QZ_HolidayPlan',  9, 'Från år', 'From year'),
    ('QZ_HolidayPlan', 10, 'Till år', 'To year'),
    ('QZ_HolidayPlan', 11, 'Datum', 'Date'),
    ('QZ_HolidayPlan', 12, 'Ledigt', 'Off'),
    ('QZ_HolidayPlan', 13, 'Hela dagen', 'Whole day'),
    ('QZ_HolidayPlan', 14, 'Halva dagen', 'Half day'),
    ('QZ_HolidayPlan', 20, 'En helgdag kunde inte kopieras: dagen finns inte det året.', 'A holiday was not copied: its day does not exist in that year.'),
    ('QZ_HolidayPlan', 21, 'Sparat.', 'Saved.'),
    ('QZ_HolidayPlan', 22, 'Helgdagen sparades inte: den behöver ett namn på varje språk.', 'The holiday was not saved: it needs a name in every language.'),
    ('QZ_HolidayPlan', 23, 'Land', 'Country'),
    ('QZ_HolidayPlan', 24, 'Veckans första dag', 'First day of the week'),
    ('QZ_HolidayPlan', 25, 'Minsta antal dagar i vecka 1', 'Minimal days in week 1'),
    ('QZ_HolidayPlan', 26, 'Ta bort helgdagen', 'Delete the public holiday');
