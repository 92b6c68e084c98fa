// The notice page's three views: the totals, the notice statement of one paying party
// (明細支払) and its ledger (元帳) with a running balance. The rows are made by the statement
// steps of closing/StatementRows.h, written into this workstation's rows of "q73tmp03.DB";
// this unit selects the purchase lines and payments and says where a notice differs from an
// invoice.
#include "closing/USihFrm.h"

#include "closing/ClosingPeriod.h"
#include "closing/ClosingTotals.h"
#include "closing/StatementRows.h"
#include "closing/USelSih.h"
#include "core/data/UDatSih.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"
#include "slips/UInpFrm.h"

using namespace zev;
using namespace zev::closing;
using namespace zev::ui;
using db::TTable;

namespace {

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

void bindPeriodAndCodes(db::TQuery &q, const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to)
{
    q.ParamByName(QStringLiteral("MSDTF"))->SetAsDate(from);
    q.ParamByName(QStringLiteral("MSDTT"))->SetAsDate(to);
    q.ParamByName(QStringLiteral("MSTCDF"))->SetAsString(codeFrom);
    q.ParamByName(QStringLiteral("MSTCDT"))->SetAsString(codeTo);
}

// The purchase lines of the period, with their slip and paying party, in statement order.
StatementRows statementLines(bool outsourcers, const QString &codeFrom, const QString &codeTo, const QDate &from,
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
    q.SQL().Add(QStringLiteral("AND (D.STCD >= :MSTCDF) AND (D.STCD <= :MSTCDT) AND ")
                + closing::closingDayCondition(QStringLiteral("D.SME"), closingDay));
    // Later-receipt slips stay out, as they stay out of the totals.
    q.SQL().Add(QStringLiteral("AND ((D1.DP2 <> 2) OR (D1.DP2 IS NULL))"));
    if (!ledger)
        q.SQL().Add(QStringLiteral("AND (D1.DP4 <> 0)"));
    if (hideZero)
        q.SQL().Add(QStringLiteral("AND (D2.KIN <> 0)"));
    // Two slips of one number each keep their lines together: by slip id after the number.
    q.SQL().Add(QStringLiteral("ORDER BY D.STCD, D1.DTE, D1.DNO, D1.DID, D2.MID"));
    bindPeriodAndCodes(q, codeFrom, codeTo, from, to);
    if (db::TParam *p = q.Params().FindParam(QStringLiteral("MSMET")))
        p->SetAsInteger(closingDay);
    q.Open();
    return statementRowsOf(q);
}

// The payments of the period of one payee kind, each as its rows (one per amount).
std::vector<std::vector<ReceiptRow>> paymentsOf(bool outsourcers, const QString &codeFrom, const QString &codeTo,
                                                const QDate &from, const QDate &to, bool paidColumn,
                                                const QString &session)
{
    db::TQuery q;
    q.SetSessionName(session);
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().Add(QStringLiteral("SELECT * FROM \"q72skndt.DB\" D"));
    q.SQL().Add(QStringLiteral("WHERE (D.DTE >= :MSDTF) AND (D.DTE <= :MSDTT)"));
    q.SQL().Add(QStringLiteral("AND (D.STCD >= :MSTCDF) AND (D.STCD <= :MSTCDT)"));
    q.SQL().Add(outsourcers ? QStringLiteral("AND (D.DP3 = 2)") : QStringLiteral("AND ((D.DP3 <> 2) OR (D.DP3 IS NULL))"));
    q.SQL().Add(QStringLiteral("ORDER BY D.DTE, D.NNO"));
    bindPeriodAndCodes(q, codeFrom, codeTo, from, to);
    q.Open();
    // A notice names a payment's money kind and bank even when they are not found, and
    // places its remark once.
    ReceiptRowOptions o;
    o.kindText = QStringLiteral("出金");
    o.amountInPaidColumn = paidColumn;
    o.memoPerKind = false;
    o.lookupsOnlyWhenFound = false;
    o.kinds = SelSih ? SelSih->TKNS : nullptr;
    o.banks = SelSih ? SelSih->TBNK : nullptr;
    std::vector<std::vector<ReceiptRow>> out;
    for (const StatementRow &p : statementRowsOf(q))
        out.push_back(receiptRowsOf(p, o));
    return out;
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
    const bool slipTotals = condition("DGA") == 1, taxRows = condition("DSA") == 1, payments = condition("NMA") == 1;
    const bool paidColumn = ini::IniFile(QStringLiteral("Q7SihFrm.ini"))
                                .ReadInteger(USihFrm::FormSection, QStringLiteral("支払出金別欄"), 0) == 1;
    const QString session = DatSih->TSHL->SessionName();
    // A party's statement takes what its notice takes: nothing its previous notice took.
    const QDate start =
        codeFrom == codeTo ? closing::statementStart(*TSGoukei, QStringLiteral("STCD"), codeFrom, periodFrom) : periodFrom;

    // The lines, their paid column emptied, the movement kinds.
    StatementRows rows = statementLines(outsourcers, codeFrom, codeTo, start, periodTo, closingDay, ledger,
                                        condition("ZRO") == 1, session);
    for (StatementRow &r : rows) {
        r.remove(col::DU2);
        const int state = UInpFrm::screenStateOf(2, rowWhole(r, QStringLiteral("DP2")), rowWhole(r, QStringLiteral("DP3")));
        USihFrm::ScreenState = state;
        if (state >= 4 && state <= 9)
            r.insert(QStringLiteral("FS5_1"), movementText(state));
    }

    // A tax row (only with "消費税", cash slips always) and a slip-total row after each slip.
    SlipRowTotals slips;
    if (slipTotals || taxRows || ledger) {
        SlipRowOptions o;
        o.slipTotals = slipTotals;
        o.taxRows = taxRows;
        o.taxRowsNeedBox = true;
        slips = addSlipRows(rows, o);
    }

    // The payments, each before the first slip row dated on or after it.
    if (payments)
        placeReceipts(rows, paymentsOf(outsourcers, codeFrom, codeTo, start, periodTo, paidColumn || ledger, session),
                      ReceiptPlacement::BeforeFirstOnOrAfter);

    // The closing rows from the current totals row: a notice has no discount row, and its tax
    // total moves the balance in the ledger only.
    ClosingOptions closing;
    closing.labels = noticeClosingLabels();
    closing.ledger = ledger;
    closing.lineTotals = condition("MGA") == 1;
    closing.taxTotal = condition("ZGA") == 1;
    closing.receiptLines = payments;
    closing.noCarry = condition("KSA") == 1;
    closing.paidColumn = paidColumn;
    closing.taxTotalMovesBalance = false;
    closing.discountRow = false;
    closing.slips = slips;
    closing.totals = currentRowOf(*TSGoukei);
    appendAll(rows, closingRows(closing));

    // Only the ledger has a running balance, payments in the paid column.
    if (ledger)
        runningBalance(rows, rowNumber(closing.totals, QStringLiteral("KZK")), true, true);
    writeStatement(*TSMeisai, rows);
}

void TSihFrm::SpeedButton11Click(QObject *Sender)
{
    if (StaleRunRefused() || USihFrm::CalcDone == 0)
        return;
    TSMeisai->DisableControls();
    if (!TSGoukei->Active())
        TSGoukei->Open();
    if (Sender == SpeedButton15) {
        USihFrm::LedgerMode = 1;
        if (CheckBox1->Checked()) {
            USihFrm::TensouSkipDlg = 0;
            SpeedButton10->SetEnabled(true);
            if (TSGoukei->FieldByName(QStringLiteral("ZKB"))->AsInteger() == 2) {
                applyClosingDay();
                if (StaleRunRefused()) { // the period moved: the run no longer is its own
                    TSMeisai->EnableControls();
                    return;
                }
            }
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
    if (StaleRunRefused() || USihFrm::CalcDone == 0)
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
