-- A journalled invoice of last month for the demo's journal views and accounting export: the
-- run command loads it after the registrations (the tests' databases start without
-- invoices). The counters then hold invoice 1 and journal 1 as given.
SET client_encoding = 'UTF8';

BEGIN;

INSERT INTO QZ_Invoice_Header
    (InvoiceNumber, CustomerID, RegDate, NumberPrefix, CreatedBy, InvoiceStatus, PriceType, PaymentTerms,
     VATPercent, ProjectID, OurReference, YourReference, Address, Zipcode, City, Country, OverdueInterest,
     LanguageID, CountryGroup, LastPaymentDate, InvoiceTotal, VAT, JournalNumber, PaymentTotal) VALUES
    (1, 1, current_date - 30, 'F', 'admin', 6, 5, 30, 25, 1, 'Leif Ledare', 'Karin Kund', 'Kundvägen 5', '411 01',
     'Göteborg', 'Sverige', 8, 'SE', 0, current_date, 10719, 2143.75, 1, 0);

INSERT INTO QZ_Invoice_Line
    (InvoiceNumber, LinePos, LineType, ProjectID, PhaseID, PartID, UserName, Conto, Txt, Comments, Amount, Price,
     InvoiceStatus, VATcode, ResultUnit) VALUES
    (1, 1, 1, 1, 0, 0, '', '', '', 'Webbshop', 0, 0, 6, 0, '100'),
    (1, 2, 4, 1, 1, 2, 'leader', '3041', 'Tid', 'Design of the shop', 4, 950, 6, 1, '100'),
    (1, 3, 4, 1, 1, 2, 'member', '3041', 'Tid', 'Product pages', 4.5, 950, 6, 1, '100'),
    (1, 4, 5, 1, 2, 2, 'leader', '3051', 'Material', 'Kabel', 20, 25, 6, 1, '100'),
    (1, 5, 10, 0, 0, 0, '', '', '', 'Summa', 0, 0, 6, 0, ''),
    (1, 6, 11, 0, 0, 0, '', '2611', '', 'Moms 25 %', 1, 2143.75, 6, 0, ''),
    (1, 7, 12, 0, 0, 0, '', '3740', '', 'Öresavrundning', 1, 0.25, 6, 0, ''),
    (1, 8, 13, 0, 0, 0, '', '1510', '', 'Att betala', 1, 10719, 6, 0, '');

UPDATE QZ_InvoiceInfo SET LastInvoiceNumber = GREATEST(LastInvoiceNumber, 1),
                          LastJournalNumber = GREATEST(LastJournalNumber, 1);

COMMIT;
