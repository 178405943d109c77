-- What every company starts with, the demo as well as an empty one: languages, settings,
-- the seeded registers, the number counters and document defaults, one result unit, the
-- time types, the staff group with the company's default week, and the reserved supplier 0
-- and article 0. Runs after schema.sql on an empty database; the company's name and its
-- users come after it (db/demo.sql, or the run command's VOR_COMPANY).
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
-- Counters, result unit, time types, the staff group and its week
------------------------------------------------------------------------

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
    ( 0, 'X',      0, 480, 480, 480, 480, 480, 0);

------------------------------------------------------------------------
-- Reserved rows
------------------------------------------------------------------------

-- Supplier 0 and article 0 are the reserved rows that material rows
-- without a supplier or with a free-text article join.
INSERT INTO QZ_Deliverers
    (DelivID, DelivName, Short_DelivName, Description, OrganisationNumber, Address, VisitAddress, City, Zipcode,
     Country, Phonenumber, Fax, Cellphonenumber, WWWAddress, Email) VALUES
    (0, '', '', '', '', '', '', '', '', '', '', '', '', '', '');

INSERT INTO QZ_ArticlesAndServices
    (ArtID, SE, UK, ArtNumber, ArtGroup, Account_Code, Unit, Art_Price, DelivID, OnSalary, SalaryType, Art_Cost) VALUES
    (0, '', '', '', '', '', '', 0, 0, 0, 0, 0);

COMMIT;
