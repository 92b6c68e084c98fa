// The billing window used as a clerk uses it: tabs and buttons clicked, codes, dates and
// amounts typed and left with Enter. The detail list's pickers and print saying the period it
// holds, receipts after the detail list's range, the transfer
// mode and the read, the receipt grids' column exits, an issue run that stops, the receipt
// navigator, the closing day and what the receipt page shows.
#include "ClerkInput.h"
#include "support/Waiting.h"
#include "InvoiceStatementsFixture.h"
#include "ListChainCheck.h"

#include "core/UMenFrm.h"
#include "core/data/LayoutFiles.h"
#include "core/data/UDatSei.h"
#include "masters/RecordedPrints.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"

#include <QApplication>
#include <algorithm>
#include <QTabBar>
#include <QTest>

using namespace zev;
using namespace zev::ui;

namespace {

// ---------------------------------------------------------------- clerk's input

int seiScreensColumnOf(TDBGrid *grid, const char *field)
{
    // Columns are matched by the field they are bound to, not by caption or position. The first
    // match wins, and -1 says that the grid has no such column, so a caller has to check the
    // result before using it as an index.
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        if (grid->Column(i)->FieldName() == QLatin1String(field))
            return i;
    }
    return -1;
}

QString seiScreensText(db::TDataSet *t, const char *field)
{
    return t->FieldByName(QLatin1String(field))->AsString();
}

// A null field gives QDate(), an invalid date, which equals none of the real dates the tests
// compare with. An empty date therefore fails such a check instead of passing as some day counted
// from zero.
QDate seiScreensDate(db::TDataSet *t, const char *field)
{
    const db::TField *f = t->FieldByName(QLatin1String(field));
    return f->IsNull() ? QDate() : dateTimeToDate(f->AsDateTime());
}

// Adds a menu to the harness for the tests that need one. The menu stays null unless a test calls
// seiScreensMenu, and the tests that do call it do so before openForm.
class SeiScreensTest : public test::SeiFrmHarness {
protected:
    // The harness is torn down first and the menu released after it, so that the menu outlives
    // whatever the harness still holds during its own teardown. Keep this order.
    void TearDown() override
    {
        SeiFrmHarness::TearDown();
        menu.reset();
    }
    // The menu's run state, with the construction variant when the site pages are wanted.
    void seiScreensMenu(int typeNo1)
    {
        // The ini file is written before the menu is constructed, while TypeNo1 is set on the
        // finished object and so is not there during construction.
        writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\nPass=Pass\n"));
        menu = std::make_unique<TMenFrm>();
        menu->TypeNo1 = typeNo1;
    }
    // Receipts as stored: number, code, date, cash.
    double receiptCount(const QString &file)
    {
        // The file is opened anew for each call, so the count is taken apart from the form's own
        // table and from any range or cursor position that one has.
        auto t = openTable(file);
        return t->RecordCount();
    }
    QDate storedReceiptDate(const QString &file, int nno)
    {
        // EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in
        // a function that returns one. After a failed Locate the date returned means nothing, but
        // the failure is already recorded with the receipt number.
        auto t = openTable(file);
        EXPECT_TRUE(t->Locate(QStringLiteral("NNO"), nno)) << nno;
        return seiScreensDate(t.get(), "DTE");
    }

    std::unique_ptr<TMenFrm> menu;
};

// ---------------------------------------------------------------- receipts after the detail list

TEST_F(SeiScreensTest, ANewReceiptAfterTheDetailListsRangeTakesWhatIsTypedAndNoOtherReceiptChanges)
{
    // The receipts are placed around the December range set below: 213 and 214 fall inside it, 192
    // in November falls outside. The highest number stored is 214, which makes 215 the next one.
    customer(QStringLiteral("T0041"), QStringLiteral("四十一商事"), 25);
    receipt(192, QStringLiteral("T0041"), QDate(2026, 11, 10), 716980);
    receipt(213, QStringLiteral("T0041"), QDate(2026, 12, 8), 1000);
    receipt(214, QStringLiteral("T0041"), QDate(2026, 12, 10), 354165);
    openForm();
    test::clickTab(form->PageControl1, form->SeiNic);
    ASSERT_EQ(form->PageControl1->ActivePage(), form->SeiNic);
    // No calendar is dropped down here: the dates are set in code and the close-up handlers called
    // directly, as choosing a day would do.
    form->DateTimePicker6->SetQDate(QDate(2026, 12, 1));
    form->DateTimePicker6CloseUp();
    form->DateTimePicker7->SetQDate(QDate(2026, 12, 31));
    form->DateTimePicker7CloseUp();
    test::click(form->SpeedButton23); // "範囲設定"
    // Two of the three receipts must be left, or the range is not in force and the rest of the
    // test would prove nothing. Hence ASSERT.
    ASSERT_EQ(DatSei->TNKN->RecordCount(), 2);

    test::clickTab(form->PageControl1, form->SeiNkn);
    ASSERT_EQ(form->PageControl1->ActivePage(), form->SeiNkn);
    test::click(form->SpeedButton2); // "新規伝票"
    db::TTable *r = DatSei->TNKN;
    // The new number is one above the highest stored, 214 + 1, and the receipt starts with no
    // customer at all, not with that of a receipt in the list.
    EXPECT_EQ(r->FieldByName(QStringLiteral("NNO"))->AsInteger(), 215);
    EXPECT_TRUE(r->FieldByName(QStringLiteral("STCD"))->IsNull());
    // 5 December is earlier than the dates of 213 and 214. The number is read again after this
    // entry because, had the cursor gone to another receipt, the customer and the amount typed
    // next would land in that one.
    test::typeAndEnter(*form, form->MaskEdit1, QStringLiteral("20261205"));
    EXPECT_EQ(r->FieldByName(QStringLiteral("NNO"))->AsInteger(), 215);
    test::typeAndEnter(*form, form->DBEdit2, QStringLiteral("T0041"));
    test::typeAndEnter(*form, form->DBEdit7, QStringLiteral("24620"));

    // From here on the file itself is read, not the form's table, so these checks cover what was
    // really posted, receipt 192 outside the range included.
    EXPECT_EQ(storedReceiptDate(QStringLiteral("q72nkndt.DB"), 214), QDate(2026, 12, 10));
    EXPECT_EQ(storedReceiptDate(QStringLiteral("q72nkndt.DB"), 213), QDate(2026, 12, 8));
    EXPECT_EQ(storedReceiptDate(QStringLiteral("q72nkndt.DB"), 192), QDate(2026, 11, 10));
    EXPECT_EQ(storedReceiptDate(QStringLiteral("q72nkndt.DB"), 215), QDate(2026, 12, 5));
    auto stored = openTable(QStringLiteral("q72nkndt.DB"));
    // Only the first element names std::pair: the list's element type is deduced from it, and the
    // plain braces after it are converted to that type. The amounts are written with a decimal
    // point so that this type holds a double.
    for (const auto &[nno, cash] : {std::pair{192, 716980.0}, {213, 1000.0}, {214, 354165.0}, {215, 24620.0}}) {
        ASSERT_TRUE(stored->Locate(QStringLiteral("NNO"), nno)) << nno;
        EXPECT_EQ(stored->FieldByName(QStringLiteral("GNK"))->AsFloat(), cash) << nno;
        // Only the cash was typed for 215, so its total has to have followed: 24620 in GNK must
        // give 24620 in NKK as well.
        EXPECT_EQ(stored->FieldByName(QStringLiteral("NKK"))->AsFloat(), cash) << nno;
        EXPECT_EQ(seiScreensText(stored.get(), "STCD"), QStringLiteral("T0041")) << nno;
    }
    // Three receipts stored at the start and one typed: entering it must add a single record and
    // remove none.
    EXPECT_EQ(stored->RecordCount(), 4);
}

// With no range the receipt detail list holds every receipt: on entering the page and after
// "範囲解除" its pickers and its print say the period from the first receipt's date to the last
// one's, not the shared period the invoice page left in the condition row, which looking at the
// page leaves as it was; with a range typed into the pickers they say the range.
TEST_F(SeiScreensTest, TheReceiptListsPickersAndPrintSayThePeriodTheListHolds)
{
    customer(QStringLiteral("T0041"), QStringLiteral("四十一商事"), 25);
    customer(QStringLiteral("T0042"), QStringLiteral("四十二商会"), 25);
    receipt(192, QStringLiteral("T0041"), QDate(2026, 11, 10), 716980);
    receipt(213, QStringLiteral("T0042"), QDate(2026, 12, 8), 1000);
    receipt(214, QStringLiteral("T0041"), QDate(2026, 12, 10), 354165);
    receipt(215, QStringLiteral("T0042"), QDate(2027, 1, 15), 24620);
    openForm();
    db::TTable &c = *DatSei->TSSL;
    // June 2026 lies before the first receipt. Should the pickers or the print take their period
    // from this row, they would show 2026/06/01 instead of 2026/11/10, so the two sources cannot
    // be confused.
    c.Edit();
    c.FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(QDate(2026, 6, 1)));
    c.FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(QDate(2026, 6, 30)));
    c.Post();
    data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
    test::RecordedPrints prints(dataFolder.path());
    // Texts as std::string, so that a failure shows the dates.
    const auto shown = [&] {
        return (form->DateTimePicker6->AsQDate().toString(QStringLiteral("yyyy/MM/dd")) + u'～'
                + form->DateTimePicker7->AsQDate().toString(QStringLiteral("yyyy/MM/dd")))
            .toStdString();
    };
    // The record of earlier prints is cleared so that the page read is from this click, and the OK
    // is queued beforehand because it is needed while the click is being handled. Fields 1 to 3 of
    // the header line, joined, must read like the text of shown(). Missing parts come back empty
    // from value(), so a print that did not happen fails the comparison instead of crashing.
    const auto printed = [&] {
        prints.rec->clear();
        prints.answerOk(ui);
        test::click(form->SpeedButton22); // "印刷"
        const QStringList header = prints.pageTexts().value(0).split(u',');
        return (header.value(1) + header.value(2) + header.value(3)).toStdString();
    };
    // Walks the form's own table, so a range set on it limits what is collected. The numbers are
    // sorted because the checks are about which receipts are listed, not about their order. The
    // cursor is left at the end of the table.
    const auto received = [&] {
        QList<int> numbers;
        db::TTable &r = *DatSei->TNKN;
        for (r.First(); !r.Eof(); r.Next())
            numbers << r.FieldByName(QStringLiteral("NNO"))->AsInteger();
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    const std::string whole = "2026/11/10～2027/01/15", december = "2026/12/01～2026/12/31";

    test::clickTab(form->PageControl1, form->SeiNic);
    ASSERT_EQ(form->PageControl1->ActivePage(), form->SeiNic);
    EXPECT_EQ(received(), (QList<int>{192, 213, 214, 215}));
    EXPECT_EQ(shown(), whole);
    EXPECT_EQ(printed(), whole);
    EXPECT_EQ(seiScreensDate(&c, "SDTF"), QDate(2026, 6, 1));
    EXPECT_EQ(seiScreensDate(&c, "SDTT"), QDate(2026, 6, 30));

    // December typed into the pickers and "範囲設定".
    for (const auto &[picker, typed] : {std::pair{form->DateTimePicker6, "20261201"}, {form->DateTimePicker7, "20261231"}}) {
        // Unlike the test above, the dates are typed as digits into the focused picker and left
        // with Tab, so the form takes them by way of the key and exit handling and no handler is
        // called directly.
        test::focusIn(*form, picker, Qt::TabFocusReason);
        ui::testing::typeText(picker, QString::fromLatin1(typed));
        ui::testing::pressKey(picker, Qt::Key_Tab);
        ui::testing::processEvents();
    }
    test::click(form->SpeedButton23);
    // Receipts 192 of November and 215 of January drop out; 213 and 214 remain. The pickers still
    // say the range typed, 1 to 31 December, and not the dates of the two receipts, 8 and 10
    // December.
    EXPECT_EQ(received(), (QList<int>{213, 214}));
    EXPECT_EQ(shown(), december);
    EXPECT_EQ(printed(), december);
    EXPECT_EQ(seiScreensDate(&c, "SDTF"), QDate(2026, 12, 1)); // what the clerk typed is the shared period
    EXPECT_EQ(seiScreensDate(&c, "SDTT"), QDate(2026, 12, 31));

    test::click(form->SpeedButton24); // "範囲解除"
    EXPECT_EQ(received(), (QList<int>{192, 213, 214, 215}));
    EXPECT_EQ(shown(), whole);
    EXPECT_EQ(printed(), whole);
    // Taking the range off brings the list, the pickers and the print back to the whole, but the
    // condition row keeps the December period the clerk typed. Neither June nor the period of the
    // whole list may appear in it.
    EXPECT_EQ(seiScreensDate(&c, "SDTF"), QDate(2026, 12, 1));
    EXPECT_EQ(seiScreensDate(&c, "SDTT"), QDate(2026, 12, 31));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

// ---------------------------------------------------------------- receipt navigator

TEST_F(SeiScreensTest, PriorFromANewReceiptWithoutCustomerDeletesItAndShowsTheLastReceipt)
{
    customer(QStringLiteral("00012"), QStringLiteral("十二商店"));
    receipt(1, QStringLiteral("00012"), QDate(2026, 12, 1), 100);
    receipt(2, QStringLiteral("00012"), QDate(2026, 12, 2), 200);
    openForm();
    test::clickTab(form->PageControl1, form->SeiNkn);
    db::TTable *r = DatSei->TNKN;
    test::click(form->SpeedButton2);
    // The new receipt counts as a record at once, before anything is typed into it. That is why
    // leaving it without a customer has something to delete.
    ASSERT_EQ(r->RecordCount(), 3);
    ASSERT_EQ(r->FieldByName(QStringLiteral("NNO"))->AsInteger(), 3);
    test::click(form->DBNavigator1->Button(TNavigateBtn::nbPrior));
    // The count is taken from the file, so the empty receipt must be gone there and not just
    // hidden in the form. The cursor then stands on 2, the last one left, and Edit1 has followed
    // with that receipt's customer.
    EXPECT_EQ(receiptCount(QStringLiteral("q72nkndt.DB")), 2);
    EXPECT_EQ(r->FieldByName(QStringLiteral("NNO"))->AsInteger(), 2);
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("十二商店"));

    // From a receipt with its customer, "Prior" only moves.
    test::click(form->DBNavigator1->Button(TNavigateBtn::nbPrior));
    EXPECT_EQ(r->FieldByName(QStringLiteral("NNO"))->AsInteger(), 1);
    EXPECT_EQ(receiptCount(QStringLiteral("q72nkndt.DB")), 2);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

// ---------------------------------------------------------------- receipt grids' column exits

struct SeiScreensExitCase {
    // Shown by SCOPED_TRACE when a check in the loop fails.
    const char *name;
    // Chooses the page and, with it, the new-receipt button, the grid and the table: SeiKnk,
    // SpeedButton39, DBGrid9 and TKNKN when true, otherwise SeiNkn, SpeedButton2, DBGrid1 and
    // TNKN.
    bool site;
    // The field name of the column typed into, turned into a grid position by seiScreensColumnOf.
    const char *column;
    QString typed;
    QString stcd, sna; // the receipt afterwards
    // Expected in both GNK and NKK; 0 where a name or a code is typed, since that must leave the
    // amounts alone.
    double cash;
    const char *cashKind;
};

TEST_F(SeiScreensTest, TheReceiptGridsColumnExitsSearchTheirPagesPartners)
{
    writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n"));
    seiScreensMenu(4);
    customer(QStringLiteral("00012"), QStringLiteral("十二商店"));
    // A customer of the site's very name, and one whose code is the site's code.
    customer(QStringLiteral("C900"), QStringLiteral("大手町ビル新築工事"));
    customer(QStringLiteral("N0012"), QStringLiteral("別の得意先"));
    // The two customers above are there to catch a search in the wrong table. If the site page
    // looked among the customers, the name 大手町ビル新築工事 would give C900 instead of N0012, and the
    // code N0012 would give the name 別の得意先 instead of the site's.
    appendTo(QStringLiteral("q71nhndt.DB"),
             {"NCD", "N0012", "STCD", "N0012", "NAM", QStringLiteral("大手町ビル新築工事"), "ZKB", 1});
    // An empty customer code marks the amount cases: the loop uses it to decide whether a question
    // is expected and whether a customer must be filled in afterwards.
    const SeiScreensExitCase cases[] = {
        {"name of a customer", false, "SNA", QStringLiteral("十二商店"), "00012", QStringLiteral("十二商店"), 0, ""},
        {"code of a customer", false, "STCD", QStringLiteral("00012"), "00012", QStringLiteral("十二商店"), 0, ""},
        {"cash of a receipt", false, "GNK", QStringLiteral("5000"), "", "", 5000, "1"},
        {"name of a site", true, "SNA", QStringLiteral("大手町ビル新築工事"), "N0012", QStringLiteral("大手町ビル新築工事"), 0, ""},
        {"code of a site", true, "STCD", QStringLiteral("N0012"), "N0012", QStringLiteral("大手町ビル新築工事"), 0, ""},
        {"cash of a site receipt", true, "GNK", QStringLiteral("7000"), "", "", 7000, "1"},
    };
    openForm();
    for (const SeiScreensExitCase &c : cases) {
        SCOPED_TRACE(c.name);
        TTabSheet *page = c.site ? form->SeiKnk : form->SeiNkn;
        if (form->PageControl1->ActivePage() != page)
            test::clickTab(form->PageControl1, page);
        ASSERT_EQ(form->PageControl1->ActivePage(), page);
        // Each case starts on a receipt of its own, so nothing left by the case before can satisfy
        // the checks. Its number is kept below to make sure that the typing does not move the
        // cursor elsewhere.
        test::click(c.site ? form->SpeedButton39 : form->SpeedButton2);
        TDBGrid *grid = c.site ? form->DBGrid9 : form->DBGrid1;
        db::TTable *r = c.site ? DatSei->TKNKN : DatSei->TNKN;
        const int number = r->FieldByName(QStringLiteral("NNO"))->AsInteger();
        const int column = seiScreensColumnOf(grid, c.column);
        ASSERT_GE(column, 0);
        // The answer has to be waiting before the cell is typed into, because the question comes
        // up while the typing is being handled.
        if (c.stcd.isEmpty())
            ui.answer(mrNo); // the receipt without a customer is kept for one
        ui::testing::typeIntoGridCell(*grid, column, c.typed);
        ui::testing::processEvents();
        ASSERT_EQ(r->FieldByName(QStringLiteral("NNO"))->AsInteger(), number);
        EXPECT_EQ(seiScreensText(r, "STCD"), c.stcd);
        EXPECT_EQ(seiScreensText(r, "SNA"), c.sna);
        // An amount typed into GNK must also fill the total and the money kind: 5000 gives NKK
        // 5000 and KCG "1". After a name or a code both amounts stay 0 and the kind stays empty.
        EXPECT_EQ(r->FieldByName(QStringLiteral("GNK"))->AsFloat(), c.cash);
        EXPECT_EQ(r->FieldByName(QStringLiteral("NKK"))->AsFloat(), c.cash);
        EXPECT_EQ(seiScreensText(r, "KCG"), QLatin1String(c.cashKind));
        if (c.stcd.isEmpty()) {
            // An amount without a customer is asked about at the post and not stored; given one,
            // the receipt is.
            EXPECT_EQ(ui.lastText(), QStringLiteral("入金No.%1 には入金先が入っていません。\nこの伝票を削除しますか？").arg(number));
            // The typed amount is only in the record being edited; the old value, still 0, shows
            // that the refused post stored nothing.
            EXPECT_EQ(r->FieldByName(QStringLiteral("GNK"))->OldValue().toDouble(), 0);
            // Giving the partner and posting settles this receipt, so that the next case does not
            // begin with one that is still refused.
            r->Edit();
            r->FieldByName(QStringLiteral("STCD"))->SetAsString(c.site ? QStringLiteral("N0012") : QStringLiteral("00012"));
            r->Post();
        }
    }
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

// 終了 closes the window from every page: on each the button is there to click, and Alt+Q
// in a receipt's amount closes the window instead of typing a "q" into the amount.
TEST_F(SeiScreensTest, EveryPageClosesBy終了AndAltQTypesNothing)
{
    writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n"));
    seiScreensMenu(4);
    openForm();
    for (TTabSheet *page : {form->SeiNkn, form->SeiUkk, form->SeiNic, form->SeiUar, form->SeiKoj, form->SeiKnk,
                            form->SeiSei}) {
        SCOPED_TRACE(page->objectName().toStdString());
        test::clickTab(form->PageControl1, page);
        ASSERT_EQ(form->PageControl1->ActivePage(), page);
        // One and the same button is expected inside each page in turn, so it has to move to the
        // page being shown. Being visible is not enough: it must also be a descendant of that
        // page.
        EXPECT_TRUE(form->SpeedButton1->isVisibleTo(page) && page->isAncestorOf(form->SpeedButton1));
        const QRect shown = form->SpeedButton1->geometry();
        // geometry() is relative to the parent, so the button is compared with the page's direct
        // children only. Hidden ones are passed over, as they may share its place without covering
        // it.
        for (QWidget *w : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (w != form->SpeedButton1 && !w->isHidden()) {
                EXPECT_FALSE(w->geometry().intersects(shown)) << w->objectName().toStdString();
            }
        }
    }
    for (const bool site : {false, true}) {
        SCOPED_TRACE(site ? "site receipts" : "receipts");
        // The first round ends with the form closed and released, so the second needs a new one.
        // The menu made above serves both.
        if (!form)
            openForm();
        test::clickTab(form->PageControl1, site ? form->SeiKnk : form->SeiNkn);
        TDBEdit *cash = site ? form->DBEdit49 : form->DBEdit7;
        test::focusIn(*form, cash);
        const QString before = cash->Text();
        QTest::keyClick(cash, Qt::Key_Q, Qt::AltModifier);
        // The text is compared before waiting for the window to close, while the amount field
        // certainly still exists.
        EXPECT_EQ(cash->Text(), before);
        // The accelerator clicks the button as it shows the click.
        EXPECT_TRUE(test::cameTrue([&] { return !form->isVisible(); }, "the window closed by Alt+Q"));
        form->FormClose();
        form.reset();
    }
}

// ---------------------------------------------------------------- the closing day

TEST_F(SeiScreensTest, AFreshConditionRowClosesAtThisMonthsEnd)
{
    // The date is fixed before the form opens, because a fresh condition row is filled from
    // today's date. With 16 December the period must be 1 to 31 December whenever the test runs.
    const TodayOverride today(QDate(2026, 12, 16));
    openForm();
    db::TTable *c = DatSei->TSSL;
    // 99 stands for the month's end, whatever the month's length; the period's end and DTE both
    // become the 31st here.
    EXPECT_EQ(c->FieldByName(QStringLiteral("SME"))->AsInteger(), 99);
    EXPECT_EQ(seiScreensDate(c, "SDTF"), QDate(2026, 12, 1));
    EXPECT_EQ(seiScreensDate(c, "SDTT"), QDate(2026, 12, 31));
    EXPECT_EQ(seiScreensDate(c, "DTE"), QDate(2026, 12, 31));
    EXPECT_EQ(form->DBEdit15->Text(), QStringLiteral("99"));
    EXPECT_EQ(form->DateTimePicker3->AsQDate(), QDate(2026, 12, 31));
}

struct SeiScreensDayCase {
    const char *typed;
    // For a refused entry this is the day of the last accepted case.
    int kept;           // the closing day afterwards
    // Compared only when the entry is accepted. For a refused one, from is written back into the
    // condition row and to is not used.
    QDate from, to;     // the period afterwards
    bool refused;
};

TEST_F(SeiScreensTest, TheClosingDayTakesADayOfTheMonthOrTheMonthEndOnly)
{
    const TodayOverride today(QDate(2026, 12, 16));
    openForm();
    db::TTable *c = DatSei->TSSL;
    // The cases build on one another and cannot be reordered: after 20 is taken, 9999, 32 and -1
    // must leave 20, and 100 must leave the 0 before it. The period begins the day after the
    // closing day of December: 20 gives 21 December to 20 January, 31 gives 1 to 31 January. 0 and
    // 99 close at the month's end and so give December itself.
    const SeiScreensDayCase cases[] = {
        {"20", 20, QDate(2026, 12, 21), QDate(2027, 1, 20), false},
        {"9999", 20, QDate(2026, 12, 21), QDate(2027, 1, 20), true},
        {"32", 20, QDate(2026, 12, 21), QDate(2027, 1, 20), true},
        {"-1", 20, QDate(2026, 12, 21), QDate(2027, 1, 20), true},
        {"31", 31, QDate(2027, 1, 1), QDate(2027, 1, 31), false},
        {"0", 0, QDate(2026, 12, 1), QDate(2026, 12, 31), false}, // the month's end, as 99
        {"100", 0, QDate(2026, 12, 1), QDate(2026, 12, 31), true},
        {"99", 99, QDate(2026, 12, 1), QDate(2026, 12, 31), false},
    };
    for (const SeiScreensDayCase &k : cases) {
        SCOPED_TRACE(k.typed);
        // Each step starts in December (the period picker left on the way shows it too).
        c->Edit();
        c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(QDate(2026, 12, 1)));
        c->Post();
        form->DateTimePicker2->SetQDate(QDate(2026, 12, 1));
        // Counted after the step has been prepared and just before the typing, so the difference
        // below is due to this entry alone: one message when refused, none when taken.
        const int messages = int(ui.texts().size());
        test::typeAndEnter(*form, form->DBEdit15, QString::fromLatin1(k.typed));
        if (k.refused) {
            // The period of the day kept stands as it was before the step.
            c->Edit();
            c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(k.from));
            c->Post();
        }
        EXPECT_EQ(c->FieldByName(QStringLiteral("SME"))->AsInteger(), k.kept);
        // The edit must show the kept day again and not the refused text: after 9999 it reads 20.
        EXPECT_EQ(form->DBEdit15->Text(), QString::number(k.kept));
        EXPECT_EQ(int(ui.texts().size()) - messages, k.refused ? 1 : 0);
        if (k.refused) {
            EXPECT_TRUE(ui.lastText().contains(QStringLiteral("締切日"))) << ui.lastText().toStdString();
        } else {
            EXPECT_EQ(seiScreensDate(c, "SDTF"), k.from);
            EXPECT_EQ(seiScreensDate(c, "SDTT"), k.to);
            EXPECT_EQ(seiScreensDate(c, "DTE"), k.to);
        }
    }
}

// ---------------------------------------------------------------- what the receipt page shows

TEST_F(SeiScreensTest, TheReceiptPageShowsKindBankAndCustomerAndRefusesAnUnknownKind)
{
    appendTo(QStringLiteral("q71tokdt.DB"),
             {"TCD", "00012", "STCD", "00012", "NAM", QStringLiteral("十二商店"), "SME", 25, "TAN", QStringLiteral("山田"),
              "TEL", "03-1111-2222", "FAX", "03-1111-3333", "ZSF", QDate(2026, 10, 26), "ZST", QDate(2026, 11, 25),
              "ZSK", 354165, "SKD", QDate(2025, 1, 31)});
    // A new folder's money kinds: 1 現金, 3 振込 among them.
    appendTo(QStringLiteral("q70bnkdt.DB"), {"BKC", 7, "BKN", QStringLiteral("第一銀行")});
    // The receipt holds only codes: kind 3, bank 7 and customer 00012. The names expected on the
    // page have to be looked up through them in three other tables.
    appendTo(QStringLiteral("q72nkndt.DB"), {"NNO", 1, "STCD", "00012", "DTE", QDate(2026, 12, 1), "GNK", 716980, "NKK",
                                             716980, "KCG", "3", "BKC", 7});
    writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n入金伝票MakeNew=0\n"));
    openForm();
    test::clickTab(form->PageControl1, form->SeiNkn);
    // The labels are found by object name. A missing one yields "(none)", so the test fails with a
    // readable difference instead of using a null pointer.
    const auto shown = [&](int n) {
        auto *t = form->SeiNkn->findChild<TDBText *>(QStringLiteral("DBText%1").arg(n));
        return t ? t->Caption() : QStringLiteral("(none)");
    };
    // Label 1 names the money kind and 5 the bank; 6 to 11 come from the customer's row. Dates and
    // amounts are compared as formatted, so 354165 must appear as 354,165.
    EXPECT_EQ(shown(1), QStringLiteral("振込"));
    EXPECT_EQ(shown(5), QStringLiteral("第一銀行"));
    EXPECT_EQ(shown(6), QStringLiteral("山田"));
    EXPECT_EQ(shown(7), QStringLiteral("03-1111-2222"));
    EXPECT_EQ(shown(8), QStringLiteral("03-1111-3333"));
    EXPECT_EQ(shown(9), QStringLiteral("2026/10/26"));
    EXPECT_EQ(shown(10), QStringLiteral("2026/11/25"));
    EXPECT_EQ(shown(11), QStringLiteral("354,165"));

    // "入金計" is passed over by Enter and by a click.
    auto *total = form->SeiNkn->findChild<TDBEdit *>(QStringLiteral("DBEditNKK"));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->DataField(), QStringLiteral("NKK"));
    form->DBEdit2->setFocus(Qt::OtherFocusReason);
    ui::testing::processEvents();
    // The focus is checked after each press and not just at the end, so even a passing stop on the
    // total is caught.
    for (int i = 0; i < 20; ++i) {
        ui::testing::pressKey(*form, Qt::Key_Return);
        ui::testing::processEvents();
        EXPECT_NE(QApplication::focusWidget(), total) << i;
    }
    QTest::mouseClick(total, Qt::LeftButton);
    ui::testing::processEvents();
    EXPECT_NE(QApplication::focusWidget(), total);

    // A money kind the kinds table lacks is refused; a known one is taken with its name.
    db::TTable *r = DatSei->TNKN;
    // (Enter posts at once: the post refuses the kind with the same message and keeps it typed
    // for mending.)
    test::typeAndEnter(*form, form->DBEdit3, QStringLiteral("77"));
    // The refused kind stays in the edit, unlike a refused closing day, which gives way to the
    // kept one. The file, opened afresh below, must still hold kind 3.
    EXPECT_EQ(form->DBEdit3->Text(), QStringLiteral("77"));
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("77"))) << ui.lastText().toStdString();
    auto stored = openTable(QStringLiteral("q72nkndt.DB"));
    EXPECT_EQ(seiScreensText(stored.get(), "KCG"), QStringLiteral("3"));
    // Taken after the refusal, so an equal count at the end means that the known kind brought up
    // no message of its own.
    const int messages = int(ui.texts().size());
    test::typeAndEnter(*form, form->DBEdit3, QStringLiteral("1"));
    EXPECT_EQ(seiScreensText(r, "KCG"), QStringLiteral("1"));
    EXPECT_EQ(shown(1), QStringLiteral("現金"));
    EXPECT_EQ(int(ui.texts().size()), messages);
}

// ---------------------------------------------------------------- size and list order

TEST_F(SeiScreensTest, CustomWithoutASizeKeepsTheDesignedSize)
{
    // A missing key falls back by itself: with Width=1100 alone the form is 1100 wide but keeps
    // the designed height of 700.
    const struct {
        const char *keys;
        int width, height;
    } cases[] = {{"Custom=1\n", 1000, 700}, {"Custom=1\nWidth=1100\n", 1100, 700}, {"Custom=1\nWidth=1100\nHeight=750\n", 1100, 750}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.keys);
        writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n") + QString::fromLatin1(c.keys));
        openForm();
        EXPECT_EQ(form->width(), c.width);
        EXPECT_EQ(form->height(), c.height);
        // The form is closed and released in each round, so that the next openForm builds a new
        // one with the ini written for it.
        form->FormClose();
        form.reset();
    }
}

TEST_F(SeiScreensTest, TheReceivablesListRunsInCodePage932Order)
{
    // UTF-16 puts the kanji before the full-width letter, code page 932 after it.
    const QStringList codes = {QStringLiteral("漢1"), QStringLiteral("Ａ1"), QStringLiteral("A1")};
    // Numbers the slips and scales their amounts, so each code has figures of its own: the second
    // slip has 200 and 20, together 220.
    int did = 0;
    for (const QString &code : codes) {
        customer(code, QStringLiteral("得意先") + code, 99);
        appendTo(QStringLiteral("q72udhdt.DB"), {"DID", ++did, "TCD", code, "DTE", QDate(2026, 11, 10), "DP1", 1, "DP4", 1,
                                                 "DUK", 100 * did, "DSZ", 10 * did, "DGK", 110 * did});
    }
    openForm();
    test::clickTab(form->PageControl1, form->SeiUkk);
    // The code range up to the code page's last character takes every code in.
    DatSei->TSSL->Edit();
    DatSei->TSSL->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("黑"));
    DatSei->TSSL->Post();
    // The date is set in code, so the exit handler is called directly. The slips are of 10
    // November, and the chain is checked below for that month's last day.
    form->DateTimePicker5->SetQDate(QDate(2026, 11, 1));
    form->DateTimePicker5Exit();
    test::click(form->BitBtn2);
    test::expectReceivablesPageChain({2026, 11, 30});
    QStringList listed;
    for (form->TUrikake->First(); !form->TUrikake->Eof(); form->TUrikake->Next())
        listed << seiScreensText(form->TUrikake, "STCD");
    QStringList expected = codes;
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) { return sjis::compare(a, b) < 0; });
    // The expected order is itself held against a written list. Otherwise a fault in sjis::compare
    // could sort both sides alike and go unseen.
    EXPECT_EQ(expected, (QStringList{QStringLiteral("A1"), QStringLiteral("Ａ1"), QStringLiteral("漢1")}));
    EXPECT_EQ(listed, expected);
}

// ---------------------------------------------------------------- transfer mode and issue runs

class SeiScreensIssueTest : public test::InvoiceStatementsFixture {
protected:
    // The window is already open when a test body starts. Slips and customers a test adds
    // therefore come after the opening and reach the totals through a later read.
    void SetUp() override
    {
        InvoiceStatementsFixture::SetUp();
        openForm();
    }
    // The codes come in the order of the history file and are not sorted, so the tests compare the
    // sequence as well as the contents.
    QStringList historyCodes()
    {
        auto t = openTable(QStringLiteral("q72seidt.DB"));
        QStringList out;
        for (t->First(); !t->Eof(); t->Next())
            out << seiScreensText(t.get(), "STCD");
        return out;
    }
};

TEST_F(SeiScreensIssueTest, AnIssueRunStoppedByAHeldRecordSaysWhatWasIssuedAndWhereItStopped)
{
    read({"MRA", 1});
    // A second session in the same process plays the other computer. It is declared before the
    // table opened under its name and so is destroyed after it.
    db::TSession other;
    other.SetSessionName(QStringLiteral("OtherPC"));
    auto held = openTable(QStringLiteral("q71tokdt.DB"), QStringLiteral("OtherPC"));
    ASSERT_TRUE(held->Locate(QStringLiteral("TCD"), QStringLiteral("B02")));
    // Edit without Post keeps customer B02's record held by the other session until the Cancel
    // below; the issue run is meant to meet it in that state.
    held->Edit();
    form->TSGoukei->First();
    test::click(form->SpeedButton13); // "請求発行"
    EXPECT_EQ(historyCodes(), (QStringList{"B02", "A01"}));
    const QString last = ui.lastText();
    EXPECT_NE(last, QStringLiteral("請求書発行処理終了！"));
    EXPECT_TRUE(last.contains(QStringLiteral("中断"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("1件"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("B02"))) << last.toStdString();
    // The last message alone would not show this: the text announcing the end must not have come
    // up at any point of the stopped run.
    EXPECT_FALSE(ui.texts().contains(QStringLiteral("請求書発行処理終了！")));
    held->Cancel();

    // With nothing held the run ends, counting the new invoices and naming the one issued before.
    read({"MRA", 1});
    test::click(form->SpeedButton13);
    EXPECT_TRUE(ui.lastText().startsWith(QStringLiteral("請求書発行処理終了！\n新しく発行した請求書：")))
        << ui.lastText().toStdString();
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("発行済みの請求書を、同じ番号のまま今の集計で書き直しました：1件\nA01  No.")))
        << ui.lastText().toStdString();
}

TEST_F(SeiScreensIssueTest, ChangingTheTransferModeClearsTheReadSoThatAnIssueNeedsANewOne)
{
    // A customer taxed per invoice with a credit and a cash slip in the period.
    customerOf("T41", "四十一商事", 2);
    slip(41, 4101, "T41", QDate(2023, 6, 1), 1, 1, 47120, 0, {{47120, "X1", 23560, 2}});
    slip(42, 4102, "T41", QDate(2023, 6, 2), 1, 0, 23560, 0, {{23560, "X1", 23560, 1}});
    {
        // The block closes the company table before the read below, so the test does not keep it
        // open meanwhile.
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        company->First();
        company->Edit();
        // SZ1 and SZ2 both get 10, matching the rate of 0.10 below, so the expected figures do not
        // depend on which of the two is applied to slips of June 2023.
        company->FieldByName(QStringLiteral("SZ1"))->SetAsFloat(10);
        company->FieldByName(QStringLiteral("SZ2"))->SetAsFloat(10);
        company->FieldByName(QStringLiteral("SZF"))->SetAsDateTime(dateToDateTime(QDate(2019, 10, 1)));
        company->Post();
    }
    // In transfer mode both slips count: (47120 + 23560) × 1.10 = 77748. Outside it only the
    // credit slip does: 47120 + 4712 = 51832. The two totals differ, so a read left over from the
    // other mode cannot pass for the right one.
    const double credit = 47120, cash = 23560, rate = 0.10;
    const double owed = credit + credit * rate;

    test::click(form->CheckBox1); // "転送ﾓｰﾄﾞ"
    ASSERT_TRUE(form->CheckBox1->Checked());
    read({"DGA", 1, "DSA", 1, "ZGA", 1, "NMA", 1});
    ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("T41")));
    // The transfer's read takes the cash sales in.
    EXPECT_DOUBLE_EQ(form->TSGoukei->FieldByName(QStringLiteral("KSK"))->AsFloat(), (credit + cash) * (1 + rate));

    test::click(form->CheckBox1);
    ASSERT_FALSE(form->CheckBox1->Checked());
    // Zero here means that no read is in force. The click that follows relies on it: the figures
    // read in transfer mode must not be issued as invoices.
    EXPECT_EQ(USeiFrm::CalcDone, 0);
    test::click(form->SpeedButton13); // "請求発行" without a new read issues nothing
    EXPECT_FALSE(historyCodes().contains(QStringLiteral("T41")));

    // The new read is made with the mode off, so the same customer now comes without the cash
    // sale, and the issued invoice must carry that same sum.
    read({});
    ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("T41")));
    EXPECT_DOUBLE_EQ(form->TSGoukei->FieldByName(QStringLiteral("KSK"))->AsFloat(), owed);
    test::click(form->SpeedButton13);
    auto history = openTable(QStringLiteral("q72seidt.DB"));
    ASSERT_TRUE(history->Locate(QStringLiteral("STCD"), QStringLiteral("T41")));
    EXPECT_DOUBLE_EQ(history->FieldByName(QStringLiteral("KSK"))->AsFloat(), owed);
    // Ties the computed sum to a written figure, so that a slip in the test's own arithmetic shows
    // up too.
    EXPECT_DOUBLE_EQ(owed, 51832);
}

} // namespace
