-- Texts of the about page (QZ_InfoPage).
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('QZ_InfoPage',  1, 'Om tidredovisningen',  'About time registration'),
    ('QZ_InfoPage',  2, 'Version 1.0.',         'Version 1.0.'),
    ('QZ_InfoPage',  3, 'Programmet',           'The application'),
    ('QZ_InfoPage',  4, 'Tidredovisningen registrerar arbetstid och material på projekt och tar fram det som följer av registreringarna:',
                        'Time registration records working time and material on projects and produces what follows from the registrations:'),
    ('QZ_InfoPage',  5, 'Handbok',              'User manual'),
    ('QZ_InfoPage',  6, 'Handboken finns att hämta på dessa språk:', 'The user manual can be downloaded in these languages:'),
    ('QZ_InfoPage',  7, 'Ditt språk:',          'Your language:'),
    ('QZ_InfoPage',  8, 'Hjälp',                'Help'),
    ('QZ_InfoPage',  9, 'fakturaunderlag och fakturor från registrerad tid och material,', 'invoice bases and invoices from registered time and material,'),
    ('QZ_InfoPage', 10, 'månads-, projekt- och lönerapporter med export till lön och bokföring,', 'monthly, project and salary reports with payroll and accounting export files,'),
    ('QZ_InfoPage', 11, 'administration av användare, kalendrar, register och företagets inställningar.', 'the administration of users, working calendars, registers and company settings.');
