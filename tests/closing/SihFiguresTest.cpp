// Figures of the payments window checked against worked values: two purchase slips of one
// number, the first corrected later so that their lines interleave, each stand together and
// count once in the notice, the ledger and the journal.
#include "PaymentsFixture.h"
#include "JournalFileLines.h"

#include "closing/UTnsDlg.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"
#include "support/TempFolder.h"

using namespace zev;
using namespace zev::ui;

namespace {

class SihFiguresTest : public test::PaymentsFixture {
protected:
    void SetUp() override
    {
        PaymentsFixture::SetUp();
        dlg = std::make_unique<TTnsDlg>(nullptr);
        companyTaxRate(10);
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
        writeSettings(QStringLiteral("Q7SeiFrm.ini"),
                      QStringLiteral("[仕訳転送]\nﾌｫﾙﾀﾞ=%1\nﾌｧｲﾙ=仕訳転送.TXT\n日付=0\n摘要=0\n税区分=0\n").arg(out.path()));
    }
    void TearDown() override
    {
        dlg.reset();
        PaymentsFixture::TearDown();
    }
    // The notice page's conditions for paying party P01, November 2026, closing at the month
    // end, with tax rows and slip totals in the statement; then the payee kind's button.
    void conditionsFor(bool outsourcers)
    {
        db::TTable &c = conditions();
        c.Edit();
        c.FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("P01"));
        c.FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("P01"));
        c.FieldByName(QStringLiteral("SME"))->SetAsInteger(99);
        c.FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(test::day(2026, 11, 1));
        c.FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(test::day(2026, 11, 30));
        c.FieldByName(QStringLiteral("DTE"))->SetAsDateTime(test::day(2026, 11, 30));
        c.FieldByName(QStringLiteral("DGA"))->SetAsInteger(1);
        c.FieldByName(QStringLiteral("DSA"))->SetAsInteger(1);
        c.Post();
        (outsourcers ? form->SpeedButton17 : form->SpeedButton18)->Click();
        form->DispH();
    }
    void read()
    {
        form->BitBtn1->click();
        ASSERT_EQ(USihFrm::CalcDone, 1);
    }
    // The statement's column `field` of the rows whose KIK is `kik` (empty: the purchase lines).
    QList<double> statement(const char *field, const QString &kik = QString())
    {
        db::TTable &t = *form->TSMeisai;
        QList<double> out;
        for (t.First(); !t.Eof(); t.Next()) {
            const bool line = t.FieldByName(QStringLiteral("MID"))->AsInteger() > 0
                              && t.FieldByName(QStringLiteral("DP1"))->AsInteger() == 2;
            if (kik.isEmpty() ? line : t.FieldByName(QStringLiteral("KIK"))->AsString() == kik)
                out << t.FieldByName(QLatin1String(field))->AsFloat();
        }
        return out;
    }
    // The closing row named `nam`, column `field`.
    double closingRow(const QString &nam, const char *field)
    {
        db::TTable &t = *form->TSMeisai;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName(QStringLiteral("NAM"))->AsString() == nam)
                return t.FieldByName(QLatin1String(field))->AsFloat();
        ADD_FAILURE() << "no row " << nam.toStdString();
        return 0;
    }
    double lastBalance()
    {
        db::TTable &t = *form->TSMeisai;
        double balance = 0;
        for (t.First(); !t.Eof(); t.Next())
            if (!t.FieldByName(QStringLiteral("DG2"))->IsNull())
                balance = t.FieldByName(QStringLiteral("DG2"))->AsFloat();
        return balance;
    }

    std::unique_ptr<TTnsDlg> dlg;
    test::TempFolder out;
};

// Slip No. 7 (id 1) with lines 1 and 5 (the second added by a later correction) and another
// slip No. 7 (id 2) with line 3, both of one day: the statement keeps each slip's lines
// together and gives each one tax row and one total; the ledger ends on the notice's amount and
// the journal books each slip once. For suppliers and outsourcers on credit, and for cash
// purchases (the ledger and the journal only).
TEST_F(SihFiguresTest, TwoSlipsOfOneNumberAreEachCountedOnce)
{
    struct Slip {
        int id;
        double net, tax;
    };
    const Slip slips[] = {{1, 3000, 300}, {2, 2000, 200}};
    const struct Line {
        int mid, id;
        double kin;
    } lines[] = {{1, 1, 1000}, {3, 2, 2000}, {5, 1, 2000}};
    // The worked figures: each slip's total once.
    const QList<double> slipTotals{3300, 2200}, slipTaxes{300, 200};
    const double owed = 3300 + 2200;

    const struct Case {
        const char *what;
        bool outsourcers;
        int salesClass; // 1 credit, 0 cash
    } cases[] = {{"suppliers on credit", false, 1}, {"outsourcers on credit", true, 1}, {"cash purchases", false, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        payee(c.outsourcers ? "gai" : "sis", QStringLiteral("P01"), QStringLiteral("P01"), {"SME", 99, "ZKB", 1});
        {
            auto headers = openTable(QStringLiteral("q72sdhdt.DB"));
            auto slipLines = openTable(QStringLiteral("q72sdmdt.DB"));
            for (const Slip &s : slips)
                append(*headers, {"DID", s.id, "DNO", 7, "DTE", test::day(2026, 11, 10), c.outsourcers ? "GCD" : "SCD",
                                  "P01", "DP1", 2, "DP2", 1, "DP3", c.outsourcers ? 2 : 0, "DP4", c.salesClass, "DUK",
                                  s.net, "DSZ", s.tax, "DGK", s.net + s.tax});
            for (const Line &l : lines)
                append(*slipLines, {"MID", l.mid, "DID", l.id, "HCD", "X1", "NAM", QStringLiteral("品"), "KIN", l.kin});
        }
        open();
        conditionsFor(c.outsourcers);

        if (c.salesClass == 1) {
            read();
            EXPECT_EQ(form->TSGoukei->FieldByName(QStringLiteral("KSK"))->AsFloat(), owed);
            // The notice's statement.
            form->SpeedButton11->Click();
            ASSERT_EQ(form->DBGrid2->DataSource(), form->SSMeisai);
            EXPECT_EQ(statement("DID"), (QList<double>{1, 1, 2}));
            EXPECT_EQ(statement("KIN", QStringLiteral("< 消費税 >")), slipTaxes);
            EXPECT_EQ(statement("KIN", QStringLiteral("< 伝票計 >")), slipTotals);
            // The ledger ends on what the notice asks.
            form->SpeedButton15->Click();
            EXPECT_EQ(lastBalance(), owed);
        }

        // The ledger in transfer mode and its journal.
        form->CheckBox1->SetChecked(true);
        form->CheckBox2->SetChecked(false);
        read();
        form->SpeedButton15->Click();
        ASSERT_EQ(form->DBGrid2->DataSource(), form->SSMeisai);
        EXPECT_EQ(statement("DID"), (QList<double>{1, 1, 2}));
        EXPECT_EQ(statement("KIN", QStringLiteral("< 伝票計 >")), slipTotals);
        if (c.salesClass == 0) {
            // Paid at once: the balance stays, the cash rows total each slip once.
            EXPECT_EQ(lastBalance(), 0);
            EXPECT_EQ(closingRow(QStringLiteral("※※ 現金仕入 ※※"), "KIN"), 3000 + 2000);
            EXPECT_EQ(closingRow(QStringLiteral("※※現金仕消費税※※"), "KIN"), 300 + 200);
            EXPECT_EQ(closingRow(QStringLiteral("※※現金仕出金※※"), "DU2"), owed);
        } else {
            EXPECT_EQ(lastBalance(), owed);
        }
        ui.clear();
        ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
        form->SpeedButton10->Click();
        ASSERT_EQ(ui.lastText(), QStringLiteral("転送終了!")) << ui.texts().join('|').toStdString();
        const int creditAccount = c.salesClass == 0 ? 100 : 310;
        double booked = 0;
        int entries = 0;
        for (const test::JournalFileLine &l : test::readJournalFile(out.file(QStringLiteral("仕訳転送.TXT"))))
            if (l.first && l.debitAccount == 604 && l.creditAccount == creditAccount) {
                booked += l.debit;
                ++entries;
            }
        EXPECT_EQ(entries, 2);
        EXPECT_EQ(booked, owed);

        form.reset();
        closeModules();
        for (const QString &file : {QStringLiteral("q72sdhdt.DB"), QStringLiteral("q72sdmdt.DB"),
                                    QStringLiteral("q71gaidt.DB"), QStringLiteral("q71sisdt.DB")}) {
            auto t = openTable(file);
            while (!t->IsEmpty())
                t->Delete();
        }
    }
}

} // namespace
