-- Demo data: a small company that can be used at once.
-- Runs after schema.sql on an empty database.
--
-- Sign in as admin / admin123 (administrator), leader / leader123 (project
-- leader) or member / member123 (member). Passwords are stored as crypt(3)
-- yescrypt hashes.
--
-- The user-interface texts (VOR_MultiLingua) are loaded separately.

SET client_encoding = 'UTF8';

BEGIN;

------------------------------------------------------------------------
-- Languages and settings
------------------------------------------------------------------------

INSERT INTO VOR_Languages (LanguageID, SE, UK, Language, Is_Default, Is_Active) VALUES
    ('SE', 'Svenska',  'Swedish', 'Svenska', 0, 1),
    ('UK', 'Engelska', 'English', 'English', 1, 1);

INSERT INTO QZ_Settings (SettingName, SettingValue) VALUES
    ('MinuteInterval',       '15'),
    ('FirstWeekDay',         '1'),
    ('MinimalDaysInWeek1',   '4'),
    ('SalaryProgram',        'sie'),
    ('SalaryExportFileName', 'hogia_salary.txt'),
    ('SalaryExportFileType', '214004');

------------------------------------------------------------------------
-- Seeded registers
------------------------------------------------------------------------

INSERT INTO QZ_User_Roles (User_Role, SE, UK) VALUES
    (1, 'Administratör', 'Administrator'),
    (2, 'Projektledare', 'Project leader'),
    (3, 'Medlem',        'Member');

INSERT INTO QZ_Project_Status (StatusID, SE, UK) VALUES
    (1, 'Ny',        'New'),
    (2, 'Pågående',  'In progress'),
    (3, 'Avslutad',  'Closed');

INSERT INTO QZ_CostType (CostType, SE, UK) VALUES
    (0, 'Fast pris',            'Fixed price'),
    (1, 'Projektets timkostnad', 'Project rate'),
    (2, 'Fasens timkostnad',    'Phase rate'),
    (3, 'Delens timkostnad',    'Part rate'),
    (4, 'Användarens timkostnad', 'User rate'),
    (5, 'Aktivitetens timkostnad', 'Activity rate');

INSERT INTO QZ_PriceType (PriceType, SE, UK) VALUES
    (0, 'Fast pris',            'Fixed price'),
    (1, 'Projektets timpris',   'Project rate'),
    (2, 'Fasens timpris',       'Phase rate'),
    (3, 'Delens timpris',       'Part rate'),
    (4, 'Användarens timpris',  'User rate'),
    (5, 'Aktivitetens timpris', 'Activity rate');

INSERT INTO QZ_CountryGroup (CountryGroup, SE, UK) VALUES
    (0, 'Sverige',    'Sweden'),
    (1, 'Inom EU',    'Inside the EU'),
    (2, 'Utanför EU', 'Outside the EU');

-- DimensionID is the slot of the per-day totals. Differences are
-- CalcID1 - CalcID2, percentages CalcID1 as percent of CalcID2.
INSERT INTO QZ_TimeDimensions
    (DimensionID, DimensionType, OrderBy, SEtiny, SEshort, SElong, UKtiny, UKshort, UKlong, CalcID1, CalcID2, TimeSA) VALUES
    ( 1, 1,  1, 'Arb',   'Arbetstid',            'Arbetstid enligt kalendern',          'Work',  'Working time',          'Working time of the calendar',          0, 0, 1),
    ( 2, 1,  2, 'Plan',  'Planerad tid',         'Planerad tid',                        'Plan',  'Planned time',          'Planned time',                          0, 0, 1),
    ( 3, 2,  3, 'A-P',   'Arbetstid - planerad', 'Arbetstid minus planerad tid',        'W-P',   'Working - planned',     'Working time less planned time',        1, 2, 1),
    ( 4, 1,  4, 'Reg',   'Registrerad tid',      'Registrerad tid',                     'Reg',   'Registered time',       'Registered time',                       0, 0, 1),
    ( 5, 2,  5, 'A-R',   'Arbetstid - registrerad', 'Arbetstid minus registrerad tid',  'W-R',   'Working - registered',  'Working time less registered time',     1, 4, 1),
    ( 6, 2,  6, 'P-R',   'Planerad - registrerad', 'Planerad minus registrerad tid',    'P-R',   'Planned - registered',  'Planned time less registered time',     2, 4, 1),
    ( 7, 4,  7, 'P%A',   'Planerad % av arbetstid', 'Planerad tid i procent av arbetstiden', 'P%W', 'Planned % of working', 'Planned time as percent of working time', 2, 1, 1),
    ( 8, 1,  8, 'Deb',   'Debiterbar tid',       'Debiterbar tid',                      'Deb',   'Debitable time',        'Debitable time',                        0, 0, 1),
    ( 9, 2,  9, 'A-D',   'Arbetstid - debiterbar', 'Arbetstid minus debiterbar tid',    'W-D',   'Working - debitable',   'Working time less debitable time',      1, 8, 1),
    (10, 2, 10, 'P-D',   'Planerad - debiterbar', 'Planerad minus debiterbar tid',      'P-D',   'Planned - debitable',   'Planned time less debitable time',      2, 8, 1),
    (11, 4, 11, 'R%P',   'Registrerad % av planerad', 'Registrerad tid i procent av planerad tid', 'R%P', 'Registered % of planned', 'Registered time as percent of planned time', 4, 2, 1),
    (12, 2, 12, 'R-D',   'Registrerad - debiterbar', 'Registrerad minus debiterbar tid', 'R-D',  'Registered - debitable', 'Registered time less debitable time',  4, 8, 1),
    (13, 4, 13, 'R%A',   'Registrerad % av arbetstid', 'Registrerad tid i procent av arbetstiden', 'R%W', 'Registered % of working', 'Registered time as percent of working time', 4, 1, 1),
    (14, 4, 14, 'D%A',   'Debiterbar % av arbetstid', 'Debiterbar tid i procent av arbetstiden', 'D%W', 'Debitable % of working', 'Debitable time as percent of working time', 8, 1, 1),
    (15, 4, 15, 'D%R',   'Debiterbar % av registrerad', 'Debiterbar tid i procent av registrerad tid', 'D%R', 'Debitable % of registered', 'Debitable time as percent of registered time', 8, 4, 1),
    (16, 4, 16, 'D%P',   'Debiterbar % av planerad', 'Debiterbar tid i procent av planerad tid', 'D%P', 'Debitable % of planned', 'Debitable time as percent of planned time', 8, 2, 1),
    (17, 2, 17, 'R-A',   'Registrerad - arbetstid', 'Registrerad tid minus arbetstid',  'R-W',   'Registered - working',  'Registered time less working time',     4, 1, 1);

INSERT INTO QZ_Invoice_Status (InvoiceStatusID, SE, UK) VALUES
    (0, 'Fri',               'Free'),
    (1, 'Öppet underlag',    'Open invoice base'),
    (2, 'Godkänt underlag',  'Approved invoice base'),
    (3, 'Öppen faktura',     'Open invoice'),
    (4, 'Godkänd faktura',   'Approved invoice'),
    (5, 'Bokförd',           'Booked'),
    (6, 'Journalförd',       'In a journal'),
    (7, 'Avskriven',         'Written off');

-- Rows: 1 time, 2 material, 3 fixed price, 4 VAT, 5 rounding, 6 receivable,
-- 7 EU VAT; columns: Sweden, inside the EU, outside the EU.
INSERT INTO QZ_ContoNumbers (ContoID, InsideSE, InsideEU, OutsideEU) VALUES
    (1, '3041', '3043', '3044'),
    (2, '3051', '3053', '3054'),
    (3, '3041', '3043', '3044'),
    (4, '2611', '2611', '2611'),
    (5, '3740', '3740', '3740'),
    (6, '1510', '1510', '1510'),
    (7, '2614', '2614', '2614');

INSERT INTO QZ_CountrySettings (CountryID, SE, UK, FirstWeekDay, MinimalDaysInWeek1) VALUES
    (1, 'Sverige',        'Sweden',         1, 4),
    (2, 'Storbritannien', 'United Kingdom', 1, 4),
    (3, 'USA',            'USA',            0, 1);

------------------------------------------------------------------------
-- Company
------------------------------------------------------------------------

INSERT INTO QZ_CompanyInfo
    (CompanyName, Address, ZipCode, City, Country, VisitAddress, Phone, Fax, Email, WWWAddress, PostGiro, BankGiro, TaxNumber) VALUES
    ('Demoföretaget AB', 'Box 123', '111 22', 'Stockholm', 'Sverige', 'Storgatan 1',
     '08-123 456 00', '08-123 456 01', 'info@demoforetaget.example', 'www.demoforetaget.example',
     '12 34 56-7', '123-4567', '556000-0000');

-- The counters hold the last number given: the first base, invoice and
-- journal get number 1.
INSERT INTO QZ_InvoiceInfo
    (LastBaseNumber, BasePrefix, LastInvoiceNumber, InvoicePrefix, LastJournalNumber, JournalPrefix,
     PaymentTerms, VATPercent, DeliveryTerms, ShipVia, OverdueInterest) VALUES
    (0, 'U', 0, 'F', 0, 'A', 30, 25, 'Fritt vårt lager', 'Post', 8);

INSERT INTO QZ_ResultUnit (ResultUnit, SE, UK) VALUES
    ('100', 'Huvudkontoret', 'Head office');

INSERT INTO QZ_TimeTypes
    (TimeTypeID, OrderBy, TypeNumber, SE, UK, CostPercent, CostPerHour, PricePercent, PricePerHour, IsDebitable, OnSalary, IsEditable) VALUES
    (1, 1, 1, 'Normal tid', 'Normal time',   0, 0,  0, 0, 1, 1, 1),
    (2, 2, 2, 'Övertid',    'Overtime',     50, 0, 50, 0, 1, 1, 1),
    (3, 3, 3, 'Intern tid', 'Internal time', 0, 0,  0, 0, 0, 1, 1);

INSERT INTO QZ_UserGroups (UserGroupID, SE, UK) VALUES
    (0, 'Personal', 'Staff');

-- Company and group default weeks (minutes), Monday to Friday 8 hours.
INSERT INTO QZ_DefaultTimes (UserGroupID, UserName, Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday) VALUES
    (-1, 'X',      0, 480, 480, 480, 480, 480, 0),
    ( 0, 'X',      0, 480, 480, 480, 480, 480, 0),
    ( 0, 'admin',  0, 480, 480, 480, 480, 480, 0),
    ( 0, 'leader', 0, 480, 480, 480, 480, 480, 0),
    ( 0, 'member', 0, 480, 480, 480, 480, 480, 0);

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

-- Supplier 0 and article 0 are the reserved rows that material rows
-- without a supplier or with a free-text article join.
INSERT INTO QZ_Deliverers
    (DelivID, DelivName, Short_DelivName, Description, OrganisationNumber, Address, VisitAddress, City, Zipcode,
     Country, Phonenumber, Fax, Cellphonenumber, WWWAddress, Email) VALUES
    (0, '', '', '', '', '', '', '', '', '', '', '', '', '', ''),
    (1, 'Kontorsleverantören AB', 'Kontorslev.', 'Kontorsmaterial och kablage', '556111-1111',
     'Leverantörsgatan 2', 'Leverantörsgatan 2', 'Uppsala', '753 20', 'Sverige',
     '018-100 00 00', '018-100 00 01', '', 'www.kontorslev.example', 'order@kontorslev.example');

INSERT INTO QZ_Deliverer_Contacts
    (DelivID, ContactID, FName, LName, Title, Address, Zipcode, City, Country, Phonenumber, Fax, Cellphonenumber, Email) VALUES
    (1, 1, 'Sven', 'Säljare', 'Säljare', 'Leverantörsgatan 2', '753 20', 'Uppsala', 'Sverige',
     '018-100 00 10', '', '070-100 00 10', 'sven@kontorslev.example');

INSERT INTO QZ_ArticlesAndServices
    (ArtID, SE, UK, ArtNumber, ArtGroup, Account_Code, Unit, Art_Price, DelivID, OnSalary, SalaryType, Art_Cost) VALUES
    (0, '', '', '', '', '', '', 0, 0, 0, 0, 0),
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
