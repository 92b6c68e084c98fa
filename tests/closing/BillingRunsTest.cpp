// The billing window's runs as a new firm's clerk meets them, with customers of its own
// (closing days 0, 20, 99 and blank): a read is bound to the data it was made from (a slip
// corrected through the jump clears it), a look at another page changes nothing, month end is
// one run, an issued invoice's slips are never billed again, an earlier invoice issued again
// and a second journal transfer ask first, an invoice written again is named, printed or not
// and also when a read issues it first, and a receivables list never carries a previous month
// that changed after its list was built. Money is checked against the tables.
#include "ClerkInput.h"
#include "ClosingDay.h"
#include "ListChainCheck.h"
#include "SeiFrmHarness.h"

#include "closing/UTnsDlg.h"
#include "core/data/LayoutFiles.h"
#include "masters/RecordedPrints.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipEntryObjects.h"
#include "slips/SlipSteps.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <vector>

using namespace zev;
using namespace zev::ui;

namespace {

class BillingRunsTest : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        SeiFrmHarness::SetUp();
        shippedSettings();
        for (const char *f : {"Q7InpFrm.ini", "Q7MenFrm.ini"}) {
            QFile in(QStringLiteral(ZEV_DATA_DIR "/") + QLatin1String(f));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly));
            programFolder.write(QLatin1String(f), in.readAll());
        }
        objects = std::make_unique<test::SlipEntryObjects>(); // the correction jump's slip entry
        {
            auto company = openTable(QStringLiteral("q71jsadt.DB"));
            company->First();
            company->Edit();
            company->FieldByName(QStringLiteral("SZ1"))->SetAsFloat(5);
            company->FieldByName(QStringLiteral("SZ2"))->SetAsFloat(10);
            company->FieldByName(QStringLiteral("SZF"))->SetAsDateTime(test::day(2019, 10, 1));
            company->Post();
        }
        for (auto [code, price] : {std::pair{"P01", 23400}, {"P02", 3333}})
            appendTo(QStringLiteral("q71shndt.DB"), {"HCD", code, "NAM", QStringLiteral("品") + QLatin1String(code), "UT1",
                                                     price, "ZKQ", 100});
        // The firm's customers: closing day 0 (month end), 20, 99 and none typed.
        customerOf("W0001", 0, 7800);
        customerOf("W0002", 20, 0);
        customerOf("W0003", 99, 0);
        customerOf("W0004", QVariant(), 0);
    }
    void TearDown() override
    {
        SeiFrmHarness::TearDown();
        objects.reset();
    }
    // Opened at the end of November 2026 with the balance, tax per line, amounts cut.
    void customerOf(const char *code, const QVariant &closingDay, double opening)
    {
        QVariantList v{"TCD", code, "STCD", code, "NAM", QStringLiteral("新商事") + QLatin1String(code), "ZKB", 0,
                       "SKK", opening, "SKD", QDate(2026, 11, 30), "SUK", opening, "SUD", QDate(2026, 11, 30)};
        if (closingDay.isValid())
            v << "SME" << closingDay;
        appendTo(QStringLiteral("q71tokdt.DB"), v);
    }
    // A sales slip of lines (product, quantity); its amounts as slip entry gives them (10 %
    // per line, cut). Returns its id.
    double saleOf(const char *customer, const QDate &d, std::initializer_list<std::pair<const char *, int>> lines,
                  int salesClass = 1)
    {
        const double did = ++lastDid;
        double net = 0, tax = 0;
        int mid = 0;
        for (const auto &[product, qty] : lines) {
            const double price = QLatin1String(product) == QLatin1String("P01") ? 23400 : 3333;
            const double kin = price * qty * (salesClass >= 2 ? -1 : 1);
            const double shz = std::trunc(kin / 10);
            net += kin;
            tax += shz;
            appendTo(QStringLiteral("q72udmdt.DB"), {"DID", did, "MID", did * 10 + ++mid, "HCD", product, "NAM",
                                                     QStringLiteral("品") + QLatin1String(product), "QTY", qty, "TQT",
                                                     qty, "UTK", price, "KIN", kin, "SHZ", shz, "SGK", kin + shz});
        }
        appendTo(QStringLiteral("q72udhdt.DB"),
                 {"DID", did, "DNO", did, "TCD", customer, "TNA", QStringLiteral("新商事") + QLatin1String(customer), "DTE",
                  d, "DP1", 1, "DP2", 1, "DP3", 0, "DP4", salesClass, "DKB",
                  salesClass == 0 ? QStringLiteral("現売") : salesClass == 1 ? QStringLiteral("掛売") : QStringLiteral("返品"),
                  "DUK", net, "DSZ", tax, "DGK", net + tax});
        return did;
    }
    // A slip of one amount before tax (10 %, cut).
    double saleOfAmount(const char *customer, const QDate &d, double net)
    {
        const double did = ++lastDid;
        const double tax = std::trunc(net / 10);
        appendTo(QStringLiteral("q72udhdt.DB"), {"DID", did, "DNO", did, "TCD", customer, "DTE", d, "DP1", 1, "DP2", 1,
                                                 "DP3", 0, "DP4", 1, "DUK", net, "DSZ", tax, "DGK", net + tax});
        appendTo(QStringLiteral("q72udmdt.DB"), {"DID", did, "MID", did * 10, "HCD", "X", "QTY", 1, "UTK", net, "KIN", net});
        return did;
    }
    double slipField(double did, const char *field)
    {
        auto t = openTable(QStringLiteral("q72udhdt.DB"));
        return t->Locate(QStringLiteral("DID"), did) ? t->FieldByName(QLatin1String(field))->AsFloat() : -1;
    }
    // What the tables say a customer owes at the end of `to`: its opening balance, its credit
    // sales with tax less its receipts since it opened.
    double owed(const QString &code, const QDate &to)
    {
        const auto sum = [&](const QString &sql) {
            db::TQuery q;
            q.SetDatabaseName(QStringLiteral("ZEV"));
            q.SQL().Add(sql);
            q.ParamByName(QStringLiteral("C"))->SetAsString(code);
            if (db::TParam *p = q.Params().FindParam(QStringLiteral("T")))
                p->SetAsDate(to);
            q.Open();
            return q.Fields(0)->AsFloat();
        };
        return sum(QStringLiteral("SELECT SUM(SKK) FROM \"q71tokdt.DB\" WHERE TCD = :C"))
               + sum(QStringLiteral("SELECT SUM(DGK) FROM \"q72udhdt.DB\" WHERE (TCD = :C) AND (DTE <= :T) AND (DP4 <> 0)"))
               - sum(QStringLiteral("SELECT SUM(NKK) FROM \"q72nkndt.DB\" WHERE (STCD = :C) AND (DTE <= :T)"));
    }
    // The invoice page's conditions as a clerk sets them: the closing day typed, the period's
    // start picked (its end and the invoice date follow the closing day).
    void closeOn(const QString &closingDay, const QDate &start)
    {
        if (form->PageControl1->ActivePage() != form->SeiSei)
            test::clickTab(form->PageControl1, form->SeiSei);
        test::typeAndEnter(*form, form->DBEdit15, closingDay);
        form->DateTimePicker2->SetQDate(start);
        form->DateTimePicker2Exit();
    }
    void readInvoices() { test::click(form->BitBtn1); }
    // The invoice row of a code after a read (a row of none: -1 amounts).
    double invoiced(const char *code, const char *field = "KSK")
    {
        db::TTable *t = form->TSGoukei;
        if (!t->Active() || !t->Locate(QStringLiteral("STCD"), QLatin1String(code)))
            return -1;
        return t->FieldByName(QLatin1String(field))->AsFloat();
    }
    void issue(const char *code)
    {
        ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QLatin1String(code)));
        test::click(form->SpeedButton13);
    }
    // The month-end invoice of the code issued for each period starting on one of `starts`.
    void issueMonthEnds(const char *code, std::initializer_list<QDate> starts)
    {
        for (const QDate &start : starts) {
            closeOn(QStringLiteral("99"), start);
            readInvoices();
            issue(code);
        }
    }
    // "STCD SNO DTF..DTT KSK" of every invoice issued.
    QStringList invoices()
    {
        auto t = openTable(QStringLiteral("q72seidt.DB"));
        QStringList out;
        for (t->First(); !t->Eof(); t->Next())
            out << QStringLiteral("%1 %2 %3..%4 %5")
                       .arg(t->FieldByName("STCD")->AsString(), t->FieldByName("SNO")->AsString(),
                            dateTimeToDate(t->FieldByName("DTF")->AsDateTime()).toString(Qt::ISODate),
                            dateTimeToDate(t->FieldByName("DTT")->AsDateTime()).toString(Qt::ISODate),
                            t->FieldByName("KSK")->AsString());
        return out;
    }
    void setCondition(const char *field, const QVariant &v)
    {
        db::TTable *c = DatSei->TSSL;
        c->Edit();
        c->FieldByName(QLatin1String(field))->SetValue(v);
        c->Post();
    }

    // The receivables list of the month of `day`, picked and read on its page.
    void listMonth(const QDate &day)
    {
        if (form->PageControl1->ActivePage() != form->SeiUkk)
            test::clickTab(form->PageControl1, form->SeiUkk);
        form->DateTimePicker5->SetQDate(day);
        form->DateTimePicker5Exit();
        test::click(form->BitBtn2);
    }
    // The month-end balance of a code in the list shown, or in the history of a month.
    double listed(const char *code)
    {
        db::TTable *t = form->TUrikake;
        return form->DBGrid4->DataSource() && t->Locate(QStringLiteral("STCD"), QLatin1String(code))
                   ? t->FieldByName(QStringLiteral("KSK"))->AsFloat()
                   : -1;
    }
    double listedIn(const char *code, const QDate &to)
    {
        auto t = openTable(QStringLiteral("q72ukkdt.DB"));
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName(QStringLiteral("STCD"))->AsString() == QLatin1String(code)
                && dateTimeToDate(t->FieldByName(QStringLiteral("DTT"))->AsDateTime()) == to)
                return t->FieldByName(QStringLiteral("KSK"))->AsFloat();
        return -1;
    }

    std::unique_ptr<test::SlipEntryObjects> objects;
    double lastDid = 900000;
};

// Closing day 0, December: 62,946 read. Slip 900001's first line corrected 2 → 3 through the
// jump: the read is gone, 請求発行 asks for a new one and stores nothing; read again, the
// invoice is 7,800 + 80,886 = 88,686, and January (62,946 received, 53,946 sold) 79,686.
TEST_F(BillingRunsTest, ASlipCorrectedThroughTheJumpClearsTheReadAndTheIssueAsksForANewOne)
{
    const double slip = saleOf("W0001", {2026, 12, 10}, {{"P01", 2}, {"P02", 1}});
    ASSERT_EQ(slip, 900001);
    ASSERT_EQ(slipField(slip, "DGK"), 55146);
    openForm();
    closeOn(QStringLiteral("0"), {2026, 12, 1});
    readInvoices();
    ASSERT_EQ(invoiced("W0001"), 62946);
    ASSERT_EQ(invoiced("W0001"), owed(QStringLiteral("W0001"), {2026, 12, 31}));

    test::click(form->SpeedButton11); // 明細請求
    ASSERT_TRUE(form->TSMeisai->Locate(QStringLiteral("DID"), slip));
    bool corrected = false;
    ui.onModal(QStringLiteral("InpFrm"), [&](TForm &f) {
        auto &inp = dynamic_cast<TInpFrm &>(f);
        ASSERT_EQ(UInpFrm::HTable->FieldByName(QStringLiteral("DID"))->AsFloat(), slip);
        ASSERT_TRUE(UInpFrm::MTable->Locate(QStringLiteral("HCD"), QStringLiteral("P01")));
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, test::slipSteps::column("QTY"), QStringLiteral("3"));
        corrected = true;
        inp.SpeedButton13Click(&inp);
    });
    test::click(form->SpeedButton18); // 伝票修正
    ASSERT_TRUE(corrected);
    EXPECT_EQ(slipField(slip, "DUK"), 73533);
    EXPECT_EQ(slipField(slip, "DSZ"), 7353);
    EXPECT_EQ(slipField(slip, "DGK"), 80886);

    // The read on screen was made before the correction: gone, and nothing is issued from it.
    EXPECT_EQ(form->DBGrid2->DataSource(), nullptr);
    ui.clear();
    test::click(form->SpeedButton13); // 請求発行
    EXPECT_EQ(ui.lastText(), QStringLiteral("読込んだ後に伝票・入金が変わりました。\n読込みからやり直して下さい！"));
    EXPECT_TRUE(invoices().isEmpty()) << invoices().join(u'|').toStdString();

    readInvoices();
    EXPECT_EQ(invoiced("W0001"), 88686);
    EXPECT_EQ(invoiced("W0001"), owed(QStringLiteral("W0001"), {2026, 12, 31}));
    issue("W0001");
    ASSERT_EQ(invoices().size(), 1);
    EXPECT_TRUE(invoices().first().endsWith(QStringLiteral(" 88686"))) << invoices().first().toStdString();

    receipt(1, QStringLiteral("W0001"), {2027, 1, 10}, 62946);
    saleOfAmount("W0001", {2027, 1, 15}, 49042); // 53,946 with its tax
    closeOn(QStringLiteral("0"), {2027, 1, 1});
    readInvoices();
    EXPECT_EQ(invoiced("W0001", "ZSK"), 88686);
    EXPECT_EQ(invoiced("W0001"), 79686);
    EXPECT_EQ(invoiced("W0001"), owed(QStringLiteral("W0001"), {2027, 1, 31}));
}

// Closing day 20, the last invoice 04-21…05-20 (5,500 with a slip of 05-10), a slip on 06-01.
// Read 05-21…06-20: 16,500. A click on 売掛一覧 and back leaves the period and the read: the
// invoice stored is 16,500 for 05-21…06-20.
TEST_F(BillingRunsTest, AGlanceAtTheReceivablesPageLeavesThePeriodAndTheRead)
{
    appendTo(QStringLiteral("q72seidt.DB"), {"DID", 1, "STCD", "W0002", "SNO", 5, "DTF", QDate(2026, 4, 21), "DTT",
                                             QDate(2026, 5, 20), "DUG", 5000, "SZG", 500, "SKG", 5500, "KSK", 5500});
    saleOfAmount("W0002", {2026, 5, 10}, 5000);
    saleOfAmount("W0002", {2026, 6, 1}, 10000);
    openForm();
    setCondition("SNO", 5);
    closeOn(QStringLiteral("20"), {2026, 5, 21});
    readInvoices();
    ASSERT_EQ(invoiced("W0002"), 16500);

    test::clickTab(form->PageControl1, form->SeiUkk);
    test::clickTab(form->PageControl1, form->SeiSei);
    const db::TTable *c = DatSei->TSSL;
    EXPECT_EQ(dateTimeToDate(c->FieldByName(QStringLiteral("SDTF"))->AsDateTime()), QDate(2026, 5, 21));
    EXPECT_EQ(dateTimeToDate(c->FieldByName(QStringLiteral("SDTT"))->AsDateTime()), QDate(2026, 6, 20));
    EXPECT_EQ(form->DBGrid2->DataSource(), form->SSGoukei); // the read stands
    ui.clear();
    issue("W0002");
    EXPECT_EQ(ui.lastText(), QStringLiteral("請求書発行処理終了！"));
    EXPECT_EQ(invoices(), (QStringList{"W0002 5 2026-04-21..2026-05-20 5500", "W0002 6 2026-05-21..2026-06-20 16500"}));
}

// A read of 05-01…05-31 over the issued invoice 04-21…05-20 takes none of what that invoice
// took: its 5,500 is carried over, the 05-10 slip is not billed again, nor listed.
TEST_F(BillingRunsTest, AReadBillsNothingAnIssuedInvoiceTookAlready)
{
    appendTo(QStringLiteral("q72seidt.DB"), {"DID", 1, "STCD", "W0002", "SNO", 5, "DTF", QDate(2026, 4, 21), "DTT",
                                             QDate(2026, 5, 20), "DUG", 5000, "SZG", 500, "SKG", 5500, "NKG", 1000,
                                             "KSK", 5500});
    const double taken = saleOfAmount("W0002", {2026, 5, 10}, 5000);
    receipt(1, QStringLiteral("W0002"), {2026, 5, 15}, 1000); // taken as well
    saleOfAmount("W0002", {2026, 5, 25}, 2000);
    openForm();
    closeOn(QStringLiteral("20"), {2026, 5, 21});
    form->DateTimePicker2->SetQDate({2026, 5, 1});
    form->DateTimePicker2Exit();
    form->DateTimePicker3->SetQDate({2026, 5, 31});
    form->DateTimePicker3Exit();
    readInvoices();
    EXPECT_EQ(invoiced("W0002", "ZSK"), 5500);
    EXPECT_EQ(invoiced("W0002", "DUG"), 2000);
    EXPECT_EQ(invoiced("W0002", "NKG"), 0);
    EXPECT_EQ(invoiced("W0002"), 5500 + 2200);
    test::click(form->SpeedButton11); // 明細請求
    EXPECT_FALSE(form->TSMeisai->Locate(QStringLiteral("DID"), taken));
}

// Month end is one run: customers of closing day 0, 99 and none typed are read by a 99 run and
// by a 0 run alike, each with what the tables say it owes.
TEST_F(BillingRunsTest, MonthEndTakesClosingDays0And99AndBlank)
{
    saleOfAmount("W0001", {2026, 12, 3}, 10000);
    saleOfAmount("W0003", {2026, 12, 4}, 20000);
    saleOfAmount("W0004", {2026, 12, 5}, 30000);
    saleOfAmount("W0002", {2026, 12, 6}, 40000); // closes on the 20th
    openForm();
    for (const QString &closingDay : {QStringLiteral("99"), QStringLiteral("0")}) {
        SCOPED_TRACE(closingDay.toStdString());
        closeOn(closingDay, {2026, 12, 1});
        readInvoices();
        for (const char *code : {"W0001", "W0003", "W0004"})
            EXPECT_EQ(invoiced(code), owed(QLatin1String(code), {2026, 12, 31})) << code;
        EXPECT_EQ(invoiced("W0002"), -1);
        // Their statements too.
        ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("W0004")));
        test::click(form->SpeedButton11);
        EXPECT_GT(form->TSMeisai->RecordCount(), 0);
        test::click(form->SpeedButton12); // 合計請求
    }
}

// December issued, then January (No. 275); a late December receipt: December read and issued
// again asks first, naming No. 275; "no" changes nothing, "yes" deletes it.
TEST_F(BillingRunsTest, AnEarlierInvoiceIssuedAgainAsksNamingTheLaterOnes)
{
    saleOfAmount("W0003", {2026, 12, 4}, 20000);
    saleOfAmount("W0003", {2027, 1, 8}, 5000);
    openForm();
    setCondition("SNO", 273);
    issueMonthEnds("W0003", {{2026, 12, 1}, {2027, 1, 1}});
    const QStringList issued = invoices();
    ASSERT_EQ(issued, (QStringList{"W0003 274 2026-12-01..2026-12-31 22000", "W0003 275 2027-01-01..2027-01-31 27500"}));

    receipt(1, QStringLiteral("W0003"), {2026, 12, 28}, 2000);
    closeOn(QStringLiteral("99"), {2026, 12, 1});
    readInvoices();
    ui.clear();
    ui.answer(mrNo);
    issue("W0003");
    EXPECT_EQ(ui.lastText(), QStringLiteral("後の期間の発行済み請求書が削除されます。\n"
                                            "W0003  No.275  2027/01/01～2027/01/31\n発行しますか？"));
    EXPECT_EQ(invoices(), issued);
    ui.answer(mrYes);
    issue("W0003");
    EXPECT_EQ(invoices(), (QStringList{"W0003 274 2026-12-01..2026-12-31 20000"}));
}

// December issued, then January (No. 275); a late December receipt. December read again with
// 印刷する and 連続印刷 ticked and issued, yes to the question naming No. 275: every invoice of
// the run is printed, and the run ends naming No. 274 as written again and printed beside the
// new ones.
// January issued anew and printed ends as before, without a word.
TEST_F(BillingRunsTest, APrintedRunNamesTheInvoicesItWroteAgain)
{
    saleOfAmount("W0003", {2026, 12, 4}, 20000);
    saleOfAmount("W0003", {2027, 1, 8}, 5000);
    saleOfAmount("W0001", {2026, 12, 10}, 1000); // a new invoice in December's run
    test::RecordedPrints prints(dataFolder.path());
    data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
    openForm();
    setCondition("SNO", 273);
    issueMonthEnds("W0003", {{2026, 12, 1}, {2027, 1, 1}});
    const QStringList issued = invoices(); // W0003's December and January
    ASSERT_EQ(issued.size(), 2);
    const QString december = issued[0].section(u' ', 1, 1), january = issued[1].section(u' ', 1, 1);
    receipt(1, QStringLiteral("W0003"), {2026, 12, 28}, 2000);
    closeOn(QStringLiteral("99"), {2026, 12, 1});
    readInvoices();
    int others = -1; // the run's customers but W0003: new invoices
    for (form->TSGoukei->First(); !form->TSGoukei->Eof(); form->TSGoukei->Next())
        ++others;
    ASSERT_GE(others, 1);
    test::click(form->DBCheckBox1); // 印刷する
    test::click(form->DBCheckBox3); // 連続印刷
    ASSERT_EQ(DatSei->TSSL->FieldByName(QStringLiteral("SHC"))->AsInteger(), 1);
    ASSERT_EQ(DatSei->TSSL->FieldByName(QStringLiteral("MRA"))->AsInteger(), 1);
    ui.clear();
    ui.answer(mrYes);
    prints.answerOk(ui);
    issue("W0003");
    EXPECT_EQ(prints.rec->jobs().size(), size_t(others + 1));
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("後の期間の発行済み請求書が削除されます。\n"
                                                      "W0003  No.%1  2027/01/01～2027/01/31\n発行しますか？")
                                           .arg(january),
                                       QStringLiteral("新しく発行した請求書：%1件\n発行済みの請求書を、同じ番号のまま今の集計"
                                                      "で書き直しました：1件\nW0003  No.%2  印刷しました")
                                           .arg(others)
                                           .arg(december)}));
    EXPECT_TRUE(invoices().contains(QStringLiteral("W0003 %1 2026-12-01..2026-12-31 %2")
                                        .arg(december)
                                        .arg(owed(QStringLiteral("W0003"), {2026, 12, 31}))))
        << invoices().join(u'|').toStdString();

    closeOn(QStringLiteral("99"), {2027, 1, 1});
    setCondition("MRA", 0);
    readInvoices();
    ui.clear();
    prints.answerOk(ui);
    const size_t before = prints.rec->jobs().size();
    issue("W0003");
    EXPECT_EQ(prints.rec->jobs().size(), before + 1);
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
    EXPECT_TRUE(invoices().last().startsWith(QStringLiteral("W0003 ")) && invoices().last().contains(QStringLiteral("2027-01-01")))
        << invoices().join(u'|').toStdString();
}

// December issued (No. 274); a late December receipt. January's read offers to issue December
// again first. Yes, while another workstation holds the customer: the error, where the issue
// stopped and that nothing was read. Yes again once it is let go: it says which invoice was
// written again and goes on with January's read, which carries what the tables say.
TEST_F(BillingRunsTest, AReadThatIssuesItsPreviousInvoiceAgainSaysSoAndGoesOn)
{
    saleOfAmount("W0003", {2026, 12, 4}, 20000);
    saleOfAmount("W0003", {2027, 1, 8}, 5000);
    openForm();
    setCondition("SNO", 273);
    issueMonthEnds("W0003", {{2026, 12, 1}});
    const QStringList issued = invoices();
    ASSERT_EQ(issued.size(), 1);
    receipt(1, QStringLiteral("W0003"), {2026, 12, 28}, 2000);
    closeOn(QStringLiteral("99"), {2027, 1, 1});
    const QString question = QStringLiteral("2026/12/01～2026/12/31 の請求書を発行した後に、伝票か入金が変わっています"
                                            "（W0003）。\n先にその期間の請求書を発行し直しますか？");

    db::TSession other;
    other.SetSessionName(QStringLiteral("OtherPC"));
    auto held = openTable(QStringLiteral("q71tokdt.DB"), QStringLiteral("OtherPC"));
    ASSERT_TRUE(held->Locate(QStringLiteral("TCD"), QStringLiteral("W0003")));
    held->Edit();
    ui.clear();
    ui.answer(mrYes);
    readInvoices();
    EXPECT_EQ(ui.texts().value(0), question) << ui.texts().join(u'|').toStdString();
    EXPECT_TRUE(ui.lastText().endsWith(QStringLiteral("\n2026/12/01～2026/12/31 の請求書の発行し直しを W0003 で"
                                                      "中断しました。\n読込みませんでした。")))
        << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(form->DBGrid2->DataSource(), nullptr);
    EXPECT_EQ(invoices(), issued);
    held->Cancel();

    ui.clear();
    ui.answer(mrYes);
    readInvoices();
    EXPECT_EQ(ui.texts(), (QStringList{question, QStringLiteral("先に 2026/12/01～2026/12/31 の請求書を発行し直しました。\n"
                                                                "発行済みの請求書を、同じ番号のまま今の集計で書き直しました"
                                                                "：1件\nW0003  No.274\n続けて読込みます。")}));
    ASSERT_EQ(form->DBGrid2->DataSource(), form->SSGoukei);
    EXPECT_EQ(invoiced("W0003", "KZK"), owed(QStringLiteral("W0003"), {2026, 12, 31}));
    EXPECT_EQ(invoiced("W0003"), owed(QStringLiteral("W0003"), {2027, 1, 31}));
    EXPECT_EQ(invoices(), (QStringList{QStringLiteral("W0003 274 2026-12-01..2026-12-31 %1")
                                           .arg(owed(QStringLiteral("W0003"), {2026, 12, 31}))}));
}

// December issued with 印刷する ticked (No. 274), then a late December receipt. January's read, 印刷する
// still ticked, issues December again first: the invoice written again is printed under
// December's period with the amount it now holds, and the word names it as written again and
// printed; the conditions keep January. (Unticked, nothing prints: the test above.)
TEST_F(BillingRunsTest, AnInvoiceIssuedAgainBeforeAReadIsPrintedWhenThePrintIsTicked)
{
    saleOfAmount("W0003", {2026, 12, 4}, 20000);
    saleOfAmount("W0003", {2027, 1, 8}, 5000);
    test::RecordedPrints prints(dataFolder.path());
    data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
    openForm();
    setCondition("SNO", 273);
    setCondition("SHC", 1);
    prints.answerOk(ui);
    issueMonthEnds("W0003", {{2026, 12, 1}});
    ASSERT_EQ(invoices().size(), 1);
    receipt(1, QStringLiteral("W0003"), {2026, 12, 28}, 2000);
    closeOn(QStringLiteral("99"), {2027, 1, 1});
    prints.takePages();
    ui.clear();
    ui.answer(mrYes);
    prints.answerOk(ui);
    readInvoices();
    const double owes = owed(QStringLiteral("W0003"), {2026, 12, 31});
    EXPECT_EQ(invoices(), (QStringList{QStringLiteral("W0003 274 2026-12-01..2026-12-31 %1").arg(owes)}));
    EXPECT_EQ(ui.lastText(), QStringLiteral("先に 2026/12/01～2026/12/31 の請求書を発行し直しました。\n"
                                            "発行済みの請求書を、同じ番号のまま今の集計で書き直しました：1件\n"
                                            "W0003  No.274  印刷しました\n続けて読込みます。"));
    const QString pages = prints.takePages();
    for (const QString &shown : {QStringLiteral("請求No. 274"), QStringLiteral("2026年12月1日"), QStringLiteral("2026年12月31日"),
                                 QLocale(QLocale::English).toString(qint64(owes))})
        EXPECT_TRUE(pages.contains(shown)) << shown.toStdString() << "\n" << pages.toStdString();
    EXPECT_EQ(dateTimeToDate(DatSei->TSSL->FieldByName(QStringLiteral("SDTF"))->AsDateTime()), QDate(2027, 1, 1));
    ASSERT_EQ(form->DBGrid2->DataSource(), form->SSGoukei);
    EXPECT_EQ(invoiced("W0003"), owed(QStringLiteral("W0003"), {2027, 1, 31}));
}

// December's 売掛一覧 built (W0001 32,466, W0003 8,089), then a late receipt (W0001 10,000)
// and a late slip (W0003 8,170) of December. January's list sees that December changed after
// its list: "no" builds nothing and says why; "yes" builds December again first, and January
// carries 22,466 and 16,259 to 13,466 and 40,959, as the tables say.
TEST_F(BillingRunsTest, AListWhosePreviousMonthChangedOffersToBuildThatMonthFirst)
{
    saleOf("W0001", {2026, 12, 10}, {{"P01", 2}, {"P02", 1}}); // 55,146
    receipt(1, QStringLiteral("W0001"), {2026, 12, 20}, 30480);
    saleOfAmount("W0003", {2026, 12, 5}, 7354);  // 8,089
    receipt(2, QStringLiteral("W0001"), {2027, 1, 10}, 9000);
    saleOfAmount("W0003", {2027, 1, 12}, 22455); // 24,700
    openForm();
    listMonth({2026, 12, 15});
    ASSERT_EQ(listed("W0001"), 32466);
    ASSERT_EQ(listed("W0003"), 8089);
    test::expectListChain(test::receivablesChain(), QString(), QStringLiteral("ZZZZZ"), {2026, 12, 31});

    receipt(3, QStringLiteral("W0001"), {2026, 12, 28}, 10000);
    saleOfAmount("W0003", {2026, 12, 29}, 7428); // 8,170
    ui.clear();
    ui.answer(mrNo);
    listMonth({2027, 1, 15});
    EXPECT_EQ(ui.texts(), (QStringList{QStringLiteral("2026/12/01～2026/12/31 の売掛一覧を作った後に、伝票か入金が変わって"
                                                      "います（W0001, W0003）。\n先にその月の売掛一覧を作り直しますか？"),
                                       QStringLiteral("前の月の売掛一覧を作り直さないと、前月残高が伝票・入金と合いません。\n"
                                                      "2027/01/01～2027/01/31 の売掛一覧は作りませんでした。")}));
    EXPECT_EQ(listed("W0001"), -1);
    EXPECT_EQ(listedIn("W0001", {2027, 1, 31}), -1);
    EXPECT_EQ(listedIn("W0001", {2026, 12, 31}), 32466);

    ui.answer(mrYes);
    test::click(form->BitBtn2);
    EXPECT_EQ(listedIn("W0001", {2026, 12, 31}), 22466);
    EXPECT_EQ(listedIn("W0003", {2026, 12, 31}), 16259);
    EXPECT_EQ(listed("W0001"), 13466);
    EXPECT_EQ(listed("W0003"), 40959);
    for (const char *code : {"W0001", "W0003"})
        EXPECT_EQ(listed(code), owed(QLatin1String(code), {2027, 1, 31})) << code;
    test::expectListChain(test::receivablesChain(), QString(), QStringLiteral("ZZZZZ"), {2027, 1, 31});
}

// The footers show the sums of a read or a gross-profit list made in this window only: after
// the window is closed and opened again (the condition row still holding them) they are empty
// until the next run, which shows what the tables say is owed or sold.
TEST_F(BillingRunsTest, TheFootersShowOnlyTheRunsOfThisWindow)
{
    saleOfAmount("W0003", {2026, 12, 4}, 20000);
    const auto sold = [&] {
        auto t = openTable(QStringLiteral("q72udhdt.DB"));
        double sum = 0;
        for (t->First(); !t->Eof(); t->Next())
            sum += t->FieldByName(QStringLiteral("DUK"))->AsFloat();
        return sum;
    };
    struct FooterCase {
        const char *run;
        std::function<void()> make;
        std::vector<ui::TDBEdit *TSeiFrm::*> footer; // the last one shows `field`
        const char *field;
        std::function<double()> oracle;
        ui::TDBGrid *TSeiFrm::*grid; // bound by the run only (none: the page keeps its grid bound)
    };
    const FooterCase cases[] = {
        {"読込み",
         [&] {
             closeOn(QStringLiteral("99"), {2026, 12, 1});
             readInvoices();
         },
         {&TSeiFrm::DBEdit58, &TSeiFrm::DBEdit61, &TSeiFrm::DBEdit64},
         "SKSK",
         [&] { return owed(QStringLiteral("W0003"), {2026, 12, 31}); },
         &TSeiFrm::DBGrid2},
        {"粗利",
         [&] {
             test::clickTab(form->PageControl1, form->SeiUar);
             form->DateTimePicker10->SetQDate({2026, 12, 10});
             form->DateTimePicker10Exit();
             test::click(form->BitBtn3);
         },
         {&TSeiFrm::DBEdit29, &TSeiFrm::DBEdit32, &TSeiFrm::DBEdit30},
         "DUK",
         sold,
         nullptr},
    };
    const auto shown = [&](ui::TDBEdit *TSeiFrm::*edit) { return (form.get()->*edit)->text(); };
    for (const FooterCase &c : cases) {
        SCOPED_TRACE(c.run);
        openForm();
        c.make();
        ASSERT_EQ(shown(c.footer.back()).remove(u',').toDouble(), c.oracle());
        closeForm();
        openForm();
        ASSERT_EQ(DatSei->TSSL->FieldByName(QLatin1String(c.field))->AsFloat(), c.oracle()); // as the run left it
        for (ui::TDBEdit *TSeiFrm::*e : c.footer)
            EXPECT_EQ(shown(e), QString()) << (form.get()->*e)->objectName().toStdString();
        if (c.grid) {
            EXPECT_EQ((form.get()->*c.grid)->DataSource(), nullptr);
        }
        c.make();
        EXPECT_EQ(shown(c.footer.back()).remove(u',').toDouble(), c.oracle());
        closeForm();
    }
}

// A read cleared by a changed period: every button of the page that acts on it asks for a new
// 読込み, 合計請求 among them, and leaves the page as it was.
TEST_F(BillingRunsTest, EveryButtonOfAClearedReadAsksForANewOne)
{
    saleOfAmount("W0003", {2026, 12, 4}, 20000);
    openForm();
    const QString again = QStringLiteral("読込んだ時と条件が違います。\n読込みからやり直して下さい！");
    for (ui::TSpeedButton *button : {form->SpeedButton12, form->SpeedButton11, form->SpeedButton15, form->SpeedButton13,
                                     form->SpeedButton16, form->SpeedButton17}) {
        SCOPED_TRACE(button->Caption().toStdString());
        closeOn(QStringLiteral("99"), {2026, 12, 1});
        readInvoices();
        test::click(form->SpeedButton11); // 明細請求: the statement view
        closeOn(QStringLiteral("99"), {2026, 11, 1});
        ui.clear();
        test::click(button);
        EXPECT_EQ(ui.texts(), QStringList{again});
        EXPECT_EQ(form->DBGrid2->DataSource(), nullptr);
    }
    EXPECT_TRUE(invoices().isEmpty());
}

// Transfer mode, 連続転送, 得意先元帳: the journal of December. The same read transferred again
// asks first ("no": the file stays as it was); after a slip corrected through the jump the
// button waits for a new read, whose transfer says the file holds the earlier read's entries.
TEST_F(BillingRunsTest, ASecondTransferOfARunAsksFirst)
{
    test::TempFolder out;
    {
        ini::IniFile s(programFolder.file(QStringLiteral("Q7SeiFrm.ini")));
        // A folder written with a separator at its end, as a clerk may type it.
        s.WriteString(QStringLiteral("仕訳転送"), QStringLiteral("ﾌｫﾙﾀﾞ"), out.path() + u'/');
        s.WriteString(QStringLiteral("仕訳転送"), QStringLiteral("ﾌｧｲﾙ"), QStringLiteral("仕訳転送.TXT"));
    }
    TTnsDlg dlg(nullptr);
    const double slip = saleOf("W0001", {2026, 12, 10}, {{"P01", 2}, {"P02", 1}});
    saleOf("W0001", {2026, 12, 12}, {{"P02", 1}}, 2); // a return
    saleOf("W0001", {2026, 12, 14}, {{"P02", 2}}, 0); // a cash sale
    receipt(1, QStringLiteral("W0001"), {2026, 12, 20}, 30000);
    openForm();
    selSei->TTOK->Open();
    closeOn(QStringLiteral("0"), {2026, 12, 1});
    test::click(form->CheckBox1); // 転送ﾓｰﾄﾞ
    readInvoices();
    ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("W0001")));
    test::click(form->SpeedButton15); // 得意先元帳
    form->CheckBox2->SetChecked(true); // 連続転送
    const QString file = out.file(QStringLiteral("仕訳転送.TXT"));
    const auto fileText = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    ui.onModal(QStringLiteral("TnsDlg"), [](TForm &f) { f.SetModalResult(mrOk); });
    test::click(form->SpeedButton10);
    ASSERT_EQ(ui.lastText(), QStringLiteral("転送終了!")) << ui.texts().join(u'|').toStdString();
    const QByteArray once = fileText();
    ASSERT_FALSE(once.isEmpty());

    ui.clear();
    ui.answer(mrNo);
    test::click(form->SpeedButton10);
    EXPECT_EQ(ui.lastText(), QStringLiteral("W0001 新商事W0001は転送済みです。もう一度転送しますか？"));
    EXPECT_EQ(fileText(), once);

    // A correction: the transfer waits for a new read.
    ASSERT_TRUE(form->TSMeisai->Locate(QStringLiteral("DID"), slip));
    ui.onModal(QStringLiteral("InpFrm"), [&](TForm &f) {
        auto &inp = dynamic_cast<TInpFrm &>(f);
        ASSERT_TRUE(UInpFrm::MTable->Locate(QStringLiteral("HCD"), QStringLiteral("P01")));
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, test::slipSteps::column("QTY"), QStringLiteral("3"));
        inp.SpeedButton13Click(&inp);
    });
    test::click(form->SpeedButton18);
    ASSERT_EQ(slipField(slip, "DGK"), 80886);
    EXPECT_FALSE(form->SpeedButton10->isEnabled());
    readInvoices();
    ASSERT_TRUE(form->TSGoukei->Locate(QStringLiteral("STCD"), QStringLiteral("W0001")));
    test::click(form->SpeedButton15);
    ui.clear();
    ui.answer(mrNo);
    test::click(form->SpeedButton10);
    EXPECT_EQ(ui.lastText(), QStringLiteral("W0001 新商事W0001は転送済みです。もう一度転送しますか？\n"
                                            "（%1 には前の読込みの仕訳が入っています）")
                                 .arg(QDir::toNativeSeparators(QDir(out.path()).filePath(QStringLiteral("仕訳転送.TXT")))))
        << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(fileText(), once);
}

} // namespace
