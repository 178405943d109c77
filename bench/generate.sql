-- A large company for the benchmark, added to the demo data (run it after schema.sql and
-- demo.sql on a fresh database, as the account that owns the tables):
--
--   psql -v seed=1 -v size=large -f bench/generate.sql
--
--   seed  any integer (default 1): the same seed and size give the same rows, byte for byte
--   size  small | medium | large (default medium)
--   last_day  the last day of registered time, YYYY-MM-DD (default 2024-12-31)
--
--   size    users customers projects  days  time rows  material rows
--   small      20         5       40    92     ~8 000          ~600
--   medium     60        15      150   365   ~100 000        ~8 000
--   large     200        50      500  1095 ~1 000 000       ~75 000
--
-- Every random choice is a hash of the seed, a stream number and the row's own key
-- (hashint8extended), never random(): the result does not depend on plan or row order.
-- Generated users are u0001, u0002, ... with the demo member's password (member123);
-- generated keys start above the demo rows (customers and projects at 1001, activities
-- at 101, articles and suppliers at 101, user groups at 1; holidays and user holidays
-- after the largest key the demo holds).
\set ON_ERROR_STOP 1
SET client_encoding = 'UTF8';
SET client_min_messages = warning;

\if :{?seed}
\else
\set seed 1
\endif
\if :{?size}
\else
\set size medium
\endif
\if :{?last_day}
\else
\set last_day 2024-12-31
\endif

SELECT :'size' IN ('small', 'medium', 'large') AS size_known,
       :'seed' ~ '^-?[0-9]{1,9}$' AS seed_known \gset
\if :size_known
\else
\echo 'generate.sql: size must be small, medium or large'
SELECT 1 / 0 AS unknown_size;
\endif
\if :seed_known
\else
\echo 'generate.sql: seed must be an integer'
SELECT 1 / 0 AS bad_seed;
\endif

SELECT CASE :'size' WHEN 'small' THEN 20 WHEN 'medium' THEN 60 ELSE 200 END AS n_users,
       CASE :'size' WHEN 'small' THEN 5 WHEN 'medium' THEN 15 ELSE 50 END AS n_customers,
       CASE :'size' WHEN 'small' THEN 40 WHEN 'medium' THEN 150 ELSE 500 END AS n_projects,
       CASE :'size' WHEN 'small' THEN 92 WHEN 'medium' THEN 365 ELSE 1095 END AS n_days,
       CASE :'size' WHEN 'small' THEN 10 WHEN 'medium' THEN 20 ELSE 30 END AS n_activities,
       50 AS n_articles,
       10 AS n_suppliers \gset

SELECT (:'last_day'::date - (:n_days - 1))::date AS first_day \gset

\echo Generating a :size company (seed :seed): :n_users users, :n_projects projects, :first_day to :last_day

BEGIN;

-- rnd(stream, key): a uniform number in [0, 1) fixed by the seed, the stream and the key.
-- pick(stream, key, n): an integer in 0 .. n-1.
SELECT format($f$
CREATE FUNCTION pg_temp.rnd(stream integer, k bigint) RETURNS double precision
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT (hashint8extended(k, %s::bigint * 1000 + stream) & 2147483647)::double precision / 2147483648.0'
$f$, :seed) \gexec
CREATE FUNCTION pg_temp.pick(stream integer, k bigint, n integer) RETURNS integer
LANGUAGE sql IMMUTABLE PARALLEL SAFE AS
'SELECT least(floor(pg_temp.rnd(stream, k) * n)::integer, n - 1)';

-- Word lists the names are drawn from.
CREATE TEMP TABLE first_names (i integer PRIMARY KEY, name text);
INSERT INTO first_names
SELECT ord - 1, name
  FROM unnest(ARRAY['Anna', 'Erik', 'Maria', 'Lars', 'Karin', 'Per', 'Eva', 'Johan', 'Sara', 'Anders',
                    'Lena', 'Mikael', 'Emma', 'Björn', 'Ingrid', 'Olof', 'Åsa', 'Nils', 'Sofia', 'Göran',
                    'Linnea', 'Jörgen', 'Hanna', 'Mats', 'Elin'])
       WITH ORDINALITY AS t(name, ord);
CREATE TEMP TABLE last_names (i integer PRIMARY KEY, name text);
INSERT INTO last_names
SELECT ord - 1, name
  FROM unnest(ARRAY['Andersson', 'Johansson', 'Karlsson', 'Nilsson', 'Eriksson', 'Larsson', 'Olsson',
                    'Persson', 'Svensson', 'Gustafsson', 'Pettersson', 'Jonsson', 'Jansson', 'Hansson',
                    'Bengtsson', 'Jönsson', 'Lindberg', 'Jakobsson', 'Magnusson', 'Lindström',
                    'Öberg', 'O''Brien', 'Åberg', 'Holm', 'Berg'])
       WITH ORDINALITY AS t(name, ord);
CREATE TEMP TABLE comment_texts (i integer PRIMARY KEY, txt text);
INSERT INTO comment_texts
SELECT ord - 1, txt
  FROM unnest(ARRAY['Planning', 'Code review', 'Customer''s meeting', 'Bug fixing', 'Documentation',
                    'Deployment to test', 'Requirements workshop', 'Estimates for the next phase',
                    'Travel to the customer', 'Support call', 'Design of the "order" page', 'Data migration',
                    'Weekly status meeting', 'Performance tuning', 'Training', 'Release notes'])
       WITH ORDINALITY AS t(txt, ord);
CREATE TEMP TABLE project_words (i integer PRIMARY KEY, word text);
INSERT INTO project_words
SELECT ord - 1, word
  FROM unnest(ARRAY['Web shop', 'Intranet', 'Order system', 'Data warehouse', 'Mobile app', 'Integration',
                    'Migration', 'Support agreement', 'Payroll interface', 'Booking system', 'Portal',
                    'Reporting', 'Network upgrade', 'Security review', 'Invoice flow', 'CRM roll-out'])
       WITH ORDINALITY AS t(word, ord);

------------------------------------------------------------------------
-- Registers
------------------------------------------------------------------------

INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES
    (1, 'Utveckling', 'Development'),
    (2, 'Konsulter', 'Consulting'),
    (3, 'Support', 'Support'),
    (4, 'Försäljning', 'Sales'),
    (5, 'Administration', 'Administration');

INSERT INTO QZ_DefaultTimes (UserGroupID, UserName, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday)
SELECT g, 'X', 0, 480, 480, 480, 480, 480, 0 FROM generate_series(1, 5) g;

INSERT INTO QZ_ResultUnit (ResultUnit, SE, UK) VALUES
    ('200', 'Region Väst', 'Region West'),
    ('300', 'Region Syd', 'Region South'),
    ('400', 'Region Norr', 'Region North');

INSERT INTO TIME_Activity
    (ActivityID, State, CreatedBy, OwnedBy, CostPerHour, PricePerHour, SE, UK, SEActivity_Description, UKActivity_Description)
SELECT 100 + a, CASE WHEN a % 10 = 0 THEN 0 ELSE 1 END, 'admin', 'admin',
       300 + 10 * pg_temp.pick(1, a, 20), 600 + 25 * pg_temp.pick(2, a, 20),
       'Aktivitet ' || a, 'Activity ' || a,
       'Beskrivning av aktivitet ' || a, 'Description of activity ' || a
  FROM generate_series(1, :n_activities) a;

INSERT INTO QZ_Deliverers
    (DelivID, DelivName, Short_DelivName, Description, OrganisationNumber, Address, VisitAddress, City, Zipcode,
     Country, Phonenumber, Fax, Cellphonenumber, WWWAddress, Email)
SELECT 100 + d, 'Leverantör ' || d || ' AB', 'Lev ' || d, 'Material och tjänster',
       '556' || lpad(d::text, 3, '0') || '-' || lpad((1000 + d)::text, 4, '0'),
       'Industrigatan ' || d, 'Industrigatan ' || d, 'Västerås', '721 ' || lpad(d::text, 2, '0'), 'Sverige',
       '021-' || lpad(d::text, 6, '0'), '', '', 'www.lev' || d || '.example', 'order@lev' || d || '.example'
  FROM generate_series(1, :n_suppliers) d;

INSERT INTO QZ_ArticlesAndServices
    (ArtID, SE, UK, ArtNumber, ArtGroup, Account_Code, Unit, Art_Price, DelivID, OnSalary, SalaryType, Art_Cost)
SELECT 100 + a, 'Artikel ' || a, 'Article ' || a, 'A-' || lpad(a::text, 4, '0'),
       CASE WHEN a % 5 = 0 THEN 'RES' ELSE 'MAT' END, '3051',
       (ARRAY['st', 'm', 'kg', 'tim', 'mil'])[1 + a % 5],
       round((5 + 495 * pg_temp.rnd(3, a))::numeric, 2)::double precision,
       CASE WHEN a % 4 = 0 THEN 0 ELSE 101 + pg_temp.pick(4, a, :n_suppliers) END,
       CASE WHEN a % 5 = 0 THEN 1 ELSE 0 END, CASE WHEN a % 5 = 0 THEN 711 ELSE 0 END,
       round((3 + 300 * pg_temp.rnd(5, a))::numeric, 2)::double precision
  FROM generate_series(1, :n_articles) a;

INSERT INTO QZ_Customers
    (CustomerID, Company, Title, Address, VisitAddress, City, Zipcode, Country, Phonenumber, Fax, Cellphonenumber,
     Name, WWWAddress, Department, CountryGroup, CostPerHour, PricePerHour)
SELECT 1000 + c, 'Kund ' || c || CASE WHEN c % 7 = 0 THEN ' & Söner' ELSE ' AB' END, '',
       'Kundgatan ' || c, 'Kundgatan ' || c,
       (ARRAY['Stockholm', 'Göteborg', 'Malmö', 'Uppsala', 'Umeå', 'Hamburg', 'Oslo'])[1 + c % 7],
       lpad((10000 + 97 * c)::text, 5, '0'),
       CASE WHEN c % 7 = 5 THEN 'Tyskland' WHEN c % 7 = 6 THEN 'Norge' ELSE 'Sverige' END,
       '08-' || lpad(c::text, 6, '0'), '', '', fn.name || ' ' || ln.name,
       'www.kund' || c || '.example', 'Inköp',
       CASE WHEN c % 7 = 5 THEN 1 WHEN c % 7 = 6 THEN 2 ELSE 0 END, 0, 0
  FROM generate_series(1, :n_customers) c
  JOIN first_names fn ON fn.i = pg_temp.pick(6, c, 25)
  JOIN last_names ln ON ln.i = pg_temp.pick(7, c, 25);

INSERT INTO QZ_Customer_Contacts
    (CustomerID, ContactID, FName, LName, Title, Address, Zipcode, City, Country, Phonenumber, Fax, Cellphonenumber, Email)
SELECT 1000 + c, k, fn.name, ln.name, CASE k WHEN 1 THEN 'Inköpschef' ELSE 'Projektledare' END,
       'Kundgatan ' || c, lpad((10000 + 97 * c)::text, 5, '0'), 'Stockholm', 'Sverige',
       '08-' || lpad((c * 10 + k)::text, 6, '0'), '', '', 'kontakt' || k || '@kund' || c || '.example'
  FROM generate_series(1, :n_customers) c
 CROSS JOIN generate_series(1, 2) k
  JOIN first_names fn ON fn.i = pg_temp.pick(8, c * 10 + k, 25)
  JOIN last_names ln ON ln.i = pg_temp.pick(9, c * 10 + k, 25);

------------------------------------------------------------------------
-- Users: one administrator in 40, one project leader in 8, the rest members
------------------------------------------------------------------------

CREATE TEMP TABLE gen_users AS
SELECT u AS uidx,
       'u' || lpad(u::text, 4, '0') AS username,
       CASE WHEN u % 40 = 1 THEN 1 WHEN u % 8 = 2 THEN 2 ELSE 3 END AS role,
       1 + pg_temp.pick(10, u, 5) AS groupid,
       CASE WHEN pg_temp.rnd(11, u) < 0.1 THEN 384 ELSE 480 END AS daytime
  FROM generate_series(1, :n_users) u;
ALTER TABLE gen_users ADD PRIMARY KEY (uidx);

INSERT INTO VOR_Users
    (UserName, PassWord, User_FName, User_LName, Address, City, Zipcode, Phonenumber, Cellphonenumber,
     Email, Language, Active_Status, CompID, Country, TimeTableRows)
SELECT g.username, (SELECT PassWord FROM VOR_Users WHERE UserName = 'member'),
       fn.name, ln.name, 'Storgatan ' || g.uidx, 'Stockholm', '111 22',
       '08-555 ' || lpad(g.uidx::text, 4, '0'), '070-555 ' || lpad(g.uidx::text, 4, '0'),
       g.username || '@demoforetaget.example', CASE WHEN pg_temp.rnd(12, g.uidx) < 0.3 THEN 'SE' ELSE 'UK' END,
       1, 1, 'Sverige', 10
  FROM gen_users g
  JOIN first_names fn ON fn.i = pg_temp.pick(13, g.uidx, 25)
  JOIN last_names ln ON ln.i = pg_temp.pick(14, g.uidx, 25);

INSERT INTO QZ_Users
    (UserName, User_Role, Active_Status, ProjectOrder, DepartmentID, ResultUnit, CostPerHour, PricePerHour,
     UserGroupID, User_Rights, TimeFormat, EmployeNumber, EmployeType, PlanSavedTime)
SELECT g.username, g.role, CASE WHEN g.uidx % 50 = 0 THEN 0 ELSE 1 END, pg_temp.pick(15, g.uidx, 3), 0,
       (ARRAY['100', '200', '300', '400'])[1 + pg_temp.pick(16, g.uidx, 4)],
       300 + 10 * pg_temp.pick(17, g.uidx, 20), 700 + 25 * pg_temp.pick(18, g.uidx, 20),
       g.groupid, 0, pg_temp.pick(19, g.uidx, 2), 2000 + g.uidx, 0, 0
  FROM gen_users g;

INSERT INTO QZ_DefaultTimes (UserGroupID, UserName, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday)
SELECT g.groupid, g.username, 0, g.daytime, g.daytime, g.daytime, g.daytime, g.daytime, 0
  FROM gen_users g;

------------------------------------------------------------------------
-- Projects of the demo project type, with its phases and parts, and their members
------------------------------------------------------------------------

CREATE TEMP TABLE gen_leaders AS
SELECT row_number() OVER (ORDER BY uidx) - 1 AS lidx, username FROM gen_users WHERE role IN (1, 2);

CREATE TEMP TABLE gen_projects AS
SELECT p AS pidx, 1000 + p AS projectid,
       CASE WHEN r < 0.10 THEN 1 WHEN r < 0.85 THEN 2 ELSE 3 END AS state,
       (:'first_day'::date - pg_temp.pick(21, p, 180)
          + pg_temp.pick(22, p, greatest(:n_days - 60, 1)))::date AS startdate
  FROM (SELECT p, pg_temp.rnd(20, p) AS r FROM generate_series(1, :n_projects) p) s;

INSERT INTO QZ_Project
    (ProjectID, Project_Title, ProjectLeader_UserName, ProjectStart, ProjectEnd, State, ProjectType, CustomerID,
     Description, DescLanguage, ResultUnit, CostType, PriceType, CostPerHour, PricePerHour, ContractPrice,
     NoOfPayments, ProjectGroup, ProjectID2, OrderNumber, PlannedCost, RealCost, PlannedPrice, RealPrice,
     PlanSavedTime, PlannedTime, RealTime)
SELECT gp.projectid,
       w.word || ' ' || gp.pidx || ' for ' || c.Company,
       l.username, gp.startdate, (gp.startdate + 180 + pg_temp.pick(23, gp.pidx, 720))::date,
       gp.state, 1, c.CustomerID,
       'Project ' || gp.pidx || ': ' || w.word || '.', 'UK',
       (ARRAY['100', '200', '300', '400'])[1 + pg_temp.pick(24, gp.pidx, 4)],
       (ARRAY[1, 4, 4, 5])[1 + pg_temp.pick(25, gp.pidx, 4)],
       (ARRAY[0, 1, 4, 4, 5])[1 + pg_temp.pick(26, gp.pidx, 5)],
       350, 800 + 50 * pg_temp.pick(27, gp.pidx, 10),
       CASE WHEN pg_temp.rnd(26, gp.pidx) < 0.2 THEN 50000 + 1000 * pg_temp.pick(28, gp.pidx, 200) ELSE 0 END,
       1, 1 + pg_temp.pick(29, gp.pidx, 2), 'P-' || lpad(gp.pidx::text, 4, '0'), 'O-' || (5000 + gp.pidx),
       0, 0, 0, 0, 0, 0, 0
  FROM gen_projects gp
  JOIN project_words w ON w.i = pg_temp.pick(30, gp.pidx, 16)
  JOIN QZ_Customers c ON c.CustomerID = 1001 + pg_temp.pick(31, gp.pidx, :n_customers)
  JOIN gen_leaders l ON l.lidx = pg_temp.pick(32, gp.pidx, (SELECT count(*)::integer FROM gen_leaders));

INSERT INTO QZ_Project_Phase
    (ProjectID, PhaseID, State, PhaseDescription, Responsible_UserName, Phase_Order, StartDate, EndDate, CostPerHour, PricePerHour)
SELECT p.ProjectID, t.PhaseID, 1, ph.UKPhase_Description, p.ProjectLeader_UserName, t.Phase_Order,
       p.ProjectStart, p.ProjectEnd, 0, 0
  FROM QZ_Project p
  JOIN QZ_Phase_ProjectType t ON t.ProjectTypeID = p.ProjectType
  JOIN QZ_Phase ph ON ph.PhaseID = t.PhaseID
 WHERE p.ProjectID > 1000;

INSERT INTO QZ_Project_Phase_Part
    (ProjectID, PhaseID, PartID, State, PartDescription, Part_Order, Responsible_UserName, StartDate, EndDate, CostPerHour, PricePerHour)
SELECT p.ProjectID, t.PhaseID, t.PartID, 1, pa.UKPart_Description, t.Part_Order, p.ProjectLeader_UserName,
       p.ProjectStart, p.ProjectEnd, 0, 0
  FROM QZ_Project p
  JOIN QZ_Phase_Part_ProjectType t ON t.ProjectTypeID = p.ProjectType
  JOIN QZ_Part pa ON pa.PartID = t.PartID
 WHERE p.ProjectID > 1000;

-- 5 to 12 drawn members per project, and its leader.
INSERT INTO QZ_Project_Members (ProjectID, UserName)
SELECT DISTINCT gp.projectid, u.username
  FROM gen_projects gp
 CROSS JOIN generate_series(1, 12) j
  JOIN gen_users u ON u.uidx = 1 + pg_temp.pick(34, gp.pidx * 100 + j, :n_users)
 WHERE j <= 5 + pg_temp.pick(33, gp.pidx, 8)
UNION
SELECT ProjectID, ProjectLeader_UserName FROM QZ_Project WHERE ProjectID > 1000;

INSERT INTO QZ_Project_Phase_Members (ProjectID, PhaseID, UserName)
SELECT ph.ProjectID, ph.PhaseID, m.UserName
  FROM QZ_Project_Phase ph
  JOIN QZ_Project_Members m ON m.ProjectID = ph.ProjectID
 WHERE ph.ProjectID > 1000;

INSERT INTO QZ_Project_Phase_Part_Members (ProjectID, PhaseID, PartID, UserName, StartDate, EndDate)
SELECT pp.ProjectID, pp.PhaseID, pp.PartID, m.UserName, pp.StartDate, pp.EndDate
  FROM QZ_Project_Phase_Part pp
  JOIN QZ_Project_Members m ON m.ProjectID = pp.ProjectID
 WHERE pp.ProjectID > 1000;

INSERT INTO QZ_ProjectContacts (ProjectID, CustomerID, ContactID)
SELECT ProjectID, CustomerID, 1 + ProjectID % 2 FROM QZ_Project WHERE ProjectID > 1000;

-- Each user's member projects, numbered from 0, which the registrations draw from.
CREATE TEMP TABLE gen_member_projects AS
SELECT u.uidx, row_number() OVER (PARTITION BY u.uidx ORDER BY m.ProjectID) - 1 AS k, m.ProjectID AS projectid
  FROM QZ_Project_Members m
  JOIN gen_users u ON u.username = m.UserName;
ALTER TABLE gen_member_projects ADD PRIMARY KEY (uidx, k);
CREATE TEMP TABLE gen_member_count AS
SELECT uidx, count(*)::integer AS n FROM gen_member_projects GROUP BY uidx;
ALTER TABLE gen_member_count ADD PRIMARY KEY (uidx);

------------------------------------------------------------------------
-- Calendars: public holidays, vacations, working days
------------------------------------------------------------------------

CREATE TEMP TABLE gen_holidays AS
SELECT row_number() OVER (ORDER BY d) AS holidayid, d AS holidaydate, half, se, uk
  FROM (SELECT make_date(y, h.m, h.d) AS d, h.half, h.se, h.uk
          FROM generate_series(extract(year FROM :'first_day'::date)::integer,
                               extract(year FROM :'last_day'::date)::integer) y
         CROSS JOIN (VALUES (1, 1, 0, 'Nyårsdagen', 'New Year''s Day'),
                            (1, 6, 0, 'Trettondedag jul', 'Epiphany'),
                            (5, 1, 0, 'Första maj', 'May Day'),
                            (6, 6, 0, 'Nationaldagen', 'National Day'),
                            (12, 24, 0, 'Julafton', 'Christmas Eve'),
                            (12, 25, 0, 'Juldagen', 'Christmas Day'),
                            (12, 26, 0, 'Annandag jul', 'Boxing Day'),
                            (12, 31, 0, 'Nyårsafton', 'New Year''s Eve'),
                            (4, 30, 1, 'Valborgsmässoafton', 'Walpurgis Eve')) AS h(m, d, half, se, uk)) s;

-- Keys above whatever the demo data holds, and no second holiday on a day it already has
-- (the demo's holidays follow the current year, which may fall in the generated period).
INSERT INTO QZ_Holidays (HolidayID, HolidayDate, IsHalfHoliday, SE, UK)
SELECT (SELECT coalesce(max(HolidayID), 0) FROM QZ_Holidays) + row_number() OVER (ORDER BY holidaydate),
       holidaydate, half, se, uk
  FROM gen_holidays g
 WHERE NOT EXISTS (SELECT 1 FROM QZ_Holidays h WHERE h.HolidayDate = g.holidaydate);

-- Three weeks in summer and one in winter each year, from a drawn start.
CREATE TEMP TABLE gen_vacations AS
SELECT u.uidx, u.username, u.groupid, y, v,
       (make_date(y, CASE v WHEN 1 THEN 6 ELSE 2 END, CASE v WHEN 1 THEN 20 ELSE 1 END)
          + pg_temp.pick(40 + v, u.uidx * 10000 + y, 35))::date AS datefrom,
       CASE v WHEN 1 THEN 20 ELSE 4 END AS length
  FROM gen_users u
 CROSS JOIN generate_series(extract(year FROM :'first_day'::date)::integer,
                            extract(year FROM :'last_day'::date)::integer) y
 CROSS JOIN generate_series(1, 2) v;

INSERT INTO QZ_UserHolidays (UserHolidayID, UserGroupID, UserName, DateFrom, DateTo, UserText)
SELECT (SELECT coalesce(max(UserHolidayID), 0) FROM QZ_UserHolidays) + row_number() OVER (ORDER BY uidx, y, v),
       groupid, username, datefrom, datefrom + length,
       CASE v WHEN 1 THEN 'Semester' ELSE 'Sportlov' END
  FROM gen_vacations;

CREATE TEMP TABLE gen_days AS
SELECT u.uidx, u.username, d::date AS regdate,
       CASE WHEN h.half = 1 THEN u.daytime / 2 ELSE u.daytime END AS worktime
  FROM gen_users u
 CROSS JOIN generate_series(:'first_day'::date, :'last_day'::date, interval '1 day') d
  LEFT JOIN gen_holidays h ON h.holidaydate = d::date
 WHERE extract(isodow FROM d) < 6
   AND (h.half IS NULL OR h.half = 1)
   AND NOT EXISTS (SELECT 1 FROM gen_vacations v
                    WHERE v.uidx = u.uidx AND d::date BETWEEN v.datefrom AND v.datefrom + v.length);
ALTER TABLE gen_days ADD PRIMARY KEY (uidx, regdate);

INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime)
SELECT regdate, username, worktime FROM gen_days;

------------------------------------------------------------------------
-- Registered time: 4 to 10 rows a working day
------------------------------------------------------------------------

-- The debitable rows of all months but the last three are on invoices in journals; those
-- of the third last month are on open invoice bases; the last two months are free.
SELECT (date_trunc('month', :'last_day'::date) - interval '2 months')::date AS invoiced_before,
       (date_trunc('month', :'last_day'::date) - interval '1 month')::date AS based_before \gset

CREATE TEMP TABLE gen_time AS
SELECT d.username, pos AS daypos, d.regdate,
       15 * greatest(1, round(d.worktime::numeric / n.k / 15)::integer + pg_temp.pick(52, key, 3) - 1) AS regtime,
       mp.projectid,
       101 + pg_temp.pick(53, key, :n_activities) AS activityid,
       1 + pg_temp.pick(54, key, 3) AS partid,
       CASE WHEN pg_temp.rnd(55, key) < 0.5 THEN ct.txt ELSE '' END AS comments,
       d.regdate + time '16:30' + pos * interval '1 minute' AS lastedited,
       CASE WHEN r < 0.85 THEN 1 WHEN r < 0.95 THEN 2 ELSE 3 END AS timetypeid,
       date_trunc('month', d.regdate)::date AS month
  FROM gen_days d
 CROSS JOIN LATERAL (SELECT 4 + pg_temp.pick(50, d.uidx * 100000 + (d.regdate - date '2000-01-01'), 7) AS k) n
 CROSS JOIN LATERAL generate_series(1, n.k) pos
 CROSS JOIN LATERAL (SELECT (d.uidx::bigint * 100000 + (d.regdate - date '2000-01-01')) * 10 + pos AS key) kk
 CROSS JOIN LATERAL (SELECT pg_temp.rnd(56, key) AS r) rr
  JOIN gen_member_count mc ON mc.uidx = d.uidx
  JOIN gen_member_projects mp ON mp.uidx = d.uidx AND mp.k = pg_temp.pick(51, key, mc.n)
  JOIN comment_texts ct ON ct.i = pg_temp.pick(57, key, 16);

-- One invoice base per project and month that has debitable rows, and one invoice for it
-- once the month is invoiced; the numbers follow project and month.
CREATE TEMP TABLE gen_invoices AS
SELECT row_number() OVER (ORDER BY month, projectid) AS basenumber, projectid, month,
       CASE WHEN month < :'invoiced_before'::date THEN 6 ELSE 1 END AS status,
       CASE WHEN month < :'invoiced_before'::date
            THEN count(*) FILTER (WHERE month < :'invoiced_before'::date) OVER (ORDER BY month, projectid)
            ELSE 0 END AS invoicenumber,
       sum_minutes
  FROM (SELECT t.projectid, t.month, sum(t.regtime) AS sum_minutes
          FROM gen_time t
          JOIN QZ_TimeTypes tt ON tt.TimeTypeID = t.timetypeid AND tt.IsDebitable = 1
         WHERE t.month < :'based_before'::date
         GROUP BY t.projectid, t.month) s;
ALTER TABLE gen_invoices ADD PRIMARY KEY (projectid, month);

INSERT INTO TIME_TimeTable
    (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments, LastEdited,
     InvoiceStatus, InvoiceNumber, ExportStatus, InvoiceBaseNumber, TimeTypeID)
SELECT t.username, t.daypos, t.regdate, t.regtime, t.projectid, t.activityid, t.partid, t.comments, t.lastedited,
       CASE WHEN i.basenumber IS NOT NULL AND tt.IsDebitable = 1 THEN i.status ELSE 0 END,
       CASE WHEN i.basenumber IS NOT NULL AND tt.IsDebitable = 1 THEN i.invoicenumber ELSE 0 END,
       0,
       CASE WHEN i.basenumber IS NOT NULL AND tt.IsDebitable = 1 THEN i.basenumber ELSE 0 END,
       t.timetypeid
  FROM gen_time t
  JOIN QZ_TimeTypes tt ON tt.TimeTypeID = t.timetypeid
  LEFT JOIN gen_invoices i ON i.projectid = t.projectid AND i.month = t.month
 ORDER BY t.regdate, t.username, t.daypos;

------------------------------------------------------------------------
-- Material: about one row every other working day
------------------------------------------------------------------------

INSERT INTO TIME_Extra
    (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit, Price, ArtID, RegDate,
     InvoiceStatus, InvoiceNumber, ExportStatus, InvoiceBaseNumber, Cost)
SELECT row_number() OVER (ORDER BY m.regdate, m.username, m.n),
       m.projectid, m.activityid, m.partid, m.username,
       CASE WHEN m.artid = 0 THEN 0 ELSE a.DelivID END,
       CASE WHEN m.artid = 0 THEN 'Taxi ' || m.n || ' (kvitto)' ELSE '' END,
       1 + pg_temp.pick(63, m.key, 20),
       CASE WHEN m.artid = 0 THEN 'st' ELSE a.Unit END,
       CASE WHEN m.artid = 0 THEN 150 + pg_temp.pick(64, m.key, 300) ELSE a.Art_Price END,
       m.artid, m.regdate,
       coalesce(i.status, 0), coalesce(i.invoicenumber, 0), 0, coalesce(i.basenumber, 0),
       CASE WHEN m.artid = 0 THEN 150 ELSE a.Art_Cost END
  FROM (SELECT d.username, d.regdate, j AS n, key,
               mp.projectid, 101 + pg_temp.pick(61, key, :n_activities) AS activityid,
               1 + pg_temp.pick(62, key, 3) AS partid,
               CASE WHEN pg_temp.rnd(65, key) < 0.25 THEN 0 ELSE 101 + pg_temp.pick(66, key, :n_articles) END AS artid
          FROM gen_days d
         CROSS JOIN generate_series(1, 2) j
         CROSS JOIN LATERAL (SELECT (d.uidx::bigint * 100000 + (d.regdate - date '2000-01-01')) * 10 + j AS key) kk
          JOIN gen_member_count mc ON mc.uidx = d.uidx
          JOIN gen_member_projects mp ON mp.uidx = d.uidx AND mp.k = pg_temp.pick(60, key, mc.n)
         WHERE pg_temp.rnd(67, key) < 0.25) m
  LEFT JOIN QZ_ArticlesAndServices a ON a.ArtID = m.artid
  LEFT JOIN gen_invoices i ON i.projectid = m.projectid AND i.month = date_trunc('month', m.regdate)::date;

------------------------------------------------------------------------
-- Invoice bases, invoices and journals of the invoiced months
------------------------------------------------------------------------

INSERT INTO QZ_InvoiceBase_Header
    (InvoiceBaseNumber, CustomerID, RegDate, NumberPrefix, CreatedBy, InvoiceStatus, PriceType, ListFormat,
     PaymentTerms, DeliveryTerms, VATPercent, ShipVia, ProjectID, YourReference, OurReference, Address, Zipcode,
     City, Country, OverdueInterest, LanguageID, CountryGroup, LastPaymentDate, Comments, YourOrderNumber,
     InvoiceTotal, VAT, ExportStatus, InvoiceNumber)
SELECT i.basenumber, p.CustomerID, (i.month + interval '1 month')::date, 'U', p.ProjectLeader_UserName,
       i.status, p.PriceType, 3454, 30, 'Fritt vårt lager', 25, 'Post',
       p.ProjectID, c.Name, 'Projektledaren', c.Address, c.Zipcode, c.City, c.Country, 8, 'SE', c.CountryGroup,
       (i.month + interval '1 month' + interval '30 days')::date, '', '',
       round((i.sum_minutes / 60.0)::numeric * p.PricePerHour::numeric, 2), 0, 0, i.invoicenumber
  FROM gen_invoices i
  JOIN QZ_Project p ON p.ProjectID = i.projectid
  JOIN QZ_Customers c ON c.CustomerID = p.CustomerID;

INSERT INTO QZ_Invoice_Header
    (InvoiceNumber, CustomerID, RegDate, NumberPrefix, CreatedBy, InvoiceStatus, PriceType, ListFormat,
     PaymentTerms, DeliveryTerms, VATPercent, ShipVia, ProjectID, YourReference, OurReference, Address, Zipcode,
     City, Country, OverdueInterest, LanguageID, CountryGroup, LastPaymentDate, Comments, YourOrderNumber,
     InvoiceTotal, VAT, ExportStatus, JournalNumber, PaymentTotal, PaymentDate)
SELECT b.InvoiceNumber, b.CustomerID, b.RegDate + 3, 'F', b.CreatedBy, 6, b.PriceType, b.ListFormat,
       b.PaymentTerms, b.DeliveryTerms, b.VATPercent, b.ShipVia, b.ProjectID, b.YourReference, b.OurReference,
       b.Address, b.Zipcode, b.City, b.Country, b.OverdueInterest, b.LanguageID, b.CountryGroup,
       b.LastPaymentDate + 3, '', '', b.InvoiceTotal, 0, 1,
       (extract(year FROM b.RegDate) * 12 + extract(month FROM b.RegDate))::integer
         - (extract(year FROM :'first_day'::date) * 12 + extract(month FROM :'first_day'::date))::integer + 1,
       b.InvoiceTotal, to_char(b.LastPaymentDate, 'YYYY-MM-DD')
  FROM QZ_InvoiceBase_Header b
 WHERE b.InvoiceNumber > 0;

-- Lines: the project heading and one time line per user and activity.
INSERT INTO QZ_InvoiceBase_Line
    (InvoiceBaseNumber, LinePos, LineType, ProjectID, PhaseID, PartID, UserName, Conto, Txt, Comments,
     Amount, Price, InvoiceStatus, VATcode, ResultUnit)
SELECT i.basenumber, 1, 1, p.ProjectID, -1, -1, '', '', 'Projekt', left(p.Project_Title, 254), 0, 0,
       i.status, 0, p.ResultUnit
  FROM gen_invoices i JOIN QZ_Project p ON p.ProjectID = i.projectid
UNION ALL
SELECT i.basenumber, 1 + row_number() OVER (PARTITION BY i.basenumber ORDER BY t.username, t.activityid), 4,
       i.projectid, t.activityid, 0, t.username, '3041', left(t.username, 62), to_char(i.month, 'YYYY-MM'),
       round(sum(t.regtime) / 60.0, 2), p.PricePerHour, i.status, 0, p.ResultUnit
  FROM gen_invoices i
  JOIN gen_time t ON t.projectid = i.projectid AND t.month = i.month
  JOIN QZ_TimeTypes tt ON tt.TimeTypeID = t.timetypeid AND tt.IsDebitable = 1
  JOIN QZ_Project p ON p.ProjectID = i.projectid
 GROUP BY i.basenumber, i.projectid, i.month, i.status, t.username, t.activityid, p.PricePerHour, p.ResultUnit
 ORDER BY 1, 2;

INSERT INTO QZ_Invoice_Line
    (InvoiceNumber, LinePos, LineType, ProjectID, PhaseID, PartID, UserName, Conto, Txt, Comments,
     Amount, Price, InvoiceStatus, VATcode, ResultUnit)
SELECT b.InvoiceNumber, l.LinePos, l.LineType, l.ProjectID, l.PhaseID, l.PartID, l.UserName, l.Conto, l.Txt,
       l.Comments, l.Amount, l.Price, 6, l.VATcode, l.ResultUnit
  FROM QZ_InvoiceBase_Line l
  JOIN QZ_InvoiceBase_Header b ON b.InvoiceBaseNumber = l.InvoiceBaseNumber
 WHERE b.InvoiceNumber > 0
 ORDER BY l.LineID;

UPDATE QZ_InvoiceInfo
   SET LastBaseNumber = coalesce((SELECT max(InvoiceBaseNumber) FROM QZ_InvoiceBase_Header), 0),
       LastInvoiceNumber = coalesce((SELECT max(InvoiceNumber) FROM QZ_Invoice_Header), 0),
       LastJournalNumber = coalesce((SELECT max(JournalNumber) FROM QZ_Invoice_Header), 0);

------------------------------------------------------------------------
-- Planned time, recently used projects
------------------------------------------------------------------------

-- Two member projects a week, on the project level, from each Monday.
INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime)
SELECT DISTINCT ON (u.username, d::date, mp.projectid)
       d::date, u.username, mp.projectid, 0, 0, 60 * (4 + pg_temp.pick(72, key, 17))
  FROM gen_users u
 CROSS JOIN generate_series(:'first_day'::date, :'last_day'::date, interval '1 day') d
 CROSS JOIN generate_series(1, 2) j
 CROSS JOIN LATERAL (SELECT (u.uidx::bigint * 100000 + (d::date - date '2000-01-01')) * 10 + j AS key) kk
  JOIN gen_member_count mc ON mc.uidx = u.uidx
  JOIN gen_member_projects mp ON mp.uidx = u.uidx AND mp.k = pg_temp.pick(71, key, mc.n)
 WHERE extract(isodow FROM d) = 1
 ORDER BY u.username, d::date, mp.projectid, j;

INSERT INTO QZ_LastProjects (UserName, ProjectID, LastEdited)
SELECT username, projectid, max(lastedited)
  FROM (SELECT t.username, t.projectid, t.lastedited,
               row_number() OVER (PARTITION BY t.username ORDER BY t.regdate DESC, t.daypos DESC) AS rn
          FROM gen_time t
         WHERE t.regdate > :'last_day'::date - 30) s
 WHERE rn <= 20
 GROUP BY username, projectid;

-- What a project has registered so far, as the bookkeeping keeps it.
UPDATE QZ_Project p
   SET RealTime = s.minutes
  FROM (SELECT projectid, sum(regtime) AS minutes FROM gen_time GROUP BY projectid) s
 WHERE p.ProjectID = s.projectid;

COMMIT;

-- As autovacuum would have left a database in use: statistics and visibility map.
SET client_min_messages = error;
VACUUM ANALYZE;

SELECT (SELECT count(*) FROM VOR_Users) AS users,
       (SELECT count(*) FROM QZ_Project) AS projects,
       (SELECT count(*) FROM TIME_TimeTable) AS time_rows,
       (SELECT count(*) FROM TIME_Extra) AS material_rows,
       (SELECT count(*) FROM QZ_UserCalendar) AS calendar_days,
       (SELECT count(*) FROM QZ_Invoice_Header) AS invoices;
