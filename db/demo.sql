-- Demo data: a small company that can be used at once.
-- Runs after schema.sql and company.sql on an empty database.
--
-- Sign in as admin / admin123 (administrator), leader / leader123 (project
-- leader) or member / member123 (member). Passwords are stored as crypt(3)
-- yescrypt hashes.
--
-- The user-interface texts (VOR_MultiLingua) are loaded separately.

SET client_encoding = 'UTF8';

BEGIN;

------------------------------------------------------------------------
-- Company
------------------------------------------------------------------------

INSERT INTO QZ_CompanyInfo
    (CompanyName, Address, ZipCode, City, Country, VisitAddress, Phone, Fax, Email, WWWAddress, PostGiro, BankGiro, TaxNumber) VALUES
    ('Demoföretaget AB', 'Box 123', '111 22', 'Stockholm', 'Sverige', 'Storgatan 1',
     '08-123 456 00', '08-123 456 01', 'info@demoforetaget.example', 'www.demoforetaget.example',
     '12 34 56-7', '123-4567', '556000-0000');

------------------------------------------------------------------------
-- Users
------------------------------------------------------------------------

INSERT INTO VOR_Users
    (UserName, PassWord, User_FName, User_LName, Address, City, Zipcode, Phonenumber, Cellphonenumber,
     Email, Language, Active_Status, CompID, Country) VALUES
    ('admin',  '$y$j9T$5rJK6uqNeCdg2IfpncRmw1$9rjzQPCKhnDfa1U.tt8XdRHmwC.5C3TLFp201cndT45',
     'Alice', 'Andersson', 'Storgatan 1', 'Stockholm', '111 22', '08-123 456 10', '070-123 45 10',
     'admin@demoforetaget.example', 'UK', 1, 1, 'Sverige'),
    ('leader', '$y$j9T$hfCcPgIPJPaX/Eclt0xDW1$YKJLaMQ.fXuHdOhHvI0GUg6jJu2IAoNlcvXjdUssHUB',
     'Lars', 'Larsson', 'Storgatan 1', 'Stockholm', '111 22', '08-123 456 20', '070-123 45 20',
     'leader@demoforetaget.example', 'UK', 1, 1, 'Sverige'),
    ('member', '$y$j9T$aMmwWYujb2F0udzrvQmrG/$3pCgm7zTLSvofGvB3SfYmSjC6dCBi0wmWsK7jjCMaz1',
     'Maria', 'Martinsson', 'Storgatan 1', 'Stockholm', '111 22', '08-123 456 30', '070-123 45 30',
     'member@demoforetaget.example', 'UK', 1, 1, 'Sverige');

-- Each starts with the staff group's default week, as the users page gives it.
INSERT INTO QZ_DefaultTimes (UserGroupID, UserName, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday) VALUES
    ( 0, 'admin',  0, 480, 480, 480, 480, 480, 0),
    ( 0, 'leader', 0, 480, 480, 480, 480, 480, 0),
    ( 0, 'member', 0, 480, 480, 480, 480, 480, 0);

INSERT INTO QZ_Users
    (UserName, User_Role, Active_Status, ProjectOrder, DepartmentID, ResultUnit, CostPerHour, PricePerHour,
     UserGroupID, User_Rights, TimeFormat, EmployeNumber, EmployeType, PlanSavedTime) VALUES
    ('admin',  1, 1, 0, 0, '100', 400, 950, 0, 0, 1, 1001, 0, 0),
    ('leader', 2, 1, 0, 0, '100', 380, 900, 0, 0, 1, 1002, 0, 0),
    ('member', 3, 1, 0, 0, '100', 350, 850, 0, 0, 1, 1003, 0, 0);

------------------------------------------------------------------------
-- Customers, suppliers, articles, activities
------------------------------------------------------------------------

INSERT INTO QZ_Customers
    (CustomerID, Company, Title, Address, VisitAddress, City, Zipcode, Country, Phonenumber, Fax, Cellphonenumber,
     Name, WWWAddress, Department, CountryGroup) VALUES
    (1, 'Exempelkunden AB', '', 'Kundvägen 5', 'Kundvägen 5', 'Göteborg', '411 01', 'Sverige',
     '031-700 00 00', '031-700 00 01', '', 'Karin Kund', 'www.exempelkunden.example', 'Inköp', 0);

INSERT INTO QZ_Customer_Contacts
    (CustomerID, ContactID, FName, LName, Title, Address, Zipcode, City, Country, Phonenumber, Fax, Cellphonenumber, Email) VALUES
    (1, 1, 'Karin', 'Kund', 'Inköpschef', 'Kundvägen 5', '411 01', 'Göteborg', 'Sverige',
     '031-700 00 10', '', '070-700 00 10', 'karin.kund@exempelkunden.example');

INSERT INTO QZ_Deliverers
    (DelivID, DelivName, Short_DelivName, Description, OrganisationNumber, Address, VisitAddress, City, Zipcode,
     Country, Phonenumber, Fax, Cellphonenumber, WWWAddress, Email) VALUES
    (1, 'Kontorsleverantören AB', 'Kontorslev.', 'Kontorsmaterial och kablage', '556111-1111',
     'Leverantörsgatan 2', 'Leverantörsgatan 2', 'Uppsala', '753 20', 'Sverige',
     '018-100 00 00', '018-100 00 01', '', 'www.kontorslev.example', 'order@kontorslev.example');

INSERT INTO QZ_Deliverer_Contacts
    (DelivID, ContactID, FName, LName, Title, Address, Zipcode, City, Country, Phonenumber, Fax, Cellphonenumber, Email) VALUES
    (1, 1, 'Sven', 'Säljare', 'Säljare', 'Leverantörsgatan 2', '753 20', 'Uppsala', 'Sverige',
     '018-100 00 10', '', '070-100 00 10', 'sven@kontorslev.example');

INSERT INTO QZ_ArticlesAndServices
    (ArtID, SE, UK, ArtNumber, ArtGroup, Account_Code, Unit, Art_Price, DelivID, OnSalary, SalaryType, Art_Cost) VALUES
    (1, 'Nätverkskabel', 'Network cable', 'K-100', 'MAT', '3051', 'm', 25, 1, 0, 0, 12),
    (2, 'Milersättning', 'Mileage allowance', 'R-200', 'RES', '3051', 'mil', 18.5, 0, 1, 711, 18.5);

INSERT INTO TIME_Activity
    (ActivityID, State, CreatedBy, OwnedBy, CostPerHour, PricePerHour, SE, UK, SEActivity_Description, UKActivity_Description) VALUES
    (1, 1, 'admin', 'admin', 400, 950, 'Utveckling', 'Development',
     'Design, programmering och test', 'Design, programming and testing'),
    (2, 1, 'admin', 'admin', 400, 900, 'Möte', 'Meeting',
     'Möten med kund och inom projektet', 'Meetings with the customer and within the project'),
    (3, 1, 'admin', 'admin', 300, 600, 'Resa', 'Travel',
     'Restid i tjänsten', 'Travel time on duty');

------------------------------------------------------------------------
-- Project structure catalogue
------------------------------------------------------------------------

INSERT INTO QZ_Project_Type (TypeID, SE, UK, SE_Description, UK_Description, Active_Status) VALUES
    (1, 'Utvecklingsprojekt', 'Development project',
     'Ett projekt från förstudie till leverans', 'A project from pre-study to delivery', 1);

INSERT INTO QZ_Phase (PhaseID, SE, UK, SEPhase_Description, UKPhase_Description, State, CreatedBy, OwnedBy) VALUES
    (1, 'Förstudie',    'Pre-study',      'Krav och planering',     'Requirements and planning', 1, 'Admin', 'Admin'),
    (2, 'Genomförande', 'Implementation', 'Utveckling och leverans', 'Development and delivery', 1, 'Admin', 'Admin');

INSERT INTO QZ_Part (PartID, PhaseID, SE, UK, SEPart_Description, UKPart_Description, State, CreatedBy, OwnedBy) VALUES
    (1, 1, 'Kravanalys',   'Requirements', 'Kravanalys med kunden',  'Requirements with the customer', 1, 'Admin', 'Admin'),
    (2, 2, 'Programmering', 'Programming', 'Programmering',          'Programming',                    1, 'Admin', 'Admin'),
    (3, 2, 'Test',         'Testing',      'Test och driftsättning', 'Testing and deployment',         1, 'Admin', 'Admin');

INSERT INTO QZ_Phase_ProjectType (ProjectTypeID, PhaseID, Phase_Order) VALUES
    (1, 1, 1),
    (1, 2, 2);

INSERT INTO QZ_Phase_Part_ProjectType (ProjectTypeID, PhaseID, PartID, Part_Order) VALUES
    (1, 1, 1, 1),
    (1, 2, 2, 1),
    (1, 2, 3, 2);

------------------------------------------------------------------------
-- One open project with all three users as members
------------------------------------------------------------------------

INSERT INTO QZ_Project
    (ProjectID, Project_Title, ProjectLeader_UserName, ProjectStart, ProjectEnd, State, ProjectType, CustomerID,
     Description, DescLanguage, ResultUnit, CostType, PriceType, CostPerHour, PricePerHour, ContractPrice,
     NoOfPayments, ProjectGroup, ProjectID2, OrderNumber,
     PlannedCost, RealCost, PlannedPrice, RealPrice, PlanSavedTime) VALUES
    (1, 'Web shop for Exempelkunden', 'leader',
     date_trunc('year', current_date)::date, (date_trunc('year', current_date) + interval '2 years' - interval '1 day')::date,
     2, 1, 1,
     'A new web shop for the customer.', 'UK', '100', 4, 5, 0, 0, 0,
     1, 1, 'P-001', 'O-17',
     0, 0, 0, 0, 0);

INSERT INTO QZ_Project_Members (ProjectID, UserName) VALUES
    (1, 'admin'), (1, 'leader'), (1, 'member');

INSERT INTO QZ_Project_Phase
    (ProjectID, PhaseID, State, PhaseDescription, Responsible_UserName, Phase_Order, StartDate, EndDate, CostPerHour, PricePerHour)
SELECT p.ProjectID, t.PhaseID, 1, ph.UKPhase_Description, 'leader', t.Phase_Order, p.ProjectStart, p.ProjectEnd, 0, 0
  FROM QZ_Project p, QZ_Phase_ProjectType t, QZ_Phase ph
 WHERE p.ProjectID = 1 AND t.ProjectTypeID = p.ProjectType AND ph.PhaseID = t.PhaseID;

INSERT INTO QZ_Project_Phase_Part
    (ProjectID, PhaseID, PartID, State, PartDescription, Part_Order, Responsible_UserName, StartDate, EndDate, CostPerHour, PricePerHour)
SELECT p.ProjectID, t.PhaseID, t.PartID, 1, pa.UKPart_Description, t.Part_Order, 'leader', p.ProjectStart, p.ProjectEnd, 0, 0
  FROM QZ_Project p, QZ_Phase_Part_ProjectType t, QZ_Part pa
 WHERE p.ProjectID = 1 AND t.ProjectTypeID = p.ProjectType AND pa.PartID = t.PartID;

INSERT INTO QZ_Project_Phase_Members (ProjectID, PhaseID, UserName)
SELECT ph.ProjectID, ph.PhaseID, m.UserName
  FROM QZ_Project_Phase ph, QZ_Project_Members m
 WHERE ph.ProjectID = 1 AND m.ProjectID = ph.ProjectID;

INSERT INTO QZ_Project_Phase_Part_Members (ProjectID, PhaseID, PartID, UserName, StartDate, EndDate)
SELECT pp.ProjectID, pp.PhaseID, pp.PartID, m.UserName, pp.StartDate, pp.EndDate
  FROM QZ_Project_Phase_Part pp, QZ_Project_Members m
 WHERE pp.ProjectID = 1 AND m.ProjectID = pp.ProjectID;

INSERT INTO QZ_ProjectContacts (ProjectID, CustomerID, ContactID) VALUES
    (1, 1, 1);

------------------------------------------------------------------------
-- Calendars, planned time, holidays and two shared monthly reports
------------------------------------------------------------------------

-- Every weekday of the current year is a working day of 8 hours.
INSERT INTO QZ_UserCalendar (RegDate, UserName, WorkingTime)
SELECT d::date, u.UserName, 480
  FROM generate_series(date_trunc('year', current_date), date_trunc('year', current_date) + interval '1 year' - interval '1 day', interval '1 day') AS d,
       (VALUES ('admin'), ('leader'), ('member')) AS u(UserName)
 WHERE extract(isodow FROM d) < 6;

-- Half of the member's and a quarter of the leader's weekdays are planned on the programming part.
INSERT INTO QZ_PlannedTime (RegDate, UserName, ProjectID, PhaseID, PartID, PlannedTime)
SELECT c.RegDate, c.UserName, 1, 2, 2, CASE c.UserName WHEN 'member' THEN 240 ELSE 120 END
  FROM QZ_UserCalendar c
 WHERE c.UserName IN ('member', 'leader');

INSERT INTO QZ_Holidays (HolidayID, HolidayDate, IsHalfHoliday, SE, UK)
SELECT h.id, make_date(extract(year FROM current_date)::int, h.m, h.d), h.half, h.se, h.uk
  FROM (VALUES (1, 1, 1, 0, 'Nyårsdagen', 'New Year''s Day'),
               (2, 1, 6, 0, 'Trettondedag jul', 'Epiphany'),
               (3, 5, 1, 0, 'Första maj', 'May Day'),
               (4, 6, 6, 0, 'Sveriges nationaldag', 'National Day of Sweden'),
               (5, 12, 24, 0, 'Julafton', 'Christmas Eve'),
               (6, 12, 25, 0, 'Juldagen', 'Christmas Day'),
               (7, 12, 26, 0, 'Annandag jul', 'Boxing Day'),
               (8, 12, 31, 1, 'Nyårsafton', 'New Year''s Eve')) AS h(id, m, d, half, se, uk);

-- The member's own holiday: two weeks in July.
INSERT INTO QZ_UserHolidays (UserHolidayID, UserGroupID, UserName, DateFrom, DateTo, UserText)
VALUES (1, 0, 'member', make_date(extract(year FROM current_date)::int, 7, 6),
        make_date(extract(year FROM current_date)::int, 7, 19), 'Semester');

-- Shared with every user: a member sees his own month in each.
INSERT INTO QZ_MonthSheet (ReportID, ReportTitle, ReportOwner, ReportCode, UserName, PerUserName, DimensionID1, DimensionID2)
VALUES (1, 'Registered time per user', 'admin', 2, 'X', 1, 4, 13);
INSERT INTO QZ_MonthSheet (ReportID, ReportTitle, ReportOwner, ReportCode, UserName, PerProjectID, DimensionID1, DimensionID2)
VALUES (2, 'Registered time per project', 'admin', 2, 'X', 1, 4, 0);

COMMIT;
