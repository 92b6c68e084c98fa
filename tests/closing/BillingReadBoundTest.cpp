// A read of the invoice page, of the site page, and the receivables list are each bound to
// what they were made with: when the period, closing day, code range or a switch changes, on
// their page or on another, they are cleared with their footers, and an issue or a print asks
// for a new one instead of storing or printing figures under other conditions.
#include "ClerkInput.h"
#include "InvoiceStatementsFixture.h"
#include "ListChainCheck.h"

#include "core/UMenFrm.h"
#include "core/data/LayoutFiles.h"
#include "masters/RecordedPrints.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"

#include <QTabBar>
#include <QTest>

#include <functional>

using namespace zev;
using namespace zev::ui;

namespace {

class BillingReadBoundTest : public test::InvoiceStatementsFixture {
protected:
    void SetUp() override
    {
        InvoiceStatementsFixture::SetUp();
        writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\nPass=Pass\n"));
        formSettings(QString());
        menu = std::make_unique<TMenFrm>();
        menu->TypeNo1 = 4; // the site pages shown
        for (const char *site : {"K01", "K02"})
            appendTo(QStringLiteral("q71nhndt.DB"), {"NCD", site, "STCD", site, "NAM", QStringLiteral("現場") + QLatin1String(site),
                                                     "ZKB", 0, "KSTCD", "S07"});
        prints = std::make_unique<test::RecordedPrints>(dataFolder.path());
        data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
        openForm();
    }
    void TearDown() override
    {
        InvoiceStatementsFixture::TearDown();
        prints.reset();
        menu.reset();
    }
    void boundClickTab(TTabSheet *sheet)
    {
        test::clickTab(form->PageControl1, sheet);
        ASSERT_EQ(form->PageControl1->ActivePage(), sheet);
    }
    void boundType(QWidget *w, const QString &text) { test::typeAndEnter(*form, w, text); }
    // "STCD DTF..DTT" of every history row.
    std::string boundHistory()
    {
        QStringList out;
        auto t = openTable(QStringLiteral("q72seidt.DB"));
        for (t->First(); !t->Eof(); t->Next())
            out << t->FieldByName(QStringLiteral("STCD"))->AsString() + u' '
                       + dateTimeToDate(t->FieldByName(QStringLiteral("DTF"))->AsDateTime()).toString(Qt::ISODate)
                       + QStringLiteral("..")
                       + dateTimeToDate(t->FieldByName(QStringLiteral("DTT"))->AsDateTime()).toString(Qt::ISODate);
        return out.join(u'|').toStdString();
    }
    // What the invoice page shows of a read: its grids' rows and the footer's amount invoiced.
    bool boundReadShown()
    {
        return form->DBGrid2->DataSource() != nullptr || form->DBGrid3->DataSource() != nullptr
               || !DatSei->TSSL->FieldByName(QStringLiteral("SKSK"))->IsNull();
    }
    // "請求発行" on the current totals row; what it stored, and what it said.
    void boundIssue() { test::click(form->SpeedButton13); }

    std::unique_ptr<TMenFrm> menu;
    std::unique_ptr<test::RecordedPrints> prints;
    const std::string before = "B02 2023-04-21..2023-05-20"; // the fixture's history
};

// The issue's own case: read closing day 20 for 05-21..06-20, on 入金明細 set 07-01..07-31
// with 範囲設定, back on the invoice page 請求発行: nothing is stored under July.
TEST_F(BillingReadBoundTest, AReadIsClearedWhenTheReceiptDetailListSetsAnotherPeriod)
{
    read({});
    ASSERT_EQ(USeiFrm::CalcDone, 1);
    ASSERT_TRUE(boundReadShown());
    boundClickTab(form->SeiNic);
    form->DateTimePicker6->SetQDate(QDate(2023, 7, 1));
    form->DateTimePicker6CloseUp();
    form->DateTimePicker7->SetQDate(QDate(2023, 7, 31));
    form->DateTimePicker7CloseUp();
    test::click(form->SpeedButton23); // "範囲設定"
    boundClickTab(form->SeiSei);
    EXPECT_FALSE(boundReadShown());
    ui.clear();
    boundIssue();
    EXPECT_EQ(boundHistory(), before);
    ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("読込み"))) << ui.lastText().toStdString();

    // Read again for the period shown: the issue stores that period.
    read({});
    ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("A01")));
    boundIssue();
    EXPECT_EQ(boundHistory(), before + "|A01 2023-05-21..2023-06-20");
}

// A receipt stored before its customer was renamed: a look at it on 入 金 shows the new name,
// writes nothing (the receipt keeps the name it was stored with), and the read stays, so the
// issue stores.
TEST_F(BillingReadBoundTest, ALookAtAReceiptOfARenamedCustomerLeavesTheRead)
{
    appendTo(QStringLiteral("q72nkndt.DB"), {"NNO", 900, "STCD", "A01", "SNA", QStringLiteral("旧社名"), "DTE",
                                             QDate(2023, 6, 1), "GNK", 100, "NKK", 100, "KCG", "1"});
    read({});
    ASSERT_EQ(USeiFrm::CalcDone, 1);
    boundClickTab(form->SeiNkn);
    ASSERT_EQ(DatSei->TNKN->FieldByName(QStringLiteral("NNO"))->AsInteger(), 900);
    EXPECT_NE(form->Edit1->Text(), QStringLiteral("旧社名"));
    boundClickTab(form->SeiSei);
    EXPECT_TRUE(boundReadShown());
    ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("A01")));
    ui.clear();
    boundIssue();
    EXPECT_EQ(boundHistory(), before + "|A01 2023-05-21..2023-06-20") << ui.texts().join(u'|').toStdString();
    auto t = openTable(QStringLiteral("q72nkndt.DB"));
    ASSERT_TRUE(t->Locate(QStringLiteral("NNO"), 900));
    EXPECT_EQ(t->FieldByName(QStringLiteral("SNA"))->AsString(), QStringLiteral("旧社名"));
}

// On the invoice page itself: the closing day typed, the period pickers, the code range typed,
// the staff range, and the transfer mode each clear the read; the issue then asks for a new one.
TEST_F(BillingReadBoundTest, EveryConditionOfTheReadClearsItWhenChangedOnTheInvoicePage)
{
    const struct {
        const char *what;
        std::function<void()> change;
    } cases[] = {
        {"closing day typed", [this] { boundType(form->DBEdit15, QStringLiteral("25")); }},
        {"period start picked",
         [this] {
             form->DateTimePicker2->SetQDate(QDate(2023, 5, 1));
             form->DateTimePicker2Exit();
         }},
        {"period end picked",
         [this] {
             form->DateTimePicker3->SetQDate(QDate(2023, 6, 30));
             form->DateTimePicker3Exit();
         }},
        {"invoice date picked",
         [this] {
             form->DateTimePicker4->SetQDate(QDate(2023, 6, 25));
             form->DateTimePicker4Exit();
         }},
        {"code range typed", [this] { boundType(form->DBEdit14, QStringLiteral("B02")); }},
        {"staff range typed", [this] { boundType(form->DBEdit23, QStringLiteral("001")); }},
        {"transfer mode", [this] { test::click(form->CheckBox1); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        if (form->CheckBox1->Checked())
            test::click(form->CheckBox1);
        DatSei->TSSL->Edit();
        DatSei->TSSL->FieldByName(QStringLiteral("JTCF"))->Clear();
        DatSei->TSSL->FieldByName(QStringLiteral("JTCT"))->Clear();
        DatSei->TSSL->Post();
        read({});
        ASSERT_EQ(USeiFrm::CalcDone, 1);
        ASSERT_TRUE(boundReadShown());
        c.change();
        EXPECT_FALSE(boundReadShown());
        EXPECT_TRUE(DatSei->TSSL->FieldByName(QStringLiteral("SKSK"))->IsNull()); // the footer goes with the read
        ui.clear();
        if (form->CheckBox1->Checked())
            test::click(form->CheckBox1); // the issue button works outside transfer mode
        boundIssue();
        EXPECT_EQ(boundHistory(), before);
        EXPECT_TRUE(ui.lastText().contains(QStringLiteral("読込み"))) << ui.texts().join(u'|').toStdString();
    }
}

// A read of the site page is not the invoice page's: the invoice page's read cleared by a new
// period stays cleared after the site page reads, and the site page's read stands.
TEST_F(BillingReadBoundTest, TheSitePagesReadIsNotTheInvoicePagesRead)
{
    read({});
    form->DateTimePicker3->SetQDate(QDate(2023, 6, 30));
    form->DateTimePicker3Exit();
    boundClickTab(form->SeiKoj);
    readSitePage({});
    ASSERT_GT(form->TKGoukei->RecordCount(), 0);
    boundClickTab(form->SeiSei);
    ui.clear();
    boundIssue();
    EXPECT_EQ(boundHistory(), before);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("読込み"))) << ui.texts().join(u'|').toStdString();
    boundClickTab(form->SeiKoj);
    EXPECT_EQ(form->DBGrid8->DataSource(), form->SKGoukei); // the site read is still shown
}

// A month picked on 売掛一覧 and not left yet (印刷 takes no focus) is the list's month: the
// print asks for a new 読込み instead of printing June's list while the page shows July.
TEST_F(BillingReadBoundTest, AMonthPickedButNotLeftAsksForANewListBeforeThePrint)
{
    boundClickTab(form->SeiUkk);
    form->DateTimePicker5->SetQDate({2023, 6, 15});
    form->DateTimePicker5Exit();
    test::click(form->BitBtn2);
    ASSERT_EQ(form->DBGrid4->DataSource(), form->SUrikake);
    test::expectReceivablesPageChain({2023, 6, 30});
    test::focusIn(*form, form->DateTimePicker5);
    form->DateTimePicker5->SetQDate({2023, 7, 15}); // picked, the focus still in the picker
    ui.clear();
    prints->answerOk(ui);
    test::click(form->SpeedButton20);
    EXPECT_TRUE(prints->takePages().isEmpty());
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("読込み"))) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(form->Label100->Caption(), QStringLiteral("2023/07/31"));
}

// The receivables list built for June, then on the invoice page the range B02–B02 and July
// read and issued: back on 売掛一覧 the list is gone, labels and print say July, and the print
// asks for a new list instead of printing June's figures under July.
TEST_F(BillingReadBoundTest, TheReceivablesListIsClearedWhenItsPeriodOrRangeChanges)
{
    boundClickTab(form->SeiUkk);
    form->DateTimePicker5->SetQDate({2023, 6, 15});
    form->DateTimePicker5Exit();
    test::click(form->BitBtn2);
    ASSERT_EQ(form->DBGrid4->DataSource(), form->SUrikake);
    ASSERT_GT(form->TUrikake->RecordCount(), 1);
    test::expectReceivablesPageChain({2023, 6, 30});

    boundClickTab(form->SeiSei);
    boundType(form->DBEdit13, QStringLiteral("B02"));
    boundType(form->DBEdit14, QStringLiteral("B02"));
    form->DateTimePicker2->SetQDate({2023, 7, 1}); // closing day 99: July
    form->DateTimePicker2Exit();
    test::click(form->BitBtn1);
    boundIssue();

    boundClickTab(form->SeiUkk);
    EXPECT_EQ(form->DBGrid4->DataSource(), nullptr);
    EXPECT_EQ(form->Label82->Caption(), QStringLiteral("2023/07/01"));
    EXPECT_EQ(form->Label100->Caption(), QStringLiteral("2023/07/31"));
    ui.clear();
    prints->answerOk(ui);
    test::click(form->SpeedButton20);
    EXPECT_TRUE(prints->takePages().isEmpty());
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("読込み"))) << ui.texts().join(u'|').toStdString();

    // Built again: the list and its print are July's, B02 alone.
    test::click(form->BitBtn2);
    ASSERT_EQ(form->DBGrid4->DataSource(), form->SUrikake);
    EXPECT_EQ(form->TUrikake->RecordCount(), 1);
    prints->answerOk(ui);
    test::click(form->SpeedButton20);
    test::expectReceivablesPageChain({2023, 7, 31}, test::printedListTotal(*prints->rec));
    const QString pages = prints->takePages();
    EXPECT_TRUE(pages.contains(QStringLiteral("2023/07/01,～,2023/07/31"))) << pages.toStdString();
}

} // namespace
