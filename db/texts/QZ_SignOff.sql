-- Texts of the log-out page (QZ_SignOff).
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('QZ_SignOff', 1, 'Utloggad',                         'Signed out'),
    ('QZ_SignOff', 2, 'Du är nu utloggad från tidredovisningen.', 'You are now signed out of time registration.'),
    ('QZ_SignOff', 3, 'Logga in igen',                    'Sign in again'),
    ('QZ_SignOff', 4, 'Logga ut',                         'Sign out'),
    ('QZ_SignOff', 5, 'Vill du logga ut från tidredovisningen?', 'Do you want to sign out of time registration?');
