// The notice page's three views: the totals, the notice statement of one paying party
// (明細支払) and its ledger (元帳) with a running balance. A statement is built in memory,
// row by row as the notice reads, and written into this workstation's rows of "q73tmp03.DB".
#include "closing/USihFrm.h"

#include "closing/USelSih.h"
#include "core/data/UDatSih.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"
#include "slips/UInpFrm.h"

#include <QVariantMap>

#include <vector>

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

using Row = QVariantMap;

double num(const Row &r, const char *f) { return r.value(QLatin1String(f)).toDouble(); }
int whole(const Row &r, const char *f) { return r.value(QLatin1String(f)).toInt(); }
QString str(const Row &r, const char *f) { return r.value(QLatin1String(f)).toString(); }
bool isNull(const Row &r, const char *f) { return r.value(QLatin1String(f)).isNull(); }

int condition(const char *field) { return DatSih->TSHL->FieldByName(QLatin1String(field))->AsInteger(); }

// The texts of the movement kinds a purchase line can have (states 4 to 9).
QString movementText(int state)
{
    static const char *const kinds[] = {"外注仕入", "外注未入荷", "外注入荷", "商品仕入", "商品未入荷", "商品入荷"};
    if (state < 4 || state > 9)
        return {};
    const QString kind = QString::fromUtf8(kinds[state - 4]);
    return ini::IniFile(QStringLiteral("Q7InpFrm.ini"))
        .ReadString(QStringLiteral("管理ﾌｫｰﾑ"), QStringLiteral("入出庫種別_") + kind + QStringLiteral("String"), kind);
}

// The purchase lines of the period, with their slip and paying party, in statement order.
std::vector<Row> statementLines(bool outsourcers, const QString &codeFrom, const QString &codeTo, const QDate &from,
                                const QDate &to, int closingDay, bool ledger, bool hideZero, const QString &session)
{
    const QString own = outsourcers ? QStringLiteral("GCD") : QStringLiteral("SCD");
    db::TQuery q;
    q.SetSessionName(session);
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().Add(QStringLiteral("SELECT D.STCD, D.NAM AS TNA, D.ZKB, D1.*, D2.*"));
    q.SQL().Add(QStringLiteral("FROM \"%1\" D, \"q72sdhdt.DB\" D1, \"q72sdmdt.DB\" D2")
                    .arg(outsourcers ? QStringLiteral("q71gaidt.DB") : QStringLiteral("q71sisdt.DB")));
    q.SQL().Add(QStringLiteral("WHERE (D1.DID = D2.DID) AND (D1.%1 = D.%1)").arg(own));
    q.SQL().Add(QStringLiteral("AND (D1.DTE >= :MSDTF) AND (D1.DTE <= :MSDTT)"));
    q.SQL().Add(QStringLiteral("AND (D.STCD >= :MSTCDF) AND (D.STCD <= :MSTCDT) AND (D.SME = :MSMET)"));
    // Later-receipt slips stay out, as they stay out of the totals.
    q.SQL().Add(QStringLiteral("AND ((D1.DP2 <> 2) OR (D1.DP2 IS NULL))"));
    if (!ledger)
        q.SQL().Add(QStringLiteral("AND (D1.DP4 <> 0)"));
    if (hideZero)
        q.SQL().Add(QStringLiteral("AND (D2.KIN <> 0)"));
    q.SQL().Add(QStringLiteral("ORDER BY D.STCD, D1.DTE, D1.DNO, D2.MID"));
    q.ParamByName(QStringLiteral("MSDTF"))->SetAsDate(from);
    q.ParamByName(QStringLiteral("MSDTT"))->SetAsDate(to);
    q.ParamByName(QStringLiteral("MSTCDF"))->SetAsString(codeFrom);
    q.ParamByName(QStringLiteral("MSTCDT"))->SetAsString(codeTo);
    q.ParamByName(QStringLiteral("MSMET"))->SetAsInteger(closingDay);
    std::vector<Row> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        Row r;
        for (int i = 0; i < q.FieldCount(); ++i)
            r.insert(q.Fields(i)->FieldName(), q.Fields(i)->Value());
        rows.push_back(std::move(r));
    }
    return rows;
}

std::vector<Row> paymentsOf(bool outsourcers, const QString &codeFrom, const QString &codeTo, const QDate &from,
                            const QDate &to, const QString &session)
{
    db::TQuery q;
    q.SetSessionName(session);
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().Add(QStringLiteral("SELECT * FROM \"q72skndt.DB\" D"));
    q.SQL().Add(QStringLiteral("WHERE (D.DTE >= :MSDTF) AND (D.DTE <= :MSDTT)"));
    q.SQL().Add(QStringLiteral("AND (D.STCD >= :MSTCDF) AND (D.STCD <= :MSTCDT)"));
    q.SQL().Add(outsourcers ? QStringLiteral("AND (D.DP3 = 2)") : QStringLiteral("AND ((D.DP3 <> 2) OR (D.DP3 IS NULL))"));
    q.SQL().Add(QStringLiteral("ORDER BY D.DTE, D.NNO"));
    q.ParamByName(QStringLiteral("MSDTF"))->SetAsDate(from);
    q.ParamByName(QStringLiteral("MSDTT"))->SetAsDate(to);
    q.ParamByName(QStringLiteral("MSTCDF"))->SetAsString(codeFrom);
    q.ParamByName(QStringLiteral("MSTCDT"))->SetAsString(codeTo);
    std::vector<Row> rows;
    for (q.Open(); !q.Eof(); q.Next()) {
        Row r;
        for (int i = 0; i < q.FieldCount(); ++i)
            r.insert(q.Fields(i)->FieldName(), q.Fields(i)->Value());
        rows.push_back(std::move(r));
    }
    return rows;
}

QString nameIn(TTable *list, const char *keyField, const QVariant &key, const char *nameField)
{
    if (!list || !list->Active() || key.toString().isEmpty())
        return {};
    return list->Locate(QLatin1String(keyField), key) ? list->FieldByName(QLatin1String(nameField))->AsString()
                                                       : QString();
}

// The rows of one payment, in the order bill, adjustment, cash, offset, one per amount that
// is not 0.
std::vector<Row> paymentRows(const Row &p, bool amountsPaidColumn)
{
    struct Kind {
        const char *amount, *code;
        bool cash, remarkInKik;
    };
    static const Kind kinds[] = {{"TNK", "KCT", false, true},
                                 {"NNK", "KCN", false, true},
                                 {"GNK", "KCG", true, false},
                                 {"SNK", "KCS", false, false}};
    std::vector<Row> out;
    const QString remark = str(p, "BIK");
    bool remarkPlaced = false;
    for (const Kind &k : kinds) {
        const double amount = num(p, k.amount);
        if (amount == 0)
            continue;
        Row r;
        const QString code = str(p, k.code);
        r.insert(QStringLiteral("HCD"), code);
        r.insert(QStringLiteral("NAM"), nameIn(SelSih ? SelSih->TKNS : nullptr, "KNC", code, "KNS"));
        r.insert(amountsPaidColumn ? QStringLiteral("DU2") : QStringLiteral("KIN"), amount);
        r.insert(QStringLiteral("DKB"), QStringLiteral("出金"));
        r.insert(QStringLiteral("DP4"), 5);
        r.insert(QStringLiteral("DTE"), p.value(QStringLiteral("DTE")));
        r.insert(QStringLiteral("DNO"), p.value(QStringLiteral("NNO")));
        if (k.cash && str(r, "NAM") != QStringLiteral("現金")) {
            r.insert(QStringLiteral("MID"), p.value(QStringLiteral("BKC")));
            r.insert(QStringLiteral("KIK"), nameIn(SelSih ? SelSih->TBNK : nullptr, "BKC", p.value(QStringLiteral("BKC")), "BKN"));
        }
        if (!remarkPlaced && (k.cash || !remark.isEmpty())) {
            r.insert(k.remarkInKik ? QStringLiteral("KIK") : QStringLiteral("BIK"), remark);
            remarkPlaced = true;
        }
        out.push_back(std::move(r));
    }
    return out;
}

Row closingRow(const char *name, const char *column, const QVariant &value)
{
    Row r;
    r.insert(QStringLiteral("NAM"), QString::fromUtf8(name));
    r.insert(QLatin1String(column), value);
    return r;
}

} // namespace

void TSihFrm::ScrStaConf()
{
    const TTable &t = *TSMeisai;
    USihFrm::ScreenState = UInpFrm::screenStateOf(2, t.FieldByName(QStringLiteral("DP2"))->AsInteger(),
                                                  t.FieldByName(QStringLiteral("DP3"))->AsInteger());
}

void TSihFrm::SMeisai(const QString &codeFrom, const QString &codeTo, const QDate &periodFrom, const QDate &periodTo,
                      int closingDay)
{
    const bool ledger = USihFrm::LedgerMode == 1;
    const bool outsourcers = SpeedButton17->Down();
    const bool slipTotals = condition("DGA") == 1, taxRows = condition("DSA") == 1, lineTotals = condition("MGA") == 1,
               taxTotal = condition("ZGA") == 1, payments = condition("NMA") == 1, noCarry = condition("KSA") == 1,
               hideZero = condition("ZRO") == 1;
    const bool paidColumn = ini::IniFile(QStringLiteral("Q7SihFrm.ini"))
                                .ReadInteger(USihFrm::FormSection, QStringLiteral("支払出金別欄"), 0) == 1;
    const QString session = DatSih->TSHL->SessionName();

    // 1-3: the lines, the paid column emptied, the movement kinds.
    std::vector<Row> lines = statementLines(outsourcers, codeFrom, codeTo, periodFrom, periodTo, closingDay, ledger,
                                            hideZero, session);
    for (Row &r : lines) {
        r.insert(QStringLiteral("DU2"), QVariant());
        const int state = UInpFrm::screenStateOf(2, whole(r, "DP2"), whole(r, "DP3"));
        USihFrm::ScreenState = state;
        if (state >= 4 && state <= 9)
            r.insert(QStringLiteral("FS5_1"), movementText(state));
    }

    // 4: a tax row and a slip-total row after each slip.
    std::vector<Row> rows;
    int taxClass = 0;
    double cashNet = 0, cashTax = 0;
    const bool slipRows = slipTotals || taxRows || ledger;
    for (size_t i = 0; i < lines.size(); ++i) {
        rows.push_back(lines[i]);
        const bool lastOfSlip = i + 1 == lines.size() || lines[i + 1].value(QStringLiteral("DNO")) != lines[i].value(QStringLiteral("DNO"));
        if (!slipRows || !lastOfSlip)
            continue;
        const Row &l = lines[i];
        taxClass = whole(l, "ZKB");
        const int sales = whole(l, "DP4");
        const bool cash = !isNull(l, "DP4") && sales == 0;
        if ((taxRows && (taxClass == 0 || taxClass == 1)) || cash) {
            Row t;
            t.insert(QStringLiteral("KIK"), QStringLiteral("< 消費税 >"));
            t.insert(QStringLiteral("KIN"), l.value(QStringLiteral("DSZ")));
            t.insert(QStringLiteral("DTE"), l.value(QStringLiteral("DTE")));
            t.insert(QStringLiteral("DNO"), l.value(QStringLiteral("DNO")));
            t.insert(QStringLiteral("DP4"), 40 + sales);
            t.insert(QStringLiteral("DP1"), 1);
            t.insert(QStringLiteral("ZKB"), taxClass);
            if (cash) {
                t.insert(QStringLiteral("DU2"), l.value(QStringLiteral("DSZ")));
                cashNet += num(l, "DUK");
                cashTax += num(l, "DSZ");
            }
            rows.push_back(std::move(t));
        }
        if (slipTotals) {
            Row t;
            t.insert(QStringLiteral("KIK"), QStringLiteral("< 伝票計 >"));
            t.insert(QStringLiteral("KIN"), l.value(QStringLiteral("DGK")));
            t.insert(QStringLiteral("DTE"), l.value(QStringLiteral("DTE")));
            t.insert(QStringLiteral("DNO"), l.value(QStringLiteral("DNO")));
            t.insert(QStringLiteral("DP4"), 60 + sales);
            t.insert(QStringLiteral("ZKB"), taxClass);
            rows.push_back(std::move(t));
        }
    }

    // 5: the payments, each before the first slip row dated on or after it.
    if (payments) {
        for (const Row &p : paymentsOf(outsourcers, codeFrom, codeTo, periodFrom, periodTo, session)) {
            const double day = num(p, "DTE");
            size_t at = rows.size();
            for (size_t i = 0; i < rows.size(); ++i) {
                if (whole(rows[i], "DP4") != 5 && !isNull(rows[i], "DTE") && num(rows[i], "DTE") >= day) {
                    at = i;
                    break;
                }
            }
            std::vector<Row> made = paymentRows(p, paidColumn || ledger);
            rows.insert(rows.begin() + qsizetype(at), made.begin(), made.end());
        }
    }

    // 6: the closing rows from the current totals row.
    const TTable &tot = *TSGoukei;
    const auto total = [&](const char *f) { return tot.FieldByName(QLatin1String(f))->Value(); };
    const auto marked = [&](Row r, int dp4, const QVariant &dp1 = {}) {
        if (taxClass == 2) {
            r.insert(QStringLiteral("DP4"), dp4);
            if (!dp1.isNull())
                r.insert(QStringLiteral("DP1"), dp1);
        }
        return r;
    };
    if (ledger) {
        rows.push_back(closingRow("※※今回仕入額※※", "KIN", total("PUG")));
        rows.push_back(closingRow("※※返品値引額※※", "KIN", total("MUG")));
        rows.push_back(marked(closingRow("※※ 仕入合計 ※※", "KIN", total("DUG")), 69));
        rows.push_back(marked(closingRow("※※ 消 費 税 ※※", "KIN", total("SZG")), 49, 1));
        Row paid = closingRow("※※ 出金合計 ※※", "DU2", total("NKG"));
        if (!payments) {
            paid.insert(QStringLiteral("DP4"), 5);
            paid.insert(QStringLiteral("DP1"), 1);
        }
        rows.push_back(paid);
        if (cashNet != 0)
            rows.push_back(closingRow("※※ 現金仕入 ※※", "KIN", cashNet));
        if (cashTax != 0)
            rows.push_back(closingRow("※※現金仕消費税※※", "KIN", cashTax));
        if (cashNet != 0)
            rows.push_back(closingRow("※※現金仕出金※※", "DU2", cashNet + cashTax));
    } else {
        if (lineTotals) {
            rows.push_back(closingRow("※※今回仕入額※※", "KIN", total("PUG")));
            rows.push_back(closingRow("※※返品値引額※※", "KIN", total("MUG")));
            rows.push_back(marked(closingRow("※※ 仕入合計 ※※", "KIN", total("DUG")), 69));
        }
        if (taxTotal)
            rows.push_back(marked(closingRow("※※ 消 費 税 ※※", "KIN", total("SZG")), 49));
        if (lineTotals && payments)
            rows.push_back(closingRow("※※ 出金合計 ※※", paidColumn ? "DU2" : "KIN", total("NKG")));
        if (lineTotals)
            rows.push_back(closingRow("※※今回支払額※※", "KIN", noCarry ? total("SKG") : total("KSK")));
    }

    // 7: the ledger's running balance from the carried-over balance.
    if (ledger) {
        Row opening;
        opening.insert(QStringLiteral("NAM"), QStringLiteral("【 繰越残高 】"));
        opening.insert(QStringLiteral("DG2"), total("KZK"));
        rows.insert(rows.begin(), opening);
        double w = total("KZK").toDouble();
        for (size_t i = 1; i < rows.size(); ++i) {
            Row &r = rows[i];
            const QString mark = str(r, "DP4");
            if (mark == QLatin1String("5")) {
                w -= num(r, "DU2");
                r.insert(QStringLiteral("DG2"), w);
                r.insert(QStringLiteral("KIN"), QVariant());
            } else if (mark == QLatin1String("0")) {
                r.insert(QStringLiteral("DG2"), w);
                r.insert(QStringLiteral("DU2"), r.value(QStringLiteral("KIN")));
            } else if (whole(r, "DP1") > 0) {
                w += num(r, "KIN") - num(r, "DU2");
                r.insert(QStringLiteral("DG2"), w);
            }
        }
    }

    // 8: written as this workstation's statement.
    TTable &st = *TSMeisai;
    const bool wasOpen = st.Active();
    if (!wasOpen && st.ScopeField().isEmpty())
        scopeToWorkstation(st);
    if (!st.Active())
        st.Open();
    db::TTransaction tx({&st});
    emptyWorkTable(st);
    for (const Row &r : rows) {
        st.Append();
        for (auto it = r.begin(); it != r.end(); ++it) {
            if (db::TField *f = st.FindField(it.key()))
                f->SetValue(it.value());
        }
        st.Post();
    }
    tx.Commit();
    st.First();
}

void TSihFrm::SpeedButton11Click(QObject *Sender)
{
    if (USihFrm::CalcDone == 0)
        return;
    TSMeisai->DisableControls();
    if (!TSGoukei->Active())
        TSGoukei->Open();
    if (Sender == SpeedButton15) {
        USihFrm::LedgerMode = 1;
        if (CheckBox1->Checked()) {
            USihFrm::TensouSkipDlg = 0;
            SpeedButton10->SetEnabled(true);
            if (TSGoukei->FieldByName(QStringLiteral("ZKB"))->AsInteger() == 2)
                DBEdit15Exit();
        }
    } else {
        USihFrm::LedgerMode = 0;
        SpeedButton10->SetEnabled(false);
    }
    const TTable &c = *DatSih->TSHL;
    const QString code = TSGoukei->FieldByName(QStringLiteral("STCD"))->AsString();
    try {
        SMeisai(code, code, dateTimeToDate(c.FieldByName(QStringLiteral("SDTF"))->AsDateTime()),
                dateTimeToDate(c.FieldByName(QStringLiteral("SDTT"))->AsDateTime()),
                c.FieldByName(QStringLiteral("SME"))->AsInteger());
    } catch (...) {
        TSMeisai->EnableControls();
        throw;
    }
    DBGrid2->SetDataSource(SSMeisai);
    SpeedButton22->SetVisible(true);
    GridSet();
    TSMeisai->First();
    DBGrid2->SetFocus();
    TSMeisai->EnableControls();
}

void TSihFrm::SpeedButton12Click()
{
    SpeedButton10->SetEnabled(false);
    if (USihFrm::CalcDone == 0)
        return;
    USihFrm::LedgerMode = 0;
    DBGrid2->SetDataSource(SSGoukei);
    SpeedButton22->SetVisible(false);
    GridSet();
    TSGoukei->First();
    DBGrid2->SetFocus();
}

void TSihFrm::DBCheckBox1Exit()
{
    TTable *c = DatSih->TSHL;
    c->Edit();
    c->Post();
    c->Edit();
}
