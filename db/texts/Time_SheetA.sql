-- Texts of the users' month report by day (Time_SheetA).
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('Time_SheetA',  1, 'Månadsrapport per dag', 'Month report by day'),
    ('Time_SheetA',  2, 'Summa dag',             'Day total'),
    ('Time_SheetA',  3, 'Projekt',               'Project'),
    ('Time_SheetA',  4, 'Hjälp',                 'Help'),
    ('Time_SheetA',  5, 'Aktivitet',             'Activity'),
    ('Time_SheetA',  6, 'Visa',                  'Show'),
    ('Time_SheetA',  7, 'Kommentar',             'Comment'),
    ('Time_SheetA',  8, 'Användare',             'User'),
    ('Time_SheetA',  9, 'Summa månad',           'Month total'),
    ('Time_SheetA', 10, 'Månad',                 'Month'),
    ('Time_SheetA', 11, 'År',                    'Year'),
    ('Time_SheetA', 12, 'Tid',                   'Time'),
    ('Time_SheetA', 13, 'Skriv ut',              'Print');
