-- Texts of the activities register (Time_TaskTypes). 1 is the new-activity button.
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('Time_TaskTypes',  1, 'Ny aktivitet',                       'New activity'),
    ('Time_TaskTypes',  2, 'Aktiviteter',                        'Activities'),
    ('Time_TaskTypes',  3, 'Hjälp',                              'Help'),
    ('Time_TaskTypes',  4, 'Sökord',                             'Search word'),
    ('Time_TaskTypes',  5, 'Sök',                                'Search'),
    ('Time_TaskTypes',  6, 'Namn',                               'Name'),
    ('Time_TaskTypes',  7, 'Beskrivning',                        'Description'),
    ('Time_TaskTypes',  8, 'Timpris',                            'Price per hour'),
    ('Time_TaskTypes',  9, 'Ny aktivitet',                       'New activity'),
    ('Time_TaskTypes', 10, 'Timkostnad',                         'Cost per hour'),
    ('Time_TaskTypes', 11, 'Spara',                              'Save'),
    ('Time_TaskTypes', 12, 'Aktivitet',                          'Activity'),
    ('Time_TaskTypes', 13, 'Namn och beskrivning per språk',     'Name and description per language'),
    ('Time_TaskTypes', 14, 'Ta bort',                            'Delete'),
    ('Time_TaskTypes', 15, 'Ta bort aktiviteten?',               'Delete this activity?'),
    ('Time_TaskTypes', 16, 'Till listan',                        'Back to the list'),
    ('Time_TaskTypes', 17, 'Till aktiviteten',                   'Back to the activity');
