-- Texts of the users' month report by project (Time_SheetC). 16 is shown only to those
-- who may choose another user's month.
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('Time_SheetC',  1, 'Månadsrapport per projekt', 'Month report by project'),
    ('Time_SheetC',  2, 'Projekt',                   'Project'),
    ('Time_SheetC',  3, 'Användare',                 'User'),
    ('Time_SheetC',  4, 'Hjälp',                     'Help'),
    ('Time_SheetC',  5, 'Summa projekt',             'Project total'),
    ('Time_SheetC',  6, 'Visa',                      'Show'),
    ('Time_SheetC',  7, 'Summa månad',               'Month total'),
    ('Time_SheetC',  8, 'Aktivitet',                 'Activity'),
    ('Time_SheetC',  9, 'Tid',                       'Time'),
    ('Time_SheetC', 10, 'Månad',                     'Month'),
    ('Time_SheetC', 11, 'År',                        'Year'),
    ('Time_SheetC', 13, 'Skriv ut',                  'Print'),
    ('Time_SheetC', 16, 'Välj en användare ovan för att se hans månad.', 'Choose a user above to see his month.');
