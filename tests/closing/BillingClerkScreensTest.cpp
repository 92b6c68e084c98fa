// The billing window as a clerk reads and types it: a receipt's code is a billing customer's,
// the totals row adds up as the invoice prints it, money columns show whole, a new receipt
// shows no other customer's closing day, the settings' width holds, Up and Down in the receipt
// grid, and a period picker that takes a date typed whole or section by section.
#include "ClerkInput.h"
#include "GridCellWhole.h"
#include "ListChainCheck.h"
#include "SeiFrmHarness.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"

#include <QFontMetrics>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

using namespace zev;
using namespace zev::ui;

namespace {

class BillingClerkScreensTest : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        SeiFrmHarness::SetUp();
        writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\nPass=Pass\n"));
    }
    void clerkHead(const QString &code, int closingDay, const QVariantList &more = {})
    {
        appendTo(QStringLiteral("q71tokdt.DB"),
                 QVariantList{"TCD", code, "STCD", code, "NAM", QStringLiteral("得意先") + code, "SME", closingDay, "ZKB", 0}
                     + more);
    }
    void clerkSlip(int did, const QString &code, const QDate &d, double net, double tax, double kin = 0)
    {
        appendTo(QStringLiteral("q72udhdt.DB"), {"DID", did, "DNO", did, "TCD", code, "DTE", d, "DP1", 1, "DP2", 1, "DP3", 0,
                                                 "DP4", 1, "DUK", net, "DSZ", tax, "DGK", net + tax});
        appendTo(QStringLiteral("q72udmdt.DB"), {"MID", did, "DID", did, "HCD", "X1", "NAM", QStringLiteral("品"), "KIN",
                                                 kin != 0 ? kin : net, "QTY", 1, "UTK", kin != 0 ? kin : net});
    }
    void clerkClickTab(TTabSheet *sheet)
    {
        test::clickTab(form->PageControl1, sheet);
        ASSERT_EQ(form->PageControl1->ActivePage(), sheet);
    }
    void clerkFocus(QWidget *w, Qt::FocusReason reason = Qt::OtherFocusReason) { test::focusIn(*form, w, reason); }
    void clerkType(QWidget *w, const QString &text) { test::typeAndEnter(*form, w, text); }
    // The invoice page's conditions set, then "読込み".
    void clerkRead(const QDate &from, const QDate &to, int closingDay)
    {
        db::TTable *c = DatSei->TSSL;
        c->Edit();
        c->FieldByName(QStringLiteral("SME"))->SetAsInteger(closingDay);
        c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(from));
        c->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(to));
        c->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(to));
        c->FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("0"));
        c->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ZZZZZ"));
        c->Post();
        test::click(form->BitBtn1);
    }
    // The receivables page: the month of `inMonth` chosen, "読込み".
    void clerkBuildReceivables(const QDate &inMonth)
    {
        clerkClickTab(form->SeiUkk);
        form->DateTimePicker5->SetQDate(inMonth);
        form->DateTimePicker5Exit();
        test::click(form->BitBtn2);
        test::expectReceivablesPageChain(inMonth);
    }
    // The column of a grid titled `caption`, or -1.
    static int clerkColumn(const TDBGrid *grid, const QString &caption)
    {
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->Column(c)->TitleCaption() == caption)
                return c;
        return -1;
    }
    static double clerkAmount(const QString &shown)
    {
        QString s = shown.trimmed();
        return s.remove(u',').toDouble();
    }
    static QDate clerkDate(db::TDataSet *t, const char *field)
    {
        const db::TField *f = t->FieldByName(QLatin1String(field));
        return f->IsNull() ? QDate() : dateTimeToDate(f->AsDateTime());
    }
};

// ---------------------------------------------------------------- a receipt's code

// H101 is a branch billed to H100: a receipt typed under it is refused, naming H100; so is a
// code nobody has; H100 is taken. A receipt stored under H101 before is named by the
// receivables list as the invoice read names it.
TEST_F(BillingClerkScreensTest, AReceiptsCodeIsABillingCustomersCode)
{
    writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n"));
    clerkHead(QStringLiteral("H100"), 25);
    appendTo(QStringLiteral("q71tokdt.DB"),
             {"TCD", "H101", "STCD", "H100", "NAM", QStringLiteral("支店H101"), "SME", 25, "ZKB", 0});
    openForm();
    clerkClickTab(form->SeiNkn);
    db::TTable *r = DatSei->TNKN;
    test::click(form->SpeedButton2); // "新規伝票"
    const int number = r->FieldByName(QStringLiteral("NNO"))->AsInteger();
    ui.clear();
    // Enter posts at once: the post refuses the code with the same message and keeps it typed
    // for mending; nothing is stored, and Esc puts back what is.
    clerkType(form->DBEdit2, QStringLiteral("H101"));
    EXPECT_TRUE(r->FieldByName(QStringLiteral("STCD"))->OldValue().isNull());
    EXPECT_EQ(form->DBEdit2->Text(), QStringLiteral("H101"));
    ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("H100"))) << ui.lastText().toStdString();
    ui.clear();
    clerkType(form->DBEdit2, QStringLiteral("Q999"));
    EXPECT_TRUE(r->FieldByName(QStringLiteral("STCD"))->OldValue().isNull());
    EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
    ui::testing::pressKey(form->DBEdit2, Qt::Key_Escape);
    EXPECT_EQ(form->DBEdit2->Text(), QString());
    EXPECT_TRUE(r->FieldByName(QStringLiteral("STCD"))->IsNull());

    // In the grid's code column as well.
    const int codeColumn = clerkColumn(form->DBGrid1, QStringLiteral("ｺｰﾄﾞ"));
    ASSERT_GE(codeColumn, 0);
    ui.clear();
    ui::testing::typeIntoGridCell(*form->DBGrid1, codeColumn, QStringLiteral("H101"));
    ui::testing::processEvents();
    ASSERT_EQ(r->FieldByName(QStringLiteral("NNO"))->AsInteger(), number);
    EXPECT_TRUE(r->FieldByName(QStringLiteral("STCD"))->IsNull());
    EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();

    ui.clear();
    clerkType(form->DBEdit2, QStringLiteral("H100"));
    EXPECT_EQ(r->FieldByName(QStringLiteral("STCD"))->AsString(), QStringLiteral("H100"));
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("得意先H100"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();

    // Stored under the branch before: the list names the code it credits nowhere.
    receipt(90, QStringLiteral("H101"), {2026, 12, 5}, 5000);
    ui.clear();
    clerkBuildReceivables({2026, 12, 15});
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("H101"))) << ui.texts().join(u'|').toStdString();
}

// ---------------------------------------------------------------- the totals row

// H100 (closing 25) owes 100,000 of its last invoice and 33,000 of a skipped period, and pays
// 100,000; T0014 owes 1,778,183 and paid it in the skipped period. On the shipped settings
// each row shows what the invoice prints as the previous amount, and adds up; so does the
// footer.
TEST_F(BillingClerkScreensTest, EveryTotalsRowAddsUpAsTheInvoicePrintsIt)
{
    shippedSettings();
    clerkHead(QStringLiteral("H100"), 25);
    clerkHead(QStringLiteral("T0014"), 25);
    int did = 0;
    for (const auto &[code, owed] : {std::pair{"H100", 100000.0}, {"T0014", 1778183.0}})
        appendTo(QStringLiteral("q72seidt.DB"), {"DID", ++did, "STCD", code, "DTF", QDate(2026, 9, 26), "DTT",
                                                 QDate(2026, 10, 25), "SNO", did, "KSK", owed});
    clerkSlip(1, QStringLiteral("H100"), {2026, 11, 10}, 30000, 3000);
    receipt(1, QStringLiteral("H100"), {2026, 12, 1}, 100000);
    receipt(2, QStringLiteral("T0014"), {2026, 11, 1}, 1778183);
    clerkSlip(2, QStringLiteral("T0014"), {2026, 12, 10}, 10000, 1000);
    openForm();
    clerkRead({2026, 11, 26}, {2026, 12, 25}, 25);
    TDBGrid *grid = form->DBGrid2;
    const int previous = clerkColumn(grid, QStringLiteral("前回請求額"));
    const int paid = clerkColumn(grid, QStringLiteral("入金額"));
    const int carried = clerkColumn(grid, QStringLiteral("繰越額"));
    ASSERT_TRUE(previous >= 0 && paid >= 0 && carried >= 0);
    ui::testing::processEvents();
    const struct {
        const char *code;
        double previous, paid, carried;
    } expected[] = {{"H100", 133000, 100000, 33000}, {"T0014", 0, 0, 0}};
    ASSERT_EQ(grid->model()->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(expected[row].code);
        const auto shown = [&](int c) { return clerkAmount(grid->model()->index(row, c).data(Qt::DisplayRole).toString()); };
        EXPECT_EQ(shown(previous), expected[row].previous);
        EXPECT_EQ(shown(paid), expected[row].paid);
        EXPECT_EQ(shown(carried), expected[row].carried);
        EXPECT_EQ(shown(previous) - shown(paid), shown(carried));
    }
    EXPECT_EQ(clerkAmount(form->DBEdit58->Text()) - clerkAmount(form->DBEdit59->Text()), clerkAmount(form->DBEdit60->Text()));
    EXPECT_EQ(clerkAmount(form->DBEdit58->Text()), 133000);
}

// ---------------------------------------------------------------- money columns

// On the shipped settings the receivables list shows 999,999,999 whole in every money column,
// and the detail invoice and the ledger show their amounts with thousands separators.
TEST_F(BillingClerkScreensTest, MoneyColumnsShowTheirAmountsWholeWithSeparators)
{
    shippedSettings();
    clerkHead(QStringLiteral("M01"), 99);
    clerkSlip(1, QStringLiteral("M01"), {2026, 11, 10}, 1234567, 123456);
    openForm();
    clerkBuildReceivables({2026, 11, 15});
    TDBGrid *list = form->DBGrid4;
    const QFontMetrics fm(list->font());
    const QStringList money{"ZSK", "GNG", "TNG", "SNG", "NNG", "NKG", "KKZ", "DUG", "SZG", "SKG", "KSK"};
    QStringList cut;
    int columns = 0;
    for (int c = 0; c < list->ColumnCount(); ++c) {
        if (!money.contains(list->Column(c)->FieldName().toUpper()))
            continue;
        ++columns;
        if (fm.horizontalAdvance(QStringLiteral("999,999,999")) + 6 > list->columnWidth(c))
            cut << QStringLiteral("%1 in %2 px").arg(list->Column(c)->FieldName()).arg(list->columnWidth(c));
    }
    EXPECT_EQ(columns, money.size());
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'|').toStdString();

    clerkClickTab(form->SeiSei);
    clerkRead({2026, 11, 1}, {2026, 11, 30}, 99);
    for (TSpeedButton *view : {form->SpeedButton11, form->SpeedButton15}) {
        SCOPED_TRACE(view->objectName().toStdString());
        test::click(view);
        TDBGrid *grid = form->DBGrid2;
        ui::testing::processEvents();
        QStringList amounts;
        for (const char *field : {"KIN", "DG2"}) {
            const int c = [&] {
                for (int i = 0; i < grid->ColumnCount(); ++i)
                    if (grid->Column(i)->FieldName() == QLatin1String(field))
                        return i;
                return -1;
            }();
            if (c < 0)
                continue;
            for (int row = 0; row < grid->model()->rowCount(); ++row)
                amounts << grid->model()->index(row, c).data(Qt::DisplayRole).toString().trimmed();
        }
        EXPECT_TRUE(amounts.contains(QStringLiteral("1,234,567"))) << amounts.join(u'|').toStdString();
    }
}

// At the shipped size the receivables list shows what a clerk reads it for without scrolling:
// the customer, its previous balance, the month's receipts, the carry-over, the month's sales
// with their tax and the balance the month ends on; each of those amounts whole at 999,999,999
// (the receipts by kind follow on scrolling).
TEST_F(BillingClerkScreensTest, TheReceivablesListShowsItsKeyColumnsWithoutScrollingAtTheShippedSize)
{
    shippedSettings();
    clerkHead(QStringLiteral("K01"), 99);
    clerkSlip(1, QStringLiteral("K01"), {2026, 11, 10}, 900000000, 99999999);
    clerkHead(QStringLiteral("K02"), 99);
    clerkSlip(2, QStringLiteral("K02"), {2026, 11, 10}, 1000, 100);
    openForm();
    clerkBuildReceivables({2026, 11, 15});
    TDBGrid *list = form->DBGrid4;
    ASSERT_EQ(list->DataSource(), form->SUrikake);
    ui::testing::processEvents();
    ASSERT_EQ(list->horizontalScrollBar()->value(), 0);
    const int room = list->viewport()->width();
    QStringList hidden, cut;
    for (const char *field : {"STCD", "NAM", "ZSK", "NKG", "KKZ", "DUG", "SZG", "SKG", "KSK"}) {
        const int c = [&] {
            for (int i = 0; i < list->ColumnCount(); ++i)
                if (list->Column(i)->FieldName() == QLatin1String(field))
                    return i;
            return -1;
        }();
        if (c < 0) {
            hidden << QStringLiteral("%1 not shown").arg(QLatin1String(field));
            continue;
        }
        const int right = list->columnViewportPosition(c) + list->columnWidth(c);
        if (list->columnViewportPosition(c) < 0 || right > room)
            hidden << QStringLiteral("%1 ends at %2 of %3 px").arg(QLatin1String(field)).arg(right).arg(room);
        if (!test::gridCellWhole(*list, 0, c))
            cut << QStringLiteral("%1 \"%2\"").arg(QLatin1String(field), list->model()->index(0, c).data().toString());
    }
    EXPECT_TRUE(hidden.isEmpty()) << hidden.join(u'|').toStdString();
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'|').toStdString();
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), QStringLiteral("K01"));
}

// ---------------------------------------------------------------- what a new receipt shows

TEST_F(BillingClerkScreensTest, ANewReceiptShowsNoClosingDayOrTaxUnitUntilItsCustomer)
{
    writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n入金伝票MakeNew=0\n"));
    clerkHead(QStringLiteral("A20"), 20);
    receipt(1, QStringLiteral("A20"), {2026, 12, 1}, 1000);
    openForm();
    clerkClickTab(form->SeiNkn);
    ASSERT_EQ(form->Label13->Caption(), QStringLiteral("20日"));
    ASSERT_EQ(form->Label14->Caption(), QStringLiteral("商品単位"));
    test::click(form->SpeedButton2);
    EXPECT_EQ(form->Label13->Caption(), QString());
    EXPECT_EQ(form->Label14->Caption(), QString());
    clerkType(form->DBEdit2, QStringLiteral("A20"));
    EXPECT_EQ(form->Label13->Caption(), QStringLiteral("20日"));
    EXPECT_EQ(form->Label14->Caption(), QStringLiteral("商品単位"));
}

// A customer closing on day 0 (or with no closing day) closes at the month's end, as one on
// 99 does: the receipt page shows it so.
TEST_F(BillingClerkScreensTest, AReceiptShowsAClosingDayOfZeroAsTheMonthEnd)
{
    writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n入金伝票MakeNew=0\n"));
    const struct {
        const char *code;
        QVariant closingDay;
        QString shown;
    } cases[] = {{"C00", 0, QStringLiteral("月 末")},
                 {"C99", 99, QStringLiteral("月 末")},
                 {"CNN", QVariant(), QStringLiteral("月 末")},
                 {"C25", 25, QStringLiteral("25日")}};
    for (const auto &c : cases)
        appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", c.code, "STCD", c.code, "NAM", QStringLiteral("得意先"), "ZKB", 0,
                                                 "SME", c.closingDay});
    openForm();
    clerkClickTab(form->SeiNkn);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        test::click(form->SpeedButton2);
        clerkType(form->DBEdit2, QString::fromLatin1(c.code));
        EXPECT_EQ(form->Label13->Caption(), c.shown);
    }
}

// ---------------------------------------------------------------- the window's size

TEST_F(BillingClerkScreensTest, TheSettingsWidthHoldsAndAMissingHeightKeepsTheDesignedOne)
{
    writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\nCustom=1\nWidth=900\n"));
    openForm();
    EXPECT_EQ(form->width(), 900);
    EXPECT_EQ(form->height(), 700);
}

// ---------------------------------------------------------------- Up and Down in the receipt grid

// A new receipt left without a customer by Up (or Down) goes; the receipt arrived at stays,
// and so does any receipt moved over.
TEST_F(BillingClerkScreensTest, UpOrDownFromANewReceiptWithoutCustomerDeletesThatReceipt)
{
    writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n入金伝票MakeNew=0\n"));
    clerkHead(QStringLiteral("A20"), 20);
    for (int n = 1; n <= 3; ++n)
        receipt(n, QStringLiteral("A20"), {2026, 12, n}, 1000 * n);
    openForm();
    clerkClickTab(form->SeiNkn);
    db::TTable *r = DatSei->TNKN;
    for (const int key : {Qt::Key_Up, Qt::Key_Down}) {
        SCOPED_TRACE(key == Qt::Key_Up ? "Up" : "Down");
        test::click(form->SpeedButton2);
        ASSERT_EQ(r->RecordCount(), 4);
        ASSERT_TRUE(r->FieldByName(QStringLiteral("STCD"))->IsNull());
        clerkFocus(form->DBGrid1);
        ui::testing::pressKey(form->DBGrid1, key);
        ui::testing::processEvents();
        EXPECT_EQ(r->RecordCount(), 3);
        EXPECT_EQ(r->FieldByName(QStringLiteral("NNO"))->AsInteger(), 3);
        EXPECT_EQ(r->FieldByName(QStringLiteral("STCD"))->AsString(), QStringLiteral("A20"));
    }
    // From a receipt with its customer, Up only moves.
    ui::testing::pressKey(form->DBGrid1, Qt::Key_Up);
    ui::testing::processEvents();
    EXPECT_EQ(r->RecordCount(), 3);
    EXPECT_EQ(r->FieldByName(QStringLiteral("NNO"))->AsInteger(), 2);
}

// Another workstation's new receipt, still without its customer, is that clerk's to fill: Up
// from it only moves.
TEST_F(BillingClerkScreensTest, UpFromAnotherWorkstationsNewReceiptLeavesIt)
{
    writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n入金伝票MakeNew=0\n"));
    clerkHead(QStringLiteral("A20"), 20);
    receipt(1, QStringLiteral("A20"), {2026, 12, 1}, 1000);
    receipt(2, QString(), {2026, 12, 2}, 0);
    openForm();
    clerkClickTab(form->SeiNkn);
    db::TTable *r = DatSei->TNKN;
    r->Last();
    ASSERT_TRUE(r->FieldByName(QStringLiteral("STCD"))->IsNull());
    clerkFocus(form->DBGrid1);
    ui::testing::pressKey(form->DBGrid1, Qt::Key_Up);
    ui::testing::processEvents();
    EXPECT_EQ(r->RecordCount(), 2);
    EXPECT_EQ(r->FieldByName(QStringLiteral("NNO"))->AsInteger(), 1);
}

// ---------------------------------------------------------------- typing into a period picker

// The invoice page's period start takes a date typed whole (20261126, 2026/11/26) and section
// by section (2026, →, 11, →, 26); Tab leaves the picker as it leaves every other control.
TEST_F(BillingClerkScreensTest, APeriodPickerTakesADateAsTheClerkTypesIt)
{
    writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n"));
    openForm();
    db::TTable *c = DatSei->TSSL;
    c->Edit();
    c->FieldByName(QStringLiteral("SME"))->SetAsInteger(25);
    c->Post();
    TDateTimePicker *start = form->DateTimePicker2;
    const struct {
        const char *what;
        QList<QVariant> keys; // text typed, or a key
        int leave;            // the key that leaves
        QDate expected;
    } cases[] = {
        {"whole, digits", {QStringLiteral("20261126")}, Qt::Key_Tab, {2026, 11, 26}},
        {"whole, slashes", {QStringLiteral("2025/10/06")}, Qt::Key_Return, {2025, 10, 6}},
        {"by sections", {QStringLiteral("2026"), int(Qt::Key_Right), QStringLiteral("11"), int(Qt::Key_Right),
                         QStringLiteral("26")},
         Qt::Key_Tab, {2026, 11, 26}},
        {"by sections, a month of one digit",
         {QStringLiteral("2027"), int(Qt::Key_Right), QStringLiteral("2"), int(Qt::Key_Right), QStringLiteral("3")},
         Qt::Key_Return, {2027, 2, 3}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.what);
        start->SetQDate(QDate(2023, 5, 10));
        clerkFocus(start, Qt::TabFocusReason);
        ASSERT_TRUE(start->hasFocus());
        for (const QVariant &key : k.keys) {
            if (key.typeId() == QMetaType::QString)
                ui::testing::typeText(start, key.toString());
            else
                ui::testing::pressKey(start, key.toInt());
        }
        ui::testing::pressKey(start, k.leave);
        ui::testing::processEvents();
        EXPECT_FALSE(start->hasFocus());
        EXPECT_EQ(start->AsQDate(), k.expected);
        EXPECT_EQ(clerkDate(c, "SDTF"), k.expected);
        EXPECT_EQ(clerkDate(c, "SDTT"), QDate(k.expected.year(), k.expected.month(), 1).addMonths(1).addDays(24));
    }
}

} // namespace
