-- Texts of the article and service catalogue (QZ_CatalogAdmin).
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('QZ_CatalogAdmin', 1,  'Artiklar och tjänster',         'Articles and services'),
    ('QZ_CatalogAdmin', 2,  'Ny artikel',                    'New article'),
    ('QZ_CatalogAdmin', 3,  'Sök',                           'Search'),
    ('QZ_CatalogAdmin', 4,  'Benämning',                     'Name'),
    ('QZ_CatalogAdmin', 5,  'Artikelnummer',                 'Article number'),
    ('QZ_CatalogAdmin', 6,  'Artikelgrupp',                  'Article group'),
    ('QZ_CatalogAdmin', 7,  'Konto',                         'Account'),
    ('QZ_CatalogAdmin', 8,  'Enhet',                         'Unit'),
    ('QZ_CatalogAdmin', 9,  'Pris',                          'Price'),
    ('QZ_CatalogAdmin', 10, 'Leverantör',                    'Supplier'),
    ('QZ_CatalogAdmin', 11, 'Betalas ut med lönen',          'Paid with the salary'),
    ('QZ_CatalogAdmin', 12, 'Löneart',                       'Salary type'),
    ('QZ_CatalogAdmin', 13, 'Spara',                         'Save'),
    ('QZ_CatalogAdmin', 14, 'Benämning på alla språk',       'Names in every language'),
    ('QZ_CatalogAdmin', 15, 'Språk',                         'Language'),
    ('QZ_CatalogAdmin', 16, 'Ta bort artikeln',              'Delete the article'),
    ('QZ_CatalogAdmin', 17, 'Ta bort artikeln?',             'Delete this article?'),
    ('QZ_CatalogAdmin', 18, 'Sökord',                        'Search word'),
    ('QZ_CatalogAdmin', 19, 'Nr',                            'No.'),
    ('QZ_CatalogAdmin', 20, 'Till sökningen',                'Back to the search'),
    ('QZ_CatalogAdmin', 21, 'Artikeln används i materialregistreringar och kan inte tas bort.',
                            'The article is used by material registrations and cannot be deleted.'),
    ('QZ_CatalogAdmin', 22, 'Spara benämningarna',           'Save the names'),
    ('QZ_CatalogAdmin', 23, 'Ingen leverantör',              'No supplier'),
    ('QZ_CatalogAdmin', 24, 'Till artikeln',                 'Back to the article');
