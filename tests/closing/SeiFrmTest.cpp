// The billing window's frame, invoice page and receipt pages, driven by their handlers.
#include "SeiFrmHarness.h"

#include "core/UMenFrm.h"
#include "platform/db/UField.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "core/data/LayoutFiles.h"
#include "core/data/WorkTables.h"
#include "masters/RecordedPrints.h"
#include "slips/SlipEntryObjects.h"
#include "slips/UInpFrm.h"
#include "support/TableDump.h"
#include "support/Waiting.h"

#include <QTest>

using namespace zev;
using namespace zev::ui;

namespace {

// Drives the billing window by calling its handlers and clicking its buttons, then judges the
// result from the tables and controls behind it. A case writes the settings and rows it needs
// first and opens the form afterwards. The condition row, reached through conditions(), is the
// shared state: it holds the period, the code range and the last number. Changes to it are posted
// before the handler that works from it runs. Modal windows are answered by callbacks registered
// before the click that opens them. The last case starts from the menu instead and compares the
// resulting tables with a golden text.
class SeiFrmTest : public test::SeiFrmHarness {
protected:
    // Call this before openForm(): the form takes its start page and its variant from the menu
    // while it opens. The ini file is written before the menu is constructed.
    void withMenu(int startPage, int typeNo1 = 0)
    {
        writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\nPass=Pass\n"));
        menu = std::make_unique<TMenFrm>();
        menu->StartPageNo = startPage;
        menu->TypeNo1 = typeNo1;
    }
    void TearDown() override
    {
        // The harness is torn down first, while the menu still exists, and only then is the menu
        // destroyed.
        SeiFrmHarness::TearDown();
        menu.reset();
    }
    db::TTable *conditions() { return DatSei->TSSL; }
    QString field(db::TDataSet *t, const char *f) { return t->FieldByName(QLatin1String(f))->AsString(); }
    // A null field gives an invalid QDate, so comparing it with a real date fails instead of
    // matching some converted value.
    QDate dateOf(db::TDataSet *t, const char *f)
    {
        const db::TField *x = t->FieldByName(QLatin1String(f));
        return x->IsNull() ? QDate() : dateTimeToDate(x->AsDateTime());
    }

    // Null until withMenu() is called. Cases that need no start page or variant leave it that way.
    std::unique_ptr<TMenFrm> menu;
};

TEST_F(SeiFrmTest, AnEmptyConditionTableGetsItsRowWithTheWholeCodeRange)
{
    openForm();
    // ASSERT, because the field reads below need a current row.
    ASSERT_EQ(conditions()->RecordCount(), 1);
    EXPECT_EQ(field(conditions(), "TCDF"), QStringLiteral("00000"));
    EXPECT_EQ(field(conditions(), "TCDT"), QStringLiteral("ZZZZZ"));
    EXPECT_EQ(form->PageControl1->ActivePage(), form->SeiSei);
}

// One round of the start page case: settings and menu values going in, the object name of the
// active page coming out. A startPage of 0 leaves the choice to the FirstPage key.
struct StartCase {
    const char *name;
    QString settings; // the form section's keys
    int startPage;
    int typeNo1;
    const char *expected;
};

// With the receipt page hidden, the count passes over it and 2 lands on SeiUkk. 9 lies beyond the
// last page, so FirstPage decides and gives SeiNkn. A FirstPage that names no page, or one the
// variant does not show, ends at SeiSei.
TEST_F(SeiFrmTest, StartPagesCountOnlyVisiblePagesAndFallBackToFirstPage)
{
    const StartCase cases[] = {
        {"site receipts first", "FirstPage=工事入金\n", 0, 4, "SeiKnk"},
        {"site pages need the variant", "FirstPage=工事入金\n", 0, 0, "SeiSei"},
        {"receipts first", "FirstPage=入金\n", 0, 0, "SeiNkn"},
        {"a name of no page", "FirstPage=売掛\n", 0, 0, "SeiSei"},
        {"hidden receipt page: 2 is the receivables", "入金ﾍﾟｰｼﾞ=0\n", 2, 0, "SeiUkk"},
        {"beyond the visible pages", "FirstPage=入金\n", 9, 0, "SeiNkn"},
    };
    for (const StartCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Settings and menu must both be in place before openForm(), as the active page is checked
        // straight after it.
        writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n") + c.settings);
        withMenu(c.startPage, c.typeNo1);
        openForm();
        EXPECT_EQ(form->PageControl1->ActivePage()->objectName(), QLatin1String(c.expected));
        // The form goes before the menu it was opened under, and both are gone before the next
        // round builds its own.
        form->FormClose();
        form.reset();
        menu.reset();
    }
}

TEST_F(SeiFrmTest, ClosingDayAndPickersSetThePeriodOfTheConditionRow)
{
    openForm();
    conditions()->Edit();
    conditions()->FieldByName(QStringLiteral("SME"))->SetAsInteger(0);
    conditions()->Post();
    form->DateTimePicker2->SetQDate(QDate(2023, 5, 10));
    form->DateTimePicker2Exit();
    EXPECT_EQ(dateOf(conditions(), "SDTF"), QDate(2023, 5, 10)); // a chosen start stays
    EXPECT_EQ(dateOf(conditions(), "SDTT"), QDate(2023, 5, 31)); // closing day 0: the month's end
    conditions()->Edit();
    conditions()->FieldByName(QStringLiteral("SME"))->SetAsInteger(20);
    conditions()->Post();
    // The new period is the closing period that holds the old end: 31 May lies between 21 May and
    // 20 June. The old start, 10 May, lies in the one before, so this also shows which of the two
    // dates decides.
    form->DBEdit15Exit();
    EXPECT_EQ(dateOf(conditions(), "SDTF"), QDate(2023, 5, 21));
    EXPECT_EQ(dateOf(conditions(), "SDTT"), QDate(2023, 6, 20));
    EXPECT_EQ(dateOf(conditions(), "DTE"), QDate(2023, 6, 20));
    EXPECT_EQ(form->DateTimePicker3->AsQDate(), QDate(2023, 6, 20));
    // DTE followed the period's end above. Its own picker can still move it away from that end,
    // here to two days later.
    form->DateTimePicker3->SetQDate(QDate(2023, 6, 22));
    form->DateTimePicker3Exit();
    EXPECT_EQ(dateOf(conditions(), "DTE"), QDate(2023, 6, 22));
}

TEST_F(SeiFrmTest, TheInvoicePagePickFindsACodeBeginningWithTheTextTheOthersOnlyAnEqualOne)
{
    customer(QStringLiteral("1203"), QStringLiteral("一二〇三商店"));
    // A second customer, so that the list has another row it could stand on.
    customer(QStringLiteral("1300"), QStringLiteral("一三〇〇商店"));
    openForm();
    // Types "12" into the edit, presses the pick button and returns the code the list stood on
    // when it opened. The callback runs inside Click(), so it has to be registered before it, and
    // the local it fills by reference is still alive.
    const auto pickWith = [&](TDBEdit *edit, TSpeedButton *button) {
        edit->SetFocus();
        edit->SetText(QStringLiteral("12"));
        QString shown;
        ui.onModal(QStringLiteral("SelSei"), [&](TForm &) {
            shown = selSei->TTOK->FieldByName(QStringLiteral("STCD"))->AsString();
            selSei->BitBtn2->click();
        });
        button->Click();
        return shown;
    };
    EXPECT_EQ(pickWith(form->DBEdit13, form->SpeedButton28), QStringLiteral("1203"));
    form->PageControl1->SetActivePage(form->SeiNic);
    form->PageControl1Change();
    // Only an equal code moves the list: "12" leaves it where it was.
    EXPECT_EQ(pickWith(form->DBEdit21, form->SpeedButton21), QStringLiteral("1203"));
}

TEST_F(SeiFrmTest, AReadProposesNumbersAfterTheHigherOfTheCounterAndTheConditionRow)
{
    customer(QStringLiteral("A1"), QStringLiteral("甲"));
    customer(QStringLiteral("B2"), QStringLiteral("乙"));
    // Both slips are dated 1 June, inside the period from 21 May to 20 June set below.
    appendTo(QStringLiteral("q72udhdt.DB"), {"DID", 1, "TCD", "A1", "DTE", QDate(2023, 6, 1), "DP1", 1, "DP4", 1,
                                             "DUK", 100, "DGK", 110, "DSZ", 10});
    appendTo(QStringLiteral("q72udhdt.DB"), {"DID", 2, "TCD", "B2", "DTE", QDate(2023, 6, 1), "DP1", 1, "DP4", 1,
                                             "DUK", 200, "DGK", 220, "DSZ", 20});
    // The counter stands at 45 and the condition row at 40. The higher one wins, so the two
    // customers get 46 and 47; counting on from the row would have given 41 and 42.
    appendTo(QStringLiteral("ZevSeqNo.DB"), {"SKY", QStringLiteral("請求書No."), "LID", 45});
    openForm();
    conditions()->Edit();
    conditions()->FieldByName(QStringLiteral("SNO"))->SetAsFloat(40);
    conditions()->FieldByName(QStringLiteral("SME"))->SetAsInteger(20);
    conditions()->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(QDate(2023, 5, 21)));
    conditions()->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(QDate(2023, 6, 20)));
    // Posted before the read, which works from the condition row.
    conditions()->Post();
    form->BitBtn1->click();
    EXPECT_EQ(USeiFrm::CalcDone, 1);
    EXPECT_EQ(form->DBGrid2->DataSource(), form->SSGoukei);
    QStringList numbers;
    for (form->TSGoukei->First(); !form->TSGoukei->Eof(); form->TSGoukei->Next())
        numbers << field(form->TSGoukei, "SNO");
    EXPECT_EQ(numbers, (QStringList{"46", "47"}));
    // The sum of the two slips' DGK, 110 + 220.
    EXPECT_EQ(conditions()->FieldByName(QStringLiteral("SKSK"))->AsFloat(), 330);
    EXPECT_EQ(conditions()->FieldByName(QStringLiteral("SNO"))->AsFloat(), 40); // the read draws none
}

TEST_F(SeiFrmTest, AReceiptIsNumberedPaddedTotalledAndKeepsItsCustomerOnceItHasAmounts)
{
    writeSettings(QStringLiteral("Q7TorFrm.ini"), QStringLiteral("[登録ﾌｫｰﾑ]\n得意先ｺｰﾄﾞ_Default=00001\n"));
    customer(QStringLiteral("00012"), QStringLiteral("十二商店"));
    // The highest number in the table is 7, so the receipt entered below becomes number 8.
    receipt(7, QStringLiteral("00012"), QDate(2023, 6, 1), 1000);
    openForm();
    form->PageControl1->SetActivePage(form->SeiNkn);
    form->PageControl1Change();
    db::TTable *r = DatSei->TNKN;
    form->SpeedButton2Click();
    EXPECT_EQ(r->FieldByName(QStringLiteral("NNO"))->AsInteger(), 8);
    form->DBEdit2->SetText(QStringLiteral("12"));
    // The exit handler is called directly, as setting the text does not take the focus off the
    // edit. It pads "12" to the stored code "00012" and looks up the name shown in Edit1.
    form->DBEdit2Exit();
    EXPECT_EQ(field(r, "STCD"), QStringLiteral("00012"));
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("十二商店"));
    form->DBEdit2Enter();
    r->Edit();
    r->FieldByName(QStringLiteral("GNK"))->SetAsFloat(500);
    r->Post();
    // Takes the name of the amount field just left. It brings the total NKK up to 500 and sets KCG
    // to the kind that goes with GNK.
    form->AmountExit(QStringLiteral("GNK"));
    EXPECT_EQ(r->FieldByName(QStringLiteral("NKK"))->AsFloat(), 500);
    EXPECT_EQ(field(r, "KCG"), QStringLiteral("1"));
    // The receipt now holds 500, so the request to change its customer is answered with a message.
    form->SpeedButton4->Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("金額が入っているので変更出来ません！"));
    // A receipt left without a customer is gone once the user moves on.
    form->SpeedButton2Click();
    // Counted with the new empty receipt, so 3. Moving on drops that one and leaves receipts 7 and
    // 8.
    const int count = r->RecordCount();
    form->DBNavigator1Click();
    EXPECT_EQ(r->RecordCount(), count - 1);
    EXPECT_EQ(r->RecordCount(), 2);
}

TEST_F(SeiFrmTest, TheReceiptListNarrowsToACodePrefixAndInclusiveDatesAndKeysOnlyRefresh)
{
    // The codes probe the upper bound "2" as a prefix: 20, 2999, 2A and 2'B begin with it, 3 does
    // not. The quote in 2'B must come through the filter as plain text.
    for (const char *c : {"1", "2", "20", "2999", "2A", "2'B", "3"})
        customer(QString::fromUtf8(c), QStringLiteral("得意先") + QString::fromUtf8(c));
    int n = 0;
    for (const char *c : {"1", "2", "20", "2999", "2A", "2'B", "3"}) {
        ++n;
        // Receipt n carries 100 * n, so the sum below tells which receipts were kept.
        receipt(n, QString::fromUtf8(c), QDate(2023, 6, 1), 100 * n);
    }
    // Numbers 8 and 9 fall one day before and one day after June and must stay out. Number 10
    // falls on the last day itself and must be in.
    receipt(++n, QStringLiteral("2"), QDate(2023, 5, 31), 1);
    receipt(++n, QStringLiteral("2"), QDate(2023, 7, 1), 1);
    receipt(++n, QStringLiteral("2"), QDate(2023, 6, 30), 10000);
    openForm();
    form->PageControl1->SetActivePage(form->SeiNic);
    form->PageControl1Change();
    form->DateTimePicker6->SetQDate(QDate(2023, 6, 1));
    form->DateTimePicker7->SetQDate(QDate(2023, 6, 30));
    form->DateTimePicker6CloseUp();
    form->DateTimePicker7CloseUp();
    // An empty lower bound leaves the range open below, which is why code 1 is in the result.
    form->DBEdit21->SetText(QString());
    form->DBEdit22->SetText(QStringLiteral("2"));
    form->RadioGroup1->SetItemIndex(2);
    form->SpeedButton23Click();
    QStringList codes;
    db::TTable *r = DatSei->TNKN;
    double sum = 0;
    for (r->First(); !r->Eof(); r->Next()) {
        codes << field(r, "STCD") + u':' + field(r, "NNO");
        sum += r->FieldByName(QStringLiteral("NKK"))->AsFloat();
    }
    // Sorted by code and date; every receipt keeps its number.
    EXPECT_EQ(codes, (QStringList{"1:1", "2:2", "2:10", "2'B:6", "20:3", "2999:4", "2A:5"}));
    // 100 + 200 + 10000 + 600 + 300 + 400 + 500. Receipt 7 of code 3 would add 700, and each
    // receipt outside June would add 1.
    EXPECT_EQ(sum, 12100);
    EXPECT_EQ(form->EditHex1->Text().trimmed(), QStringLiteral("12,100"));
    // A key in the grid must not add a second condition row.
    form->DBGrid1KeyUp(Qt::Key_Down);
    EXPECT_EQ(conditions()->RecordCount(), 1);

    // "印刷" prints the list as shown through the shipped layout 450.
    data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
    test::RecordedPrints prints(dataFolder.path());
    // The answer to the print dialog is set up before the click that opens it.
    prints.answerOk(ui);
    form->SpeedButton22->Click();
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("receipt-list-450.txt"), prints.rec->text());

    // Lifts the range, so all ten receipts are back: the seven of the first loop and the three
    // added after it.
    form->SpeedButton24Click();
    EXPECT_EQ(r->RecordCount(), 10);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

// "伝票修正(&D)" opens the slip of the current statement line on slip entry's sales tab, with
// the orders tab shown or not; the statement stays as it was.
TEST_F(SeiFrmTest, SlipCorrectionOpensTheSlipOfTheStatementLineOnTheSalesTab)
{
    test::SlipEntryObjects slipEntry;
    customer(QStringLiteral("00012"), QStringLiteral("十二商店"));
    for (int did : {7, 9}) {
        // Heading and detail share the number did, which also serves as the day in June.
        appendTo(QStringLiteral("q72udhdt.DB"), {"DID", did, "DNO", did, "TCD", "00012", "DTE", QDate(2023, 6, did),
                                                 "DP1", 1, "DP4", 1, "DUK", 1000, "DGK", 1000});
        appendTo(QStringLiteral("q72udmdt.DB"), {"MID", did, "DID", did, "NAM", QStringLiteral("品"), "QTY", 1, "UTK", 1000,
                                                 "KIN", 1000});
    }
    openForm();
    db::TTable *lines = form->TSMeisai;
    // The statement table is filled by hand here instead of by a read. It is scoped to the
    // workstation before it is opened.
    scopeToWorkstation(*lines);
    lines->Open();
    // 9 goes in before 7, so Last() stands on 7. A button that simply took the highest slip number
    // would open 9 and fail.
    for (int did : {9, 7})
        append(*lines, {"DID", did, "STCD", "00012"});
    for (const char *ordersTab : {"1", "0"}) {
        SCOPED_TRACE(ordersTab);
        writeSettings(QStringLiteral("Q7InpFrm.ini"), QStringLiteral("[入力ﾌｫｰﾑ]\n受注ﾍﾟｰｼﾞ=") + QLatin1String(ordersTab));
        lines->Last();
        // Set afresh in each round, so a value left by the round before cannot satisfy the checks.
        double located = 0;
        bool onSales = false;
        test::noteShownSlip(ui, onSales, located);
        form->SpeedButton18->Click();
        EXPECT_TRUE(onSales);
        EXPECT_EQ(located, 7);
        // The sales tab is page 2 when the orders tab stands before it, and page 1 when that tab
        // is hidden.
        EXPECT_EQ(MenFrm->StartPageNo, QLatin1String(ordersTab) == QLatin1String("1") ? 2 : 1);
        ASSERT_TRUE(lines->Active());
        EXPECT_EQ(lines->FieldByName(QStringLiteral("DID"))->AsInteger(), 7);
    }
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

} // namespace

#include "core/ModuleForms.h"
#include "platform/ui/UMaskEdit.h"

namespace {

// The menu's "Seikyuu" opens billing over its tables: the condition row is made, closing day
// 20 sets the period, a picked customer is read with its slips, a receipt is entered, and a
// second read shows it. The receipts and the condition row end as the golden says.
TEST_F(SeiFrmTest, TheMenuOpensBillingAndAReadAndAReceiptGoThroughGolden)
{
    // Ties the menu's first button to "Seikyuu"; INIRead() below picks this up, and the click on
    // CuteButton[1] uses it.
    writeSettings(QStringLiteral("Q7MenFrm.ini"),
                  QStringLiteral("[NETDIR]\nPass=Pass\n[Menu_Function]\nButton1_Event=Seikyuu\nButton1_Visible=1\n"));
    writeSettings(QStringLiteral("Q7TorFrm.ini"), QStringLiteral("[登録ﾌｫｰﾑ]\n得意先ｺｰﾄﾞ_Default=00001\n"));
    shippedSettings();
    customer(QStringLiteral("00012"), QStringLiteral("十二商店"));
    customer(QStringLiteral("00013"), QStringLiteral("十三商店"));
    appendTo(QStringLiteral("q72udhdt.DB"), {"DID", 1, "TCD", "00012", "DTE", QDate(2023, 6, 1), "DP1", 1, "DP4", 1,
                                             "DUK", 10000, "DSZ", 1000, "DGK", 11000});
    receipt(1, QStringLiteral("00013"), QDate(2023, 6, 2), 50);
    TMenFrm menu;
    menu.INIRead();
    new TDatSei(&modules);
    selSei = std::make_unique<TSelSei>(nullptr);
    // The menu creates the window through this registered function. The registration is taken back
    // after the click so that it does not reach other tests.
    menu::registerModuleForm(QStringLiteral("SeiFrm"), [](QWidget *owner) { return new TSeiFrm(owner); });
    // Filled inside the modal callback and checked after the window has closed, so they have to
    // outlive it.
    QString footer, receiptsFooter, refusal, name, typedCode, cashKind;
    double cashTotal = 0;
    int rowsAfterNavigation = 0;
    // The clerk's whole session runs in this callback, while the menu's click is still waiting for
    // the window to close.
    ui.onModal(QStringLiteral("SeiFrm"), [&](TForm &f) {
        auto &s = dynamic_cast<TSeiFrm &>(f);
        db::TTable *c = DatSei->TSSL;
        EXPECT_EQ(field(c, "TCDF"), QStringLiteral("00000"));
        s.DateTimePicker2->SetQDate(QDate(2023, 5, 10));
        s.DateTimePicker2Exit();
        c->Edit();
        c->FieldByName(QStringLiteral("SME"))->SetAsInteger(20);
        c->Post();
        // Closing day 20 turns the period into 21 May to 20 June. The slip of 1 June and the
        // receipt dated 10 June below both fall inside it.
        s.DBEdit15Exit();
        s.DBEdit13->SetFocus();
        s.DBEdit13->SetText(QStringLiteral("00012"));
        // Nested in the outer callback: the pick list opens while the billing window is itself
        // modal. BitBtn1 takes the customer.
        ui.onModal(QStringLiteral("SelSei"), [&](TForm &) { selSei->BitBtn1->click(); });
        s.SpeedButton28->Click();
        s.BitBtn1->click();
        footer = s.DBEdit64->Text();

        s.PageControl1->SetActivePage(s.SeiNkn);
        s.PageControl1Change();
        s.SpeedButton2->Click();
        s.MaskEdit1->SetText(QStringLiteral("2023/06/10"));
        s.MaskEdit1Exit();
        // The clerk types the code and the cash amount, each left with Enter.
        db::TTable *r = DatSei->TNKN;
        // Uses real key events, so the exit handlers run because the focus leaves the edit and not
        // by a direct call. Events are processed before typing so that the focus has arrived, and
        // after Enter so that the exit has taken effect.
        const auto typeAndLeave = [&s](TDBEdit *edit, const QString &text) {
            s.activateWindow(); // the window active again after the pick list
            EXPECT_TRUE(QTest::qWaitForWindowActive(&s, zev::test::kWorkDeadlineMs)) << "the window never became active";
            edit->SetFocus();
            ui::testing::processEvents();
            ui::testing::typeText(edit, text);
            ui::testing::pressKey(edit, Qt::Key_Return);
            ui::testing::processEvents();
        };
        typeAndLeave(s.DBEdit2, QStringLiteral("12"));
        typedCode = field(r, "STCD");
        name = s.Edit1->Text();
        typeAndLeave(s.DBEdit7, QStringLiteral("3000"));
        cashTotal = r->FieldByName(QStringLiteral("NKK"))->AsFloat();
        cashKind = field(r, "KCG");
        s.SpeedButton4->Click();
        refusal = ui.lastText();
        // A second receipt without a customer, dropped again by the navigation. The receipt of
        // 00013 and the one just entered remain, hence 2.
        s.SpeedButton2->Click();
        s.DBNavigator1Click();
        rowsAfterNavigation = r->RecordCount();

        s.PageControl1->SetActivePage(s.SeiSei);
        s.PageControl1Change();
        c->Edit();
        // With the range ending at 00012, the receipt of 50 from customer 00013 stays out, and the
        // footer shows 3000.
        c->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("00012"));
        c->Post();
        s.BitBtn1->click();
        receiptsFooter = s.DBEdit59->Text();
        s.SpeedButton1->Click();
    });
    menu.CuteButtonClick(menu.CuteButton[1]);
    menu::clearModuleForms();
    EXPECT_EQ(ui.modalRuns().first(), QStringLiteral("SeiFrm"));
    EXPECT_EQ(typedCode, QStringLiteral("00012"));
    EXPECT_EQ(name, QStringLiteral("十二商店"));
    EXPECT_EQ(cashTotal, 3000);
    EXPECT_EQ(cashKind, QStringLiteral("1"));
    EXPECT_EQ(refusal, QStringLiteral("金額が入っているので変更出来ません！"));
    EXPECT_EQ(rowsAfterNavigation, 2);
    EXPECT_NE(footer.remove(u',').toDouble(), 0);
    EXPECT_EQ(receiptsFooter.remove(u',').toDouble(), 3000);
    // Read through newly opened tables, so the golden text holds what was stored and not what the
    // window had in memory.
    auto receipts = openTable(QStringLiteral("q72nkndt.DB"));
    auto conditionRow = openTable(QStringLiteral("q72ssldt.DB"));
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("BillingEndToEnd.txt"),
                           test::dumpTable(*receipts) + test::dumpTable(*conditionRow));
}

} // namespace
