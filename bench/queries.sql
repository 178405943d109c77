-- The queries that the time entry and material pages (and the reports after them) run on a
-- large company, timed with the schema's secondary indexes and without them: the indexes
-- are dropped inside a transaction that is rolled back, so the database keeps them.
--
--   psql -v user=u0007 -v day=2024-12-30 -v project=1057 -v activity=113 -v part=2 -f bench/queries.sql
--
-- Each time is the median of 7 runs of planning and execution (EXPLAIN ANALYZE), in ms.
\set ON_ERROR_STOP 1
SET client_min_messages = warning;

SELECT date_trunc('month', :'day'::date)::date AS month_first,
       (date_trunc('month', :'day'::date) + interval '1 month - 1 day')::date AS month_last \gset

CREATE TEMP TABLE bench_queries (n integer PRIMARY KEY, label text, sql text);
INSERT INTO bench_queries VALUES
(1, 'time rows of a user''s day', format($q$
SELECT a.UserName, a.Comments, a.RegTime, a.DayPos, a.ProjectID, a.PhaseID, a.PartID, a.InvoiceStatus,
       a.ExportStatus, a.InvoiceBaseNumber, a.InvoiceNumber, a.TimeTypeID, a.RegDate, a.LastEdited,
       b.User_FName, b.User_LName, c.User_Role, d.UK, e.Project_Title, f.UK, ''
  FROM TIME_TimeTable a, VOR_Users b, QZ_Users c, QZ_TimeTypes d, QZ_Project e, TIME_Activity f
 WHERE a.UserName = b.UserName AND a.UserName = c.UserName AND a.TimeTypeID = d.TimeTypeID
   AND a.ProjectID = e.ProjectID AND a.RegDate >= %1$L AND a.RegDate <= %1$L AND a.UserName = %2$L
   AND a.PhaseID = f.ActivityID
 ORDER BY a.ProjectID, a.PhaseID, a.PartID, a.RegDate, a.UserName, a.DayPos$q$, :'day', :'user')),
(2, 'next day position (insert)', format($q$
SELECT MAX(DayPos) FROM TIME_TimeTable WHERE UserName = %2$L AND RegDate = %1$L$q$, :'day', :'user')),
(3, 'material count of a place', format($q$
SELECT COUNT(*) FROM TIME_Extra WHERE ProjectID = %s AND PhaseID = %s AND PartID = %s$q$,
    :'project', :'activity', :'part')),
(4, 'customer array', format($q$
SELECT DISTINCT c.CustomerID, c.Company FROM QZ_Project p, QZ_Customers c, QZ_Project_Phase_Part_Members m
 WHERE p.ProjectID = m.ProjectID AND p.CustomerID = c.CustomerID AND p.State IN (1,2) AND m.UserName = %L
 ORDER BY c.Company$q$, :'user')),
(5, 'project array by title', format($q$
SELECT DISTINCT a.ProjectID, a.Project_Title, a.CustomerID FROM QZ_Project a, QZ_Project_Phase_Part_Members b
 WHERE a.projectID = b.ProjectID AND b.UserName = %L AND a.State > 0 AND a.State < 3
 ORDER BY a.Project_Title$q$, :'user')),
(6, 'phase array', format($q$
SELECT DISTINCT b.PhaseID, b.ProjectID, c.UK
  FROM QZ_Project a, QZ_Project_Phase b, QZ_Phase c, QZ_Project_Phase_Part_Members d
 WHERE a.ProjectID = b.ProjectID AND b.PhaseID = c.PhaseID AND b.ProjectID = d.ProjectID
   AND b.PhaseID = d.PhaseID AND a.State > 0 AND a.State < 3 AND b.State > 0 AND d.UserName = %L
 ORDER BY b.ProjectID, c.UK$q$, :'user')),
(7, 'part array', format($q$
SELECT DISTINCT b.PhaseID, b.ProjectID, b.PartID, c.UK
  FROM QZ_Project a, QZ_Project_Phase_Part b, QZ_Part c, QZ_Project_Phase_Part_Members d
 WHERE a.ProjectID = b.ProjectID AND b.PartID = c.PartID AND b.ProjectID = d.ProjectID
   AND b.PhaseID = d.PhaseID AND b.PartID = d.PartID AND a.State < 3 AND a.State > 0 AND b.State > 0
   AND d.UserName = %L
 ORDER BY b.ProjectID, b.PhaseID, c.UK$q$, :'user')),
(8, 'material rows of a place', format($q$
SELECT a.MKey, a.ProjectID, a.PhaseID, a.PartID, a.UserName, a.DelivID, a.Article, a.Quantity, a.Unit, a.Price,
       a.ArtID, a.RegDate, a.InvoiceStatus, a.InvoiceNumber, a.ExportStatus, a.InvoiceBaseNumber,
       b.User_FName, b.User_LName, c.User_Role, d.DelivName, e.UK, f.Project_Title, g.UK, g.UK
  FROM TIME_Extra a, VOR_Users b, QZ_Users c, QZ_Deliverers d, QZ_ArticlesAndServices e, QZ_Project f,
       TIME_Activity g
 WHERE a.UserName = b.UserName AND a.UserName = c.UserName AND a.DelivID = d.DelivID AND a.ArtID = e.ArtID
   AND a.ProjectID = f.ProjectID AND a.ProjectID = %s AND a.PhaseID = %s AND a.PartID = %s
   AND a.UserName = %L AND a.PhaseID = g.ActivityID
 ORDER BY a.ProjectID, a.PhaseID, a.PartID, a.RegDate, a.UserName, a.MKey$q$,
    :'project', :'activity', :'part', :'user')),
(9, 'free time rows of a project', format($q$
SELECT UserName, RegDate, DayPos, RegTime FROM TIME_TimeTable WHERE ProjectID = %s AND InvoiceStatus = 0$q$,
    :'project')),
(10, 'a user''s minutes per day of a month', format($q$
SELECT RegDate, SUM(RegTime) FROM TIME_TimeTable WHERE UserName = %L AND RegDate >= %L AND RegDate <= %L
 GROUP BY RegDate$q$, :'user', :'month_first', :'month_last')),
(11, 'a user''s working calendar of a month', format($q$
SELECT RegDate, WorkingTime FROM QZ_UserCalendar WHERE UserName = %L AND RegDate >= %L AND RegDate <= %L$q$,
    :'user', :'month_first', :'month_last')),
(12, 'company minutes per user of a month', format($q$
SELECT UserName, SUM(RegTime) FROM TIME_TimeTable WHERE RegDate >= %L AND RegDate <= %L GROUP BY UserName$q$,
    :'month_first', :'month_last')),
(13, 'a project''s time sums (project card)', format($q$
SELECT a.ProjectID, SUM(b.RegTime), 0 FROM QZ_Project a, TIME_TimeTable b
 WHERE a.ProjectID = b.ProjectID AND a.ProjectID = %s GROUP BY a.ProjectID
UNION ALL
SELECT a.ProjectID, 0, SUM(b.RegTime) FROM QZ_Project a, TIME_TimeTable b, QZ_TimeTypes d
 WHERE a.ProjectID = b.ProjectID AND a.ProjectID = %s AND b.TimeTypeID = d.TimeTypeID AND d.IsDebitable = 1
 GROUP BY a.ProjectID$q$, :'project', :'project')),
(14, 'time rows of a time type (in use?)', $q$
SELECT COUNT(*) FROM TIME_TimeTable WHERE TimeTypeID = 2$q$),
(15, 'a user''s month per project and activity (Time_SheetC)', format($q$
SELECT a.ProjectID, a.PhaseID, b.Project_Title, c.UK, SUM(a.RegTime) FROM TIME_TimeTable a, QZ_Project b, TIME_Activity c
 WHERE a.projectID = b.ProjectID AND a.PhaseID = c.ActivityID AND a.RegDate >= %L AND a.RegDate <= %L AND a.UserName = %L
 GROUP BY a.ProjectID, a.PhaseID, b.Project_Title, c.UK ORDER BY b.Project_Title, a.ProjectID, c.UK$q$,
    :'month_first', :'month_last', :'user'));

CREATE FUNCTION pg_temp.median_ms(q text) RETURNS numeric LANGUAGE plpgsql AS $$
DECLARE
    plan json;
    times numeric[] := '{}';
BEGIN
    FOR i IN 1..7 LOOP
        EXECUTE 'EXPLAIN (ANALYZE, TIMING OFF, FORMAT JSON) ' || q INTO plan;
        times := times || ((plan->0->>'Planning Time')::numeric + (plan->0->>'Execution Time')::numeric);
    END LOOP;
    RETURN (SELECT round(percentile_cont(0.5) WITHIN GROUP (ORDER BY t)::numeric, 3) FROM unnest(times) t);
END $$;

CREATE TEMP TABLE bench_with AS SELECT n, pg_temp.median_ms(sql) AS ms FROM bench_queries;

BEGIN;
DO $$
DECLARE
    r record;
BEGIN
    -- Every index that does not carry a primary key or unique constraint.
    FOR r IN SELECT i.schemaname, i.indexname FROM pg_indexes i
              WHERE i.schemaname = 'public'
                AND NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conname = i.indexname) LOOP
        EXECUTE format('DROP INDEX %I.%I', r.schemaname, r.indexname);
    END LOOP;
END $$;
SELECT q.n AS "#", q.label AS "query", w.ms AS "ms with indexes", pg_temp.median_ms(q.sql) AS "ms without"
  FROM bench_queries q JOIN bench_with w ON w.n = q.n
 ORDER BY q.n;
ROLLBACK;
