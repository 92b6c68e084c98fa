#include "reports/MovementLedger.h"

#include "platform/db/PlacedRows.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/text/Format.h"
#include "platform/text/Sjis.h"
#include "slips/UInpFrm.h"

#include "reports/ListTable.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

namespace zev::reports {

LedgerCaptions defaultLedgerCaptions()
{
    return {QString(),
            QStringLiteral("売上"),
            QStringLiteral("預売上"),
            QStringLiteral("預出荷"),
            QStringLiteral("外注仕入"),
            QStringLiteral("外注未入荷"),
            QStringLiteral("外注入荷"),
            QStringLiteral("商品仕入"),
            QStringLiteral("商品未入荷"),
            QStringLiteral("商品入荷")};
}

int ledgerKind(int dp1, int dp2, int dp3)
{
    const int kind = UInpFrm::screenStateOf(dp1, dp2, dp3);
    if (kind >= 1 && kind <= 9)
        return kind;
    return dp1 == 1 ? 1 : 4;
}

std::vector<ListStatement> ledgerStatements(const LedgerConditions &c)
{
    struct Source {
        const char *header, *lines, *partner, *code, *condition;
    };
    std::vector<Source> sources = {{"q72sdhdt.DB", "q72sdmdt.DB", "q71gaidt.DB", "GCD", "AND (D.DP3 = 2)"}};
    if (!c.receiptsOnly)
        sources.push_back({"q72udhdt.DB", "q72udmdt.DB", "q71tokdt.DB", "TCD", "AND (D.DP1 = 1)"});
    sources.push_back({"q72sdhdt.DB", "q72sdmdt.DB", "q71sisdt.DB", "SCD", "AND (D.DP1 = 2) AND (D.DP3 = 0)"});
    std::vector<ListStatement> out;
    for (const Source &s : sources) {
        ListStatement st;
        st.lines << QStringLiteral("SELECT") << QStringLiteral("0 AS SST, D2.NAM AS TNA, D2.SME, D2.ZKB,")
                 << QStringLiteral("D.*, D1.*, P.ZKQ AS ZKQ, P.AZQ AS AZQ, P.ANQ AS ANQ") << QStringLiteral("FROM")
                 << QStringLiteral("\"%1\" D, \"%2\" D1, \"%3\" D2, \"q71shndt.DB\" P").arg(QString::fromLatin1(s.header), QString::fromLatin1(s.lines), QString::fromLatin1(s.partner))
                 << QStringLiteral("WHERE") << QStringLiteral("(D.DID = D1.DID)")
                 << QStringLiteral("AND (D2.%1 = D.%1)").arg(QString::fromLatin1(s.code)) << QStringLiteral("AND (P.HCD = D1.HCD)")
                 << QStringLiteral("AND (D.DTE >= :PDTF1)") << QStringLiteral("AND (D.DTE <= :PDTT1)")
                 << QStringLiteral("AND (D1.HCD >= :PHCF) AND (D1.HCD <= :PHCT)") << QString::fromLatin1(s.condition);
        st.params.insert(QStringLiteral("PDTF1"), c.from);
        st.params.insert(QStringLiteral("PDTT1"), c.today);
        st.params.insert(QStringLiteral("PHCF"), c.products.from);
        st.params.insert(QStringLiteral("PHCT"), c.products.to);
        out.push_back(std::move(st));
    }
    return out;
}

QString ledgerViewFilter(int view)
{
    switch (view) {
    case 0: return QStringLiteral("(SST=1)or(SST=2)or(SST=4)or(SST=5)or(SST=7)or(SST=8)");
    case 1: return QStringLiteral("(SST=2)or(SST=3)");
    case 2: return QStringLiteral("(SST=5)or(SST=6)or(SST=8)or(SST=9)");
    default: return {};
    }
}

namespace {

// One row of the ledger: a value per column of its layout (a blank column is null).
using Values = QVariantList;

// Where the ledger's own columns sit in a row.
struct LedgerColumns {
    explicit LedgerColumns(const QStringList &names) : names(names)
    {
        const auto at = [&names](const char *name) {
            const qsizetype i = names.indexOf(QLatin1String(name), 0);
            if (i < 0)
                throw std::runtime_error(std::string("ledger column missing: ") + name);
            return int(i);
        };
        sst = at("SST"), hcd = at("HCD"), qty = at("QTY"), zkq = at("ZKQ"), azq = at("AZQ"), anq = at("ANQ");
        dte = at("DTE"), dt2 = at("DT2"), fs1Line = at("FS1_1"), fs2Line = at("FS2_1"), fs5 = at("FS5");
        nam = at("NAM"), kik = at("KIK"), ccl = at("CCL"), dp1 = at("DP1"), dp2 = at("DP2");
        dp3 = at("DP3"), dno = at("DNO"), mid = at("MID"), tcd = at("TCD"), gcd = at("GCD"), scd = at("SCD");
    }
    Values blank() const
    {
        Values v;
        v.resize(names.size());
        return v;
    }
    // The ledger table's text widths, so that a row the ledger makes holds what its fields do.
    void widthsFrom(const db::TableDef &def)
    {
        widths.assign(size_t(names.size()), 0);
        for (const db::FieldDef &f : def.fields)
            if (const qsizetype i = names.indexOf(f.name); i >= 0 && f.type == db::TFieldType::ftString)
                widths[size_t(i)] = f.size;
    }
    void widthsFrom(db::TTable &table)
    {
        widths.assign(size_t(names.size()), 0);
        for (int i = 0; i < table.FieldCount(); ++i)
            if (const qsizetype at = names.indexOf(table.Fields(i)->FieldName());
                at >= 0 && table.Fields(i)->DataType() == db::TFieldType::ftString)
                widths[size_t(at)] = table.Fields(i)->Size();
    }
    // The separator rule as column `column` holds it (40 hyphens where it holds more).
    QString rule(int column) const
    {
        const int width = size_t(column) < widths.size() && widths[size_t(column)] > 0 ? widths[size_t(column)] : kRuleLength;
        return QString(std::min(width, kRuleLength), QLatin1Char('-'));
    }

    static constexpr int kRuleLength = 40;
    QStringList names;
    std::vector<int> widths; // 0: no limit
    int sst, hcd, qty, zkq, azq, anq, dte, dt2, fs1Line, fs2Line, fs5, nam, kik, ccl, dp1, dp2, dp3, dno, mid, tcd, gcd, scd;
};

QDate dateOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return v.isValid() ? dateTimeToDate(v.toDouble()) : QDate();
}

double number(const Values &r, int column) { return r[column].toDouble(); }

// The order of the movements: product code, date, sales before purchases, slip number, line.
bool movesBefore(const LedgerColumns &k, int dateColumn, const Values &a, const Values &b)
{
    if (const int c = sjis::compare(a[k.hcd].toString(), b[k.hcd].toString()); c != 0)
        return c < 0;
    const QDate da = dateOf(a[dateColumn]), db = dateOf(b[dateColumn]);
    if (da != db)
        return da < db;
    if (number(a, k.dp1) != number(b, k.dp1))
        return number(a, k.dp1) > number(b, k.dp1);
    if (number(a, k.dno) != number(b, k.dno))
        return number(a, k.dno) < number(b, k.dno);
    return number(a, k.mid) < number(b, k.mid);
}

// Builds the ledger from each product's movements in ledger order, handing every row (with
// summaries and band marks) to `ledger` as it is placed. Only one product's movements are held,
// and in counterpart order the view's rows.
class LedgerStream {
public:
    using Sink = std::function<void(Values &)>;

    LedgerStream(const LedgerColumns &k, const LedgerConditions &c, const LedgerCaptions &captions, Sink ledger)
        : k_(k), c_(c), captions_(captions), ledger_(std::move(ledger))
    {
    }

    void product(std::vector<Values> &rows)
    {
        for (Values &r : rows)
            kindAndCounterpart(r);
        if (c_.receiptsOnly)
            runForward(rows);
        else
            rollBack(rows);
        if (c_.withoutMovement && !rows.empty() && dateOf(rows.front()[k_.dte]) > c_.to)
            markWithoutMovement(rows.front());
        for (Values &r : rows) {
            if (!admitted(r))
                continue;
            if (c_.counterpart)
                byCounterpart_.push_back(std::move(r));
            else
                place(r);
        }
    }

    void finish()
    {
        // The counterpart order keeps each counterpart's rows in ledger order.
        std::stable_sort(byCounterpart_.begin(), byCounterpart_.end(), [this](const Values &a, const Values &b) {
            return sjis::compare(a[k_.fs2Line].toString(), b[k_.fs2Line].toString()) < 0;
        });
        for (Values &r : byCounterpart_)
            place(r);
        byCounterpart_.clear();
        if (!runOpen_)
            closeRun(false, 0); // nothing listed: zeros and the rule
        else
            closeRun(lastWithoutMovement_, lastStock_);
        // The last row takes the mark of the row before it.
        if (pending_) {
            if (written_ > 0)
                (*pending_)[k_.ccl] = lastMark_;
            ledger_(*pending_);
        }
    }

private:
    int kindOf(const Values &r) const { return r[k_.sst].toInt(); }
    QString code(const Values &r) const { return r[k_.hcd].toString(); }

    void kindAndCounterpart(Values &r)
    {
        const int kind = ledgerKind(r[k_.dp1].toInt(), r[k_.dp2].toInt(), r[k_.dp3].toInt());
        r[k_.sst] = kind;
        if (c_.receiptsOnly) {
            r[k_.zkq] = r[k_.azq] = r[k_.anq] = QVariant();
            if (kind < 4)
                return;
        }
        r[k_.fs1Line] = captions_[size_t(kind)];
        r[k_.fs2Line] = r[kind <= 3 ? k_.tcd : kind <= 6 ? k_.gcd : k_.scd];
    }

    // A movement's effect on (stock, held goods, not received); undone with sign −1.
    void apply(Values &r, int kind, double qty, int sign) const
    {
        const double q = qty * sign;
        const auto add = [&r](int column, double v) { r[column] = r[column].toDouble() + v; };
        switch (kind) {
        case 1: add(k_.zkq, -q); break;
        case 2: add(k_.zkq, -q); add(k_.azq, q); break;
        case 3: add(k_.azq, -q); break;
        case 4:
        case 7: add(k_.zkq, q); break;
        case 5:
        case 8: add(k_.zkq, q); add(k_.anq, q); break;
        case 6:
        case 9: add(k_.anq, -q); break;
        default: break;
        }
    }

    // From the master's current balances (on the last row) back through the movements.
    void rollBack(std::vector<Values> &rows) const
    {
        for (size_t i = rows.size(); i-- > 1;) {
            Values &earlier = rows[i - 1];
            const Values &later = rows[i];
            for (const int column : {k_.zkq, k_.azq, k_.anq})
                earlier[column] = later[column];
            apply(earlier, kindOf(later), number(later, k_.qty), -1);
        }
    }

    // Receipts only: running totals of the listed purchases from 0.
    void runForward(std::vector<Values> &rows) const
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            Values &r = rows[i];
            r[k_.zkq] = i == 0 ? 0.0 : number(rows[i - 1], k_.zkq);
            r[k_.anq] = i == 0 ? 0.0 : number(rows[i - 1], k_.anq);
            apply(r, kindOf(r), number(r, k_.qty), 1);
            r[k_.azq] = QVariant();
        }
    }

    // The stock before a row's movement, by its direction.
    double stockBefore(const Values &r) const
    {
        const int kind = kindOf(r);
        if (kind == 0)
            return number(r, k_.zkq);
        return kind <= 3 ? number(r, k_.zkq) + number(r, k_.qty) : number(r, k_.zkq) - number(r, k_.qty);
    }

    void markWithoutMovement(Values &r) const
    {
        r[k_.fs5] = QStringLiteral("*");
        r[k_.zkq] = stockBefore(r);
        r[k_.sst] = 0;
        r[k_.dte] = c_.from;
        r[k_.fs1Line] = QStringLiteral("入出荷なし");
        r[k_.azq] = 0.0;
        r[k_.anq] = 0.0;
        r[k_.qty] = 0.0;
    }

    bool admitted(const Values &r) const
    {
        static const std::array<std::vector<int>, 3> views = {std::vector<int>{1, 2, 4, 5, 7, 8}, {2, 3}, {5, 6, 8, 9}};
        if (c_.view >= 0 && c_.view <= 2) {
            const std::vector<int> &kinds = views[size_t(c_.view)];
            if (std::find(kinds.begin(), kinds.end(), kindOf(r)) == kinds.end())
                return false;
        }
        if (c_.to < c_.today && dateOf(r[k_.dte]) > c_.to)
            return false;
        if (c_.counterpart) {
            const QString other = r[k_.fs2Line].toString();
            if (sjis::compare(other, c_.counterparts.from) < 0 || sjis::compare(other, c_.counterparts.to) > 0)
                return false;
        }
        return true;
    }

    // A row of the view: into its product's run with the run's sums.
    void place(Values &r)
    {
        const QString rowCode = code(r);
        if (runOpen_ && rowCode != runCode_)
            closeRun(lastWithoutMovement_, lastStock_);
        if (!runOpen_) {
            runOpen_ = true;
            runCode_ = rowCode;
            before_ = stockBefore(r);
        }
        const int kind = kindOf(r);
        if (kind >= 4)
            in_ += number(r, k_.qty);
        else if (kind >= 1)
            out_ += number(r, k_.qty);
        lastWithoutMovement_ = r[k_.fs5].toString() == QLatin1String("*");
        lastStock_ = number(r, k_.zkq);
        pass(std::move(r));
    }

    Values nameRow(const QString &label, double value) const
    {
        Values r = k_.blank();
        r[k_.nam] = QStringLiteral("[%1 %2]").arg(label, text::Format(QStringLiteral("%8.0n"), value));
        return r;
    }

    // The run's summary rows (none after a row without movement) and the rule.
    void closeRun(bool withoutMovement, double after)
    {
        if (!withoutMovement) {
            pass(nameRow(QStringLiteral("前在庫"), before_));
            pass(nameRow(QStringLiteral("入庫計"), in_));
            pass(nameRow(QStringLiteral("出庫計"), out_));
            pass(nameRow(QStringLiteral("後在庫"), after));
        }
        Values r = k_.blank();
        for (const int column : {k_.hcd, k_.nam, k_.kik, k_.fs1Line})
            r[column] = k_.rule(column);
        pass(std::move(r));
        in_ = out_ = 0;
        runOpen_ = false;
    }

    // Band marks alternate after each rule; rows reach the ledger one behind, so that the last
    // can take its predecessor's mark.
    void pass(Values &&r)
    {
        r[k_.ccl] = mark_;
        if (code(r).left(10) == QString(10, QLatin1Char('-')))
            mark_ = mark_.isEmpty() ? QStringLiteral("*") : QString();
        if (pending_) {
            lastMark_ = (*pending_)[k_.ccl];
            ledger_(*pending_);
            ++written_;
        }
        pending_ = std::move(r);
    }

    const LedgerColumns &k_;
    const LedgerConditions &c_;
    const LedgerCaptions &captions_;
    Sink ledger_;
    std::vector<Values> byCounterpart_;
    bool runOpen_ = false, lastWithoutMovement_ = false;
    QString runCode_;
    double before_ = 0, in_ = 0, out_ = 0, lastStock_ = 0;
    QString mark_ = QStringLiteral("*");
    QVariant lastMark_;
    std::optional<Values> pending_;
    qint64 written_ = 0;
};

// Hands the rows of one product code at a time, in the order they come.
class ProductRuns {
public:
    ProductRuns(const LedgerColumns &k, LedgerStream &stream) : k_(k), stream_(stream) {}
    void add(Values &&r)
    {
        const QString code = r[k_.hcd].toString();
        if (!rows_.empty() && code != code_)
            flush();
        code_ = code;
        rows_.push_back(std::move(r));
    }
    void flush()
    {
        stream_.product(rows_);
        rows_.clear();
    }

private:
    const LedgerColumns &k_;
    LedgerStream &stream_;
    std::vector<Values> rows_;
    QString code_;
};

// The ledger's rows, in order to `put`, from the movements `forEach` hands in ledger order.
void makeLedger(const LedgerColumns &k, const LedgerConditions &c, const LedgerCaptions &captions,
                const std::function<void(const std::function<void(Values &&)> &)> &forEach, const LedgerStream::Sink &put)
{
    LedgerStream stream(k, c, captions, put);
    ProductRuns runs(k, stream);
    forEach([&runs](Values &&r) { runs.add(std::move(r)); });
    runs.flush();
    stream.finish();
}

// One source's movements in ledger order, read a row at a time into the ledger's layout, the
// values as the storage holds them. The reading begins with the first row, which sorts them
// all; where the reader is apart, that and the rest may run on another thread.
class SourceRows {
public:
    SourceRows(db::TTable *like, const ListStatement &st, db::TTable *layout, const LedgerColumns &k) : k_(k)
    {
        db::TQuery q;
        prepareStatement(q, like, st);
        reader_ = q.ReadForwardApart();
        const std::vector<db::FieldDef> &columns = reader_->Columns();
        for (size_t i = 0; i < columns.size(); ++i) {
            const db::FieldDef &f = columns[i];
            if (f.name.compare(kWorkstationField, Qt::CaseInsensitive) == 0)
                continue;
            if (const db::TField *to = layout->FindField(f.name)) {
                const bool same = to->DataType() == f.type && (f.type != db::TFieldType::ftString || (f.size > 0 && f.size <= to->Size()));
                columns_.push_back({int(i), int(k.names.indexOf(to->FieldName())), same});
            }
        }
    }
    bool apart() const { return reader_->Apart(); }
    void interrupt() { reader_->Interrupt(); }
    void begin() { advance(); }
    bool atEnd() const { return atEnd_; }
    Values take()
    {
        Values r = k_.blank();
        for (const Column &c : columns_)
            r[c.to] = std::move(row_[c.from]);
        advance();
        return r;
    }
    // Marks the ledger's columns this source fills with values that need no normalizing.
    void narrowStored(std::vector<bool> &stored) const
    {
        for (const Column &c : columns_)
            if (!c.stored)
                stored[size_t(c.to)] = false;
    }

private:
    struct Column {
        int from, to;
        bool stored; // same type and no wider: written as read
    };
    void advance() { atEnd_ = !reader_->Next(row_); }

    const LedgerColumns &k_;
    std::unique_ptr<db::TQueryReader> reader_;
    std::vector<Column> columns_;
    QVariantList row_;
    bool atEnd_ = false;
};

// The sources' movements merged in ledger order (sources of equal keys in their order).
class MergedMovements {
public:
    MergedMovements(std::vector<std::unique_ptr<SourceRows>> sources, const LedgerColumns &k, int dateColumn)
        : sources_(std::move(sources)), k_(k), date_(dateColumn)
    {
    }
    // Whether every source reads apart (may be read on another thread).
    bool apart() const
    {
        return std::all_of(sources_.begin(), sources_.end(), [](const auto &s) { return s->apart(); });
    }
    // From another thread: the reading stops with an error.
    void interrupt()
    {
        for (const auto &s : sources_)
            s->interrupt();
    }
    // Every movement in ledger order to `take`. Each source's first row (its sort) is read first,
    // side by side on threads of their own where they read apart.
    void forEach(const std::function<void(Values &&)> &take)
    {
        begin();
        std::vector<std::optional<Values>> heads(sources_.size());
        for (;;) {
            int next = -1;
            for (size_t i = 0; i < sources_.size(); ++i) {
                if (!heads[i] && !sources_[i]->atEnd())
                    heads[i] = sources_[i]->take();
                if (heads[i] && (next < 0 || movesBefore(k_, date_, *heads[i], *heads[size_t(next)])))
                    next = int(i);
            }
            if (next < 0)
                break;
            take(std::move(*heads[size_t(next)]));
            heads[size_t(next)].reset();
        }
    }

private:
    void begin()
    {
        if (!apart()) {
            for (const auto &s : sources_)
                s->begin();
            return;
        }
        std::vector<std::exception_ptr> errors(sources_.size());
        std::vector<std::thread> sorts;
        for (size_t i = 0; i < sources_.size(); ++i)
            sorts.emplace_back([this, i, &errors] {
                try {
                    sources_[i]->begin();
                } catch (...) {
                    errors[i] = std::current_exception();
                }
            });
        for (std::thread &t : sorts)
            t.join();
        for (const std::exception_ptr &e : errors)
            if (e)
                std::rethrow_exception(e);
    }

    std::vector<std::unique_ptr<SourceRows>> sources_;
    const LedgerColumns &k_;
    const int date_;
};

// Rows made by `make` on a worker thread and handed over a chunk at a time through a short
// queue: the calling thread takes the rows before while the next are made. `stop` (called from
// the calling thread) cuts a long step of `make` short when the rows are no longer wanted.
class RowsAhead {
public:
    using Put = std::function<void(Values &)>;

    RowsAhead(std::function<void(const Put &)> make, std::function<void()> stop) : stop_(std::move(stop))
    {
        worker_ = std::thread([this, make = std::move(make)] { run(make); });
    }
    ~RowsAhead()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        stop_();
        worker_.join();
    }
    RowsAhead(const RowsAhead &) = delete;
    RowsAhead &operator=(const RowsAhead &) = delete;

    // Every row in turn to `take`; an error of `make` is thrown here.
    void drain(const Put &take)
    {
        for (;;) {
            std::vector<Values> chunk;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
                if (ready_.empty()) {
                    if (error_)
                        std::rethrow_exception(std::exchange(error_, nullptr));
                    return;
                }
                chunk = std::move(ready_.front());
                ready_.pop_front();
            }
            changed_.notify_all();
            for (Values &r : chunk)
                take(r);
        }
    }

private:
    static constexpr size_t kChunkRows = 512, kChunksAhead = 8;
    struct Stopped {};

    void run(const std::function<void(const Put &)> &make)
    {
        std::exception_ptr error;
        try {
            std::vector<Values> chunk;
            make([&](Values &r) {
                chunk.push_back(std::move(r));
                if (chunk.size() >= kChunkRows)
                    hand(chunk);
            });
            hand(chunk);
        } catch (const Stopped &) {
        } catch (...) {
            error = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        error_ = error;
        finished_ = true;
        changed_.notify_all();
    }

    // The chunk into the queue once there is room; the rows are no longer wanted: Stopped.
    void hand(std::vector<Values> &chunk)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return ready_.size() < kChunksAhead || stopping_; });
        if (stopping_)
            throw Stopped();
        ready_.push_back(std::move(chunk));
        chunk.clear();
        changed_.notify_all();
    }

    std::function<void()> stop_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::vector<Values>> ready_;
    bool stopping_ = false, finished_ = false;
    std::exception_ptr error_;
};

// The movement statements each in ledger order (sources of equal keys then in statement order).
std::vector<ListStatement> orderedStatements(const LedgerConditions &c)
{
    std::vector<ListStatement> out = ledgerStatements(c);
    for (ListStatement &st : out)
        st.lines << QStringLiteral("ORDER BY D1.HCD, D.%1, D.DP1 DESC, D.DNO, D1.MID").arg(c.bySecondDate ? QStringLiteral("DT2") : QStringLiteral("DTE"));
    return out;
}

// The open ledger's columns and its rows in the making: where the slips are read apart, made on
// worker threads from the start, the slips' sorts first.
class LedgerMaking {
public:
    using Put = RowsAhead::Put;

    LedgerMaking(db::TTable *ledger, const LedgerConditions &c, const LedgerCaptions &captions)
        : names(fieldNames(*ledger)), k(names), workstation(int(names.indexOf(kWorkstationField))), c_(c), captions_(captions)
    {
        k.widthsFrom(*ledger);
        std::vector<std::unique_ptr<SourceRows>> sources;
        for (const ListStatement &st : orderedStatements(c))
            sources.push_back(std::make_unique<SourceRows>(ledger, st, ledger, k));
        // Values copied from the slips go in as read; what the ledger computes is normalized.
        stored.assign(size_t(names.size()), true);
        for (const auto &s : sources)
            s->narrowStored(stored);
        for (const int computed : {k.sst, k.hcd, k.qty, k.zkq, k.azq, k.anq, k.dte, k.fs1Line, k.fs2Line, k.fs5, k.nam, k.kik, k.ccl, workstation})
            stored[size_t(computed)] = false;
        movements_.emplace(std::move(sources), k, c.bySecondDate ? k.dt2 : k.dte);
        if (movements_->apart())
            ahead_.emplace([this](const Put &put) { make(put); }, [this] { movements_->interrupt(); });
    }

    // Every row of the ledger in order to `write`, on this thread.
    void rows(const Put &write)
    {
        if (ahead_)
            ahead_->drain(write);
        else
            make(write);
    }

    const QStringList names;
    LedgerColumns k;
    const int workstation; // the column of the workstation's mark
    std::vector<bool> stored; // the columns written as read

private:
    static QStringList fieldNames(db::TTable &t)
    {
        QStringList out;
        for (int i = 0; i < t.FieldCount(); ++i)
            out << t.Fields(i)->FieldName();
        return out;
    }
    void make(const Put &put)
    {
        makeLedger(k, c_, captions_, [this](const auto &take) { movements_->forEach(take); }, put);
    }

    const LedgerConditions &c_;
    const LedgerCaptions &captions_;
    std::optional<MergedMovements> movements_;
    std::optional<RowsAhead> ahead_; // after the movements: stopped before they go
};

} // namespace

std::vector<ListRow> ledgerRows(std::vector<ListRow> movements, const LedgerConditions &c, const LedgerCaptions &captions)
{
    QStringList names = {QStringLiteral("SST"), QStringLiteral("HCD"), QStringLiteral("QTY"), QStringLiteral("ZKQ"), QStringLiteral("AZQ"),
                         QStringLiteral("ANQ"), QStringLiteral("DTE"), QStringLiteral("DT2"), QStringLiteral("FS1_1"), QStringLiteral("FS2_1"),
                         QStringLiteral("FS5"), QStringLiteral("NAM"), QStringLiteral("KIK"), QStringLiteral("CCL"),
                         QStringLiteral("DP1"), QStringLiteral("DP2"), QStringLiteral("DP3"), QStringLiteral("DNO"), QStringLiteral("MID"),
                         QStringLiteral("TCD"), QStringLiteral("GCD"), QStringLiteral("SCD")};
    for (const ListRow &r : movements)
        for (auto it = r.begin(); it != r.end(); ++it)
            if (!names.contains(it.key()))
                names << it.key();
    LedgerColumns k(names);
    if (const db::TableDef *def = listTableDef(QStringLiteral("q73tmp09.DB")))
        k.widthsFrom(*def);
    std::vector<Values> rows;
    rows.reserve(movements.size());
    for (const ListRow &m : movements) {
        Values r = k.blank();
        for (auto it = m.begin(); it != m.end(); ++it)
            r[names.indexOf(it.key())] = it.value();
        rows.push_back(std::move(r));
    }
    const int date = c.bySecondDate ? k.dt2 : k.dte;
    std::stable_sort(rows.begin(), rows.end(), [&](const Values &a, const Values &b) { return movesBefore(k, date, a, b); });
    const auto toListRow = [&names](const Values &r) {
        ListRow out;
        for (qsizetype i = 0; i < r.size(); ++i)
            if (!r[i].isNull())
                out.insert(names[i], r[i]);
        return out;
    };
    std::vector<ListRow> out;
    const auto inOrder = [&rows](const std::function<void(Values &&)> &take) {
        for (Values &r : rows)
            take(std::move(r));
    };
    makeLedger(k, c, captions, inOrder, [&](Values &r) { out.push_back(toListRow(r)); });
    return out;
}

void buildLedger(db::TTable *ledger, const LedgerConditions &c, const LedgerCaptions &captions)
{
    // The rows are in the making as the ledger opens, while its old rows are deleted.
    std::unique_ptr<LedgerMaking> making;
    loadListTables(
        {ledger},
        [&] {
            const int wks = making->workstation;
            const QVariant ws = workstationOfTable(ledger);
            db::PlacedRowWriter toLedger(*ledger);
            toLedger.prepareRows(making->names, /*batched=*/true);
            toLedger.keepStoredValues(making->stored);
            const qint64 step = db::placedRowStep();
            qint64 position = db::lastPlacedPosition(*ledger);
            // Every row written once, where it stands.
            making->rows([&](Values &r) {
                r[wks] = ws;
                toLedger.insertRow(position += step, r);
            });
            toLedger.flushRows();
        },
        [&] { making = std::make_unique<LedgerMaking>(ledger, c, captions); });
    ledger->First();
}

} // namespace zev::reports
