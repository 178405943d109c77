-- Demo registrations of the last week on the demo project, free to be invoiced: the run
-- command loads them after demo.sql (the tests' databases start without registrations).
SET client_encoding = 'UTF8';

BEGIN;

INSERT INTO TIME_TimeTable
    (UserName, DayPos, RegDate, RegTime, ProjectID, PhaseID, PartID, Comments, LastEdited, TimeTypeID) VALUES
    ('leader', 1, current_date - 7, 240, 1, 1, 2, 'Design of the shop',      now(), 1),
    ('leader', 1, current_date - 6, 120, 1, 2, 2, 'Start meeting with Karin', now(), 1),
    ('leader', 2, current_date - 6,  60, 1, 1, 2, 'Overtime on the design',   now(), 2),
    ('member', 1, current_date - 7, 450, 1, 1, 2, 'Product pages',            now(), 1),
    ('member', 2, current_date - 7,  30, 1, 1, 2, 'Internal review',          now(), 3);

INSERT INTO TIME_Extra
    (MKey, ProjectID, PhaseID, PartID, UserName, DelivID, Article, Quantity, Unit, Price, ArtID, RegDate, InvoiceStatus, Cost) VALUES
    (1, 1, 2, 2, 'leader', 1, '', 20, 'm', 25, 1, current_date - 6, 0, 12);

COMMIT;
