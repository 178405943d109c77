// Taking invoice, base and journal numbers from the counters of QZ_InvoiceInfo.
#include "money/invoicenumbers.h"

#include "page_services_db.h"

#include <string>

namespace {

class NextNumber : public PageServicesDb {
protected:
    void SetUp() override
    {
        PageServicesDb::SetUp();
        if (!IsSkipped()) keepTables({"QZ_InvoiceInfo"});
    }
    std::string counters()
    {
        return db_.query("SELECT LastBaseNumber || ',' || LastInvoiceNumber || ',' || LastJournalNumber"
                         " FROM QZ_InvoiceInfo");
    }
};

TEST_F(NextNumber, TakesTheNextOfItsOwnCounterWithItsPrefixAndTheDefaults)
{
    db_.exec("UPDATE QZ_InvoiceInfo SET LastInvoiceNumber = 41, InvoicePrefix = 'F-', LastBaseNumber = 7;");
    const std::optional<TakenNumber> taken = takeNextNumber(NumberCounter::Invoice);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->number, 42);
    EXPECT_EQ(taken->NumberPrefix, "F-");
    EXPECT_EQ(taken->PaymentTerms, 30);
    EXPECT_EQ(taken->VATPercent, 25);
    EXPECT_EQ(taken->OverdueInterest, 8);
    EXPECT_EQ(taken->ShipVia, "Post");
    EXPECT_EQ(counters(), "7,42,0");
    // Committed at once: another connection sees it.
    EXPECT_EQ(takeNextNumber(NumberCounter::Journal)->NumberPrefix, "A");
    EXPECT_EQ(counters(), "7,42,1");
}

TEST_F(NextNumber, EmptyDefaultsReadAsZeroOrEmptyAndANegativeCounterGivesNoUsableNumber)
{
    // Drop the counter's NOT NULL for the case of a database that lets it be NULL.
    db_.exec("ALTER TABLE QZ_InvoiceInfo ALTER COLUMN LastBaseNumber DROP NOT NULL;"
             "UPDATE QZ_InvoiceInfo SET LastBaseNumber = NULL, BasePrefix = NULL, DeliveryTerms = NULL,"
             " LastInvoiceNumber = -1;");
    const std::optional<TakenNumber> base = takeNextNumber(NumberCounter::Base);
    ASSERT_TRUE(base);
    EXPECT_EQ(base->number, 1);
    EXPECT_EQ(base->NumberPrefix, "");
    EXPECT_EQ(base->DeliveryTerms, "");
    EXPECT_EQ(takeNextNumber(NumberCounter::Invoice)->number, 0);
    EXPECT_EQ(takeNextNumber(NumberCounter::Invoice)->number, 1);
    db_.exec("UPDATE QZ_InvoiceInfo SET LastBaseNumber = 0;"
             "ALTER TABLE QZ_InvoiceInfo ALTER COLUMN LastBaseNumber SET NOT NULL;");
}

TEST_F(NextNumber, WithoutTheRowThereIsNoNumber)
{
    db_.exec("DELETE FROM QZ_InvoiceInfo;");
    EXPECT_FALSE(takeNextNumber(NumberCounter::Base));
}

} // namespace
