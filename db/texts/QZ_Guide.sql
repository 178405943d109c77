-- Texts of the help page (QZ_Guide).
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('QZ_Guide', 1, 'Hjälp',  'Help'),
    ('QZ_Guide', 2, 'Stäng',  'Close');
