-- Texts of the salary report and the payroll files (QZ_PayExport).
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('QZ_PayExport', 1,  'Lönerapport',              'Salary report'),
    ('QZ_PayExport', 2,  'Hjälp',                    'Help'),
    ('QZ_PayExport', 3,  'Från datum',               'From date'),
    ('QZ_PayExport', 4,  'Till datum',               'To date'),
    ('QZ_PayExport', 5,  'Alla användare',           'All users'),
    ('QZ_PayExport', 6,  'Valda användare',          'Chosen users'),
    ('QZ_PayExport', 7,  'Visa rapport',             'Show report'),
    ('QZ_PayExport', 8,  'Skapa lönefil',            'Create payroll file'),
    ('QZ_PayExport', 9,  'Skriv ut',                 'Print'),
    ('QZ_PayExport', 12, 'Lönetyp',                  'Salary type'),
    ('QZ_PayExport', 13, 'Tidtyp',                   'Time type'),
    ('QZ_PayExport', 14, 'Tid',                      'Time'),
    ('QZ_PayExport', 25, 'Lönegrundande material',   'Salary material'),
    ('QZ_PayExport', 27, 'Hämta lönefilen',          'Download the payroll file'),
    ('QZ_PayExport', 28, 'Lönefilen är skapad.',     'The payroll file is written.'),
    ('QZ_PayExport', 29, 'Stäng',                    'Close'),
    ('QZ_PayExport', 30, 'Ange en period: ett från- och ett tilldatum (ÅÅÅÅ-MM-DD).', 'Give a period: a from date and a to date (YYYY-MM-DD).'),
    ('QZ_PayExport', 31, 'Lönefilen skrevs inte: ett värde får inte plats i sitt fält i lönefilen:', 'The payroll file was not written: a value does not fit its field in the payroll file:'),
    ('QZ_PayExport', 32, 'anställningsnummer',       'employee number'),
    ('QZ_PayExport', 33, 'tidtypsnummer',            'time type number'),
    ('QZ_PayExport', 34, 'artikelnummer',            'article number'),
    ('QZ_PayExport', 35, 'resultatenhet',            'result unit'),
    ('QZ_PayExport', 36, 'projektnummer',            'project number'),
    ('QZ_PayExport', 37, 'belopp',                   'amount');
