/*
 * Sums slips, receipts and earlier documents per billing code for a closing period, and turns such
 * sums into rounded invoice or payment amounts. A TotalsSide carries file names, column names and
 * switches, so that TotalsReader can build the same SQL for invoices, sites and payments. On the
 * work table path selectSlips fills the headers, dropTakenSlips deletes what an earlier document
 * took, addCodesWithoutSlips appends codes that have no slip left, and readTotals groups the
 * result; each step reads the rows the one before it left, so the order matters. periodInputs and
 * gapSums read the slip files directly and need no work table. computeTotalsRow is plain
 * arithmetic on its inputs and touches no table.
 */
#include "closing/ClosingTotals.h"

#include "closing/ClosingPeriod.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"
#include "slips/AmountRounding.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace zev::closing {

// Slips link to a partner by TCD while the partner is billed under STCD, so the slips of several
// partners can add up under one billing code. siteSide starts from this setup, so a change here
// reaches that side too unless it sets the member again.
TotalsSide invoiceSide()
{
    TotalsSide s;
    s.partnerFile = QStringLiteral("q71tokdt.DB");
    s.partnerCode = QStringLiteral("TCD");
    s.billingCode = QStringLiteral("STCD");
    s.slipFile = QStringLiteral("q72udhdt.DB");
    s.lineFile = QStringLiteral("q72udmdt.DB");
    s.slipLink = QStringLiteral("TCD");
    s.receiptFile = QStringLiteral("q72nkndt.DB");
    s.historyFile = QStringLiteral("q72seidt.DB");
    s.historyCode = QStringLiteral("STCD");
    s.workCode = QStringLiteral("STCD");
    s.masterColumns = QStringList{"NAM", "SKD", "SKK", "ZKB", "HSR2", "SSU2", "GokFN", "SeiFN", "MotFN",
                                  "FS1", "FS2", "FS3", "FS4", "FS5", "SWB"};
    return s;
}

// Slip and line files are inherited from invoiceSide. The billing code is the partner's own code
// here, so each site is its own head and nothing rolls up. The entry "STCD=KSTCD" reads the column
// KSTCD and files its value under STCD. With discount off, SWB is neither listed here nor used in
// the SQL conditions.
TotalsSide siteSide()
{
    TotalsSide s = invoiceSide();
    s.partnerFile = QStringLiteral("q71nhndt.DB");
    s.partnerCode = QStringLiteral("NCD");
    s.billingCode = QStringLiteral("NCD");
    s.slipLink = QStringLiteral("NCD");
    s.byClosingDay = false;
    s.byStaff = false;
    s.cashSwitch = false;
    s.receiptFile = QStringLiteral("Knkndt.DB");
    s.receiptsOfHeads = false;
    s.historyFile = QStringLiteral("Kseidt.DB");
    s.historyCode = QStringLiteral("NCD");
    s.workCode = QStringLiteral("NCD");
    s.masterColumns = QStringList{"NAM", "SKD", "SKK", "ZKB", "HSR2", "SSU2", "GokFN", "SeiFN", "MotFN",
                                  "FS1", "FS2", "FS3", "FS4", "FS5", "STCD=KSTCD"};
    s.discount = false;
    return s;
}

// Suppliers and outsourcers share the slip, payment and history files and are told apart by DP3,
// where 2 marks an outsourcer. The conditions are pasted into statements as they stand, so their
// aliases must match those statements: D for receipts, H for history, D1 for slips.
TotalsSide paymentSide(bool outsourcers)
{
    TotalsSide s;
    s.partnerFile = outsourcers ? QStringLiteral("q71gaidt.DB") : QStringLiteral("q71sisdt.DB");
    s.partnerCode = outsourcers ? QStringLiteral("GCD") : QStringLiteral("SCD");
    s.billingCode = QStringLiteral("STCD");
    s.slipFile = QStringLiteral("q72sdhdt.DB");
    s.lineFile = QStringLiteral("q72sdmdt.DB");
    s.slipLink = s.partnerCode;
    s.slipClass = 2;
    s.byStaff = false;
    s.receiptFile = QStringLiteral("q72skndt.DB");
    // Payment slips, history and the slips between notices of the kind; an empty DP3 is a
    // supplier's payment or notice, but never an outsourcer's or supplier's slip between notices.
    s.receiptCondition = outsourcers ? QStringLiteral("(D.DP3 = 2)") : QStringLiteral("((D.DP3 <> 2) OR (D.DP3 IS NULL))");
    s.historyCondition = outsourcers ? QStringLiteral("(H.DP3 = 2)") : QStringLiteral("((H.DP3 <> 2) OR (H.DP3 IS NULL))");
    s.gapSlipCondition = outsourcers ? QStringLiteral("(D1.DP3 = 2)") : QStringLiteral("(D1.DP3 <> 2)");
    s.historyFile = QStringLiteral("q72sihdt.DB");
    s.historyCode = QStringLiteral("STCD");
    s.workCode = QStringLiteral("STCD");
    s.masterColumns = QStringList{"NAM", "SKD", "SKK", "ZKB", "HSR2", "SSU2", "GokFN", "SeiFN", "MotFN"};
    s.groupColumns = QStringList{"DP3"};
    // DP3 is a group column, so a header row appended for a code without slips needs the same DP3
    // as the outsourcer's real slips, or it would fall into a group of its own.
    if (outsourcers)
        s.codeOnlyValues = QVariantMap{{QStringLiteral("DP3"), 2}};
    s.discount = false;
    s.materialsAsProducts = true;
    return s;
}

// ---------------------------------------------------------------- amounts

namespace {

// Rounding modes as roundAmountByUnit takes them, kept apart because a partner's setting can round
// the period and the gap differently.
struct Modes {
    int period; // sales, tax and discount of the period
    int gap;    // the gap's total and tax
};

// Setting 2 is the one that splits: the period is rounded with mode 2 and the gap with mode 1. Any
// value other than 1 or 2, a blank read as 0 included, gives mode 0 for both.
Modes modesOf(int roundingMode)
{
    switch (roundingMode) {
    case 1: return {1, 1};
    case 2: return {2, 1};
    default: return {0, 0};
    }
}

// Amounts stay in long double until this point, so the product of sales, percentage and rate is
// narrowed to double once, after rounding.
double rounded(long double v, int unit, int mode)
{
    return double(roundAmountByUnit(v, unit, mode));
}

// What a period takes on its sales, or a gap on the sales between two documents: the discount
// (negative) and the tax. Where the tax is worked out on the sales (taxOnSales) it is on the
// taxable part (the sales less the exempt lines) after its share of the discount, the discount
// being shared between the taxable and exempt parts in proportion to their sales; otherwise
// the slips' own tax.
struct Charges {
    long double discount = 0, tax = 0;
};

// Example with class 2, sales 1000, exempt 200, discount 10 percent and rate 0.1: the discount is
// -100, the taxable part 800 bears 80 of it and becomes 720, and the tax is 72. With class 3 the
// discount is the same -100 but the tax stays slipTax.
Charges chargesOf(int taxClass, double discountPercent, long double sales, long double slipTax, long double exempt,
                  double rate)
{
    const bool discounted = discountPercent > 0;
    Charges c;
    c.discount = discounted ? -(sales * (static_cast<long double>(discountPercent) / 100)) : 0;
    c.tax = slipTax;
    if (taxOnSales(taxClass, discountPercent)) {
        long double taxable = sales - exempt;
        // Sales can add up to 0 when returns cancel them, and the share taxable / sales would then
        // divide by zero. The discount is 0 in that case as well, so there is nothing to share
        // out.
        if (discounted && sales != 0)
            taxable += c.discount * (taxable / sales);
        c.tax = taxable * rate;
    }
    return c;
}

} // namespace

// Class 2 is taxed on the sales with or without a discount; a discount brings in the other classes
// except 3, which keeps the tax of its slips. TotalsReader::taxedOnSales puts the same choice into
// SQL for classes 0 to 3, so the two have to change together.
bool taxOnSales(int taxClass, double discountPercent)
{
    return taxClass == 2 || (discountPercent > 0 && taxClass != 3);
}

// Example with class 0, no discount and whole amounts that rounding leaves alone: previous 5000,
// gap gross 1100, gap receipts 2000, period sales 1000, tax 100, receipts 500. carriedIn is 5000 +
// 1100 - 2000 = 4100, carried is 3600, periodTotal is 1100 and invoiced is 4700.
TotalsRowAmounts computeTotalsRow(const TotalsRowInputs &in)
{
    const bool discounted = in.discountPercent > 0;
    const long double sales = in.sales;
    const Charges period =
        chargesOf(in.taxClass, in.discountPercent, sales, in.tax, in.hasExempt ? in.exempt : 0, in.rate);

    const Modes m = modesOf(in.roundingMode);
    TotalsRowAmounts out;
    // Sales, tax and discount are rounded one by one and the totals below add the rounded values,
    // so a printed total agrees with the parts printed beside it.
    out.sales = rounded(sales, in.roundingUnit, m.period);
    out.tax = rounded(period.tax, in.roundingUnit, m.period);
    out.discount = rounded(period.discount, in.roundingUnit, m.period);

    // The gap takes what a period would take: the slips' totals, or where the tax is worked
    // out on the sales (class 2, a discount) the sales with their discount and tax.
    const bool gapCounts = in.gap.gross != 0;
    // This test is wider than taxOnSales: a class 3 partner with a discount must come here too,
    // because its gap sales still earn the discount although the tax is the slips' own.
    if (in.taxClass == 2 || discounted) {
        const long double gapSales = in.gap.sales;
        // GapSums has no tax of its own, so the slips' tax is taken as gross less sales. Example
        // with class 3, 10 percent, gap sales 1000 and gross 1100: tax 100, discount -100, and the
        // gap adds 1000 to the balance.
        Charges gap = chargesOf(in.taxClass, in.discountPercent, gapSales, gapSales != 0 ? in.gap.gross - gapSales : 0,
                                gapSales != 0 ? in.gap.exempt : 0, in.rate);
        if (gapCounts) {
            gap.discount = rounded(gap.discount, in.roundingUnit, m.gap);
            gap.tax = rounded(gap.tax, in.roundingUnit, m.gap);
        }
        out.carriedIn = double(static_cast<long double>(in.previous) + gapSales + gap.discount + gap.tax);
    } else {
        const long double gross = gapCounts ? rounded(in.gap.gross, in.roundingUnit, m.gap) : 0;
        out.carriedIn = double(static_cast<long double>(in.previous) + gross);
    }
    // Receipts of the gap come off first, which makes carriedIn the balance at the start of the
    // period; the period's own receipts then lead from there to carried.
    out.carriedIn -= in.gap.receipts;
    out.carried = out.carriedIn - in.receipts;
    out.periodTotal = out.sales + out.tax + out.discount;
    out.invoiced = out.carried + out.sales + out.tax + out.discount;
    return out;
}

// The old percentage holds while the change date lies after the period's end, so a change on the
// last day itself already gives the new one for the whole period. A missing change date or period
// end also gives the new one. The result is a fraction, 10 becoming 0.1, and a percentage of 0
// yields 0.05.
double taxRateFor(const QDate &changeDate, double oldPercent, double newPercent, const QDate &periodEnd)
{
    const bool before = changeDate.isValid() && periodEnd.isValid() && changeDate > periodEnd;
    const double percent = before ? oldPercent : newPercent;
    return percent != 0 ? percent / 100 : 0.05;
}

// Reads the row the table stands on and does not search, so the caller has to have it positioned
// on the code; on another code, or with the table closed or empty, the answer is `from`.
QDate statementStart(const db::TTable &totals, const QString &codeField, const QString &code, const QDate &from)
{
    if (!totals.Active() || totals.IsEmpty() || totals.FieldByName(codeField)->AsString() != code)
        return from;
    const db::TField *previous = totals.FindField(QStringLiteral("ZST"));
    if (!previous || previous->IsNull())
        return from;
    // ZST is the last day an earlier document took. With `from` on 21 April, a ZST of 25 April
    // starts the statement on 26 April, while a ZST of 20 April leaves it on the 21st.
    const QDate taken = dateTimeToDate(previous->AsDateTime());
    return taken >= from ? taken.addDays(1) : from;
}

// ---------------------------------------------------------------- statements

namespace {

// The file names contain a dot, which an unquoted SQL table name would not allow.
QString quoted(const QString &file)
{
    return QLatin1Char('"') + file + QLatin1Char('"');
}

// One pass over a SELECT's rows, the values as the storage holds them: read once, nothing kept.
class Rows {
public:
    // The read starts here, so the statement text and its parameters must be complete before a
    // Rows is made from the query.
    explicit Rows(db::TQuery &q) : reader_(q.ReadForward()) {}
    // Each call refills the same list. A reference from value() therefore holds the next row's
    // data after the following call, and must be copied if it is to be kept.
    bool next() { return reader_->Next(v_); }
    // This and the number readers below turn NULL into an empty or zero value. Where NULL means
    // something else than 0, as with the returns in readTotals, ask value() first. Columns go by
    // their position in the SELECT list, so a change to a list moves the indexes of its readers.
    QString text(int i) const { return v_[i].isNull() ? QString() : v_[i].toString(); }
    double number(int i) const { return v_[i].isNull() ? 0 : v_[i].toDouble(); }
    // Goes through double and rounds to the nearest whole number, so a value held as 2.9999999
    // reads as 3 and is not cut to 2.
    int whole(int i) const { return v_[i].isNull() ? 0 : int(std::llround(v_[i].toDouble())); }
    const QVariant &value(int i) const { return v_[i]; }
    QDate date(int i) const { return v_[i].isNull() ? QDate() : dateTimeToDate(v_[i].toDouble()); }

private:
    std::unique_ptr<db::TQueryReader> reader_;
    QVariantList v_;
};

// "DEST=SRC" or "NAME".
std::pair<QString, QString> mappingOf(const QString &m)
{
    // "STCD=KSTCD" gives the pair STCD, KSTCD: the name a value is filed under, then the column it
    // is read from. A plain "NAM" gives NAM for both.
    const int eq = m.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {m, m};
    return {m.left(eq), m.mid(eq + 1)};
}

} // namespace

TotalsReader::TotalsReader(const TotalsSide &side, const TotalsRequest &request, const QString &sessionName,
                           const QString &databaseName)
    : side_(side), req_(request), session_(sessionName), database_(databaseName)
{
}

// Has to run on each new query before it is executed, so that it works in the reader's session and
// database. The helpers that build a whole statement (receiptSumsQuery and the lambdas slipQuery
// and gapQuery) call it themselves.
void TotalsReader::prepare(db::TQuery &q) const
{
    q.SetSessionName(session_);
    q.SetDatabaseName(database_);
}

// The conditions choosing partners D: code range, closing day, staff.
QString TotalsReader::partnerRange(const QString &d) const
{
    // `d` must be the alias the statement gives the partner file. The range applies to the billing
    // code, so a partner billed under another code is chosen by that code and not by its own.
    const QString code = d + QLatin1Char('.') + side_.billingCode;
    QString s = QStringLiteral("(%1 >= :MTCDF) AND (%1 <= :MTCDT)").arg(code);
    if (side_.byClosingDay)
        s += QStringLiteral(" AND ") + closingDayCondition(d + QStringLiteral(".SME"), req_.closingDay);
    // An empty staffFrom switches the staff filter off, whatever staffTo holds; the two parameters
    // are then missing from the text, which bindRange allows for.
    if (side_.byStaff && !req_.staffFrom.isEmpty())
        s += QStringLiteral(" AND (%1.JTC >= :MSJTF) AND (%1.JTC <= :MSJTT)").arg(d);
    return s;
}

// One routine serves statements that use different subsets of these parameters: a name the text
// lacks is passed over, as MSMET is when the closing day is the month end. Call it after the last
// piece of SQL has been added. Parameters of a single statement, such as CODE, TAKEN or MSGAPF,
// are left to its own method.
void TotalsReader::bindRange(db::TQuery &q) const
{
    auto set = [&](const char *name, const QVariant &v) {
        if (db::TParam *p = q.Params().FindParam(QLatin1String(name)))
            p->SetValue(v);
    };
    set("MTCDF", req_.codeFrom);
    set("MTCDT", req_.codeTo);
    set("MSMET", req_.closingDay);
    set("MSJTF", req_.staffFrom);
    set("MSJTT", req_.staffTo);
    if (db::TParam *p = q.Params().FindParam(QStringLiteral("MSDTF")))
        p->SetAsDate(req_.from);
    if (db::TParam *p = q.Params().FindParam(QStringLiteral("MSDTT")))
        p->SetAsDate(req_.to);
    if (q.Params().FindParam(kWorkstationField))
        bindWorkstation(q);
}

// Each column brings its own leading comma, for example ",D1.DP3", so the result can follow the
// key in SELECT, GROUP BY and ORDER BY alike. A side without group columns adds nothing and the
// statement stays valid.
QString TotalsReader::groupList(const QString &alias) const
{
    QString s;
    for (const QString &g : side_.groupColumns)
        s += QLatin1Char(',') + alias + QLatin1Char('.') + g;
    return s;
}

// Expects D as the partner file and D1 as the slip file. selectSlips and periodInputs both build
// on it, which keeps the work table and the direct sums on the same slips. The test for a NULL DP2
// is needed because NULL <> 2 is not true in SQL and such slips would drop out.
QString TotalsReader::periodSlipConditions() const
{
    QString s = QStringLiteral("WHERE (D1.DTE >= :MSDTF) AND (D1.DTE <= :MSDTT) AND ") + partnerRange(QStringLiteral("D"))
                + QStringLiteral(" AND (D1.%1 = D.%2)").arg(side_.slipLink, side_.partnerCode)
                + QStringLiteral(" AND (D1.DP1 = %1) AND ((D1.DP2 <> 2) OR (D1.DP2 IS NULL))").arg(side_.slipClass);
    // A NULL DP4 fails this comparison too, so a slip with a blank class would be lost along with
    // the cash slips; normaliseSalesClass fills the blanks beforehand.
    if (side_.cashSwitch && !req_.includeCash)
        s += QStringLiteral(" AND (D1.DP4 <> 0)");
    return s;
}

// SQL form of the taxOnSales rule, with `head` as the alias of the billing head's partner record.
// Sides without a discount must not name SWB here, since they do not read that column, and for
// them class 2 alone decides.
QString TotalsReader::taxedOnSales(const QString &head) const
{
    // A blank tax class is class 0.
    return side_.discount ? QStringLiteral("((%1.ZKB = 2) OR ((%1.SWB > 0) AND ((%1.ZKB IS NULL) OR (%1.ZKB < 2))))").arg(head)
                          : QStringLiteral("(%1.ZKB = 2)").arg(head);
}

// Leaves the query ready to run. Its readers rely on the column order: 0 the code, 1 to 4 the
// kinds of receipt, 5 their total, 6 the number of receipts. D is the receipt file here and the
// partner is D1, so partnerRange does not fit and the closing day and staff conditions are written
// out again.
void TotalsReader::receiptSumsQuery(db::TQuery &q) const
{
    prepare(q);
    q.SQL().Add(QStringLiteral("SELECT D.STCD,SUM(D.GNK),SUM(D.TNK),SUM(D.SNK),SUM(D.NNK),SUM(D.NKK),COUNT(*)"));
    if (side_.receiptsOfHeads) {
        q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.receiptFile) + QStringLiteral(" D, ")
                    + quoted(side_.partnerFile) + QStringLiteral(" D1"));
    } else {
        q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.receiptFile) + QStringLiteral(" D"));
    }
    q.SQL().Add(QStringLiteral("WHERE (D.DTE >= :MSDTF) AND (D.DTE <= :MSDTT)"));
    q.SQL().Add(QStringLiteral("AND (D.STCD >= :MTCDF) AND (D.STCD <= :MTCDT)"));
    if (side_.receiptsOfHeads) {
        if (side_.byClosingDay)
            q.SQL().Add(QStringLiteral("AND ") + closingDayCondition(QStringLiteral("D1.SME"), req_.closingDay));
        if (side_.byStaff && !req_.staffFrom.isEmpty())
            q.SQL().Add(QStringLiteral("AND (D1.JTC >= :MSJTF) AND (D1.JTC <= :MSJTT)"));
        q.SQL().Add(QStringLiteral("AND (D.STCD = D1.%1)").arg(side_.partnerCode));
        // Keeps to partners that are their own billing head. Together with the join on the
        // partner's code, one record per partner means a receipt meets one partner row and is
        // summed once.
        q.SQL().Add(QStringLiteral("AND (D1.%1 = D1.%2)").arg(side_.partnerCode, side_.billingCode));
    }
    if (!side_.receiptCondition.isEmpty())
        q.SQL().Add(QStringLiteral("AND ") + side_.receiptCondition);
    q.SQL().Add(QStringLiteral("GROUP BY D.STCD"));
    q.SQL().Add(QStringLiteral("ORDER BY D.STCD"));
    bindRange(q);
}

// Writes to the slip file itself, over its whole length and not just the period. Later statements
// test DP4 <> 0 or DP4 > 1, which a NULL never satisfies, so this has to run before the slips are
// selected or counted.
void TotalsReader::normaliseSalesClass() const
{
    db::TQuery q;
    prepare(q);
    q.SQL().Add(QStringLiteral("UPDATE ") + quoted(side_.slipFile));
    q.SQL().Add(QStringLiteral("SET DP4 = 1"));
    q.SQL().Add(QStringLiteral("WHERE DP4 IS NULL"));
    q.ExecSQL();
}

// Joins each slip of the period to its partner and copies the columns of both. Later statements
// can then group the work table by its own workCode column without going back to the slip file.
void TotalsReader::selectSlips(db::TTable &headers) const
{
    db::TQuery q;
    prepare(q);
    q.SQL().Add(QStringLiteral("SELECT D1.*, D.*"));
    q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.partnerFile) + QStringLiteral(" D, ") + quoted(side_.slipFile)
                + QStringLiteral(" D1"));
    q.SQL().Add(periodSlipConditions());
    // In no order: the work table is only ever read by statements that group or join it.
    bindRange(q);
    copyIntoWorkTable(q, headers);
}

// Copies by a lower bound and not by a list of slips. With headers 120 and 135 the lines of slip
// 121 come along as well, so a reader of the line table still has to match DID against the
// headers.
void TotalsReader::copyLines(db::TTable &headers, db::TTable &lines) const
{
    db::TQuery first;
    prepare(first);
    first.SQL().Add(QStringLiteral("SELECT MIN(DID)"));
    first.SQL().Add(QStringLiteral("FROM ") + quoted(headers.TableName()));
    first.SQL().Add(QStringLiteral("WHERE (WKS = :WKS)"));
    bindWorkstation(first);
    Rows least(first);
    // MIN over no rows returns one NULL row, which number() reads as 0, so without headers the
    // bound is 0.
    const double minDid = least.next() ? least.number(0) : 0;

    db::TQuery q;
    prepare(q);
    q.SQL().Add(QStringLiteral("SELECT *"));
    q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.lineFile));
    q.SQL().Add(QStringLiteral("WHERE (DID >= :MDID)"));
    q.SQL().Add(QStringLiteral("ORDER BY DID, MID"));
    q.ParamByName(QStringLiteral("MDID"))->SetAsFloat(minDid);
    copyIntoWorkTable(q, lines);
}

// Deletes up to and including the given day: with 25 April taken, a slip of the 25th goes and one
// of the 26th stays. It belongs before addCodesWithoutSlips, which looks at the codes still
// present; in the other order a code whose slips were all taken would lose its rows after that
// check and be missing from the totals.
void TotalsReader::dropTakenSlips(db::TTable &headers, const QHash<QString, QDate> &takenUpTo) const
{
    for (auto it = takenUpTo.cbegin(); it != takenUpTo.cend(); ++it) {
        db::TQuery q;
        prepare(q);
        q.SQL().Add(QStringLiteral("DELETE FROM ") + quoted(headers.TableName()));
        q.SQL().Add(QStringLiteral("WHERE (WKS = :WKS) AND (%1 = :CODE) AND (DTE <= :TAKEN)").arg(side_.workCode));
        bindWorkstation(q);
        q.ParamByName(QStringLiteral("CODE"))->SetAsString(it.key());
        q.ParamByName(QStringLiteral("TAKEN"))->SetAsDate(it.value());
        q.ExecSQL();
    }
}

// Does two jobs in one pass: returns the period's receipts per code, and appends a header row for
// each code that has receipts, or is wanted by listWithoutSlips, but has no slip. Without that row
// readTotals would have nothing to group for the code and its receipts would find no row.
QHash<QString, ReceiptSums> TotalsReader::addCodesWithoutSlips(db::TTable &headers,
                                                               const QHash<QString, QDate> &takenUpTo) const
{
    // The codes the header work table holds already.
    QSet<QString> have;
    {
        db::TQuery q;
        prepare(q);
        q.SQL().Add(QStringLiteral("SELECT %1").arg(side_.workCode));
        q.SQL().Add(QStringLiteral("FROM ") + quoted(headers.TableName()));
        q.SQL().Add(QStringLiteral("WHERE (WKS = :WKS)"));
        q.SQL().Add(QStringLiteral("GROUP BY %1").arg(side_.workCode));
        bindWorkstation(q);
        for (Rows row(q); row.next();)
            have.insert(row.text(0));
    }
    QStringList added;
    auto addCode = [&](const QString &code) {
        // `have` starts with the codes in the work table and grows with each addition, so a code
        // that comes from both the receipts and the partner list is appended once.
        if (code.isEmpty() || have.contains(code))
            return;
        have.insert(code);
        added << code;
    };

    QHash<QString, ReceiptSums> receipts;
    {
        db::TQuery q;
        receiptSumsQuery(q);
        for (Rows row(q); row.next();) {
            const QString code = row.text(0);
            ReceiptSums r;
            r.cash = row.number(1);
            r.bill = row.number(2);
            r.offset = row.number(3);
            r.adjustment = row.number(4);
            r.total = row.number(5);
            // The receipts of the days its previous document took count there, not here.
            if (const auto taken = takenUpTo.constFind(code); taken != takenUpTo.constEnd()) {
                db::TQuery t;
                prepare(t);
                t.SQL().Add(QStringLiteral("SELECT SUM(D.GNK),SUM(D.TNK),SUM(D.SNK),SUM(D.NNK),SUM(D.NKK),COUNT(*)"));
                t.SQL().Add(QStringLiteral("FROM ") + quoted(side_.receiptFile) + QStringLiteral(" D"));
                t.SQL().Add(QStringLiteral("WHERE (D.STCD = :CODE) AND (D.DTE >= :MSDTF) AND (D.DTE <= :TAKEN)"));
                if (!side_.receiptCondition.isEmpty())
                    t.SQL().Add(QStringLiteral("AND ") + side_.receiptCondition);
                // Supplies the period's first day; CODE and TAKEN are not among the names
                // bindRange knows and follow separately.
                bindRange(t);
                t.ParamByName(QStringLiteral("CODE"))->SetAsString(code);
                t.ParamByName(QStringLiteral("TAKEN"))->SetAsDate(*taken);
                Rows before(t);
                if (before.next()) {
                    // Compares numbers of receipts and not amounts, because amounts may cancel out
                    // to 0. With 3 receipts in the period and 3 up to the taken day nothing is
                    // left, so the code gets neither sums nor a header row from here. With 2 of 3
                    // taken, their sums come off and the third remains.
                    if (before.whole(5) >= row.whole(6))
                        continue;
                    r.cash -= before.number(0);
                    r.bill -= before.number(1);
                    r.offset -= before.number(2);
                    r.adjustment -= before.number(3);
                    r.total -= before.number(4);
                }
            }
            receipts.insert(code, r);
            addCode(code);
        }
    }

    // Mode 1 adds the partners in range whose ZSK is not 0, mode 2 adds them whatever ZSK holds,
    // and any other mode adds none beyond the codes with receipts.
    if (req_.listWithoutSlips == 1 || req_.listWithoutSlips == 2) {
        db::TQuery q;
        prepare(q);
        q.SQL().Add(QStringLiteral("SELECT D.%1").arg(side_.billingCode));
        q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.partnerFile) + QStringLiteral(" D"));
        q.SQL().Add(QStringLiteral("WHERE ") + partnerRange(QStringLiteral("D")));
        if (side_.headsOnly)
            q.SQL().Add(QStringLiteral("AND (D.%1 = D.%2)").arg(side_.partnerCode, side_.billingCode));
        if (req_.listWithoutSlips == 1)
            q.SQL().Add(QStringLiteral("AND (D.ZSK <> 0)"));
        q.SQL().Add(QStringLiteral("ORDER BY D.%1").arg(side_.billingCode));
        bindRange(q);
        for (Rows row(q); row.next();)
            addCode(row.text(0));
    }

    if (!added.isEmpty()) {
        // The appended rows are posted inside one transaction on the header table, and Commit
        // comes after the last of them.
        db::TTransaction tx({&headers});
        for (const QString &code : added) {
            headers.Append();
            headers.FieldByName(side_.workCode)->SetAsString(code);
            // Fills the columns a slip would have brought and that readTotals groups by; at
            // present that is DP3 for outsourcers.
            for (auto it = side_.codeOnlyValues.begin(); it != side_.codeOnlyValues.end(); ++it)
                headers.FieldByName(it.key())->SetValue(it.value());
            headers.Post();
        }
        tx.Commit();
    }
    return receipts;
}

// DP3 is a group column on the payment sides, so a supplier with slips of both 0 and 1 would come
// out as two rows. Turning 1 into 0 joins them, which works only if it happens before readTotals.
// It changes this workstation's copy and leaves the slip file alone.
void TotalsReader::materialsAsProducts(db::TTable &headers) const
{
    db::TQuery q;
    prepare(q);
    q.SQL().Add(QStringLiteral("UPDATE ") + quoted(headers.TableName()));
    q.SQL().Add(QStringLiteral("SET DP3 = 0"));
    q.SQL().Add(QStringLiteral("WHERE (DP3 = 1) AND (WKS = :WKS)"));
    bindWorkstation(q);
    q.ExecSQL();
}

// The first query makes the rows, one per code and group values, and the later ones add figures to
// them. Amounts such as returns, delivery gross and receipts go to a code's first row alone, so
// that adding up the rows does not count them twice; slip counts and exempt sales are repeated on
// each row of the code.
std::vector<TotalsRow> TotalsReader::readTotals(db::TTable &headers,
                                                const QHash<QString, ReceiptSums> &receipts) const
{
    const QString work = quoted(headers.TableName());
    const QString key = QStringLiteral("D1.") + side_.workCode;
    // Matches the work table's code with the partner's own code, so the master data are those of
    // the billing head and not of the partner on the slip. A code without such a record yields no
    // row.
    const QString join = QStringLiteral("(%1 = D.%2)").arg(key, side_.partnerCode)
                         + (side_.headsOnly ? QStringLiteral(" AND (D.%1 = D.%2)").arg(side_.partnerCode, side_.billingCode)
                                            : QString());
    QStringList masterSources;
    for (const QString &m : side_.masterColumns)
        masterSources << QStringLiteral("D.") + mappingOf(m).second;
    // The master columns are selected without an aggregate and so have to be grouped as well. They
    // do not split a code further, as a code has a single partner record.
    const QString groupBy = key + groupList(QStringLiteral("D1")) + QLatin1Char(',') + masterSources.join(u',');

    std::vector<TotalsRow> rows;
    QHash<QString, size_t> firstOfCode;  // code -> first row

    {
        db::TQuery q;
        prepare(q);
        q.SQL().Add(QStringLiteral("SELECT ") + key + groupList(QStringLiteral("D1"))
                    + QStringLiteral(",SUM(D1.DUK),SUM(D1.DSZ),SUM(D1.DGK),") + masterSources.join(u','));
        q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.partnerFile) + QStringLiteral(" D, ") + work + QStringLiteral(" D1"));
        q.SQL().Add(QStringLiteral("WHERE (D1.WKS = :WKS) AND ") + join);
        q.SQL().Add(QStringLiteral("GROUP BY ") + groupBy);
        q.SQL().Add(QStringLiteral("ORDER BY ") + key + groupList(QStringLiteral("D1")));
        bindWorkstation(q);
        // Group columns push the rest to the right. With DP3 as the one group, g is 1: the code is
        // column 0, DP3 column 1, the three sums columns 2 to 4, and the master columns start at
        // 5.
        const int g = int(side_.groupColumns.size());
        for (Rows row(q); row.next();) {
            TotalsRow r;
            r.code = row.text(0);
            for (int i = 0; i < g; ++i)
                r.groups.insert(side_.groupColumns[i], row.value(1 + i));
            r.sales = row.number(1 + g);
            r.tax = row.number(2 + g);
            r.gross = row.number(3 + g);
            for (int i = 0; i < side_.masterColumns.size(); ++i)
                r.master.insert(mappingOf(side_.masterColumns[i]).first, row.value(4 + g + i));
            // Stores an index, since push_back may move the rows in memory. Pointers from firstRow
            // are taken only after the vector has stopped growing.
            if (!firstOfCode.contains(r.code))
                firstOfCode.insert(r.code, rows.size());
            rows.push_back(std::move(r));
        }
    }
    QHash<QString, std::vector<size_t>> rowsOfCode;
    for (size_t i = 0; i < rows.size(); ++i)
        rowsOfCode[rows[i].code].push_back(i);
    const auto eachRow = [&](const QString &code, const std::function<void(TotalsRow &)> &act) {
        if (const auto it = rowsOfCode.constFind(code); it != rowsOfCode.constEnd())
            for (size_t i : *it)
                act(rows[i]);
    };
    auto firstRow = [&](const QString &code) -> TotalsRow * {
        const auto it = firstOfCode.find(code);
        return it == firstOfCode.end() ? nullptr : &rows[*it];
    };

    // Returns and discounts (to the first row of the code) and the slips that are not cash
    // slips (counted for every row of the code), in one pass over the header work table: it
    // holds the period's slips of these partners already (cash slips too when asked for). A
    // code's rows are there only when it has a head, one partner record per code.
    {
        db::TQuery q;
        prepare(q);
        // Neither CASE has an ELSE, so slips that do not match give NULL. SUM is then NULL when
        // the code has no returns at all, which differs from returns that add up to 0, and COUNT
        // passes over the NULLs.
        q.SQL().Add(QStringLiteral("SELECT ") + key
                    + QStringLiteral(",SUM(CASE WHEN D1.DP4 > 1 THEN D1.DUK END),COUNT(CASE WHEN D1.DP4 <> 0 THEN D1.DID END)"));
        q.SQL().Add(QStringLiteral("FROM ") + work + QStringLiteral(" D1"));
        q.SQL().Add(QStringLiteral("WHERE (D1.WKS = :WKS)"));
        q.SQL().Add(QStringLiteral("GROUP BY ") + key);
        bindWorkstation(q);
        for (Rows row(q); row.next();) {
            const QString code = row.text(0);
            if (!row.value(1).isNull()) {
                if (TotalsRow *r = firstRow(code)) {
                    r->hasReturns = true;
                    r->returns = row.number(1);
                }
            }
            // A code whose rows were only appended, or that has nothing but cash slips, counts 0
            // here and keeps hasCount unset.
            if (const int n = row.whole(2); n > 0)
                eachRow(code, [&](TotalsRow &r) { r.hasCount = true; r.count = n; });
        }
    }

    // The slips that are not cash slips of a delivery kind, counted for every row of the code.
    auto counts = [&](const QString &extra, const std::function<void(TotalsRow &, int)> &put) {
        db::TQuery q;
        prepare(q);
        q.SQL().Add(QStringLiteral("SELECT ") + key + QStringLiteral(", COUNT(D1.DID)"));
        q.SQL().Add(QStringLiteral("FROM ") + work + QStringLiteral(" D1"));
        q.SQL().Add(QStringLiteral("WHERE (D1.WKS = :WKS) AND (D1.DP4 <> 0) AND ") + extra);
        q.SQL().Add(QStringLiteral("GROUP BY ") + key);
        bindWorkstation(q);
        for (Rows row(q); row.next();) {
            const int n = row.whole(1);
            eachRow(row.text(0), [&](TotalsRow &r) { put(r, n); });
        }
    };

    // The amounts take slips with DP4 = 1 alone, while the counts take any DP4 other than 0. A
    // return with DP5 = 0 thus raises deliveryCount without changing deliveryGross.
    if (req_.deliveryContract) {
        auto grossBy = [&](int dp5, const std::function<void(TotalsRow &, double)> &put) {
            db::TQuery q;
            prepare(q);
            q.SQL().Add(QStringLiteral("SELECT ") + key + QStringLiteral(",SUM(D1.DGK)"));
            q.SQL().Add(QStringLiteral("FROM ") + work + QStringLiteral(" D1"));
            q.SQL().Add(QStringLiteral("WHERE (D1.WKS = :WKS) AND (D1.DP4 = 1) AND (D1.DP5 = %1)").arg(dp5));
            q.SQL().Add(QStringLiteral("GROUP BY ") + key);
            bindWorkstation(q);
            for (Rows row(q); row.next();) {
                if (TotalsRow *r = firstRow(row.text(0)))
                    put(*r, row.number(1));
            }
        };
        grossBy(0, [](TotalsRow &r, double v) { r.hasDelivery = true; r.deliveryGross = v; });
        grossBy(1, [](TotalsRow &r, double v) { r.hasContract = true; r.contractGross = v; });
        counts(QStringLiteral("(D1.DP5 = 0)"), [](TotalsRow &r, int n) { r.deliveryCount = n; });
        counts(QStringLiteral("(D1.DP5 = 1)"), [](TotalsRow &r, int n) { r.contractCount = n; });
    }

    // Tax-exempt lines (the tax of class 2 and of a discounted invoice leaves them out).
    {
        // Reads the lines from the line file, matched by DID to the slips in the work table, so
        // slips dropped earlier do not count. Class 3 is left out because its tax always comes
        // from the slips.
        db::TQuery q;
        prepare(q);
        q.SQL().Add(QStringLiteral("SELECT ") + key + QStringLiteral(",SUM(D2.KIN)"));
        q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.partnerFile) + QStringLiteral(" D, ") + work + QStringLiteral(" D1, ")
                    + quoted(side_.lineFile) + QStringLiteral(" D2"));
        q.SQL().Add(QStringLiteral("WHERE (D1.WKS = :WKS) AND ") + join);
        // A blank tax class is class 0.
        q.SQL().Add(QStringLiteral("AND (D1.DID = D2.DID) AND (D2.ZKB = '非') AND ((D.ZKB IS NULL) OR (D.ZKB <= 2))"));
        q.SQL().Add(QStringLiteral("GROUP BY ") + key);
        bindWorkstation(q);
        for (Rows row(q); row.next();) {
            const double exempt = row.number(1);
            eachRow(row.text(0), [&](TotalsRow &r) {
                r.hasExempt = true;
                r.exempt = exempt;
            });
        }
    }

    // Receipts of a code that has no row, for want of a head record, are passed over here.
    for (auto it = receipts.begin(); it != receipts.end(); ++it) {
        if (TotalsRow *r = firstRow(it.key())) {
            r->hasReceipts = true;
            r->receipts = it.value();
        }
    }
    return rows;
}

// Finds the number of a document whose period covers the whole requested one: for 1 to 10 April, a
// document of 21 March to 20 April qualifies. Where a code has several, the ascending DID together
// with the contains() check keeps the one with the lowest DID.
QHash<QString, double> TotalsReader::invoiceNumbers() const
{
    db::TQuery q;
    prepare(q);
    q.SQL().Add(QStringLiteral("SELECT H.%1, H.SNO, H.DID").arg(side_.historyCode));
    q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.historyFile) + QStringLiteral(" H"));
    q.SQL().Add(QStringLiteral("WHERE (H.DTF <= :MSDTF) AND (H.DTT >= :MSDTT) AND (H.SNO > 0)"));
    q.SQL().Add(QStringLiteral("AND (H.%1 >= :MTCDF) AND (H.%1 <= :MTCDT)").arg(side_.historyCode));
    if (!side_.historyCondition.isEmpty())
        q.SQL().Add(QStringLiteral("AND ") + side_.historyCondition);
    q.SQL().Add(QStringLiteral("ORDER BY H.DID"));
    bindRange(q);
    QHash<QString, double> out;
    for (Rows row(q); row.next();) {
        const QString code = row.text(0);
        if (!out.contains(code))
            out.insert(code, row.number(1));
    }
    return out;
}

// An earlier document is one that ends before this period's end, not necessarily before its start.
// For a run of 21 April to 20 May, a document of 1 to 25 April counts, and its closedOn of 25
// April then lies inside the period. A document with a blank start counts as well.
QHash<QString, PreviousDocument> TotalsReader::previousDocuments() const
{
    db::TQuery q;
    prepare(q);
    q.SQL().Add(QStringLiteral("SELECT H.%1, H.DTT, H.KSK, H.DTF, H.SNO, H.DTE, H.DUG, H.SZG, H.SKG, H.NKG, H.DID")
                    .arg(side_.historyCode));
    q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.historyFile) + QStringLiteral(" H"));
    q.SQL().Add(QStringLiteral("WHERE (H.DTT < :MSDTT) AND ((H.DTF <= :MSDTF) OR (H.DTF IS NULL)) AND (H.SNO > 0)"));
    q.SQL().Add(QStringLiteral("AND (H.%1 >= :MTCDF) AND (H.%1 <= :MTCDT)").arg(side_.historyCode));
    if (!side_.historyCondition.isEmpty())
        q.SQL().Add(QStringLiteral("AND ") + side_.historyCondition);
    q.SQL().Add(QStringLiteral("ORDER BY H.DTT, H.DID"));
    bindRange(q);
    QHash<QString, PreviousDocument> out;
    // Ascending: the last row seen of a code is its latest, the one seen before it the
    // document before.
    for (Rows row(q); row.next();) {
        PreviousDocument &d = out[row.text(0)];
        const QDate closedOn = row.date(1);
        // Must come before closedOn is overwritten. The strict comparison keeps two documents of
        // the same day from passing as consecutive: closing days 31 March, 30 April and 30 April
        // end with closedOn 30 April and beforeClosedOn 31 March.
        d.beforeClosedOn = d.closedOn.isValid() && d.closedOn < closedOn ? d.closedOn : d.beforeClosedOn;
        d.closedOn = closedOn;
        d.amount = row.number(2);
        d.from = row.date(3);
        d.number = row.number(4);
        d.issuedOn = row.date(5);
        d.sales = row.number(6);
        d.tax = row.number(7);
        d.periodTotal = row.number(8);
        d.receipts = row.number(9);
    }
    return out;
}

// Collects what computeTotalsRow needs for the period straight from the files. The result has an
// entry for each partner chosen, with or without slips. The tax rate, the previous balance and the
// gap are not filled here and remain for the caller to set.
QHash<QString, TotalsRowInputs> TotalsReader::periodInputs() const
{
    QHash<QString, TotalsRowInputs> out;
    const QString code = QStringLiteral("D.") + side_.billingCode;
    {
        db::TQuery q;
        prepare(q);
        q.SQL().Add(QStringLiteral("SELECT %1, D.ZKB, D.HSR2, D.SSU2%2")
                        .arg(code, side_.discount ? QStringLiteral(", D.SWB") : QString()));
        q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.partnerFile) + QStringLiteral(" D"));
        q.SQL().Add(QStringLiteral("WHERE ") + partnerRange(QStringLiteral("D")));
        if (side_.headsOnly)
            q.SQL().Add(QStringLiteral("AND (D.%1 = D.%2)").arg(side_.partnerCode, side_.billingCode));
        bindRange(q);
        for (Rows row(q); row.next();) {
            TotalsRowInputs &in = out[row.text(0)];
            in.taxClass = row.whole(1);
            in.roundingMode = row.whole(2);
            in.roundingUnit = row.whole(3);
            // Column 4 exists only when the side gives discounts, so the same switch has to guard
            // both the SELECT list and this read.
            in.discountPercent = side_.discount ? row.number(4) : 0;
        }
    }
    // The slips a read of the period copies (cash slips as it takes them) and, where the tax is
    // worked out on the sales, their tax-exempt lines.
    const auto slipQuery = [&](db::TQuery &q, const QString &items, bool exemptLines) {
        // D is the partner on the slip, and H, joined for exempt lines alone, is the head it is
        // billed under. The head's tax class and discount decide, as they do in the amounts, even
        // where the slip's partner has others.
        prepare(q);
        q.SQL().Add(QStringLiteral("SELECT ") + code + QStringLiteral(", ") + items);
        q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.partnerFile) + QStringLiteral(" D, ") + quoted(side_.slipFile)
                    + QStringLiteral(" D1")
                    + (exemptLines ? QStringLiteral(", ") + quoted(side_.lineFile) + QStringLiteral(" D2, ")
                                         + quoted(side_.partnerFile) + QStringLiteral(" H")
                                   : QString()));
        q.SQL().Add(periodSlipConditions());
        if (exemptLines) {
            q.SQL().Add(QStringLiteral("AND (D2.DID = D1.DID) AND (D2.ZKB = '非') AND (H.%1 = %2)").arg(side_.partnerCode, code));
            q.SQL().Add(QStringLiteral("AND ") + taxedOnSales(QStringLiteral("H")));
        }
        q.SQL().Add(QStringLiteral("GROUP BY ") + code);
        bindRange(q);
    };
    {
        db::TQuery q;
        slipQuery(q, QStringLiteral("SUM(D1.DUK), SUM(D1.DSZ)"), false);
        for (Rows row(q); row.next();) {
            // Looks the code up with find and not with [], so slips billed under a code that is
            // not in the list do not create an entry without tax class and rounding.
            if (const auto in = out.find(row.text(0)); in != out.end()) {
                in->sales = row.number(1);
                in->tax = row.number(2);
            }
        }
    }
    // The exempt lines need a join over four tables, so that read is skipped when no chosen
    // partner is taxed on its sales. When it runs, the SQL condition still picks the heads one by
    // one.
    if (std::any_of(out.cbegin(), out.cend(),
                    [](const TotalsRowInputs &in) { return taxOnSales(in.taxClass, in.discountPercent); })) {
        db::TQuery q;
        slipQuery(q, QStringLiteral("SUM(D2.KIN)"), true);
        for (Rows row(q); row.next();) {
            if (const auto in = out.find(row.text(0)); in != out.end()) {
                in->hasExempt = true;
                in->exempt = row.number(1);
            }
        }
    }
    {
        db::TQuery q;
        receiptSumsQuery(q);
        for (Rows row(q); row.next();) {
            if (const auto in = out.find(row.text(0)); in != out.end())
                in->receipts = row.number(5);
        }
    }
    return out;
}

// previousDates gives, per code, the last day its previous document took, an invalid date meaning
// there is none. The gap is what lies after that day and before the period. Codes missing from
// previousDates are ignored, and a code with nothing in its gap gets no entry in the result.
QHash<QString, GapSums> TotalsReader::gapSums(const QHash<QString, QDate> &previousDates) const
{
    // The slips are read once per previous date the codes share, never once per code: most
    // codes share one or two (a closing day, an opening date), and each such read sums per
    // code the slips after that date (no date: every slip before the period). Codes of many
    // different dates are summed per code and day from the earliest date on instead.
    constexpr int kSharedDates = 4;
    QList<QDate> dates;
    for (const QDate &d : previousDates)
        if (!dates.contains(d))
            dates << d;
    // From here on byDay changes the shape of the statements: rows come per code and day, with the
    // day as column 1.
    const bool byDay = dates.size() > kSharedDates;
    if (byDay) {
        // There are more than four distinct dates here and at most one of them is the invalid one,
        // so a valid earliest date is certain to be found.
        QDate earliest;
        bool anyWithout = false;
        for (const QDate &d : std::as_const(dates)) {
            if (!d.isValid())
                anyWithout = true;
            else if (!earliest.isValid() || d < earliest)
                earliest = d;
        }
        // With five dates from 31 January to 30 April, a single read after 31 January replaces
        // five. Codes without a date need slips from before that day as well, hence a second read
        // with no lower bound.
        dates = {earliest};
        if (anyWithout)
            dates << QDate();
    }
    const QString code = QStringLiteral("D.") + side_.billingCode;
    auto gapQuery = [&](db::TQuery &q, const QString &items, bool lines, const QDate &after) {
        prepare(q);
        q.SQL().Add(QStringLiteral("SELECT ") + code + QStringLiteral(", ") + (byDay ? QStringLiteral("D1.DTE, ") : QString())
                    + items);
        // The slips a period would take: those of every partner billed under the code, of the
        // side's slip class, held sales and cash slips left out.
        q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.partnerFile) + QStringLiteral(" D, ") + quoted(side_.slipFile)
                    + QStringLiteral(" D1")
                    + (lines ? QStringLiteral(", ") + quoted(side_.lineFile) + QStringLiteral(" D2, ")
                                   + quoted(side_.partnerFile) + QStringLiteral(" H")
                             : QString()));
        q.SQL().Add(QStringLiteral("WHERE (D1.%1 = D.%2)").arg(side_.slipLink, side_.partnerCode));
        q.SQL().Add(QStringLiteral("AND (%1 >= :MTCDF) AND (%1 <= :MTCDT)").arg(code));
        q.SQL().Add(QStringLiteral("AND (D1.DP1 = %1) AND ((D1.DP2 <> 2) OR (D1.DP2 IS NULL))").arg(side_.slipClass));
        // Cash slips are left out of the gap whatever includeCash says, unlike in
        // periodSlipConditions.
        q.SQL().Add(QStringLiteral("AND (D1.DP4 <> 0) AND (D1.DTE < :MSDTF)"));
        if (after.isValid())
            q.SQL().Add(QStringLiteral("AND (D1.DTE > :MSGAPF)"));
        if (!side_.gapSlipCondition.isEmpty())
            q.SQL().Add(QStringLiteral("AND ") + side_.gapSlipCondition);
        // Tax-exempt lines count where the tax is worked out on the sales: the billing head is
        // taxed per invoice, or gives a discount (a blank tax class is class 0).
        if (lines) {
            q.SQL().Add(QStringLiteral("AND (D2.DID = D1.DID) AND (D2.ZKB = '非') AND (H.%1 = %2)").arg(side_.partnerCode, code));
            q.SQL().Add(QStringLiteral("AND ") + taxedOnSales(QStringLiteral("H")));
        }
        q.SQL().Add(QStringLiteral("GROUP BY ") + code + (byDay ? QStringLiteral(", D1.DTE") : QString()));
        bindRange(q);
        // MSGAPF is in the text only for a valid date, and bindRange does not know it, so the same
        // test guards adding and binding it.
        if (after.isValid())
            q.ParamByName(QStringLiteral("MSGAPF"))->SetAsDate(after);
    };
    QHash<QString, GapSums> out;
    // The code's gap sums when the row (a code, or a code and day) read after `after` belongs
    // to its gap, else nullptr.
    const auto gapOf = [&](const Rows &row, const QDate &after) -> GapSums * {
        const auto p = previousDates.constFind(row.text(0));
        if (p == previousDates.constEnd())
            return nullptr;
        // By day, a row belongs to the code when both have a date or both have none, and the day
        // lies after the code's own: with 31 March taken, a row of 31 March is refused and one of
        // 1 April accepted. Otherwise the code's date must equal the one this read used. Either
        // way a slip is not added again by another read.
        if (byDay ? (p->isValid() != after.isValid() || (p->isValid() && row.date(1) <= *p)) : *p != after)
            return nullptr;
        // Creates the entry on first use, so it has to stay behind the checks above.
        return &out[p.key()];
    };
    const int first = byDay ? 2 : 1;
    for (const QDate &after : std::as_const(dates)) {
        {
            db::TQuery q;
            gapQuery(q, QStringLiteral("SUM(D1.DUK), SUM(D1.DGK)"), false, after);
            for (Rows row(q); row.next();) {
                if (GapSums *g = gapOf(row, after)) {
                    // Adds and does not assign, since a read by day delivers several rows for one
                    // code.
                    g->sales += row.number(first);
                    g->gross += row.number(first + 1);
                }
            }
        }
        {
            db::TQuery q;
            gapQuery(q, QStringLiteral("SUM(D2.KIN)"), true, after);
            for (Rows row(q); row.next();) {
                if (GapSums *g = gapOf(row, after))
                    g->exempt += row.number(first);
            }
        }
        {
            // The receipts (payments) dated in the gap, by the code they were booked under.
            db::TQuery q;
            // D is the receipt file in this statement, so the code range is tested on the
            // receipt's own STCD and no partner record is needed. The day again takes column 1
            // when byDay is set, which lets gapOf and `first` work unchanged.
            prepare(q);
            q.SQL().Add(QStringLiteral("SELECT D.STCD, ") + (byDay ? QStringLiteral("D.DTE, ") : QString())
                        + QStringLiteral("SUM(D.NKK)"));
            q.SQL().Add(QStringLiteral("FROM ") + quoted(side_.receiptFile) + QStringLiteral(" D"));
            q.SQL().Add(QStringLiteral("WHERE (D.STCD >= :MTCDF) AND (D.STCD <= :MTCDT) AND (D.DTE < :MSDTF)"));
            if (after.isValid())
                q.SQL().Add(QStringLiteral("AND (D.DTE > :MSGAPF)"));
            if (!side_.receiptCondition.isEmpty())
                q.SQL().Add(QStringLiteral("AND ") + side_.receiptCondition);
            q.SQL().Add(QStringLiteral("GROUP BY D.STCD") + (byDay ? QStringLiteral(", D.DTE") : QString()));
            bindRange(q);
            if (after.isValid())
                q.ParamByName(QStringLiteral("MSGAPF"))->SetAsDate(after);
            for (Rows row(q); row.next();) {
                if (GapSums *g = gapOf(row, after))
                    g->receipts += row.number(first);
            }
        }
    }
    return out;
}

} // namespace zev::closing
