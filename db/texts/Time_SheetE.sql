-- Texts of the activity list (Time_SheetE).
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('Time_SheetE', 1, 'Aktivitetslista', 'Activity list'),
    ('Time_SheetE', 2, 'Hjälp',           'Help'),
    ('Time_SheetE', 3, 'Sökord',          'Search word'),
    ('Time_SheetE', 4, 'Sök',             'Search'),
    ('Time_SheetE', 5, 'Aktivitet',       'Activity'),
    ('Time_SheetE', 6, 'Beskrivning',     'Description');
