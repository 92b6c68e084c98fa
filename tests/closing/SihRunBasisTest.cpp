// The notice page's totals run is bound to what it was made from: its period, closing day,
// code range, payee kind and transfer mode. A change of any of them clears the run, and the
// ledger, the issue, the prints and the journal ask for a new read instead of using the rows
// of another selection; after the new read the journal books what the notice says.
#include "PaymentsFixture.h"
#include "JournalFileLines.h"

#include "closing/UTnsDlg.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/USpeedButton.h"
#include "support/TempFolder.h"

#include <cmath>
#include <functional>

using namespace zev;
using namespace zev::ui;

namespace {

const QString kAskForRead = QStringLiteral("読込み後に条件が変わりました。\n読込みをし直して下さい！");

// Supplier S0201 closes on the 15th, is taxed on the period total (class 2) and rounds up. In
// the period 2026/11/16 - 12/15 it bought 31,834 on credit (3,330 of it exempt) and 5,000 + 500
// in cash.
constexpr double kCredit = 16670 + 3330 + 11834, kExempt = 3330, kCash = 5000, kCashTax = 500;

class SihRunBasisTest : public test::PaymentsFixture {
protected:
    void SetUp() override
    {
        PaymentsFixture::SetUp();
        dlg = std::make_unique<TTnsDlg>(nullptr);
        companyTaxRate(10);
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
        writeSettings(QStringLiteral("Q7SeiFrm.ini"),
                      QStringLiteral("[仕訳転送]\nﾌｫﾙﾀﾞ=%1\nﾌｧｲﾙ=仕訳転送.TXT\n日付=0\n摘要=0\n税区分=2\n").arg(out.path()));
        payee("sis", QStringLiteral("S0201"), QStringLiteral("S0201"),
              {"SME", 15, "ZKB", 2, "HSR2", 2, "SKD", test::day(2026, 10, 15)});
        auto headers = openTable(QStringLiteral("q72sdhdt.DB"));
        auto lines = openTable(QStringLiteral("q72sdmdt.DB"));
        int mid = 0;
        const auto slip = [&](int id, const QDate &d, int salesClass, double tax,
                              const QList<std::pair<double, QString>> &amounts) {
            double net = 0;
            for (const auto &[kin, mark] : amounts) {
                net += kin;
                append(*lines, {"MID", ++mid, "DID", id, "KIN", kin, "ZKB", mark});
            }
            append(*headers, {"DID", id, "DNO", 700 + id, "DTE", dateToDateTime(d), "SCD", "S0201", "DP1", 2, "DP2",
                              1, "DP3", 0, "DP4", salesClass, "DUK", net, "DSZ", tax, "DGK", net + tax});
        };
        slip(1, {2026, 11, 20}, 1, 0, {{16670, QString()}, {3330, QStringLiteral("非")}});
        slip(2, {2026, 12, 1}, 1, 0, {{11834, QString()}});
        slip(3, {2026, 12, 5}, 0, kCashTax, {{kCash, QString()}});
        open();
        form->SpeedButton18->Click(); // 仕入
        db::TTable &c = conditions();
        c.Edit();
        c.FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("S0201"));
        c.FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("S0201"));
        c.FieldByName(QStringLiteral("SME"))->SetAsInteger(15);
        c.FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(test::day(2026, 11, 16));
        c.FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(test::day(2026, 12, 15));
        c.FieldByName(QStringLiteral("DTE"))->SetAsDateTime(test::day(2026, 12, 15));
        c.Post();
        form->DispH();
    }
    void TearDown() override
    {
        dlg.reset();
        PaymentsFixture::TearDown();
    }
    void read()
    {
        form->BitBtn1->click();
        ASSERT_EQ(USihFrm::CalcDone, 1);
    }
    double totals(const char *field) const { return form->TSGoukei->FieldByName(QLatin1String(field))->AsFloat(); }
    int storedNotices()
    {
        return openTable(QStringLiteral("q72sihdt.DB"))->RecordCount();
    }
    bool journalWritten() const { return QFile::exists(out.file(QStringLiteral("仕訳転送.TXT"))); }

    std::unique_ptr<TTnsDlg> dlg;
    test::TempFolder out;
};

TEST_F(SihRunBasisTest, TickingTransferModeAfterTheReadAsksForANewReadAndTheJournalThenBooksTheNotice)
{
    read();
    // The notice: the credit purchases and their tax, rounded up, on the taxable part.
    const double tax = std::ceil((kCredit - kExempt) * 0.1);
    EXPECT_EQ(totals("DUG"), kCredit);
    EXPECT_EQ(totals("SZG"), tax);
    EXPECT_EQ(tax, 2851);

    form->CheckBox1->SetChecked(true); // 転送ﾓｰﾄﾞ
    ui.clear();
    form->SpeedButton15->Click(); // 元  帳
    EXPECT_EQ(ui.lastText(), kAskForRead);
    EXPECT_NE(form->DBGrid2->DataSource(), form->SSMeisai);
    ui.clear();
    form->CheckBox2->SetChecked(false); // this paying party alone
    // The transfer dialog would be answered: no journal is written before a new read.
    ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
    form->SpeedButton10->Click(); // 仕訳ﾃﾞｰﾀ転送
    EXPECT_EQ(ui.lastText(), kAskForRead);
    EXPECT_FALSE(journalWritten());

    // The new read counts the cash purchase too; the period entry books the credit ones only.
    read();
    EXPECT_EQ(totals("DUG"), kCredit + kCash);
    form->SpeedButton15->Click();
    ASSERT_EQ(form->DBGrid2->DataSource(), form->SSMeisai);
    ui.clear();
    ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
    form->SpeedButton10->Click();
    ASSERT_EQ(ui.lastText(), QStringLiteral("転送終了!")) << ui.texts().join('|').toStdString();
    const auto entries = test::journalEntries(test::readJournalFile(out.file(QStringLiteral("仕訳転送.TXT"))));
    ASSERT_EQ(entries.size(), 2u); // the period's credit purchases, the cash purchase
    const auto &period = entries[0];
    ASSERT_EQ(period.size(), 2u);
    EXPECT_EQ(period[0].debitAccount, 604);
    EXPECT_EQ(period[0].debit, kCredit);
    EXPECT_EQ(period[0].credit, kCredit + tax);
    EXPECT_EQ(period[1].debitAccount, 176);
    EXPECT_EQ(period[1].debit, tax);
    const auto &cash = entries[1];
    EXPECT_EQ(cash[0].creditAccount, 100);
    EXPECT_EQ(cash[0].debit, kCash);
    EXPECT_EQ(cash[0].credit, kCash + kCashTax);
}

// Each change of what the run was made from clears it: the issue stores nothing and asks for a
// new read; reading again makes the issue work.
TEST_F(SihRunBasisTest, EveryChangeOfWhatTheRunWasMadeFromClearsIt)
{
    struct Change {
        const char *what;
        std::function<void(TSihFrm &)> make;
    };
    const auto setField = [this](const char *field, const QVariant &v) {
        db::TTable &c = conditions();
        c.Edit();
        c.FieldByName(QLatin1String(field))->SetValue(v);
        c.Post();
    };
    const Change changes[] = {
        {"period", [](TSihFrm &f) {
             f.DateTimePicker2->SetQDate(QDate(2026, 10, 16));
             f.DateTimePicker2Exit();
         }},
        {"closing day", [&](TSihFrm &f) {
             setField("SME", 99);
             f.DBEdit15Exit();
         }},
        {"range", [&](TSihFrm &f) {
             setField("TCDT", QStringLiteral("S9999"));
             f.DBEdit14Exit();
         }},
        {"notice date", [](TSihFrm &f) {
             f.DateTimePicker4->SetQDate(QDate(2026, 12, 20));
             f.DateTimePicker4Exit();
         }},
        {"kind", [](TSihFrm &f) { f.SpeedButton17->Click(); }},
        {"transfer mode", [](TSihFrm &f) {
             f.CheckBox1->SetChecked(true);
             f.CheckBox1->SetChecked(false); // back again: the run was still cleared
         }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.what);
        form->SpeedButton18->Click();
        setField("TCDT", QStringLiteral("S0201"));
        setField("SME", 15);
        setField("SDTF", test::day(2026, 11, 16));
        setField("SDTT", test::day(2026, 12, 15));
        setField("DTE", test::day(2026, 12, 15));
        read();
        change.make(*form);
        EXPECT_EQ(USihFrm::CalcDone, 0);
        ui.clear();
        form->SpeedButton13->Click(); // 支払書発行
        EXPECT_EQ(ui.lastText(), kAskForRead);
        EXPECT_EQ(storedNotices(), 0);
    }
    // Unchanged conditions keep the run: the notice is stored.
    form->SpeedButton18->Click();
    setField("TCDT", QStringLiteral("S0201"));
    setField("SME", 15);
    setField("SDTF", test::day(2026, 11, 16));
    setField("SDTT", test::day(2026, 12, 15));
    read();
    form->DBEdit15Exit(); // the same period again
    ui.clear();
    form->SpeedButton13->Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("支払書発行処理終了！"));
    EXPECT_EQ(storedNotices(), 1);
}

} // namespace
