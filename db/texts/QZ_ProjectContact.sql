-- Texts of the project contacts page (QZ_ProjectContact).
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('QZ_ProjectContact', 1, 'Projektets kontaktpersoner',  'Contacts of the project'),
    ('QZ_ProjectContact', 2, 'Projekt',                     'Project'),
    ('QZ_ProjectContact', 3, 'Visa',                        'Show'),
    ('QZ_ProjectContact', 4, 'Kontaktpersoner hos kunden',  'Contacts at the customer'),
    ('QZ_ProjectContact', 5, 'Till projektkortet',          'To the project card');
