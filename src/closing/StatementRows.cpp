/*
 * Builds a customer's statement as rows in memory and writes the finished list to a work table. A
 * row is a map from column name to value, and an empty field is left out, so a missing key and a
 * blank read alike through the row helpers. The slip pass returns a tax class and cash sums that
 * the closing rows take in through their options. The marks DP4 and DP1 set along the way tell the
 * balance pass how to treat each row, so the balance is run once the rows stand in their final
 * order. The writer turns that order into rising positions in the table.
 */
#include "closing/StatementRows.h"

#include "core/data/WorkTables.h"
#include "platform/db/PlacedRows.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

namespace zev::closing {

namespace {

// Marks the temporary end row of the cursor placement; never written.
const QString kEndMarker = QStringLiteral("#end");

// Reads the name from the record Locate moved to, so the list's current record changes with a hit.
// `found` separates a missing entry from one whose name is blank, since both return an empty text.
QString nameIn(db::TTable *list, const char *keyField, const QVariant &key, const char *nameField, bool *found = nullptr)
{
    if (found)
        *found = false;
    // No list, a closed list or an empty key counts as not found, without a search.
    if (!list || !list->Active() || key.toString().isEmpty())
        return {};
    if (!list->Locate(QLatin1String(keyField), key))
        return {};
    if (found)
        *found = true;
    return list->FieldByName(QLatin1String(nameField))->AsString();
}

// A mark made of a digit followed by the slip's sales class ("4" + "1" = 41).
QVariant markOf(int digit, const StatementRow &line)
{
    // The result is text: class "1" after 4 gives "41", and a blank class leaves "4" alone.
    // Neither reads as 0 or 5, the two marks runningBalance treats specially.
    return QString::number(digit) + rowText(line, col::DP4);
}

// The comparison is strict: the cursor stops at a row of the receipt's own day, so the receipt
// lands above that day's lines.
bool laterThan(double day, const StatementRow &r)
{
    return rowBlank(r, col::DTE) || day > rowNumber(r, col::DTE);
}

// The cursor is not set back between receipts, so they have to come in date order. An insert at
// the cursor leaves it on the new row, and the next row of the same receipt goes above that one:
// adjustment then offset ends up as offset, adjustment.
void placeByCursor(StatementRows &rows, const std::vector<std::vector<ReceiptRow>> &receipts, bool cashException)
{
    // The end row gives the cursor a place behind the last real row. It has no date and would
    // count as earlier than any receipt, so the walk is stopped by its bound on the size, not by
    // laterThan.
    StatementRow end;
    end.insert(QStringLiteral("DKB"), QStringLiteral("Last"));
    end.insert(kEndMarker, true);
    rows.push_back(end);
    size_t cur = 0;
    for (const std::vector<ReceiptRow> &receipt : receipts) {
        if (receipt.empty())
            continue;
        const double day = rowNumber(receipt.front().row, col::DTE);
        while (cur + 1 < rows.size() && laterThan(day, rows[cur]))
            ++cur;
        for (const ReceiptRow &rr : receipt) {
            // Worked out anew for each row, because every insert changes the size and may move the
            // cursor.
            const bool last = cur + 1 == rows.size();
            // Without lines the list is just [end] with the cursor at 0: a bill is appended,
            // giving [end, bill] and cursor 1. An adjustment of the same receipt then goes in at
            // 1: [end, adjustment, bill].
            if (rr.kind == ReceiptKind::Bill && last) {
                rows.push_back(rr.row);
                cur = rows.size() - 1;
            } else if (cashException && rr.kind == ReceiptKind::Cash && !last && rows.size() <= 3) {
                rows.insert(rows.begin() + qsizetype(cur + 1), rr.row);
                ++cur;
            } else {
                rows.insert(rows.begin() + qsizetype(cur), rr.row);
            }
        }
    }
    // Bills can stand behind the end row, so the marker is searched for by its key instead of
    // being taken off the back.
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        if (it->contains(kEndMarker)) {
            rows.erase(it);
            break;
        }
    }
}

// The search starts from the top for each receipt and passes over rows with DP4 5, the receipts
// already placed. With lines of day 10 and day 20, two payments of day 15 both aim at the line of
// day 20, so the second follows the first.
void placeBeforeFirstOnOrAfter(StatementRows &rows, const std::vector<std::vector<ReceiptRow>> &receipts)
{
    for (const std::vector<ReceiptRow> &receipt : receipts) {
        if (receipt.empty())
            continue;
        const double day = rowNumber(receipt.front().row, col::DTE);
        size_t at = rows.size();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rowWhole(rows[i], col::DP4) != 5 && !rowBlank(rows[i], col::DTE) && rowNumber(rows[i], col::DTE) >= day) {
                at = i;
                break;
            }
        }
        // Moving `at` along keeps the receipt's rows in their own order, unlike the cursor
        // placement.
        for (const ReceiptRow &rr : receipt)
            rows.insert(rows.begin() + qsizetype(at++), rr.row);
    }
}

// The row carries neither DP4 nor DP1, so runningBalance passes over it unless the caller adds
// marks.
StatementRow labelled(const QString &label, const QString &column, const QVariant &value)
{
    StatementRow r;
    r.insert(col::NAM, label);
    r.insert(column, value);
    return r;
}

} // namespace

// A blank and a true 0 both give 0; where the difference matters, ask rowBlank first.
double rowNumber(const StatementRow &r, const QString &column)
{
    return r.value(column).toDouble();
}

// A text mark such as "41" reads as 41, so marks stored as text or as number compare alike.
int rowWhole(const StatementRow &r, const QString &column)
{
    return r.value(column).toInt();
}

QString rowText(const StatementRow &r, const QString &column)
{
    const QVariant v = r.value(column);
    return v.isNull() ? QString() : v.toString();
}

// A number 0 is not blank. That keeps DP4 0, a cash line, apart from a row without DP4.
bool rowBlank(const StatementRow &r, const QString &column)
{
    const QVariant v = r.value(column);
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

// Walks the query from first to last and leaves it at its end. The field names are read once
// before the loop.
StatementRows statementRowsOf(db::TQuery &query)
{
    StatementRows rows;
    const int n = query.FieldCount();
    std::vector<QString> names;
    for (int i = 0; i < n; ++i)
        names.push_back(query.Fields(i)->FieldName());
    for (query.First(); !query.Eof(); query.Next()) {
        StatementRow r;
        for (int i = 0; i < n; ++i) {
            const db::TField *f = query.Fields(i);
            if (!f->IsNull())
                r.insert(names[size_t(i)], f->Value());
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

// Reads the record the data set stands on and does not move it.
StatementRow currentRowOf(const db::TDataSet &data)
{
    StatementRow r;
    for (int i = 0; i < data.FieldCount(); ++i) {
        const db::TField *f = data.Fields(i);
        if (!f->IsNull())
            r.insert(f->FieldName(), f->Value());
    }
    return r;
}

// `more` has to be another vector than `rows`: std::vector does not allow inserting a range of
// itself.
void appendAll(StatementRows &rows, const StatementRows &more)
{
    rows.insert(rows.end(), more.begin(), more.end());
}

// The result is gathered in a second vector, so the look at the next row sees original lines and
// not the rows added here. The tax class is overwritten slip by slip and ends as the last one's,
// while the cash sums add up over the slips.
SlipRowTotals addSlipRows(StatementRows &rows, const SlipRowOptions &o)
{
    SlipRowTotals totals;
    StatementRows out;
    out.reserve(rows.size() * 2);
    for (size_t i = 0; i < rows.size(); ++i) {
        out.push_back(rows[i]);
        // Refers into `rows`, which stays unchanged during the loop, so the reference holds while
        // `out` grows.
        const StatementRow &l = rows[i];
        // Two slips of one number are two slips: each gets its own rows.
        if (i + 1 < rows.size() && rows[i + 1].value(col::DNO) == l.value(col::DNO)
            && rows[i + 1].value(col::DID) == l.value(col::DID))
            continue;
        // The slip's last line gives its amounts, its sales class and the customer's tax class.
        totals.taxClass = rowWhole(l, col::ZKB);
        // The blank test is needed because a missing DP4 also reads as 0 and would turn the slip
        // into a cash slip.
        const bool cash = !rowBlank(l, col::DP4) && rowWhole(l, col::DP4) == 0;
        QString first = o.addField1.isEmpty() ? QString() : rowText(l, o.addField1);
        QString second = o.addField2.isEmpty() ? QString() : rowText(l, o.addField2);
        // This replaces the texts only; whether they get rows of their own still depends on
        // addField1 and addField2 being set.
        if (o.variant2Texts) {
            first = rowText(l, QStringLiteral("NNA"));
            second = rowText(l, QStringLiteral("BIK"));
        }
        if (!o.addField1.isEmpty() && !first.isEmpty())
            out.push_back(StatementRow{{col::NAM, first}});
        if (!o.addField2.isEmpty() && !second.isEmpty())
            out.push_back(StatementRow{{col::NAM, second}});
        // A credit slip of class 2 gets no tax row whatever the options say, while a cash slip
        // gets one in any class. With taxRows off and taxRowsNeedBox on, cash slips alone have
        // one.
        if (((o.taxRows || !o.taxRowsNeedBox) && totals.taxClass < 2) || cash) {
            StatementRow t;
            t.insert(col::KIK, QStringLiteral("< 消費税 >"));
            t.insert(col::KIN, l.value(QStringLiteral("DSZ")));
            t.insert(col::DTE, l.value(col::DTE));
            t.insert(col::DNO, l.value(col::DNO));
            t.insert(col::DP4, markOf(4, l));
            t.insert(col::DP1, 1);
            t.insert(col::ZKB, totals.taxClass);
            if (o.variant2Texts)
                t.insert(col::NAM, first + QLatin1Char(' ') + second);
            if (cash) {
                // The tax stands in KIN and DU2 alike, so with a paid column the balance adds and
                // takes off the same amount: 500 - 500 leaves it as it was.
                t.insert(col::DU2, l.value(QStringLiteral("DSZ")));
                totals.cashNet += rowNumber(l, QStringLiteral("DUK"));
                totals.cashTax += rowNumber(l, QStringLiteral("DSZ"));
            }
            out.push_back(std::move(t));
        }
        if (o.slipTotals) {
            StatementRow t;
            t.insert(col::KIK, QStringLiteral("< 伝票計 >"));
            t.insert(col::KIN, l.value(QStringLiteral("DGK")));
            t.insert(col::DTE, l.value(col::DTE));
            t.insert(col::DNO, l.value(col::DNO));
            // No DP1 goes with this mark, so the slip total does not move the balance a second
            // time.
            t.insert(col::DP4, markOf(6, l));
            t.insert(col::ZKB, totals.taxClass);
            out.push_back(std::move(t));
        }
    }
    rows = std::move(out);
    return totals;
}

// A receipt with bill 1000 and cash 500 gives two rows that share date and number. With all four
// amounts 0 the result is empty, which the placements skip.
std::vector<ReceiptRow> receiptRowsOf(const StatementRow &p, const ReceiptRowOptions &o)
{
    struct Kind {
        ReceiptKind kind;
        const char *amount, *code, *memo;
        bool remarkInKik;
    };
    static const Kind kinds[] = {{ReceiptKind::Bill, "TNK", "KCT", "BK2", true},
                                 {ReceiptKind::Adjustment, "NNK", "KCN", "BIK", true},
                                 {ReceiptKind::Cash, "GNK", "KCG", "BK4", false},
                                 {ReceiptKind::Offset, "SNK", "KCS", "BK3", false}};
    std::vector<ReceiptRow> out;
    const QString remark = rowText(p, QStringLiteral("BIK"));
    bool remarkPlaced = false;
    for (const Kind &k : kinds) {
        const double amount = rowNumber(p, QLatin1String(k.amount));
        if (amount == 0)
            continue;
        StatementRow r;
        const QString code = rowText(p, QLatin1String(k.code));
        bool found = false;
        const QString kindName = nameIn(o.kinds, "KNC", code, "KNS", &found);
        if (found || !o.lookupsOnlyWhenFound) {
            r.insert(QStringLiteral("HCD"), code);
            r.insert(col::NAM, kindName);
        }
        const bool cash = k.kind == ReceiptKind::Cash;
        if (o.memoPerKind) {
            r.insert(col::KIK, p.value(QLatin1String(k.memo)));
        } else if (!remarkPlaced && (cash || !remark.isEmpty())) {
            r.insert(k.remarkInKik ? col::KIK : QStringLiteral("BIK"), remark);
            remarkPlaced = true;
        }
        // A kind without a found name is not "現金" either, so its bank is looked up as well. A bank
        // name written here replaces the memo put into KIK above.
        if (cash && rowText(r, col::NAM) != QStringLiteral("現金")) {
            const QVariant bank = p.value(QStringLiteral("BKC"));
            bool bankFound = false;
            const QString bankName = nameIn(o.banks, "BKC", bank, "BKN", &bankFound);
            if (bankFound || !o.lookupsOnlyWhenFound) {
                r.insert(QStringLiteral("MID"), bank);
                r.insert(col::KIK, bankName);
            }
        }
        r.insert(o.amountInPaidColumn ? col::DU2 : col::KIN, amount);
        r.insert(QStringLiteral("DKB"), o.kindText);
        r.insert(col::DP4, 5);
        r.insert(col::DTE, p.value(col::DTE));
        r.insert(col::DNO, p.value(QStringLiteral("NNO")));
        out.push_back({k.kind, std::move(r)});
    }
    return out;
}

void placeReceipts(StatementRows &rows, const std::vector<std::vector<ReceiptRow>> &receipts, ReceiptPlacement placement)
{
    switch (placement) {
    case ReceiptPlacement::Cursor:
        placeByCursor(rows, receipts, true);
        break;
    case ReceiptPlacement::CursorWithoutCashException:
        placeByCursor(rows, receipts, false);
        break;
    case ReceiptPlacement::BeforeFirstOnOrAfter:
        placeBeforeFirstOnOrAfter(rows, receipts);
        break;
    }
}

ClosingLabels invoiceClosingLabels()
{
    return {QStringLiteral("※※今回納品額※※"), QStringLiteral("※※返品値引額※※"), QStringLiteral("※※ 売上合計 ※※"),
            QStringLiteral("※※ 請求値引 ※※"), QStringLiteral("※※ 消 費 税 ※※"), QStringLiteral("※※ 入金合計 ※※"),
            QStringLiteral("※※ 現金売上 ※※"), QStringLiteral("※※現金売消費税※※"), QStringLiteral("※※現金売入金※※"),
            QStringLiteral("※※今回請求額※※")};
}

ClosingLabels noticeClosingLabels()
{
    // The empty fourth label is the discount's: closingRows leaves out the discount row when its
    // label is empty.
    return {QStringLiteral("※※今回仕入額※※"), QStringLiteral("※※返品値引額※※"), QStringLiteral("※※ 仕入合計 ※※"),
            QString(), QStringLiteral("※※ 消 費 税 ※※"), QStringLiteral("※※ 出金合計 ※※"),
            QStringLiteral("※※ 現金仕入 ※※"), QStringLiteral("※※現金仕消費税※※"), QStringLiteral("※※現金仕出金※※"),
            QStringLiteral("※※今回支払額※※")};
}

StatementRow chargedRow(const ClosingOptions &o)
{
    return labelled(o.labels.charged, col::KIN, o.totals.value(o.noCarry ? QStringLiteral("SKG") : QStringLiteral("KSK")));
}

// The ledger returns early and so ends without the charged row; outside it, that row closes the
// statement when line totals are on.
StatementRows closingRows(const ClosingOptions &o)
{
    const ClosingLabels &l = o.labels;
    const bool class2 = o.slips.taxClass == 2;
    const auto total = [&](const char *f) { return o.totals.value(QLatin1String(f)); };
    // For classes below 2 the tax can reach the balance through the DP1 tax rows of addSlipRows.
    // Credit slips of class 2 have none, so here the closing rows carry the marks instead.
    const auto marked = [&](StatementRow r, int dp4, bool movesBalance) {
        if (class2) {
            r.insert(col::DP4, dp4);
            if (movesBalance)
                r.insert(col::DP1, 1);
        }
        return r;
    };
    StatementRows rows;
    const bool amounts = o.ledger || o.lineTotals;
    if (amounts) {
        rows.push_back(labelled(l.delivered, col::KIN, total("PUG")));
        rows.push_back(labelled(l.returns, col::KIN, total("MUG")));
        rows.push_back(marked(labelled(l.total, col::KIN, total("DUG")), 69, false));
        if (o.discountRow && !l.discount.isEmpty() && rowNumber(o.totals, QStringLiteral("SWB")) > 0)
            rows.push_back(marked(labelled(l.discount, col::KIN, total("SNB")), 49, true));
    }
    if (o.ledger || o.taxTotal)
        rows.push_back(marked(labelled(l.tax, col::KIN, total("SZG")), 49, o.ledger || o.taxTotalMovesBalance));
    if (o.ledger) {
        StatementRow received = labelled(l.received, col::DU2, total("NKG"));
        // With receipt lines present, each has already lowered the balance. Marking the sum too
        // would take receipts of 300 and 200 off twice, 1000 instead of 500.
        if (!o.receiptLines) {
            received.insert(col::DP4, 5);
            received.insert(col::DP1, 1);
        }
        rows.push_back(received);
        if (o.slips.cashNet != 0)
            rows.push_back(labelled(l.cashSales, col::KIN, o.slips.cashNet));
        if (o.slips.cashTax != 0)
            rows.push_back(labelled(l.cashTax, col::KIN, o.slips.cashTax));
        if (o.slips.cashNet != 0)
            rows.push_back(labelled(l.cashReceived, col::DU2, o.slips.cashNet + o.slips.cashTax));
        return rows;
    }
    if (o.lineTotals && o.receiptLines)
        rows.push_back(labelled(l.received, o.paidColumn ? col::DU2 : col::KIN, total("NKG")));
    if (o.lineTotals)
        rows.push_back(chargedRow(o));
    return rows;
}

// Opening 10000, a row with DP1 1 and KIN 3000, then a receipt of 5000 give 13000 and 8000 in DG2.
// Rows that fit no case keep DG2 as it is.
void runningBalance(StatementRows &rows, double opening, bool openingRow, bool paidColumn)
{
    size_t from = 0;
    if (openingRow) {
        StatementRow r;
        r.insert(col::NAM, QStringLiteral("【 繰越残高 】"));
        r.insert(col::DG2, opening);
        rows.insert(rows.begin(), r);
        from = 1;
    }
    double balance = opening;
    for (size_t i = from; i < rows.size(); ++i) {
        StatementRow &r = rows[i];
        const bool marked = !rowBlank(r, col::DP4);
        const int kind = rowWhole(r, col::DP4);
        if (marked && kind == 5) {
            if (paidColumn) {
                balance -= rowNumber(r, col::DU2);
                // The amount stands in DU2 here, so KIN is taken out and the receipt does not
                // appear in both columns.
                r.remove(col::KIN);
            } else {
                balance -= rowNumber(r, col::KIN);
            }
            r.insert(col::DG2, balance);
        } else if (marked && kind == 0) {
            if (paidColumn) {
                r.insert(col::DG2, balance);
                r.insert(col::DU2, r.value(col::KIN));
            }
        } else if (rowWhole(r, col::DP1) > 0) {
            balance += rowNumber(r, col::KIN) - (paidColumn ? rowNumber(r, col::DU2) : 0);
            r.insert(col::DG2, balance);
        }
    }
}

void fillSecondDate(StatementRows &rows)
{
    const QString dt2 = QStringLiteral("DT2");
    for (StatementRow &r : rows) {
        if (rowBlank(r, dt2) && !rowBlank(r, col::DTE))
            r.insert(dt2, r.value(col::DTE));
    }
}

void writeStatement(db::TTable &table, const StatementRows &rows)
{
    // The scope is set while the table is closed, so that it opens on this workstation's rows; a
    // scope already set is kept.
    if (!table.Active() && table.ScopeField().isEmpty())
        scopeToWorkstation(table);
    if (!table.Active())
        table.Open();
    // The grids on the table read it once, when it is written, not after every row.
    struct ControlsOff {
        db::TTable &t;
        explicit ControlsOff(db::TTable &table) : t(table) { t.DisableControls(); }
        // Runs also when a write throws, and after the transaction object is gone, because that
        // one is declared later.
        ~ControlsOff() { t.EnableControls(); }
    } controlsOff(table);
    db::TTransaction tx({&table});
    emptyWorkTable(table);
    // The columns the rows name, each the table's field (looked up once per name); a name
    // the table lacks is left out. Every row is written with them all, a column it does not
    // hold blank, as a new record leaves it.
    QHash<QString, int> slotOf;               // row column name -> column written (-1: none)
    QHash<const db::TField *, int> slotOfField;
    QStringList fields;
    for (const StatementRow &r : rows) {
        for (auto it = r.begin(); it != r.end(); ++it) {
            if (slotOf.contains(it.key()))
                continue;
            // The workstation column is not taken from the rows; its value comes from the table's
            // scope below.
            const db::TField *f =
                it.key().compare(kWorkstationField, Qt::CaseInsensitive) == 0 ? nullptr : table.FindField(it.key());
            int slot = -1;
            if (f) {
                // Two names of one field share a slot, so the field is not listed twice for the
                // insert.
                const auto known = slotOfField.constFind(f);
                if (known != slotOfField.constEnd()) {
                    slot = *known;
                } else {
                    slot = int(fields.size());
                    slotOfField.insert(f, slot);
                    fields << f->FieldName();
                }
            }
            slotOf.insert(it.key(), slot);
        }
    }
    const bool scoped = !table.ScopeField().isEmpty();
    const int scopeSlot = int(fields.size());
    if (scoped)
        fields << table.ScopeField();
    {
        db::PlacedRowWriter writer(table);
        writer.prepareRows(fields);
        const qint64 step = db::placedRowStep();
        qint64 position = db::lastPlacedPosition(table);
        QVariantList values;
        for (const StatementRow &r : rows) {
            // Cleared for each row, so a column this row lacks does not keep the value of the row
            // before.
            values.fill(QVariant(), fields.size());
            // In the row's column order: of two names of one field the later one is written.
            for (auto it = r.begin(); it != r.end(); ++it) {
                if (const int slot = slotOf.value(it.key(), -1); slot >= 0)
                    values[slot] = it.value();
            }
            if (scoped)
                values[scopeSlot] = table.ScopeValue();
            // Positions go on from the table's last one: after p with step s the rows get p + s, p
            // + 2s and so on, which keeps the vector's order.
            position += step;
            writer.insertRow(position, values);
        }
    }
    tx.Commit();
    table.First();
}

} // namespace zev::closing
