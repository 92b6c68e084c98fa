// The invoice page's journal transfer through the real window: the ledger on screen for the
// current totals row (continuous runs rebuild each ledger from real slips), the transfer dialog
// scripted, the file compared byte for byte.
#include "SeiFrmHarness.h"
#include "JournalLedger.h"

#include "closing/UTnsDlg.h"
#include "core/data/LayoutFiles.h"
#include "masters/RecordedPrints.h"
#include "core/data/WorkTables.h"
#include "platform/db/UField.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ini/IniFile.h"

using namespace zev;
using namespace zev::ui;

namespace {

using test::LedgerRow;

class JournalTransferTest : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        SeiFrmHarness::SetUp();
        dlg = std::make_unique<TTnsDlg>(nullptr);
        customer(QStringLiteral("00001"), QStringLiteral("一番商店"), 99, QString(), QStringLiteral("12"), 0);
        customer(QStringLiteral("00002"), QStringLiteral("二番工業"), 99, QString(), QString(), 2);
        customer(QStringLiteral("00003"), QStringLiteral("三番物産"), 99, QString(), QStringLiteral("7"), 2);
        customer(QStringLiteral("00004"), QStringLiteral("四番"), 99, QString(), QStringLiteral("9"), 0);
        openForm();
        selSei->TTOK->Open();
        zev::scopeToWorkstation(*form->TSGoukei);
        zev::scopeToWorkstation(*form->TSMeisai);
        form->TSGoukei->Open();
        form->TSMeisai->Open();
        for (int i = 1; i <= 4; ++i)
            append(*form->TSGoukei, {"STCD", QStringLiteral("0000%1").arg(i), "NAM", names[i - 1], "ZKB",
                                     i == 2 || i == 3 ? 2 : 0, "DTE", QDate(2024, 5, 31), "SWB", i == 3 ? 10 : 0});
        form->CheckBox1->SetChecked(true);
        form->CheckBox2->SetChecked(false);
    }
    void TearDown() override
    {
        dlg.reset();
        SeiFrmHarness::TearDown();
    }
    void customer(const QString &code, const QString &name, int closingDay, const QString &, const QString &sub,
                  int taxClass)
    {
        appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", code, "STCD", code, "NAM", name, "SME", closingDay, "FS5",
                                                 sub, "ZKB", taxClass});
    }
    void settings(int date, int text, int division)
    {
        writeSettings(QStringLiteral("Q7SeiFrm.ini"),
                      QStringLiteral("[仕訳転送]\nﾌｫﾙﾀﾞ=%1\nﾌｧｲﾙ=仕訳転送.TXT\n日付=%2\n摘要=%3\n税区分=%4\n")
                          .arg(out.path())
                          .arg(date)
                          .arg(text)
                          .arg(division));
    }
    void ledger(const std::vector<LedgerRow> &rows) { test::fillLedger(*form->TSMeisai, rows); }
    void onCustomer(int i)
    {
        form->TSGoukei->First();
        for (int k = 1; k < i; ++k)
            form->TSGoukei->Next();
    }
    // The ledgers of the four customers, each transferred on its own; later ones append.
    // `again`: each was transferred before, which the transfer asks about first.
    void transferAll(bool again)
    {
        for (int i = 1; i <= 4; ++i) {
            if (again)
                ui.answer(mrYes);
            onCustomer(i);
            ledger(ledgers()[i - 1]);
            ui.onModal(QStringLiteral("TnsDlg"), [i](TForm &f) {
                static_cast<TTnsDlg &>(f).CheckBox1->SetChecked(i > 1);
                f.SetModalResult(mrOk);
            });
            form->SpeedButton10Click();
            ASSERT_EQ(ui.lastText(), QStringLiteral("転送終了!"));
        }
    }
    static std::vector<std::vector<LedgerRow>> ledgers()
    {
        const QDate d(2024, 5, 10);
        return {
            // Class 0: a credit slip with tax, a cash slip, receipts of kinds 1, 3 (bank 12 and
            // none), 6, 11 and a refund.
            {{1, d, 10000},
             {41, d, 1000},
             {61, d, 11000},
             {0, d.addDays(1), 2000},
             {40, d.addDays(1), 200},
             {60, d.addDays(1), 2200},
             {62, d.addDays(2), -1100},
             {5, d.addDays(3), 0, 5000, "1", "現金"},
             {5, d.addDays(3), 0, 3000, "3", "振込", 12},
             {5, d.addDays(4), 0, 2500, "3", "振込"},
             {5, d.addDays(4), 0, 400, "6", "相殺"},
             {5, d.addDays(5), 0, 100, "11", "手数料"},
             {5, d.addDays(6), 0, -600, "1", "現金"}},
            // Class 2 without discount: the period with its tax.
            {{69, QDate(), 20000, 0, {}, "※※ 売上合計 ※※"}, {49, QDate(), 2000, 0, {}, "※※ 消 費 税 ※※"}},
            // Class 2 with a discount of 10 percent and a return inside the period total.
            {{62, d, -3300},
             {69, QDate(), 30000, 0, {}, "※※ 売上合計 ※※"},
             {49, QDate(), -3000, 0, {}, "※※ 請求値引 ※※"},
             {49, QDate(), 2700, 0, {}, "※※ 消 費 税 ※※"}},
            // Class 0 with only a cash sale.
            {{40, d, 50}, {60, d, 550}},
        };
    }
    // A real slip of one line (credit when `credit`) and the totals of May 2024 read by the
    // window, the ledger of customer `i` shown in transfer mode: the continuous run rebuilds
    // each customer's ledger from the slips.
    void slip(int did, int customerNo, bool credit, double amount, double tax)
    {
        const QDate d(2024, 5, 10);
        appendTo(QStringLiteral("q72udhdt.DB"), {"DID", did, "DNO", 100 + did, "TCD", QStringLiteral("0000%1").arg(customerNo),
                                                 "DTE", d, "DP1", 1, "DP2", 1, "DP3", 0, "DP4", credit ? 1 : 0, "DUK",
                                                 amount, "DSZ", tax, "DGK", amount + tax});
        appendTo(QStringLiteral("q72udmdt.DB"), {"MID", did, "DID", did, "HCD", "X1", "NAM", QStringLiteral("品"), "QTY", 1,
                                                 "UTK", amount, "KIN", amount});
    }
    void readAndShowLedgerOf(int i)
    {
        db::TTable *c = DatSei->TSSL;
        c->Edit();
        c->FieldByName(QStringLiteral("SME"))->SetAsInteger(99);
        c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(QDate(2024, 5, 1)));
        c->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(QDate(2024, 5, 31)));
        c->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(QDate(2024, 5, 31)));
        c->FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("00000"));
        c->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ZZZZZ"));
        c->Post();
        form->BitBtn1->click();
        ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("0000%1").arg(i)));
        form->SpeedButton15->Click();
        ASSERT_TRUE(form->TSMeisai->Active());
    }
    QByteArray written() const
    {
        QFile f(out.path() + QStringLiteral("/仕訳転送.TXT"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void expectGolden(const QString &name) const
    {
        QFile g(QStringLiteral(ZEV_CLOSING_GOLDEN) + QStringLiteral("/") + name);
        if (qEnvironmentVariableIntValue("ZEV_REGENERATE_GOLDENS") == 1 && !g.exists()) {
            ASSERT_TRUE(g.open(QIODevice::WriteOnly));
            g.write(written());
            return;
        }
        ASSERT_TRUE(g.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(written(), g.readAll()) << name.toStdString();
    }

    const QStringList names{QStringLiteral("一番商店"), QStringLiteral("二番工業"), QStringLiteral("三番物産"),
                            QStringLiteral("四番")};
    std::unique_ptr<TTnsDlg> dlg;
    test::TempFolder out;
};

struct StyleCase {
    const char *golden;
    int date, text, division;
};

TEST_F(JournalTransferTest, JournalFilesOfEveryStyleEqualTheirHandWrittenGoldens)
{
    const StyleCase cases[] = {
        {"journal_included.txt", 0, 1, 0}, {"journal_excluded.txt", 0, 1, 1}, {"journal_taxline.txt", 0, 1, 2},
        {"journal_era.txt", 1, 1, 0},      {"journal_partner.txt", 0, 0, 0},
    };
    for (const StyleCase &c : cases) {
        SCOPED_TRACE(c.golden);
        settings(c.date, c.text, c.division);
        transferAll(&c != &cases[0]);
        expectGolden(QString::fromLatin1(c.golden));
    }
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(JournalTransferTest, AContinuousRunFromTheThirdCustomerWritesThirdToLastTheFirstReplacingTheFile)
{
    settings(0, 0, 1);
    QFile old(out.path() + QStringLiteral("/仕訳転送.TXT"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old\r\n");
    old.close();
    slip(1, 1, true, 1000, 100);
    slip(2, 3, true, 500, 0);
    slip(3, 4, false, 50, 5);
    readAndShowLedgerOf(3);
    form->CheckBox2->SetChecked(true);
    ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) {
        EXPECT_FALSE(static_cast<TTnsDlg &>(f).CheckBox1->isVisibleTo(&f));
        f.SetModalResult(mrOk);
    });
    form->SpeedButton10Click();
    EXPECT_EQ(ui.modalRuns(), QStringList{QStringLiteral("TnsDlg")});
    const QList<QByteArray> lines = written().split('\n');
    ASSERT_EQ(lines.size(), 3); // two lines and the end
    EXPECT_TRUE(lines[0].endsWith(sjis::encode(QStringLiteral("三番物産 5月分\r"))));
    EXPECT_TRUE(lines[1].endsWith(sjis::encode(QStringLiteral("四番\r"))));
    EXPECT_EQ(USeiFrm::TensouSkipDlg, 1);
    // The sub-account of each customer is its own; a cash sale has none.
    EXPECT_EQ(lines[0].mid(28, 4), QByteArray("   7"));
    EXPECT_EQ(lines[1].mid(28, 4), QByteArray("    "));
    EXPECT_EQ(ui.lastText(), QStringLiteral("転送終了!"));
}

TEST_F(JournalTransferTest, EachCustomerGetsItsOwnSubAccountOrZero)
{
    settings(0, 1, 0);
    slip(1, 1, true, 1000, 100);
    slip(2, 2, true, 2000, 0);
    slip(3, 4, true, 300, 30);
    readAndShowLedgerOf(1);
    form->CheckBox2->SetChecked(true);
    ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
    form->SpeedButton10Click();
    // Customers 1 and 4 are taxed per slip (sub-accounts 12 and 9), 2 per invoice without a
    // sub-account of its own; 3 sold nothing.
    const QList<QByteArray> lines = written().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0].mid(28, 4), QByteArray("  12"));
    EXPECT_EQ(lines[1].mid(28, 4), QByteArray("   0"));
    EXPECT_EQ(lines[2].mid(28, 4), QByteArray("   9"));
}

// A per-invoice customer's cash sale is booked once: the period entry books the credit sales
// with their own tax, the cash sale has its entry; each entry balances.
TEST_F(JournalTransferTest, APerInvoiceCustomersCashSaleIsBookedOnce)
{
    settings(0, 1, 0);
    slip(1, 3, true, 1000, 0);
    slip(2, 3, false, 500, 50);
    readAndShowLedgerOf(3);
    ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
    form->SpeedButton10Click();
    const QList<QByteArray> lines = written().split('\n');
    ASSERT_EQ(lines.size(), 3); // two entries and the end after the last CRLF
    // The period entry: the credit sale of 1,000 with its own 10 % tax, not the cash sale.
    EXPECT_EQ(sjis::decode(lines[0]).trimmed(),
              QStringLiteral("*, ,240531,      ,    , 135,   7,       1100,          ,1,  , ,    , 500,    ,       "
                             "1100,          ,1,  , ,5月分 掛販売"));
    EXPECT_EQ(sjis::decode(lines[1]).trimmed(),
              QStringLiteral("*, ,240510,      ,    , 100,    ,        550,          ,1,  , ,    , 500,    ,        "
                             "550,          ,1,  , ,現金販売"));
}

TEST_F(JournalTransferTest, ACancelledDialogWritesNothingAndKeepsItsChoices)
{
    settings(0, 1, 0);
    ledger({{40, QDate(2024, 5, 10), 50}, {60, QDate(2024, 5, 10), 550}});
    onCustomer(1);
    ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) {
        auto &d = static_cast<TTnsDlg &>(f);
        d.RadioGroup3->SetItemIndex(2);
        d.Edit2->SetText(QStringLiteral("other.TXT"));
        d.Edit2Exit();
        f.SetModalResult(mrCancel);
    });
    form->SpeedButton10Click();
    EXPECT_TRUE(written().isEmpty());
    EXPECT_FALSE(QFile::exists(out.path() + QStringLiteral("/other.TXT")));
    EXPECT_TRUE(ui.texts().isEmpty());
    EXPECT_EQ(USeiFrm::TensouCancel, 1);
    const ini::IniFile s(QStringLiteral("Q7SeiFrm.ini"));
    EXPECT_EQ(s.ReadInteger(QStringLiteral("仕訳転送"), QStringLiteral("税区分"), 0), 2);
    EXPECT_EQ(s.ReadString(QStringLiteral("仕訳転送"), QStringLiteral("ﾌｧｲﾙ"), QString()), QStringLiteral("other.TXT"));
}

TEST_F(JournalTransferTest, AFaultStopsWithAMessageNoFileAndTheStatementShownAgain)
{
    settings(0, 1, 0);
    ledger({{5, QDate(2024, 5, 10), 0, 500, {}, "※※ 入金合計 ※※"}});
    onCustomer(1);
    ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
    form->SpeedButton10Click();
    EXPECT_TRUE(written().isEmpty());
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("入金明細")));
    EXPECT_FALSE(form->TSMeisai->ControlsDisabled());
    // Appending to a missing file names it.
    ledger({{40, QDate(2024, 5, 10), 50}, {60, QDate(2024, 5, 10), 550}});
    ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) {
        static_cast<TTnsDlg &>(f).CheckBox1->SetChecked(true);
        f.SetModalResult(mrOk);
    });
    form->SpeedButton10Click();
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("仕訳転送.TXT")));
    EXPECT_TRUE(written().isEmpty());
}

// Prints walk the totals to their end: the ledgers of every customer one after the other (the
// screen then shows the last one's), the list of all customers and of those with receipts (the
// screen still shows the third one's). A continuous transfer afterwards runs from the customer
// whose ledger is shown to the last, as it does without a print.
TEST_F(JournalTransferTest, AContinuousRunAfterAPrintRunsFromTheCustomerShown)
{
    test::RecordedPrints prints(dataFolder.path());
    data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
    settings(0, 0, 1);
    slip(1, 1, true, 1000, 100);
    slip(2, 3, true, 500, 0);
    slip(3, 4, false, 50, 5);
    receipt(1, QStringLiteral("00003"), QDate(2024, 5, 20), 300);
    // The third customer's credit sale and receipt, the fourth one's cash sale.
    const QStringList shownOn = {QStringLiteral("三番物産 5月分"), QStringLiteral("三番物産"), QStringLiteral("四番")};
    struct Case {
        const char *print;
        std::function<void()> press;
        QStringList written;
    };
    const Case cases[] = {
        {"元帳 (連続印刷)", [&] {
             DatSei->TSSL->Edit();
             DatSei->TSSL->FieldByName(QStringLiteral("MRA"))->SetAsInteger(1);
             DatSei->TSSL->Post();
             form->SpeedButton14->Click();
             DatSei->TSSL->Edit();
             DatSei->TSSL->FieldByName(QStringLiteral("MRA"))->SetAsInteger(0);
             DatSei->TSSL->Post();
         }, {QStringLiteral("四番")}},
        {"請求一覧", [&] { form->SpeedButton16->Click(); }, shownOn},
        {"入金一覧", [&] { form->SpeedButton17->Click(); }, shownOn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.print);
        readAndShowLedgerOf(3);
        const size_t jobs = prints.rec->jobs().size();
        prints.answerOk(ui);
        c.press();
        ASSERT_GT(prints.rec->jobs().size(), jobs);
        form->CheckBox2->SetChecked(true);
        if (&c != &cases[0])
            ui.answer(mrYes); // the customers were transferred from the read before
        ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
        form->SpeedButton10Click();
        QStringList texts;
        for (const QByteArray &line : written().split('\n'))
            if (!line.isEmpty())
                texts << sjis::decode(line).section(u',', -1).trimmed();
        EXPECT_EQ(texts, c.written);
        EXPECT_EQ(ui.lastText(), QStringLiteral("転送終了!"));
        form->CheckBox2->SetChecked(false);
    }
}

// With no customer in the totals a continuous run writes nothing and says so.
TEST_F(JournalTransferTest, AContinuousRunOverNoCustomerWritesNothingAndSaysSo)
{
    settings(0, 0, 1);
    while (!form->TSGoukei->IsEmpty()) {
        form->TSGoukei->First();
        form->TSGoukei->Delete();
    }
    form->CheckBox2->SetChecked(true);
    form->SpeedButton10Click();
    EXPECT_TRUE(ui.modalRuns().isEmpty());
    EXPECT_TRUE(written().isEmpty());
    ASSERT_EQ(ui.texts().size(), 1);
    EXPECT_NE(ui.lastText(), QStringLiteral("転送終了!"));
}

} // namespace
