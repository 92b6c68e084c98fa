// The invoice statements of the billing window: the detail invoice and the customer ledger of
// one billing customer (q73tmp03, `TSMeisai`), the product statement, the site statement of
// the construction page (Ktmp03, `TKMeisai`) and the screen state of a statement line. The
// rows are made by the statement steps of closing/StatementRows.h; this unit selects the
// lines and receipts, reads the settings and the condition record, and says where the
// invoice and site statements differ.
#include "closing/USeiFrm.h"

#include "closing/ClosingPeriod.h"
#include "closing/ClosingTotals.h"
#include "closing/SiteSubtotalRows.h"
#include "closing/StatementRows.h"
#include "closing/USelSei.h"
#include "core/UMenFrm.h"
#include "core/data/UDatSei.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/UPageControl.h"
#include "slips/UInpFrm.h"

using namespace zev;
using namespace zev::closing;
using db::TTable;

namespace {

constexpr int kPurchaseLotVariant = 2;

bool variant2()
{
    return MenFrm && (MenFrm->TypeNo1 == kPurchaseLotVariant || MenFrm->TypeNo2 == kPurchaseLotVariant);
}

const QString kBillingSettings = QStringLiteral("Q7SeiFrm.ini");

// The kind captions of the screen states 1 to 9 ("入出庫種別_売上String" …), read once.
std::array<QString, 10> kindCaptions()
{
    static const char *const kinds[10] = {"",         "売上",     "預売上",   "預出荷",   "外注仕入",
                                          "外注未入荷", "外注入荷", "商品仕入", "商品未入荷", "商品入荷"};
    const ini::IniFile kan(QStringLiteral("Q7KanFrm.ini"));
    std::array<QString, 10> out;
    for (int s = 1; s < 10; ++s) {
        const QString kind = QString::fromUtf8(kinds[s]);
        out[size_t(s)] = kan.ReadString(QStringLiteral("管理ﾌｫｰﾑ"), QStringLiteral("入出庫種別_") + kind + QStringLiteral("String"), kind);
    }
    return out;
}

bool secondDateInUse()
{
    return !ini::IniFile(QStringLiteral("Q7InpFrm.ini"))
                .ReadString(QStringLiteral("売上_ﾍｯﾀﾞｰ"), QStringLiteral("日付2_Caption"), QString())
                .isEmpty();
}

bool cashListed()
{
    return ini::IniFile(kBillingSettings).ReadBool(QStringLiteral("請求ﾌｫｰﾑ"), QStringLiteral("現金表示"), false);
}

void prepare(db::TQuery &q, const QString &session)
{
    q.SetSessionName(session);
    q.SetDatabaseName(QStringLiteral("ZEV"));
}

// The code condition on `column`: one code (a statement of one customer) by equality, which
// the partner indexes search directly; a range otherwise.
QString codeCondition(const QString &column, const QString &codeFrom, const QString &codeTo)
{
    if (codeFrom == codeTo)
        return QStringLiteral("(%1 = :MTCDF)").arg(column);
    return QStringLiteral("(%1 >= :MTCDF) AND (%1 <= :MTCDT)").arg(column);
}

void bindPeriodAndCodes(db::TQuery &q, const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to)
{
    q.ParamByName(QStringLiteral("MSDTF"))->SetAsDate(from);
    q.ParamByName(QStringLiteral("MSDTT"))->SetAsDate(to);
    q.ParamByName(QStringLiteral("MTCDF"))->SetAsString(codeFrom);
    if (db::TParam *p = q.Params().FindParam(QStringLiteral("MTCDT")))
        p->SetAsString(codeTo);
}

// The lines of an invoice statement: the billing customers of the code range and closing day,
// their slips of the period and the lines this workstation's read copied (the line copy holds
// every workstation's read).
//
// The tables are joined in this order (CROSS JOIN): the customers of the codes, their slips of
// the period by the slip file's partner index, then the copied lines of each slip. Left to
// itself the planner starts from the line copy, whose workstation index looks selective but
// holds every line of the read, and so walks the whole period for one customer.
void addInvoiceLinesSource(db::TSqlLines &sql, const QString &codeFrom, const QString &codeTo, int closingDay)
{
    sql.Add(QStringLiteral("FROM"));
    sql.Add(QStringLiteral("\"q71tokdt.DB\" D CROSS JOIN \"q72udhdt.DB\" D1 CROSS JOIN \"q73tmp01a.DB\" D2"));
    sql.Add(QStringLiteral("WHERE"));
    sql.Add(QStringLiteral("(D1.DTE >=:MSDTF)"));
    sql.Add(QStringLiteral("AND (D1.DTE <=:MSDTT)"));
    sql.Add(QStringLiteral("AND ") + codeCondition(QStringLiteral("D.STCD"), codeFrom, codeTo));
    sql.Add(QStringLiteral("AND ") + closing::closingDayCondition(QStringLiteral("D.SME"), closingDay));
    sql.Add(QStringLiteral("AND (D1.TCD  = D.TCD)"));
    sql.Add(QStringLiteral("AND (D2.DID  = D1.DID)"));
    sql.Add(QStringLiteral("AND (D2.WKS = :WKS)"));
    // Held sales stay out, as they stay out of the totals.
    sql.Add(QStringLiteral("AND ((D1.DP2 <> 2) OR (D1.DP2 IS NULL))"));
}

void bindInvoiceLinesSource(db::TQuery &q, const QString &codeFrom, const QString &codeTo, const QDate &from,
                            const QDate &to, int closingDay)
{
    bindPeriodAndCodes(q, codeFrom, codeTo, from, to);
    if (db::TParam *p = q.Params().FindParam(QStringLiteral("MSMET")))
        p->SetAsInteger(closingDay);
    bindWorkstation(q);
}

// Which statement is built: the invoice statement of billing customers or the site statement.
struct StatementSide {
    bool site = false;
    TTable *conditions = nullptr;
    TTable *totals = nullptr;
    TTable *statement = nullptr;
};

// The slip lines of the period in statement order.
StatementRows selectLines(const StatementSide &side, const QString &codeFrom, const QString &codeTo, const QDate &from,
                          const QDate &to, int closingDay, bool byCashFilter, bool hideZero, bool bySite)
{
    db::TQuery q;
    prepare(q, side.conditions->SessionName());
    const bool secondDate = secondDateInUse();
    auto &sql = q.SQL();
    sql.Add(QStringLiteral("SELECT"));
    if (side.site) {
        sql.Add(QStringLiteral("D.NCD,D.NAM AS NNA, D.ZKB,"));
        sql.Add(QStringLiteral("D1.*,D2.*"));
        sql.Add(QStringLiteral("FROM"));
        sql.Add(QStringLiteral("\"q71nhndt.DB\" D, \"q72udhdt.DB\" D1, \"q72udmdt.DB\" D2"));
        sql.Add(QStringLiteral("WHERE"));
        sql.Add(QStringLiteral("(D1.DTE >=:MSDTF)"));
        sql.Add(QStringLiteral("AND (D1.DTE <=:MSDTT)"));
        sql.Add(QStringLiteral("AND ") + codeCondition(QStringLiteral("D.NCD"), codeFrom, codeTo));
        sql.Add(QStringLiteral("AND (D1.NCD  = D.NCD)"));
        sql.Add(QStringLiteral("AND (D2.DID  = D1.DID)"));
        sql.Add(QStringLiteral("AND ((D1.DP2 <> 2) OR (D1.DP2 IS NULL))"));
    } else {
        sql.Add(QStringLiteral("D.STCD,D.NAM AS TNA, D.ZKB,"));
        sql.Add(QStringLiteral("D1.*,D2.*"));
        addInvoiceLinesSource(sql, codeFrom, codeTo, closingDay);
    }
    if (byCashFilter)
        sql.Add(QStringLiteral("AND (D1.DP4 <> 0     )"));
    if (hideZero)
        sql.Add(QStringLiteral("AND (D2.KIN <> 0     )"));
    sql.Add(QStringLiteral("ORDER BY"));
    const QString code = side.site ? QStringLiteral("D.NCD") : QStringLiteral("D.STCD");
    const QString date = secondDate ? QStringLiteral("D1.DT2") : QStringLiteral("D1.DTE");
    // Two slips of one number each keep their lines together: by slip id after the number.
    sql.Add(code + (bySite ? QStringLiteral(", D1.NCD, ") : QStringLiteral(", ")) + date +
            QStringLiteral(", D1.DNO, D1.DID, D2.MID"));
    if (side.site)
        bindPeriodAndCodes(q, codeFrom, codeTo, from, to);
    else
        bindInvoiceLinesSource(q, codeFrom, codeTo, from, to, closingDay);
    q.Open();
    return statementRowsOf(q);
}

std::vector<std::vector<ReceiptRow>> selectReceipts(const StatementSide &side, const QString &codeFrom,
                                                    const QString &codeTo, const QDate &from, const QDate &to,
                                                    bool paidColumn)
{
    db::TQuery q;
    prepare(q, side.conditions->SessionName());
    auto &sql = q.SQL();
    sql.Add(QStringLiteral("SELECT"));
    sql.Add(QStringLiteral("*"));
    sql.Add(QStringLiteral("FROM"));
    sql.Add(side.site ? QStringLiteral("\"Knkndt.DB\"") : QStringLiteral("\"q72nkndt.DB\""));
    sql.Add(QStringLiteral("WHERE"));
    sql.Add(QStringLiteral("(DTE  >=:MSDTF)"));
    sql.Add(QStringLiteral("AND (DTE  <=:MSDTT)"));
    sql.Add(QStringLiteral("AND ") + codeCondition(QStringLiteral("STCD"), codeFrom, codeTo));
    sql.Add(QStringLiteral("ORDER BY"));
    sql.Add(QStringLiteral("DTE, NNO"));
    bindPeriodAndCodes(q, codeFrom, codeTo, from, to);
    q.Open();
    ReceiptRowOptions o;
    o.kindText = QStringLiteral("入金");
    o.amountInPaidColumn = paidColumn;
    o.kinds = SelSei ? SelSei->TKNS : nullptr;
    o.banks = SelSei ? SelSei->TBNK : nullptr;
    std::vector<std::vector<ReceiptRow>> out;
    for (const StatementRow &r : statementRowsOf(q))
        out.push_back(receiptRowsOf(r, o));
    return out;
}

int flag(const TTable *conditions, const char *field)
{
    const db::TField *f = conditions->FindField(QLatin1String(field));
    return f ? f->AsInteger() : 0;
}

} // namespace

// One statement of the invoice page or the site page, as the view asks.
static void buildStatement(TSeiFrm &form, const StatementSide &side, const QString &codeFrom, const QString &codeTo,
                           const QDate &from, const QDate &to, int closingDay)
{
    const ini::IniFile settings(kBillingSettings);
    const bool ledger = USeiFrm::LedgerMode == 1;
    const bool paidColumn = ledger || settings.ReadInteger(USeiFrm::FormSection, QStringLiteral("請求入金別欄"), 0) == 1;
    const TTable *c = side.conditions;
    const bool slipTotals = flag(c, "DGA") == 1, taxRows = flag(c, "DSA") == 1, receiptLines = flag(c, "NMA") == 1;
    const bool hideZero = !side.site && flag(c, "ZRO") == 1;
    const bool bySite = !side.site && form.CheckBox5->Visible() && form.CheckBox5->Checked();

    // The lines, their receipt column emptied, the kind caption of their slip. A statement's
    // CCL is the site group mark the layouts break pages on, not the line's reconciliation mark.
    StatementRows rows =
        selectLines(side, codeFrom, codeTo, from, to, closingDay, !ledger && !cashListed(), hideZero, bySite);
    const std::array<QString, 10> captions = kindCaptions();
    for (StatementRow &r : rows) {
        r.remove(QStringLiteral("DU2"));
        r.remove(QStringLiteral("CCL"));
        USeiFrm::ScreenState = UInpFrm::screenStateOf(rowWhole(r, QStringLiteral("DP1")), rowWhole(r, QStringLiteral("DP2")),
                                                      rowWhole(r, QStringLiteral("DP3")));
        if (USeiFrm::ScreenState >= 1 && USeiFrm::ScreenState <= 9)
            r.insert(QStringLiteral("FS5_1"), captions[size_t(USeiFrm::ScreenState)]);
        // A return or discount slip is named as such, never as a sale.
        const int salesClass = rowWhole(r, col::DP4);
        if (!rowBlank(r, col::DP4) && (salesClass == 2 || salesClass == 3))
            r.insert(QStringLiteral("FS5_1"), salesClass == 2 ? QStringLiteral("返品") : QStringLiteral("値引"));
    }

    // The rows after each slip.
    SlipRowOptions slipOptions;
    slipOptions.slipTotals = slipTotals;
    slipOptions.taxRows = taxRows;
    slipOptions.taxRowsNeedBox = false;
    if (!side.site) {
        slipOptions.addField1 = settings.ReadString(QStringLiteral("明細請求"), QStringLiteral("AddField_1"), QString());
        slipOptions.addField2 = settings.ReadString(QStringLiteral("明細請求"), QStringLiteral("AddField_2"), QString());
        slipOptions.variant2Texts = variant2();
    }
    SlipRowTotals slips;
    int summaryRows = 0;
    if (bySite) {
        slips = addSiteRows(rows, taxRows, slipTotals);
        addSiteMarkers(rows);
        summaryRows = addSiteSummary(rows);
    } else if (slipTotals || taxRows || ledger || !slipOptions.addField1.isEmpty() || !slipOptions.addField2.isEmpty()) {
        slips = addSlipRows(rows, slipOptions);
    }

    if (receiptLines) {
        const auto receipts = selectReceipts(side, codeFrom, codeTo, from, to, paidColumn);
        if (bySite)
            placeReceiptsAfterSummary(rows, receipts);
        else
            placeReceipts(rows, receipts, side.site ? ReceiptPlacement::CursorWithoutCashException : ReceiptPlacement::Cursor);
    }

    ClosingOptions closing;
    closing.labels = invoiceClosingLabels();
    closing.ledger = ledger;
    closing.lineTotals = flag(c, "MGA") == 1;
    closing.taxTotal = flag(c, "ZGA") == 1;
    closing.receiptLines = receiptLines;
    closing.noCarry = flag(c, "KSA") == 1;
    closing.paidColumn = paidColumn;
    closing.discountRow = !side.site;
    closing.slips = slips;
    closing.totals = currentRowOf(*side.totals);
    appendAll(rows, closingRows(closing));

    // A site statement has a balance in the ledger only.
    if (!side.site || ledger)
        runningBalance(rows, rowNumber(closing.totals, QStringLiteral("KZK")), ledger, paidColumn);
    if (secondDateInUse())
        fillSecondDate(rows);
    if (bySite) {
        // The closing rows once more under the summary, without a balance.
        StatementRows copy = closingRows(closing);
        if (ledger && closing.lineTotals)
            copy.push_back(chargedRow(closing));
        insertClosingCopy(rows, copy);
        markSiteGroups(rows);
        USeiFrm::PrintPages = 1 + summaryRows;
    } else if (!side.site) {
        USeiFrm::PrintPages = 0;
    }
    writeStatement(*side.statement, rows);
}

void TSeiFrm::SMeisai(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to, int closingDay)
{
    // A customer's statement takes what its invoice takes: nothing its previous invoice took.
    const QDate start = codeFrom == codeTo ? closing::statementStart(*TSGoukei, QStringLiteral("STCD"), codeFrom, from) : from;
    buildStatement(*this, {false, DatSei->TSSL, TSGoukei, TSMeisai}, codeFrom, codeTo, start, to, closingDay);
}

void TSeiFrm::KMeisai(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to)
{
    const QDate start = codeFrom == codeTo ? closing::statementStart(*TKGoukei, QStringLiteral("NCD"), codeFrom, from) : from;
    buildStatement(*this, {true, DatSei->TKSSL, TKGoukei, TKMeisai}, codeFrom, codeTo, start, to, 0);
}

void TSeiFrm::SMeisai2(const QString &codeFrom, const QString &codeTo, const QDate &from, const QDate &to, int closingDay)
{
    db::TQuery q;
    prepare(q, DatSei->TSSL->SessionName());
    auto &sql = q.SQL();
    sql.Add(QStringLiteral("SELECT"));
    sql.Add(QStringLiteral("D.STCD,D.NAM AS TNA,D2.HCD,D2.NAM,D2.KIK,"));
    sql.Add(QStringLiteral("D2.UTK,D2.IRI,"));
    sql.Add(QStringLiteral("SUM(D2.HKO) AS HKO,SUM(D2.QTY) AS QTY,"));
    sql.Add(QStringLiteral("SUM(D2.KIN) AS KIN"));
    addInvoiceLinesSource(sql, codeFrom, codeTo, closingDay);
    if (!cashListed())
        sql.Add(QStringLiteral("AND (D1.DP4 <> 0     )"));
    sql.Add(QStringLiteral("GROUP BY"));
    sql.Add(QStringLiteral("D.STCD,D.NAM,D2.HCD,D2.NAM,D2.KIK,"));
    sql.Add(QStringLiteral("D2.UTK,D2.IRI"));
    sql.Add(QStringLiteral("ORDER BY"));
    sql.Add(QStringLiteral("D.STCD, D2.HCD"));
    const QDate start = codeFrom == codeTo ? closing::statementStart(*TSGoukei, QStringLiteral("STCD"), codeFrom, from) : from;
    bindInvoiceLinesSource(q, codeFrom, codeTo, start, to, closingDay);
    q.Open();
    const StatementRows rows = statementRowsOf(q);
    q.Close();
    USeiFrm::PrintPages = 0;
    writeStatement(*TSMeisai, rows);
}

void TSeiFrm::ScrStaConf()
{
    const zev::ui::TTabSheet *p = PageControl1->ActivePage();
    const TTable *t = p == SeiSei ? TSMeisai : p == SeiKoj ? TKMeisai : nullptr;
    if (!t || !t->Active())
        return;
    USeiFrm::ScreenState = UInpFrm::screenStateOf(t->FieldByName(QStringLiteral("DP1"))->AsInteger(),
                                                  t->FieldByName(QStringLiteral("DP2"))->AsInteger(),
                                                  t->FieldByName(QStringLiteral("DP3"))->AsInteger());
}

void TSeiFrm::SpeedButton33Click(zev::ui::TSpeedButton *Sender)
{
    if (!readUsable(true, true))
        return;
    TKMeisai->DisableControls();
    try {
        TKMeisai->Close();
        if (!TKGoukei->Active())
            TKGoukei->Open();
        USeiFrm::LedgerMode = Sender == SpeedButton33 ? 0 : 1;
        const TTable &c = *DatSei->TKSSL;
        const QString code = TKGoukei->FieldByName(QStringLiteral("NCD"))->AsString();
        const auto date = [&](const char *f) {
            const db::TField *x = c.FieldByName(QLatin1String(f));
            return x->IsNull() ? QDate() : dateTimeToDate(x->AsDateTime());
        };
        KMeisai(code, code, date("SDTF"), date("SDTT"));
        if (!TKMeisai->Active())
            TKMeisai->Open();
    } catch (...) {
        TKMeisai->EnableControls();
        throw;
    }
    DBGrid8->SetDataSource(SKMeisai);
    SpeedButton18->Show();
    GridSet();
    TKMeisai->First();
    if (DBGrid8->CanFocus())
        DBGrid8->SetFocus();
    TKMeisai->EnableControls();
}
