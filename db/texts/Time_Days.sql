-- Day names of the time module (Time_Days), Sunday first: the script array dayName takes
-- them in ID order from index 0, as a script's getDay() counts.
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('Time_Days', 1, 'Söndag',  'Sunday'),
    ('Time_Days', 2, 'Måndag',  'Monday'),
    ('Time_Days', 3, 'Tisdag',  'Tuesday'),
    ('Time_Days', 4, 'Onsdag',  'Wednesday'),
    ('Time_Days', 5, 'Torsdag', 'Thursday'),
    ('Time_Days', 6, 'Fredag',  'Friday'),
    ('Time_Days', 7, 'Lördag',  'Saturday');
