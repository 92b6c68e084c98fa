// The payment detail list and the transfer requests printed through their pages' "印刷"
// buttons with the shipped settings and layouts, on the recording printer, equal the golden.
#include "SihMenuHarness.h"

#include "platform/ui/UButton.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;

namespace {

class SihListPrintTest : public test::SihMenuHarness {
protected:
    void SetUp() override
    {
        SihMenuHarness::SetUp();
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        company->First();
        company->Edit();
        company->FieldByName(QStringLiteral("NAM"))->SetAsString(QStringLiteral("株式会社見本"));
        company->Post();
        auto payments = openTable(QStringLiteral("q72skndt.DB"));
        const auto slip = [&](int nno, const char *code, int dayOfMay, int kind, double cash, double bill, double fee) {
            append(*payments, {"NNO", nno, "STCD", code, "SNA", QStringLiteral("支払先%1").arg(QLatin1String(code)), "DTE",
                               test::day(2024, 5, dayOfMay), "DP3", kind, "GNK", cash, "KCG", "1", "TNK", bill, "KCT",
                               "5", "NKK", cash + bill, "FTR", fee, "BA1", QStringLiteral("見本銀行"), "BST",
                               QStringLiteral("駅前支店"), "BYS", 1, "BKZ", QStringLiteral("7654321"), "BIK",
                               QStringLiteral("4月分")});
        };
        slip(1, "G01", 25, 2, 8000, 0, 660);
        slip(2, "S01", 26, 0, 3000, 500, 440);
        slip(3, "S02", 10, 1, 1200, 0, -110);
        slip(4, "G02", 12, 2, 4500, 0, 0);
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
    }
    void press(int layout, TSpeedButton *button)
    {
        const size_t before = rec->jobs().size();
        acceptPrintDialog();
        button->Click();
        out += QStringLiteral("#### %1\n").arg(layout) + printedSince(before);
        EXPECT_GT(rec->jobs().size(), before) << layout << ui.texts().join('|').toStdString();
    }
    static void showPage(TSihFrm &s, TTabSheet *page)
    {
        s.PageControl1->SetActivePage(page);
        s.PageControl1Change();
    }

    QString out;
};

TEST_F(SihListPrintTest, BothListsThroughTheirButtons)
{
    runFromMenu([&](TSihFrm &s) {
        setConditions({{"SDTF", test::day(2024, 5, 1)}, {"SDTT", test::day(2024, 5, 31)}});
        showPage(s, s.SihSic);
        s.SpeedButton33->Click(); // the suppliers, by payee
        s.RadioGroup1->SetItemIndex(2);
        s.SpeedButton27->Click();
        press(460, s.SpeedButton26);

        showPage(s, s.SihIri);
        s.DateTimePicker10->SetQDate(QDate(2024, 6, 5));
        s.BitBtn3->Click();
        press(470, s.SpeedButton34);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("PaymentListPrints.txt"), out);
}

} // namespace
