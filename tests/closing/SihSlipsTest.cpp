// The page "出  金": new payment slips, the payee and its bank data, amounts and kind codes,
// the refusals, and slips without payee left behind nowhere.
#include "PaymentsFixture.h"

#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

class SihSlipsTest : public test::PaymentsFixture {
protected:
    // A settings file without "FirstPage": the window opens on the payment page.
    void SetUp() override
    {
        PaymentsFixture::SetUp();
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\n"));
    }
    // Slips 1 … n of one payee, dated backwards so that date order is not number order.
    void storedSlips(int n, const QString &payeeCode = QStringLiteral("G01"))
    {
        auto t = openTable(QStringLiteral("q72skndt.DB"));
        for (int i = 1; i <= n; ++i)
            append(*t, {"NNO", i, "STCD", payeeCode, "DTE", test::day(2024, 5, 30 - i), "DP3", 2, "GNK", 100 * i, "NKK",
                        100 * i});
    }
    // Leaves an edit the way a user does: focus elsewhere.
    void typeInto(TDBEdit *e, const QString &text, QWidget *next)
    {
        e->SetFocus();
        e->selectAll();
        typeText(e, text);
        next->setFocus();
        processEvents();
    }
};

TEST_F(SihSlipsTest, AnEmptyTableStartsAtOneAndANewSlipIsPostedWithZeros)
{
    open();
    ASSERT_EQ(form->PageControl1->ActivePage(), form->SihSkn);
    EXPECT_TRUE(form->SpeedButton19->Down());
    form->SpeedButton2->Click();
    ASSERT_EQ(slips().RecordCount(), 1);
    EXPECT_EQ(slip("NNO"), QStringLiteral("1"));
    EXPECT_EQ(slips().FieldByName("DTE")->AsDateTime(), zev::Date());
    EXPECT_EQ(slip("DP3"), QStringLiteral("2")); // 外注 pressed at start
    EXPECT_EQ(slip("NKK"), QStringLiteral("0"));
    EXPECT_EQ(form->Label4->Caption(), QStringLiteral("1"));
}

TEST_F(SihSlipsTest, NewNumbersFollowTheHighestWhateverTheOrder)
{
    payee("gai", "G01", "G01");
    storedSlips(15);
    open(); // the last slip has a payee: a new slip is started at once
    EXPECT_EQ(slip("NNO"), QStringLiteral("16"));
    EXPECT_EQ(slip("SNA"), QString());
    // Date order (as the list pages leave it) puts slip 1 last; the next number is still 17.
    slips().Close();
    slips().SetIndexName(QStringLiteral("DTE"));
    slips().Open();
    slips().Locate(QStringLiteral("NNO"), 3);
    form->SpeedButton2->Click();
    EXPECT_EQ(slip("NNO"), QStringLiteral("17"));
    auto all = openTable(QStringLiteral("q72skndt.DB"));
    EXPECT_EQ(all->RecordCount(), 17);
}

TEST_F(SihSlipsTest, ATypedPayeeIsPaddedAndBringsNameBankAndFee)
{
    writeSettings(QStringLiteral("Q7TorFrm.ini"), QStringLiteral("[登録ﾌｫｰﾑ]\n仕入先ｺｰﾄﾞ_Default=0000\n"));
    payee("gai", "0012", "0012",
          {"SME", 99, "ZKB", 1, "BA1", QStringLiteral("みずほ"), "BST", QStringLiteral("本店"), "BYS", 1, "BKZ", "1234567",
           "CBC", "K1", "CBN", QStringLiteral("関東"), "FTR", 440});
    open();
    form->SpeedButton2->Click();
    typeInto(form->DBEdit2, QStringLiteral("12"), form->DBEdit7);
    EXPECT_EQ(slip("STCD"), QStringLiteral("0012"));
    EXPECT_EQ(USihFrm::PartnerTable, DatSih->TGAIL1);
    EXPECT_EQ(slip("SNA"), QStringLiteral("支払先0012"));
    EXPECT_EQ(form->Edit1->Text(), QStringLiteral("支払先0012"));
    for (const auto &[field, value] : {std::pair{"BA1", "みずほ"}, {"BST", "本店"}, {"BYS", "1"}, {"BKZ", "1234567"},
                                       {"CBC", "K1"}, {"CBN", "関東"}, {"FTR", "440"}})
        EXPECT_EQ(slip(field), QString::fromUtf8(value)) << field;
    EXPECT_EQ(form->Label13->Caption(), QStringLiteral("月 末"));
    EXPECT_EQ(form->Label14->Caption(), QStringLiteral("伝票単位"));
    EXPECT_EQ(form->Label40->Caption(), QStringLiteral("当座"));

    // A fee of the slip's own stays at the next refresh.
    typeInto(form->DBEdit23, QStringLiteral("220"), form->DBEdit8);
    form->DispH();
    EXPECT_EQ(slip("FTR"), QStringLiteral("220"));
}

TEST_F(SihSlipsTest, AmountsTotalAndFillTheirKindCodes)
{
    // The adjustment's default from the settings: 7 (値引), a kind of the adjustments' list.
    writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\n出金調整No_Default=7\n"));
    payee("gai", "G01", "G01");
    open();
    form->SpeedButton2->Click();
    typeInto(form->DBEdit2, QStringLiteral("G01"), form->DBEdit7);
    typeInto(form->DBEdit7, QStringLiteral("0"), form->DBEdit8);
    EXPECT_EQ(slip("KCG"), QStringLiteral("1")); // filled even for 0
    typeInto(form->DBEdit8, QStringLiteral("5000"), form->DBEdit11);
    typeInto(form->DBEdit10, QStringLiteral("-30"), form->DBEdit12);
    EXPECT_EQ(slip("KCT"), QStringLiteral("5"));
    EXPECT_EQ(slip("KCN"), QStringLiteral("7"));
    EXPECT_EQ(slip("KCS"), QString());
    EXPECT_EQ(slip("NKK"), QStringLiteral("4970"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
}

TEST_F(SihSlipsTest, APayeeWithAmountsStays)
{
    payee("gai", "G01", "G01");
    payee("gai", "G02", "G02");
    open();
    form->SpeedButton2->Click();
    typeInto(form->DBEdit2, QStringLiteral("G01"), form->DBEdit7);
    typeInto(form->DBEdit7, QStringLiteral("1000"), form->DBEdit8);
    // Typed: the old code comes back, with the word the picker gives.
    typeInto(form->DBEdit2, QStringLiteral("G02"), form->DBEdit8);
    EXPECT_EQ(slip("STCD"), QStringLiteral("G01"));
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("金額が入っているので変更出来ません！")});
    // Picked: refused with the same message.
    form->SpeedButton4->Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("金額が入っているので変更出来ません！"));
    EXPECT_EQ(ui.beeps(), 2);
    EXPECT_FALSE(ui.modalRuns().contains(QStringLiteral("SelSih")));
    // And the kind of a slip with a payee stays.
    form->SpeedButton20->SetDown(true);
    form->SpeedButton20->Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("相手先が入っているので変更出来ません!"));
    EXPECT_TRUE(form->SpeedButton19->Down());
    EXPECT_EQ(slip("DP3"), QStringLiteral("2"));
}

TEST_F(SihSlipsTest, PickersWriteThePayeeAndTheCodes)
{
    payee("sis", "S01", "S01");
    payee("sis", "S02", "S02");
    // The money kinds of a new folder: 1 現金, 2 小切手, 3 振込 are cash.
    open();
    form->SpeedButton2->Click();
    form->SpeedButton20->SetDown(true);
    form->SpeedButton20->Click();
    EXPECT_EQ(slip("DP3"), QStringLiteral("0"));
    EXPECT_EQ(USihFrm::PayeeTable, SelSih->TSIS);
    ui.onModal(QStringLiteral("SelSih"), [](TForm &f) {
        SelSih->TSIS->Last();
        f.SetModalResult(mrOk);
    });
    form->SpeedButton4->Click();
    EXPECT_EQ(slip("STCD"), QStringLiteral("S02"));
    EXPECT_EQ(slip("SNA"), QStringLiteral("支払先S02"));
    ui.onModal(QStringLiteral("SelSih"), [](TForm &f) {
        EXPECT_EQ(SelSih->TKNS->RecordCount(), 3); // cash kinds only
        SelSih->TKNS->Last();
        f.SetModalResult(mrOk);
    });
    form->SpeedButton5->Click();
    EXPECT_EQ(slip("KCG"), QStringLiteral("3"));
    EXPECT_EQ(SelSih->TKNS->RecordCount(), 8);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(SihSlipsTest, ASlipWithoutPayeeIsGoneOnClose)
{
    open();
    form->SpeedButton2->Click();
    ASSERT_EQ(slips().RecordCount(), 1);
    form->SpeedButton1->Click();
    processEvents();
    EXPECT_EQ(openTable(QStringLiteral("q72skndt.DB"))->RecordCount(), 0);
}

TEST_F(SihSlipsTest, ANewSlipTakesThePreviousDateWhenSetSo)
{
    writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\n出金伝票Date=1\n出金伝票MakeNew=0\n"));
    payee("gai", "G01", "G01");
    storedSlips(7);
    open();
    ASSERT_TRUE(slips().Locate(QStringLiteral("NNO"), 7));
    form->SpeedButton2->Click();
    EXPECT_EQ(slip("NNO"), QStringLiteral("8"));
    EXPECT_EQ(slips().FieldByName("DTE")->AsDateTime(), test::day(2024, 5, 23));
    EXPECT_EQ(form->MaskEdit1->Text(), QStringLiteral("2024/05/23"));
}

TEST_F(SihSlipsTest, DeleteAsksFirst)
{
    payee("gai", "G01", "G01");
    storedSlips(2);
    writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\n出金伝票MakeNew=0\n"));
    open();
    ui.answer(mrNo);
    form->SpeedButton3->Click();
    EXPECT_EQ(slips().RecordCount(), 2);
    ui.answer(mrYes);
    form->SpeedButton3->Click();
    EXPECT_EQ(slips().RecordCount(), 1);
    EXPECT_EQ(ui.lastText(), QStringLiteral("表示されているﾃﾞｰﾀが消されます!\n良いですか？"));
}

} // namespace
