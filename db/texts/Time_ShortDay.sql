-- Short day names of the week calendars (Time_ShortDay), Sunday first.
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('Time_ShortDay', 1, 'Sö', 'Sun'),
    ('Time_ShortDay', 2, 'Må', 'Mon'),
    ('Time_ShortDay', 3, 'Ti', 'Tue'),
    ('Time_ShortDay', 4, 'On', 'Wed'),
    ('Time_ShortDay', 5, 'To', 'Thu'),
    ('Time_ShortDay', 6, 'Fr', 'Fri'),
    ('Time_ShortDay', 7, 'Lö', 'Sat');
