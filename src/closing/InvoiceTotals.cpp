/*
 * Rebuilds a workstation's totals rows for a billing period, and checks whether documents already
 * issued still match the slips and receipts they were made from. TotalsReader does most of the
 * reading and computeTotalsRow the arithmetic for both jobs, so a recomputed document is measured
 * by the same rules as a new one. previousDocumentsSettled walks back through changed documents
 * and has them issued again through the caller's callbacks, oldest first. codesWithoutHead reads
 * the header work table and therefore needs it filled for the period beforehand.
 */
#include "closing/InvoiceTotals.h"

#include "closing/ClosingPeriod.h"

#include "core/data/WorkTables.h"
#include "platform/db/PlacedRows.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/sys/DateTime.h"

#include <QSet>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace zev::closing {

namespace {

// A totals row as it is written.
struct RowOut {
    // Points into the row vector of runInvoiceTotals, which must stay alive and unchanged until
    // the rows are written.
    const TotalsRow *in = nullptr;
    double number = 0;
    QDate previousClosed;
    double previous = 0;
    TotalsRowAmounts amounts;
    double returns = 0, withoutReturns = 0;
};

// The default applies only when the company file holds no record.
struct Rate {
    double value = 0.05;
};

// Takes the first company record and lets taxRateFor choose between SZ1 and SZ2 by the change date
// SZF and the period's end. An empty SZF is passed on as an invalid date.
Rate rateOfPeriod(const QString &session, const QDate &periodEnd)
{
    db::TTable company;
    company.SetSessionName(session);
    company.SetDatabaseName(QStringLiteral("ZEV"));
    company.SetTableName(QStringLiteral("q71jsadt.DB"));
    company.Open();
    Rate r;
    if (!company.IsEmpty()) {
        company.First();
        const db::TField *changed = company.FieldByName(QStringLiteral("SZF"));
        r.value = taxRateFor(changed->IsNull() ? QDate() : dateTimeToDate(changed->AsDateTime()),
                             company.FieldByName(QStringLiteral("SZ1"))->AsFloat(),
                             company.FieldByName(QStringLiteral("SZ2"))->AsFloat(), periodEnd);
    }
    return r;
}

// An invalid date adds no entry, and writePlacedRows then leaves the column empty.
void setDate(db::FieldValues &row, const char *field, const QDate &d)
{
    if (d.isValid())
        row.emplace_back(QLatin1String(field), dateToDateTime(d));
}

// Unlike setDate this adds an entry even for 0, so a column that should stay empty must not be
// passed here at all.
void setNumber(db::FieldValues &row, const char *field, double v)
{
    row.emplace_back(QLatin1String(field), v);
}

double numberOf(const QVariant &v)
{
    return v.isNull() ? 0 : v.toDouble();
}

// The billing customer's name of each site row (the first customer of that billing code).
QHash<QString, QString> customerNames(const QString &session)
{
    db::TQuery q;
    q.SetSessionName(session);
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().Add(QStringLiteral("SELECT STCD, NAM"));
    q.SQL().Add(QStringLiteral("FROM \"q71tokdt.DB\""));
    q.SQL().Add(QStringLiteral("ORDER BY STCD, TCD"));
    QHash<QString, QString> names;
    for (q.Open(); !q.Eof(); q.Next()) {
        // The order by TCD makes the first name met that of the lowest customer code; later
        // customers of the same billing code are ignored.
        const QString code = q.Fields(0)->AsString();
        if (!names.contains(code))
            names.insert(code, q.Fields(1)->AsString());
    }
    return names;
}

// The fields of a totals row as it is written.
db::FieldValues rowValues(const TotalsSide &side, const RowOut &r, const InvoiceRunOptions &options, bool deliveryContract)
{
    const TotalsRow &in = *r.in;
    db::FieldValues row;
    row.emplace_back(side.workCode, in.code);
    for (auto it = in.groups.begin(); it != in.groups.end(); ++it)
        row.emplace_back(it.key(), it.value());
    // Master values go in before the computed ones. Should a name occur twice, writePlacedRows
    // keeps the later value, so the order of these blocks matters.
    for (auto it = in.master.begin(); it != in.master.end(); ++it) {
        if (!side.discount && it.key() == QLatin1String("SWB"))
            continue;
        row.emplace_back(it.key(), it.value());
    }
    setNumber(row, "SNO", r.number);
    setDate(row, "DTE", options.invoiceDate);
    setDate(row, "ZST", r.previousClosed);
    setNumber(row, "ZSK", r.previous);
    const TotalsRowAmounts &a = r.amounts;
    setNumber(row, "DUG", a.sales);
    setNumber(row, "SZG", a.tax);
    if (side.discount)
        setNumber(row, "SNB", a.discount);
    setNumber(row, "SKG", a.periodTotal);
    setNumber(row, "KZK", a.carriedIn);
    setNumber(row, "KKZ", a.carried);
    setNumber(row, "KSK", a.invoiced);
    // The two columns are written as a pair or not at all: a row without returns and without sales
    // leaves both empty rather than 0. The receipt, count, delivery and contract blocks below
    // likewise depend on what the read found.
    if (in.hasReturns || r.withoutReturns != 0) {
        setNumber(row, "MUG", r.returns);
        setNumber(row, "PUG", r.withoutReturns);
    }
    if (in.hasReceipts) {
        setNumber(row, "GNG", in.receipts.cash);
        setNumber(row, "TNG", in.receipts.bill);
        setNumber(row, "SNG", in.receipts.offset);
        setNumber(row, "NNG", in.receipts.adjustment);
        setNumber(row, "NKG", in.receipts.total);
    }
    if (in.hasCount)
        row.emplace_back(QStringLiteral("DCT"), in.count);
    if (deliveryContract) {
        if (in.hasDelivery)
            setNumber(row, "SKG2", in.deliveryGross);
        if (in.hasContract)
            setNumber(row, "SKG3", in.contractGross);
        if (in.hasCount) {
            row.emplace_back(QStringLiteral("DCT2"), in.deliveryCount);
            row.emplace_back(QStringLiteral("DCT3"), in.contractCount);
        }
    }
    return row;
}

// Appends the rows to this workstation's rows of the work table, each after the last, through
// one prepared statement of every field a row gives (a field a row lacks stays empty, as it
// would unwritten).
void writePlacedRows(db::TTable &table, const std::vector<db::FieldValues> &rows)
{
    QStringList columns;
    QHash<QString, qsizetype> slotOf;
    for (const db::FieldValues &row : rows)
        for (const auto &[name, value] : row)
            if (!slotOf.contains(name)) {
                // Builds the union of all field names in order of first appearance. If one row
                // gives SNO and the next SNO and DTE, both are inserted with SNO and DTE, the
                // first with an empty DTE.
                slotOf.insert(name, columns.size());
                columns << name;
            }
    // Taken before the scope field is appended, so it is that field's index.
    const qsizetype scope = columns.size();
    columns << table.ScopeField();
    db::PlacedRowWriter writer(table);
    writer.prepareRows(columns, /*batched=*/true);
    qint64 position = db::lastPlacedPosition(table);
    QVariantList values;
    for (const db::FieldValues &row : rows) {
        // Clears the values of the row before, which would otherwise show up in fields this row
        // lacks.
        values.fill(QVariant(), columns.size());
        for (const auto &[name, value] : row)
            values[slotOf.value(name)] = value;
        values[scope] = table.ScopeValue();
        writer.insertRow(position += db::placedRowStep(), values);
    }
    writer.flushRows();
}

} // namespace

// Fills the header work table (and the line table, when one is given), reads the totals from it,
// settles number and previous balance per code, computes the amounts and replaces the
// workstation's totals rows. Only that last replacement is inside the transaction here; the work
// tables are changed earlier, so a failure midway can leave them filled while the old totals rows
// remain. Returns the footer sums of the rows written.
FooterTotals runInvoiceTotals(const TotalsSide &side, const TotalsRequest &request, const InvoiceRunOptions &options,
                              const QString &sessionName, db::TTable &headers, db::TTable *lines, db::TTable &totals)
{
    // The folder's database stays open for the whole run: each step's statement then finds its
    // connection (and the pages the step before read) instead of opening the database again.
    db::TTable holdFolder;
    holdFolder.SetSessionName(sessionName);
    holdFolder.SetDatabaseName(QStringLiteral("ZEV"));
    holdFolder.SetTableName(side.partnerFile);
    holdFolder.Open();
    // A table without a scope yet is closed, limited to this workstation and opened again; one
    // already scoped is only opened if needed. `lines` may be null.
    for (db::TTable *t : {&headers, lines, &totals}) {
        if (t && t->ScopeField().isEmpty()) {
            t->Close();
            scopeToWorkstation(*t);
        }
        if (t && !t->Active())
            t->Open();
    }
    const TotalsReader reader(side, request, sessionName);
    reader.normaliseSalesClass();
    // Gives slips without a site a code of their own, since NULL would match no comparison or
    // join. The update has no date condition: it changes the slip file itself, for every period.
    if (options.normaliseSites) {
        db::TQuery q;
        q.SetSessionName(sessionName);
        q.SetDatabaseName(QStringLiteral("ZEV"));
        q.SQL().Add(QStringLiteral("UPDATE \"") + side.slipFile + QLatin1Char('"'));
        q.SQL().Add(QStringLiteral("SET NCD ='zzzz'"));
        q.SQL().Add(QStringLiteral("WHERE NCD IS NULL"));
        q.ExecSQL();
    }
    // A code's previous document that took days of the period took their slips and receipts:
    // nothing is billed (paid) twice.
    const QHash<QString, PreviousDocument> previous = reader.previousDocuments();
    // Holds only codes whose previous document closed inside or after this period's start. For a
    // period from 1 May, a document closed on 10 May gives an entry and one closed on 30 April
    // gives none.
    QHash<QString, QDate> takenUpTo;
    for (auto it = previous.cbegin(); it != previous.cend(); ++it)
        if (it->closedOn >= request.from)
            takenUpTo.insert(it.key(), it->closedOn);
    // The order matters: lines are copied only for the headers left after the taken slips are
    // dropped, and codes without slips must be added before readTotals adds up the headers.
    reader.selectSlips(headers);
    reader.dropTakenSlips(headers, takenUpTo);
    if (lines)
        reader.copyLines(headers, *lines);
    const QHash<QString, ReceiptSums> receipts = reader.addCodesWithoutSlips(headers, takenUpTo);
    if (side.materialsAsProducts)
        reader.materialsAsProducts(headers);
    const std::vector<TotalsRow> rows = reader.readTotals(headers, receipts);
    const double rate = rateOfPeriod(sessionName, request.to).value;
    const QHash<QString, double> numbers = reader.invoiceNumbers();

    std::vector<RowOut> out(rows.size());
    // A code with a number keeps it and the others count on from the last one. With lastNumber 580
    // and codes A, B, C where B already has 575, the result is 581, 575, 582. Rows left out below
    // for a zero amount have used up their number by then.
    double counter = options.lastNumber;
    for (size_t i = 0; i < rows.size(); ++i) {
        RowOut &r = out[i];
        r.in = &rows[i];
        const auto n = numbers.find(rows[i].code);
        r.number = n != numbers.end() ? *n : ++counter;
        const auto p = previous.find(rows[i].code);
        if (p != previous.end()) {
            r.previousClosed = p->closedOn;
            r.previous = p->amount;
        } else {
            // Without an earlier document the opening date SKD and balance SKK of the master
            // record stand in; an empty balance counts as 0.
            const QVariant skd = rows[i].master.value(QStringLiteral("SKD"));
            r.previousClosed = skd.isNull() ? QDate() : dateTimeToDate(skd.toDouble());
            r.previous = numberOf(rows[i].master.value(QStringLiteral("SKK")));
        }
    }

    // Can be built only now, when each code's previous closing date is settled from its document
    // or its master record. Codes without a date are passed on with an invalid one.
    QHash<QString, QDate> previousDates;
    for (const RowOut &r : out)
        previousDates.insert(r.in->code, r.previousClosed);
    const QHash<QString, GapSums> gaps = reader.gapSums(previousDates);

    QHash<QString, QString> names;
    if (options.customerNames)
        names = customerNames(sessionName);
    FooterTotals foot;
    {
        std::vector<db::FieldValues> written;
        written.reserve(out.size());
        for (RowOut &r : out) {
            const TotalsRow &in = *r.in;
            TotalsRowInputs ri;
            ri.taxClass = int(numberOf(in.master.value(QStringLiteral("ZKB"))));
            ri.roundingMode = int(numberOf(in.master.value(QStringLiteral("HSR2"))));
            ri.roundingUnit = int(numberOf(in.master.value(QStringLiteral("SSU2"))));
            // Sides without a discount pass 0 even if the master record has an SWB, matching
            // rowValues, which then leaves out SWB and SNB.
            ri.discountPercent = side.discount ? numberOf(in.master.value(QStringLiteral("SWB"))) : 0;
            ri.sales = in.sales;
            ri.tax = in.tax;
            ri.hasExempt = in.hasExempt;
            ri.exempt = in.exempt;
            ri.previous = r.previous;
            ri.gap = gaps.value(in.code);
            ri.receipts = in.hasReceipts ? in.receipts.total : 0;
            ri.rate = rate;
            r.amounts = computeTotalsRow(ri);
            // Splits sales into returns and the rest: sales of 900 with returns of -100 give 1000
            // without returns.
            if (in.hasReturns) {
                r.returns = in.returns;
                r.withoutReturns = in.sales - in.returns;
            }
            // A row without returns puts its whole sales here, which also makes rowValues write
            // MUG as 0 and PUG as the sales.
            if (r.returns == 0 && r.withoutReturns == 0 && in.sales != 0)
                r.withoutReturns = in.sales;
            // Skipped before both the write list and the footer are touched, so the footer always
            // adds up exactly the rows in the table.
            if (!options.keepZero && r.amounts.invoiced == 0)
                continue;
            db::FieldValues &row = written.emplace_back(rowValues(side, r, options, request.deliveryContract));
            if (options.customerNames)
                row.emplace_back(QStringLiteral("STNA"), names.value(in.master.value(QStringLiteral("STCD")).toString()));
            foot.previous += r.amounts.carriedIn;
            foot.receipts += ri.receipts;
            foot.carried += r.amounts.carried;
            foot.sales += r.amounts.sales;
            foot.tax += r.amounts.tax;
            foot.periodTotal += r.amounts.periodTotal;
            foot.invoiced += r.amounts.invoiced;
            ++foot.rows;
        }
        // Emptying and filling belong to one transaction, so a failure between them cannot leave
        // the workstation with its old rows gone and no new ones.
        db::TTransaction tx({&totals});
        emptyWorkTable(totals, side.historyFile);
        writePlacedRows(totals, written);
        tx.Commit();
    }
    totals.First();
    return foot;
}

// Recomputes each code's previous document from today's slips and receipts and returns those whose
// stored amounts no longer agree, sorted by period and code. Writes nothing.
std::vector<ChangedDocument> documentsChangedSinceIssued(const TotalsSide &side, const TotalsRequest &request,
                                                         const QString &sessionName)
{
    // The codes by the days their document's read took: its period, less the days of the
    // document before it that reach into it.
    std::map<std::pair<QDate, QDate>, QStringList> byDays;
    // Grouping by days means one read per distinct span instead of one per document.
    const QHash<QString, PreviousDocument> previous = TotalsReader(side, request, sessionName).previousDocuments();
    for (auto it = previous.cbegin(); it != previous.cend(); ++it) {
        if (!it->from.isValid())
            continue; // a period not known cannot be read again
        // A document for 1 to 31 May whose predecessor closed on 10 May is recomputed from 11 to
        // 31 May. The result still reports the document's own period, from 1 May.
        const bool cut = it->beforeClosedOn.isValid() && it->beforeClosedOn >= it->from;
        byDays[{cut ? it->beforeClosedOn.addDays(1) : it->from, it->closedOn}] << it.key();
    }
    std::vector<ChangedDocument> changed;
    // Amounts are doubles, so differences under 0.005 count as equal: 1000.004 matches 1000, while
    // 1000.01 does not.
    const auto differs = [](double a, double b) { return std::abs(a - b) >= 0.005; };
    for (const auto &[days, codes] : byDays) {
        TotalsRequest then = request;
        then.from = days.first;
        then.to = days.second;
        const QHash<QString, TotalsRowInputs> now = TotalsReader(side, then, sessionName).periodInputs();
        const double rate = rateOfPeriod(sessionName, then.to).value;
        for (const QString &code : codes) {
            const auto in = now.constFind(code);
            if (in == now.constEnd())
                continue; // not a head of this read
            TotalsRowInputs inputs = *in;
            // The rate has to be that of the document's own period end, not of the period now
            // being read.
            inputs.rate = rate;
            const TotalsRowAmounts a = computeTotalsRow(inputs);
            const PreviousDocument &d = previous[code];
            // Only what the period itself produced is compared. A different balance carried in
            // doesn't mark a document as changed.
            if (differs(a.sales, d.sales) || differs(a.tax, d.tax) || differs(a.periodTotal, d.periodTotal)
                || differs(inputs.receipts, d.receipts))
                changed.push_back({code, d.number, d.from, d.closedOn, d.issuedOn});
        }
    }
    // documentsSettled relies on this order: it takes equal periods as one run from the front and
    // needs the earliest first.
    std::sort(changed.begin(), changed.end(), [](const ChangedDocument &a, const ChangedDocument &b) {
        return std::tie(a.from, a.to, a.code) < std::tie(b.from, b.to, b.code);
    });
    return changed;
}

namespace {

// Asks about each changed period, settles the documents before it by calling itself, then has the
// period issued again. For a June read with May and April changed, the questions come for May,
// then April, but April is reissued before May, so May can build on April's new balance. A refusal
// or failure stops everything with false; documents reissued until then stay as they are.
bool documentsSettled(const TotalsSide &side, const TotalsRequest &request, const QString &session,
                      const DocumentNames &names, const std::function<bool(const QString &)> &ask,
                      const std::function<bool(const TotalsRequest &, const std::vector<ChangedDocument> &)> &reissue,
                      const QStringList *only)
{
    std::vector<ChangedDocument> changed = documentsChangedSinceIssued(side, request, session);
    // In a nested call only the codes about to be reissued matter; other codes' changes in earlier
    // periods are not asked about there.
    if (only)
        std::erase_if(changed, [&](const ChangedDocument &d) { return !only->contains(d.code); });
    while (!changed.empty()) {
        // One period at a time, the earliest first.
        const auto end = std::find_if(changed.begin(), changed.end(), [&](const ChangedDocument &d) {
            return d.from != changed.front().from || d.to != changed.front().to;
        });
        // Copied out before the erase, which invalidates the iterators and moves the remaining
        // periods to the front.
        const std::vector<ChangedDocument> period(changed.begin(), end);
        changed.erase(changed.begin(), end);
        QStringList codes;
        for (const ChangedDocument &d : period)
            codes << d.code;
        const QDate from = period.front().from, to = period.front().to;
        if (!ask(changedSinceMadeQuestion(from, to, codes, names.document + QStringLiteral("を発行した"), names.money,
                                          QStringLiteral("その期間の") + names.document + QStringLiteral("を発行し直し"))))
            return false;
        // Keeps the code range and other settings of the request and replaces only the dates.
        TotalsRequest earlier = request;
        earlier.from = from;
        earlier.to = to;
        // The short circuit is essential: reissue must not run for this period unless everything
        // before it has been settled.
        if (!documentsSettled(side, earlier, session, names, ask, reissue, &codes) || !reissue(earlier, period))
            return false;
    }
    return true;
}

} // namespace

// Starts the walk without a code filter. True also covers the case where no document had changed,
// in which neither callback is called.
bool previousDocumentsSettled(const TotalsSide &side, const TotalsRequest &request, const QString &sessionName,
                              const DocumentNames &names, const std::function<bool(const QString &question)> &ask,
                              const std::function<bool(const TotalsRequest &period,
                                                       const std::vector<ChangedDocument> &changed)> &reissue)
{
    return documentsSettled(side, request, sessionName, names, ask, reissue, nullptr);
}

// Collects the codes of this workstation's header rows, adds receipt codes where the side asks for
// them, and returns those that no billing head in the partner file covers.
QStringList codesWithoutHead(const TotalsSide &side, const TotalsRequest &request, const QString &sessionName,
                             db::TTable &headers)
{
    // The codes of the header work table that have no billing head.
    db::TQuery q;
    q.SetSessionName(sessionName);
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().Add(QStringLiteral("SELECT D1.%1").arg(side.workCode));
    q.SQL().Add(QStringLiteral("FROM \"%1\" D1").arg(headers.TableName()));
    q.SQL().Add(QStringLiteral("WHERE (D1.WKS = :WKS)"));
    q.SQL().Add(QStringLiteral("GROUP BY D1.%1").arg(side.workCode));
    bindWorkstation(q);
    QStringList codes;
    for (q.Open(); !q.Eof(); q.Next())
        codes << q.Fields(0)->AsString();

    db::TQuery heads;
    heads.SetSessionName(sessionName);
    heads.SetDatabaseName(QStringLiteral("ZEV"));
    heads.SQL().Add(QStringLiteral("SELECT D.%1").arg(side.billingCode));
    heads.SQL().Add(QStringLiteral("FROM \"%1\" D").arg(side.partnerFile));
    // With headsOnly a code counts as known only if a partner record bills to itself; otherwise
    // any record naming it as billing code is enough.
    if (side.headsOnly)
        heads.SQL().Add(QStringLiteral("WHERE (D.%1 = D.%2)").arg(side.partnerCode, side.billingCode));
    QSet<QString> known;
    for (heads.Open(); !heads.Eof(); heads.Next())
        known.insert(heads.Fields(0)->AsString());
    // Receipts of the period whose code has no head never reach the header work table.
    if (side.receiptsOfHeads) {
        // Uses the period and code range of the request, as these codes come straight from the
        // receipt file and not from rows already selected.
        db::TQuery r;
        r.SetSessionName(sessionName);
        r.SetDatabaseName(QStringLiteral("ZEV"));
        r.SQL().Add(QStringLiteral("SELECT D.STCD"));
        r.SQL().Add(QStringLiteral("FROM \"%1\" D").arg(side.receiptFile));
        r.SQL().Add(QStringLiteral("WHERE (D.DTE >= :MSDTF) AND (D.DTE <= :MSDTT)"));
        r.SQL().Add(QStringLiteral("AND (D.STCD >= :MTCDF) AND (D.STCD <= :MTCDT)"));
        if (!side.receiptCondition.isEmpty())
            r.SQL().Add(QStringLiteral("AND ") + side.receiptCondition);
        r.SQL().Add(QStringLiteral("GROUP BY D.STCD"));
        r.ParamByName(QStringLiteral("MSDTF"))->SetAsDate(request.from);
        r.ParamByName(QStringLiteral("MSDTT"))->SetAsDate(request.to);
        r.ParamByName(QStringLiteral("MTCDF"))->SetAsString(request.codeFrom);
        r.ParamByName(QStringLiteral("MTCDT"))->SetAsString(request.codeTo);
        for (r.Open(); !r.Eof(); r.Next()) {
            const QString c = r.Fields(0)->AsString();
            // A code with both slips and receipts is already in the list and must not be reported
            // twice.
            if (!c.isEmpty() && !codes.contains(c))
                codes << c;
        }
        // Receipt codes were appended at the end, so the merged list is put in order again.
        codes.sort();
    }
    QStringList missing;
    for (const QString &c : codes) {
        // Rows with an empty code are passed over, so a blank is never reported as a missing head.
        if (!c.isEmpty() && !known.contains(c))
            missing << c;
    }
    return missing;
}

} // namespace zev::closing
