// Every shipped layout of the payment notices, ledgers and lists, printed through the page's own
// buttons on the recording printer, equals the golden; the detailed notice also goes to a PDF
// file whose text shows the paying party, the notice number and the amount due.
#include "SihMenuHarness.h"

#include "platform/printer/PdfDevice.h"
#include "platform/ui/UButton.h"
#include "platform/ui/USpeedButton.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"


using namespace zev;
using namespace zev::ui;

namespace {

class SihPrintTest : public test::SihMenuHarness {
protected:
    void SetUp() override
    {
        SihMenuHarness::SetUp();
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        company->First();
        company->Edit();
        company->FieldByName(QStringLiteral("NAM"))->SetAsString(QStringLiteral("株式会社見本"));
        company->Post();
        for (const char *code : {"G01", "G02"})
            payee("gai", QString::fromLatin1(code), QString::fromLatin1(code),
                  {"SME", 99, "SKD", test::day(2024, 4, 30), "SKK", 1000});
        payee("sis", QStringLiteral("S01"), QStringLiteral("S01"), {"SME", 99, "SKD", test::day(2024, 4, 30), "SKK", 500});
        auto headers = openTable(QStringLiteral("q72sdhdt.DB"));
        auto lines = openTable(QStringLiteral("q72sdmdt.DB"));
        int id = 0, mid = 0;
        const auto slip = [&](const char *link, const char *code, int dayOfMay, int salesClass, QList<double> amounts) {
            ++id;
            double net = 0;
            for (double a : amounts) {
                append(*lines, {"MID", ++mid, "DID", id, "HCD", QStringLiteral("P%1").arg(mid), "NAM",
                                QStringLiteral("部材%1").arg(mid), "KIN", a});
                net += a;
            }
            append(*headers, {"DID", id, "DNO", 700 + id, "DTE", test::day(2024, 5, dayOfMay), link, code, "DP1", 2,
                              "DP2", 1, "DP3", QLatin1String(link) == QLatin1String("GCD") ? 2 : 0, "DP4", salesClass,
                              "DUK", net, "DSZ", net / 10, "DGK", net * 1.1});
        };
        slip("GCD", "G01", 8, 1, {10000, 2500});
        slip("GCD", "G01", 19, 0, {3000}); // cash: the ledger shows it paid
        slip("GCD", "G02", 21, 1, {4000});
        slip("GCD", "G02", 22, 2, {-1000});
        slip("SCD", "S01", 14, 1, {6000, 700});
        auto payments = openTable(QStringLiteral("q72skndt.DB"));
        append(*payments, {"NNO", 1, "STCD", "G01", "DTE", test::day(2024, 5, 25), "DP3", 2, "GNK", 8000, "KCG", "1",
                           "NKK", 8000, "BIK", QStringLiteral("4月分")});
        append(*payments, {"NNO", 2, "STCD", "S01", "DTE", test::day(2024, 5, 26), "DP3", 0, "TNK", 500, "KCT", "5",
                           "NKK", 500});
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
    }
    // The notice page read for May 2024 with the payee kind's button.
    void readMay(TSihFrm &s, bool outsourcers)
    {
        (outsourcers ? s.SpeedButton17 : s.SpeedButton18)->Click();
        setConditions({{"SME", 99}, {"SDTF", test::day(2024, 5, 1)}, {"SDTT", test::day(2024, 5, 31)},
                       {"DTE", test::day(2024, 5, 31)}, {"DGA", 1}, {"DSA", 1}, {"MGA", 1}, {"ZGA", 1}, {"NMA", 1},
                       {"TEK1", QStringLiteral("毎度ありがとうございます")}});
        s.BitBtn1->click();
    }
    // What one press of a print button printed, under a heading of the layout's number.
    void press(int layout, TSpeedButton *button)
    {
        const size_t before = rec->jobs().size();
        acceptPrintDialog();
        button->Click();
        out += QStringLiteral("#### %1\n").arg(layout) + printedSince(before);
        EXPECT_GT(rec->jobs().size(), before) << layout << ui.texts().join('|').toStdString();
    }
    // Every layout of one payee kind: summary and detailed notices with and without the
    // carried-over balance, the ledger; the two lists once.
    void everyLayout(TSihFrm &s, bool outsourcers)
    {
        const int shift = outsourcers ? 0 : 2;
        readMay(s, outsourcers);
        for (int noCarry : {0, 1}) {
            setConditions({{"SHC", 1}, {"MRA", 1}, {"KSA", noCarry}});
            EXPECT_EQ(s.NoticeLayout(true), 90 + shift + noCarry);
            press(90 + shift + noCarry, s.SpeedButton13);
        }
        s.SpeedButton11->Click();
        for (int noCarry : {0, 1}) {
            setConditions({{"KSA", noCarry}});
            EXPECT_EQ(s.NoticeLayout(false), 100 + shift + noCarry);
            press(100 + shift + noCarry, s.SpeedButton13);
        }
        s.SpeedButton12->Click();
        s.SpeedButton15->Click();
        EXPECT_EQ(s.LedgerLayout(), outsourcers ? 110 : 111);
        press(outsourcers ? 110 : 111, s.SpeedButton14);
        s.SpeedButton12->Click();
        if (outsourcers) {
            press(120, s.SpeedButton16);
            press(130, s.SpeedButton21);
        }
    }

    QString out;
};

TEST_F(SihPrintTest, EveryShippedLayoutThroughItsButton)
{
    runFromMenu([&](TSihFrm &s) {
        everyLayout(s, true);
        everyLayout(s, false);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
    // Each notice of a run names its own paying party.
    EXPECT_EQ(out.count(QStringLiteral("支払先G02 御中\nｺｰﾄﾞ G02")), 4) << out.toStdString(); // 90, 91, 100, 101
    EXPECT_EQ(out.count(QStringLiteral("支払先G02 様\nｺｰﾄﾞ G02")), 1);                           // the ledger
    EXPECT_EQ(out.count(QStringLiteral("支払先G01 御中\nｺｰﾄﾞ G02")), 0);
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("PaymentsPrints.txt"), out);
}

TEST_F(SihPrintTest, TheDetailedNoticeAsPdf)
{
    test::TempFolder pdfFolder;
    writeSettings(QStringLiteral("PrtDlg.INI"), QStringLiteral("[PSET]\nPdfDir=%1\n").arg(pdfFolder.path()));
    useDevice(std::make_unique<printer::PdfDevice>(pdfFolder.path()));
    runFromMenu([&](TSihFrm &s) {
        readMay(s, true);
        s.SpeedButton11->Click(); // G01's statement
        setConditions({{"SHC", 1}, {"MRA", 0}, {"KSA", 0}});
        acceptPrintDialog();
        s.SpeedButton13->Click();
    });
    const QStringList files = QDir(pdfFolder.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(files.size(), 1) << ui.texts().join('|').toStdString();
    const QString text =
        test::outputOf(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdfFolder.file(files.first()), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("支払先G01"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("支払No. 1"))) << text.toStdString();
    // 1000 carried in, 8000 paid, 12500 and 1250 tax of the period.
    EXPECT_TRUE(text.contains(QStringLiteral("6,750"))) << text.toStdString();
}

} // namespace
