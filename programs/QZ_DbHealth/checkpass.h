#pragma once
// QZ_DbHealth: what the stages of the check pass share. A repair runs one statement and goes
// on whatever happens (a failure is logged); a check lists its rows in one fix form whose
// option list is read once and printed per row.
#include "dbhealth.h"

#include <ctime>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace checkpass {

extern PageOutput* page;
// Faulty rows that stay because they are on an invoice base or invoice: the pass does not
// end as consistent while there are any.
extern int invoicedFaultCount;

// The pass's statements go to the database in batches (one request each on PostgreSQL), in
// the order they are queued; what a stage prints from them is queued as steps, which run in
// their order once the batch has run. A batch ends where the pass may stop: a repair queued
// after a form that stops the pass must not have run.
//
// Queues a repair: it runs in its place and the pass goes on whatever happens (a failure is
// logged). A repair of a batch must leave the same rows when it runs twice (see ReadBatch).
void repair(const SqlBuilder& sql);
// A repair that deletes rows. Only these change what the tables count: the counts at the end
// of the pass are read again only when one of them removed a row or failed.
void removeRows(const SqlBuilder& sql);
extern ReadBatch batch;
// Queues a read; its rows are in the list when the steps run.
template <class Row, std::size_t N>
std::shared_ptr<std::vector<Row>> queueRead(const SqlBuilder& sql, const Column<Row> (&columns)[N],
                                            std::source_location where = std::source_location::current())
{
    auto rows = std::make_shared<std::vector<Row>>();
    batch.add(sql, columns, [rows](Row& row) { rows->push_back(std::move(row)); }, where);
    return rows;
}
// Queues a step; one that says false stops the pass: the steps after it are dropped.
void then(std::function<bool()> step);
// Runs the batch, then its steps; false when a step stopped the pass.
bool runBatch();
// True when the SQL is PostgreSQL's: its catalog and its recursive queries are used there.
bool onPostgreSql();
// Sets each NULL of the columns to 0, the columns of one call in one statement (a row with
// a NULL in any of them is rewritten once, the others keep their values); nothing is sent
// where no column can hold a NULL (see nullsPossible).
void zeroNulls(std::string_view table, std::initializer_list<std::string_view> columns);
// Repairs of columns of one table that each read only their own column (and other tables):
// the column is set to the value where its test holds. They go as one statement that reads
// the table once; each row gets what the repairs one after another would give it.
struct ColumnRepair {
    std::string_view column;
    SqlBuilder value;
    SqlBuilder test;
};
void repairColumns(std::string_view table, const std::vector<ColumnRepair>& repairs);
// False when the catalog, read at the start of the pass on PostgreSQL, says that none of the
// columns can hold a NULL: their NULL repair is then not sent at all.
bool nullsPossible(std::string_view table, std::initializer_list<std::string_view> columns);
// "a IS NULL OR b IS NULL" for the columns; on PostgreSQL only while the catalog lets any of
// them hold a NULL.
SqlBuilder nullTest(std::string_view table, std::initializer_list<std::string_view> columns);

// A key column of a table of rows and the register whose key it names. On PostgreSQL a check
// of rows whose key has no match is made cheap where none can match: it first asks whether
// any key of the rows is NULL or unmatched, walking the distinct keys down the column's index
// (one probe per key) instead of reading every row. The column must lead an index of the
// table.
struct UnmatchedKey {
    std::string_view table;
    std::string_view column;
    std::string_view reg;
    std::string_view regKey;
};
// That question: true when a key of the rows is NULL or has no match in the register.
SqlBuilder unmatchedKeyTest(const UnmatchedKey& key);
// The check's own test, on PostgreSQL asked only when the question says yes: the test still
// decides which rows are listed or repaired; when the question says no, no row would pass
// the test anyway. Standing alone in a WHERE, the question is asked once, before any row is read.
SqlBuilder withUnmatchedKey(const SqlBuilder& test, const UnmatchedKey& key);
void printProgress(std::uint32_t textId);
// Queues the progress line.
void queueProgress(std::uint32_t textId);

// One listed row's text up to its select (its hidden fields and the select's opening tag
// included), given the row class 1 or 2.
using RowText = std::function<std::string(int rowClass)>;
// Prints one fix form for the rows: head, each row's text with the options and its closing,
// foot. `options(i)` gives row i's option lines. Counts the form in issueCount.
void printFixForm(std::string_view action, std::uint32_t caption, const std::vector<RowText>& rows,
                  const std::function<std::string(std::size_t)>& options);

// An option list printed once into a text.
std::string optionText(const std::function<void(PageOutput&)>& print);
// The list with the line of that value marked chosen (the list was printed with none chosen).
std::string withChoice(const std::string& options, int value);

// Texts for the row texts.
std::string html(std::string_view text);
std::string attr(std::string_view text);
std::string dateText(const std::tm& date);  // "%d-%02d-%02d"; empty for a NULL date
std::string cutDescription(std::string text);

// The suggested project of each phase and part: the smallest ProjectID that has them.
struct PhasePart {
    int PhaseID = 0;
    int PartID = 0;
    int ProjectID = 0;
};
std::vector<PhasePart> readSuggestedProjects();
int suggestedProject(const std::vector<PhasePart>& list, int phaseId, int partId);

// Rows of time and material that are on an invoice base or invoice stay as they are: they
// are listed without a form. `rows` are description and amount cells.
void printInvoicedNotice(const std::vector<std::pair<std::string, std::string>>& rows);

bool isInvoiced(int invoiceStatus);

// Stages 6 to 12; false when the pass had to end at once (a default-times repair failed).
bool runRegisterStages();
// The end of the page: counts, summary, buttons.
void finishConsistencyCheck();

} // namespace checkpass
