-- Month names of the time module (Time_Months), in month order.
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('Time_Months',  1, 'Januari',   'January'),
    ('Time_Months',  2, 'Februari',  'February'),
    ('Time_Months',  3, 'Mars',      'March'),
    ('Time_Months',  4, 'April',     'April'),
    ('Time_Months',  5, 'Maj',       'May'),
    ('Time_Months',  6, 'Juni',      'June'),
    ('Time_Months',  7, 'Juli',      'July'),
    ('Time_Months',  8, 'Augusti',   'August'),
    ('Time_Months',  9, 'September', 'September'),
    ('Time_Months', 10, 'Oktober',   'October'),
    ('Time_Months', 11, 'November',  'November'),
    ('Time_Months', 12, 'December',  'December');
