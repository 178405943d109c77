-- Shared texts of every page (QZ_Global), IDs 40002 to 40021.
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('QZ_Global', 40002, 'Spara',        'Save'),
    ('QZ_Global', 40003, 'Avbryt',       'Cancel'),
    ('QZ_Global', 40004, 'Ta bort',      'Delete'),
    ('QZ_Global', 40005, 'Ny',           'New'),
    ('QZ_Global', 40006, 'Tillbaka',     'Back'),
    ('QZ_Global', 40007, 'Datum',        'Date'),
    ('QZ_Global', 40008, 'Projekt',      'Project'),
    ('QZ_Global', 40009, 'Fas',          'Phase'),
    ('QZ_Global', 40010, 'Aktivitet',    'Activity'),
    ('QZ_Global', 40011, 'Alla',         'All'),
    ('QZ_Global', 40012, 'Ändringen sparades inte: ett värde är ogiltigt eller ändringen är inte tillåten.',
                         'The change was not saved: a value is not valid or the change is not allowed.'),
    ('QZ_Global', 40013, 'Del',          'Part'),
    ('QZ_Global', 40014, 'Användare',    'User'),
    ('QZ_Global', 40015, 'Timmar',       'Hours'),
    ('QZ_Global', 40016, 'Kommentar',    'Comment'),
    ('QZ_Global', 40017, 'Sök',          'Search'),
    ('QZ_Global', 40018, 'Stäng',        'Close'),
    ('QZ_Global', 40019, 'Du får inte göra detta, eller så kom begäran inte från programmets egna sidor. Ingenting har ändrats.',
                         'You may not do this, or the request did not come from this application''s own pages. Nothing was changed.'),
    ('QZ_Global', 40020, 'Ett fel uppstod i databasen och ändringen sparades inte. Försök igen, och rapportera felet om det kvarstår.',
                         'A database error occurred and the change was not saved. Please try again, and report the error if it persists.'),
    ('QZ_Global', 40021, 'Dagen har ändrats sedan sidan visades: raden finns inte längre som den visades. Ingenting har ändrats.',
                         'The day has changed since the page was shown: the row is no longer as it was shown. Nothing was changed.');
