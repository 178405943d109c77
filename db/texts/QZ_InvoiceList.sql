-- Texts of the invoice journal views and the accounting export (QZ_InvoiceJournal).
SET client_encoding = 'UTF8';

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('QZ_InvoiceList',  1, 'Sidan kan inte skrivas ut härifrån. Använd webbläsarens utskrift.',
                           'The page cannot be printed from here. Use the browser''s print command.'),
    ('QZ_InvoiceList',  2, 'Exportfilen är klar.',            'The export file is ready.'),
    ('QZ_InvoiceList',  3, 'Stäng',                           'Close'),
    ('QZ_InvoiceList',  4, 'Fakturor',                        'Invoices'),
    ('QZ_InvoiceList',  5, 'Konto',                           'Account'),
    ('QZ_InvoiceList',  6, 'Faktura',                         'Invoice'),
    ('QZ_InvoiceList',  7, 'Datum',                           'Date'),
    ('QZ_InvoiceList',  8, 'Kund',                            'Customer'),
    ('QZ_InvoiceList',  9, 'Belopp',                          'Amount'),
    ('QZ_InvoiceList', 10, 'Summa',                           'Sum'),
    ('QZ_InvoiceList', 11, 'Resultatenheter',                 'Result units'),
    ('QZ_InvoiceList', 12, 'Konton',                          'Accounts'),
    ('QZ_InvoiceList', 13, 'Resultatenhet',                   'Result unit'),
    ('QZ_InvoiceList', 14, 'Text',                            'Text'),
    ('QZ_InvoiceList', 15, 'Förfallna betalningar',           'Payments due'),
    ('QZ_InvoiceList', 16, 'Förfallna till och med',          'Due up to and including'),
    ('QZ_InvoiceList', 17, 'Förfallodag',                     'Due date'),
    ('QZ_InvoiceList', 18, 'Obetalt',                         'Unpaid'),
    ('QZ_InvoiceList', 19, 'Kundreskontra',                   'Customer ledger'),
    ('QZ_InvoiceList', 20, 'Totalt',                          'Total'),
    ('QZ_InvoiceList', 21, 'Resultatenhet',                   'Result unit'),
    ('QZ_InvoiceList', 22, 'Hämta Fakt.si',                   'Download Fakt.si'),
    ('QZ_InvoiceList', 23, 'Projekt',                         'Project'),
    ('QZ_InvoiceList', 24, 'Verifikation',                    'Journal'),
    ('QZ_InvoiceList', 25, 'Sammandrag per konto',            'Summary per account'),
    ('QZ_InvoiceList', 26, 'Ackumulerat',                     'Accumulated'),
    ('QZ_InvoiceList', 27, 'Obetalt',                         'Unpaid'),
    ('QZ_InvoiceList', 28, 'Debet',                           'Debit'),
    ('QZ_InvoiceList', 29, 'Kredit',                          'Credit');

INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('QZ_InvoiceList', 30, 'Fakturajournaler och konton', 'Invoice journals and accounts'),
    ('QZ_InvoiceList', 31, 'Journal',                     'Journal'),
    ('QZ_InvoiceList', 32, 'Summerat',                    'Summarized'),
    ('QZ_InvoiceList', 33, 'Visa',                        'Show'),
    ('QZ_InvoiceList', 34, 'Exportera till bokföringen',  'Export to accounting'),
    ('QZ_InvoiceList', 35, 'En verifikation per journal', 'One voucher per journal'),
    ('QZ_InvoiceList', 36, 'En verifikation per faktura', 'One voucher per invoice');

-- The export stops at an invoice that the file cannot carry; its prefix and number follow.
INSERT INTO VOR_MultiLingua (Program, ID, SE, UK) VALUES
    ('QZ_InvoiceList', 37, 'Exporten avbröts och den förra filen finns kvar: ett datum, ett konto eller en resultatenhet kan inte skrivas i filen. Rätta fakturan',
                           'The export was stopped and the previous file kept: a date, an account or a result unit cannot be written to the file. Correct invoice'),
    ('QZ_InvoiceList', 38, 'Exporten avbröts och den förra filen finns kvar: fakturans moms, avrundning eller belopp att betala följer inte dess rader, eller dess verifikation går inte jämnt ut. Faktura',
                           'The export was stopped and the previous file kept: the VAT, rounding or amount to pay of the invoice does not follow its lines, or its voucher does not balance. Invoice');
