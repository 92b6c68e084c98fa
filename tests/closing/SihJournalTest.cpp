// The notice page's journal transfer through the real window: transfer mode, the ledger of
// the current totals row (filled as the statement builder leaves it, or rebuilt from real
// slips by a continuous run), the transfer dialog scripted, the file compared byte for byte
// with goldens written from the record layout's rules.
#include "PaymentsFixture.h"
#include "JournalFileLines.h"
#include "JournalLedger.h"

#include "closing/UTnsDlg.h"
#include "core/data/WorkTables.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UEdit.h"
#include "platform/text/Sjis.h"
#include "platform/ui/USpeedButton.h"
#include "support/TempFolder.h"

#include <QFile>

using namespace zev;
using namespace zev::ui;

namespace {

using test::LedgerRow;

const QString kLong = QString(39, QLatin1Char('A')) + QStringLiteral("商"); // 41 bytes

class SihJournalTest : public test::PaymentsFixture {
protected:
    void SetUp() override
    {
        PaymentsFixture::SetUp();
        dlg = std::make_unique<TTnsDlg>(nullptr);
        companyTaxRate(10);
    }
    void TearDown() override
    {
        dlg.reset();
        PaymentsFixture::TearDown();
    }
    void settings(int date, int text, int division, const QString &s12 = QStringLiteral("310,140"))
    {
        writeSettings(QStringLiteral("Q7SeiFrm.ini"),
                      QStringLiteral("[仕訳転送]\nﾌｫﾙﾀﾞ=%1\nﾌｧｲﾙ=仕訳転送.TXT\n日付=%2\n摘要=%3\n税区分=%4\n")
                          .arg(out.path())
                          .arg(date)
                          .arg(text)
                          .arg(division));
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[仕訳転送]\nS12=%1\n").arg(s12));
    }
    // Three paying parties of tax classes 1, 2 and 3 on the totals table, transfer mode on.
    void openWithParties()
    {
        payee("gai", QStringLiteral("G01"), QStringLiteral("G01"), {"NAM", QStringLiteral("一番外注"), "FS5", "12", "ZKB", 1});
        payee("gai", QStringLiteral("G02"), QStringLiteral("G02"), {"NAM", QStringLiteral("二番工業"), "ZKB", 2});
        payee("gai", QStringLiteral("G03"), QStringLiteral("G03"), {"NAM", kLong, "FS5", "7", "ZKB", 3});
        open();
        scopeToWorkstation(*form->TSGoukei);
        scopeToWorkstation(*form->TSMeisai);
        form->TSGoukei->Open();
        form->TSMeisai->Open();
        const QString names[] = {QStringLiteral("一番外注"), QStringLiteral("二番工業"), kLong};
        for (int i = 1; i <= 3; ++i)
            append(*form->TSGoukei, {"STCD", QStringLiteral("G0%1").arg(i), "NAM", names[i - 1], "ZKB", i, "DTE",
                                     QDate(2024, 5, 31)});
        form->CheckBox1->SetChecked(true);
        form->CheckBox2->SetChecked(false);
    }
    void ledger(const std::vector<LedgerRow> &rows) { test::fillLedger(*form->TSMeisai, rows); }
    static std::vector<std::vector<LedgerRow>> ledgers()
    {
        const auto d = [](int day) { return QDate(2024, 5, day); };
        return {
            // Class 1: a credit slip, a return, a cash slip; payments of kinds 3 with bank 12 and
            // without, 6, 12, 15 and a correction.
            {{41, d(8), 1000},
             {61, d(8), 11000},
             {42, d(9), -100},
             {62, d(9), -1100},
             {40, d(10), 200},
             {60, d(10), 2200},
             {5, d(20), 0, 3000, "3", "振込", 12},
             {5, d(21), 0, 2500, "3", "振込"},
             {5, d(22), 0, 400, "6", "相殺"},
             {5, d(23), 0, 700, "12", "小切手"},
             {5, d(24), 0, 800, "15", "その他", 5},
             {5, d(25), 0, -600, "1", "現金"}},
            // Class 2: the period total holds the cash slip's base too.
            {{40, d(12), 300},
             {60, d(12), 3300},
             {69, {}, 23000, 0, {}, "※※ 仕入合計 ※※"},
             {49, {}, 2300, 0, {}, "※※ 消 費 税 ※※"},
             {5, d(26), 0, 5000, "1", "現金"}},
            // Class 3: its credit slip is booked too; a payments total without a money kind (a ledger
            // built without the payment lines) books on key "S".
            {{41, d(14), 50},
             {61, d(14), 550},
             {40, d(15), 30},
             {60, d(15), 330},
             {5, d(27), 0, 900, "1", "現金"},
             {5, d(28), 0, 1200, {}, "出金"}},
        };
    }
    void onParty(int i)
    {
        form->TSGoukei->First();
        for (int k = 1; k < i; ++k)
            form->TSGoukei->Next();
    }
    // Each party transferred on its own; later ones append. `again`: each was transferred
    // before, which the transfer asks about first.
    void transferAll(bool again)
    {
        for (int i = 1; i <= 3; ++i) {
            if (again)
                ui.answer(mrYes);
            onParty(i);
            ledger(ledgers()[size_t(i - 1)]);
            ui.onModal(QStringLiteral("TnsDlg"), [i](TForm &f) {
                auto &d = static_cast<TTnsDlg &>(f);
                EXPECT_TRUE(d.CheckBox1->isVisibleTo(&d));
                d.CheckBox1->SetChecked(i > 1);
                f.SetModalResult(mrOk);
            });
            form->SpeedButton10->Click();
            ASSERT_EQ(ui.lastText(), QStringLiteral("転送終了!")) << ui.texts().join('|').toStdString();
        }
    }
    QByteArray written() const
    {
        QFile f(out.file(QStringLiteral("仕訳転送.TXT")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The golden file; written from `written` when missing and ZEV_REGENERATE_GOLDENS is 1.
    static QByteArray golden(const QString &name, const QByteArray &written)
    {
        QFile f(QStringLiteral(ZEV_CLOSING_GOLDEN "/") + name);
        if (qEnvironmentVariableIntValue("ZEV_REGENERATE_GOLDENS") == 1 && !f.exists()) {
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(written);
            return written;
        }
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        return f.readAll();
    }

    std::unique_ptr<TTnsDlg> dlg;
    test::TempFolder out;
};

TEST_F(SihJournalTest, TransferModeTicksTheStatementSwitchesAndLocksTheIssue)
{
    openWithParties();
    db::TTable &c = conditions();
    for (const char *f : {"DGA", "DSA", "ZGA", "NMA"})
        EXPECT_EQ(c.FieldByName(QLatin1String(f))->AsInteger(), 1) << f;
    EXPECT_TRUE(form->CheckBox2->isVisibleTo(form.get()));
    for (TSpeedButton *b : {form->SpeedButton11, form->SpeedButton12, form->SpeedButton13})
        EXPECT_FALSE(b->isEnabled());
    form->CheckBox1->SetChecked(false);
    EXPECT_FALSE(form->CheckBox2->isVisibleTo(form.get()));
    for (TSpeedButton *b : {form->SpeedButton11, form->SpeedButton12, form->SpeedButton13})
        EXPECT_TRUE(b->isEnabled());
}

TEST_F(SihJournalTest, EveryChoiceWritesItsGoldenFile)
{
    openWithParties();
    const struct {
        int date, text, division;
    } choices[] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {1, 0, 0}, {0, 1, 0}};
    for (const auto &c : choices) {
        const QString name = QStringLiteral("journal_payments_%1%2%3.txt").arg(c.date).arg(c.text).arg(c.division);
        SCOPED_TRACE(name.toStdString());
        settings(c.date, c.text, c.division);
        transferAll(&c != &choices[0]);
        const QByteArray file = written();
        EXPECT_EQ(file, golden(name, file));
        // 108 bytes before every description, at most 40 after.
        for (const QByteArray &l : file.split('\n')) {
            if (!l.isEmpty()) {
                EXPECT_LE(l.size(), 108 + 40 + 1);
            }
        }
    }
}

TEST_F(SihJournalTest, CancelAndEveryStopLeaveTheFileAsItWas)
{
    openWithParties();
    settings(0, 0, 0);
    out.write(QStringLiteral("仕訳転送.TXT"), QByteArray("old\r\n"));
    onParty(1);
    ledger(ledgers()[0]);
    ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrCancel); });
    form->SpeedButton10->Click();
    EXPECT_EQ(written(), QByteArray("old\r\n"));
    EXPECT_EQ(USihFrm::TensouCancel, 1);
    EXPECT_FALSE(ui.texts().contains(QStringLiteral("転送終了!")));

    // A pair that is not two numbers, a sub-account that is no number: a message, nothing written.
    const struct {
        const char *s12, *sub;
    } stops[] = {{"abc", "12"}, {"310,140", "x1"}};
    for (const auto &s : stops) {
        settings(0, 0, 0, QString::fromLatin1(s.s12));
        ui.clear();
        ui.onModal(QStringLiteral("TnsDlg"), [&s](TForm &f) {
            static_cast<TTnsDlg &>(f).Edit1->SetText(QString::fromLatin1(s.sub));
            f.SetModalResult(mrOk);
        });
        form->SpeedButton10->Click();
        EXPECT_EQ(written(), QByteArray("old\r\n")) << s.s12;
        EXPECT_FALSE(ui.texts().contains(QStringLiteral("転送終了!"))) << s.s12;
        EXPECT_FALSE(ui.texts().isEmpty()) << s.s12;
    }
}

// Four outsourcers read in transfer mode from real slips: three of tax class 1 with a credit
// purchase each, the fourth of class 2 with a credit purchase holding a tax-exempt line and a
// cash purchase holding one. A continuous export started on the third totals row writes the
// third and the fourth, replacing the file. The class-2 period entry books the credit purchase
// only, taxed on its taxable lines (the cash purchase has its own entry), so each balances.
TEST_F(SihJournalTest, AContinuousExportFromTheThirdRowWritesThirdToLast)
{
    auto headers = openTable(QStringLiteral("q72sdhdt.DB"));
    auto lines = openTable(QStringLiteral("q72sdmdt.DB"));
    const auto slip = [&](int id, const QString &code, int day, int salesClass, double net, double tax,
                          const std::vector<std::pair<double, QString>> &amounts) {
        append(*headers, {"DID", id, "DNO", id, "DTE", test::day(2024, 5, day), "GCD", code, "DP1", 2, "DP2", 1,
                          "DP3", 2, "DP4", salesClass, "DUK", net, "DSZ", tax, "DGK", net + tax});
        int mid = 0;
        for (const auto &[kin, mark] : amounts)
            append(*lines, {"DID", id, "MID", ++mid, "KIN", kin, "ZKB", mark});
    };
    for (int i = 1; i <= 4; ++i) {
        const QString code = QStringLiteral("G0%1").arg(i);
        payee("gai", code, code, {"SME", 99, "ZKB", i == 4 ? 2 : 1, "SKD", test::day(2024, 4, 30)});
    }
    for (int i = 1; i <= 3; ++i)
        slip(i, QStringLiteral("G0%1").arg(i), 10 + i, 1, 1000 * i, 100 * i, {{1000 * i, QString()}});
    slip(4, QStringLiteral("G04"), 14, 1, 4000, 300, {{3000, QString()}, {1000, QStringLiteral("非")}});
    slip(5, QStringLiteral("G04"), 20, 0, 500, 30, {{300, QString()}, {200, QStringLiteral("非")}});
    headers.reset();
    lines.reset();
    settings(0, 1, 0);
    out.write(QStringLiteral("仕訳転送.TXT"), QByteArray("old\r\n"));
    open();
    showPage(form->SihSih); // a settings file without "FirstPage" opens the payment page
    form->CheckBox1->SetChecked(true);
    ASSERT_TRUE(form->CheckBox2->Checked());
    db::TTable &c = conditions();
    c.Edit();
    c.FieldByName(QStringLiteral("SME"))->SetAsInteger(99);
    c.FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(test::day(2024, 5, 1));
    c.FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(test::day(2024, 5, 31));
    c.FieldByName(QStringLiteral("DTE"))->SetAsDateTime(test::day(2024, 5, 31));
    c.Post();
    form->BitBtn1->click();
    ASSERT_EQ(form->TSGoukei->RecordCount(), 4);
    form->TSGoukei->Last();
    // The period's totals hold the cash purchase: 4,500 and the tax of its taxable 3,300.
    EXPECT_EQ(form->TSGoukei->FieldByName(QStringLiteral("DUG"))->AsFloat(), 4500);
    EXPECT_EQ(form->TSGoukei->FieldByName(QStringLiteral("SZG"))->AsFloat(), 330);
    form->TSGoukei->First();
    form->TSGoukei->Next();
    form->TSGoukei->Next();
    form->SpeedButton15->Click(); // the ledger of G03
    ASSERT_TRUE(form->SpeedButton10->isEnabled());
    int dialogs = 0;
    ui.onModal(QStringLiteral("TnsDlg"), [&dialogs](TForm &f) {
        ++dialogs;
        EXPECT_FALSE(static_cast<TTnsDlg &>(f).CheckBox1->isVisibleTo(&f));
        f.SetModalResult(mrOk);
    });
    form->SpeedButton10->Click();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(ui.lastText(), QStringLiteral("転送終了!"));
    const QString credit = QStringLiteral("買掛仕入"), cash = QStringLiteral("現金仕入"),
                  period = QStringLiteral("5月分 買掛仕入");
    const QString expected[] = {
        QStringLiteral("*, ,240513,      ,    , 604,    ,       3300,          ,1,  , ,    , 310,   0,       3300,          ,1,  , ,") + credit,
        QStringLiteral("*, ,240531,      ,    , 604,    ,       4300,          ,1,  , ,    , 310,   0,       4300,          ,1,  , ,") + period,
        QStringLiteral("*, ,240520,      ,    , 604,    ,        530,          ,1,  , ,    , 100,    ,        530,          ,1,  , ,") + cash,
    };
    QByteArray want;
    for (const QString &l : expected)
        want += sjis::encode(l) + "\r\n";
    EXPECT_EQ(written().toStdString(), want.toStdString());
}

// The sub-account of a paying party is the one of its own record (the record whose code is the
// party's code), never that of another payee paying through it; a party without a record of
// its own gets "0".
TEST_F(SihJournalTest, EachPartyTakesTheSubAccountOfItsOwnRecordOrZero)
{
    payee("gai", QStringLiteral("A1"), QStringLiteral("P2"), {"FS5", "33", "ZKB", 1}); // first in code order
    payee("gai", QStringLiteral("P2"), QStringLiteral("P2"), {"FS5", "22", "ZKB", 1});
    payee("gai", QStringLiteral("X1"), QStringLiteral("P3"), {"FS5", "33", "ZKB", 1});
    open();
    scopeToWorkstation(*form->TSGoukei);
    scopeToWorkstation(*form->TSMeisai);
    form->TSGoukei->Open();
    form->TSMeisai->Open();
    for (const char *party : {"P2", "P3"})
        append(*form->TSGoukei, {"STCD", QString::fromLatin1(party), "NAM", QString::fromLatin1(party), "ZKB", 1, "DTE",
                                 QDate(2024, 5, 31)});
    form->CheckBox1->SetChecked(true);
    form->CheckBox2->SetChecked(false);
    settings(0, 0, 0);
    const QString expected[] = {QStringLiteral("  22"), QStringLiteral("   0")};
    for (int i = 1; i <= 2; ++i) {
        onParty(i);
        ledger({{41, QDate(2024, 5, 8), 100}, {61, QDate(2024, 5, 8), 1100}});
        ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
        form->SpeedButton10->Click();
        const auto lines = test::readJournalFile(out.file(QStringLiteral("仕訳転送.TXT")));
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].creditSub, expected[i - 1]) << i;
    }
}

// A ledger built without the payment lines closes with the payments total, which has no date
// of its own: its entry is dated on the notice date. A return is booked with its sign, so the
// purchase entries add up to the notice.
TEST_F(SihJournalTest, APaymentsTotalIsDatedOnTheNoticeAndAReturnIsBooked)
{
    payee("gai", QStringLiteral("G01"), QStringLiteral("G01"), {"SME", 99, "ZKB", 1, "SKD", test::day(2024, 4, 30)});
    auto headers = openTable(QStringLiteral("q72sdhdt.DB"));
    auto lines = openTable(QStringLiteral("q72sdmdt.DB"));
    const auto slip = [&](int id, int salesClass, double net, double tax) {
        append(*headers, {"DID", id, "DNO", id, "DTE", test::day(2024, 5, 10 + id), "GCD", QStringLiteral("G01"), "DP1", 2,
                          "DP2", 1, "DP3", 2, "DP4", salesClass, "DUK", net, "DSZ", tax, "DGK", net + tax});
        append(*lines, {"DID", id, "MID", 1, "KIN", net});
    };
    slip(1, 1, 1000, 100);
    slip(2, 2, -300, -30);
    headers.reset();
    lines.reset();
    append(*openTable(QStringLiteral("q72skndt.DB")), {"NNO", 1, "STCD", QStringLiteral("G01"), "DTE", test::day(2024, 5, 20), "GNK",
                                             500, "NKK", 500, "KCG", QStringLiteral("1"), "DP3", 2});
    settings(0, 1, 0);
    open();
    showPage(form->SihSih);
    form->CheckBox1->SetChecked(true);
    form->CheckBox2->SetChecked(false);
    db::TTable &c = conditions();
    c.Edit();
    c.FieldByName(QStringLiteral("SME"))->SetAsInteger(99);
    c.FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(test::day(2024, 5, 1));
    c.FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(test::day(2024, 5, 31));
    c.FieldByName(QStringLiteral("DTE"))->SetAsDateTime(test::day(2024, 5, 31));
    c.FieldByName(QStringLiteral("NMA"))->SetAsInteger(0); // "出金明細" unticked
    c.Post();
    form->BitBtn1->click();
    ASSERT_EQ(form->TSGoukei->RecordCount(), 1);
    const double noticed = form->TSGoukei->FieldByName(QStringLiteral("SKG"))->AsFloat();
    EXPECT_EQ(noticed, 1000 + 100 - 300 - 30);
    form->SpeedButton15->Click();
    ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
    form->SpeedButton10->Click();
    ASSERT_EQ(ui.lastText(), QStringLiteral("転送終了!")) << ui.texts().join(u'|').toStdString();
    double purchases = 0, paid = 0;
    for (const test::JournalFileLine &l : test::readJournalFile(out.file(QStringLiteral("仕訳転送.TXT")))) {
        EXPECT_EQ(l.debit, l.credit);
        if (l.debitAccount == 604 && l.creditAccount == 310)
            purchases += l.credit;
        if (l.debitAccount == 310) {
            paid += l.debit;
            EXPECT_EQ(l.date, QStringLiteral("240531"));
        }
    }
    EXPECT_EQ(purchases, noticed);
    EXPECT_EQ(paid, 500);
}

} // namespace
