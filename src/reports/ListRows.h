#pragma once
// Lists built in memory: a statement's rows read once, placed and summed by the page's own
// rules (separators, subtotals, running totals, shares) and written once into the page's work
// table, each row stamped with the workstation whose load wrote it.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace zev::db {
class TTable;
class TQuery;
class PlacedRowWriter;
} // namespace zev::db

namespace zev::reports {

struct CodeRange {
    QString from, to;
};

// The end of every code range "to the last code".
inline const QString kAllCodesTo = QStringLiteral("ﾝ");

// A statement as lines, and its parameters by name (dates as QDate).
struct ListStatement {
    QStringList lines;
    QVariantMap params;
};

// Adds "column within the range" with bound parameters :<param>F and :<param>T; an empty start
// also admits rows without a value. `pattern`: a start beginning "?" is a pattern ("?" one
// character, every other character literal) instead.
void addCodeRange(ListStatement &st, const QString &column, const QString &param, const CodeRange &r, bool pattern = false);

// Puts the statement and its parameters into a query on the database and session of `like`.
void prepareStatement(db::TQuery &q, const db::TTable *like, const ListStatement &st);

// One row of a list: column name → value (a missing column stays empty).
using ListRow = QHash<QString, QVariant>;

// Every row of a SELECT, by its result column names; the query is closed afterwards.
std::vector<ListRow> readRows(db::TQuery &q);

// A list load on work tables (closed components): their files made from the model, their
// filters set to their own workstation, and `build` run in one transaction after this
// workstation's rows of each are deleted. An error rolls everything back (the previous lists
// stay whole and shown) and reaches the caller. The tables are left open. `start`, when given,
// runs once the tables are open and before the transaction: work that writes nothing (reading
// ahead on another connection) begins there and goes on while the old rows are deleted.
void loadListTables(const std::vector<db::TTable *> &tables, const std::function<void()> &build,
                    const std::function<void()> &start = {});

// Appends the rows to an open list table (inside loadListTables), stamped with its workstation.
void appendListRows(db::TTable *list, const std::vector<ListRow> &rows);
// The same a row at a time, each holding the values of the table's columns `names` in that
// order (a null value leaves its column blank): a long list is written without being held,
// and without naming its columns in every row.
class ListRowWriter {
public:
    ListRowWriter(db::TTable *list, const QStringList &names);
    ~ListRowWriter();
    ListRowWriter(const ListRowWriter &) = delete;
    ListRowWriter &operator=(const ListRowWriter &) = delete;
    void append(const QVariantList &values);
    // The rows appended are all written (on a server they go a batch at a time): before the
    // list is read.
    void finish();

private:
    std::unique_ptr<db::PlacedRowWriter> writer_;
    QString workstation_;
    qsizetype columns_ = 0;
    qint64 pos_ = 0;
    QVariantList values_;
};

// Half away from zero: the share of `part` in `whole` in percent, two decimals
// (RoundByMode(1, part / whole × 10000) / 100).
double percentOf(double part, double whole);

} // namespace zev::reports
