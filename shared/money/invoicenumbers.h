#pragma once
// Invoice, invoice base and journal numbers: each is the next value of a counter of the
// one-row table QZ_InvoiceInfo, which also holds the prefix given with the number and the
// defaults a new document starts from.
//
// A number is taken on its own, committed before the document is written: a document that
// then fails leaves a gap, never a number given twice. So call takeNextNumber outside any
// open transaction (inside one, the number would be rolled back with the document and could
// be given again once the counter's lock is released) -- unless the number is written only
// by that same transaction: then it stands or falls with its document, leaves no gap, and
// concurrent takers wait at the counter until the transaction ends.
#include <cstddef>
#include <optional>
#include <string>

enum class NumberCounter { Base, Invoice, Journal };

// Widths of QZ_InvoiceInfo's texts as they are read (the end of text included).
inline constexpr std::size_t kNumberPrefixWidth = 15;
inline constexpr std::size_t kInvoiceTermsTextWidth = 101;

// A number just taken, with its prefix and the defaults of QZ_InvoiceInfo (a NULL default
// reads as 0 or the empty text).
struct TakenNumber {
    int number = 0;
    std::string NumberPrefix;
    int PaymentTerms = 0;
    double VATPercent = 0;
    std::string DeliveryTerms;
    std::string ShipVia;
    double OverdueInterest = 0;
};

// Adds one to the counter (a NULL counter counts as 0 and is stored repaired) and reads it
// back with its prefix and the defaults, atomically: concurrent takers never get the same
// number. Nothing when there is no QZ_InvoiceInfo row or a statement failed (logged). The
// number may be 0 or less (a counter set to -1 for an empty next number): such a number
// makes no document, and the caller says so.
std::optional<TakenNumber> takeNextNumber(NumberCounter counter);
