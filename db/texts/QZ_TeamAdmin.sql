-- Texts of the user groups (QZ_TeamAdmin).
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('QZ_TeamAdmin', 1, 'Ny grupp', 'New group'),
    ('QZ_TeamAdmin', 2, 'Användargrupper', 'User groups'),
    ('QZ_TeamAdmin', 3, 'Sök', 'Search'),
    ('QZ_TeamAdmin', 6, 'Gruppen kunde inte läsas eller sparas.', 'The group could not be read or saved.'),
    ('QZ_TeamAdmin', 7, 'Gruppen har användare och togs inte bort.', 'The group has users and was not deleted.'),
    ('QZ_TeamAdmin', 8, 'Ta bort gruppen', 'Delete the group');
