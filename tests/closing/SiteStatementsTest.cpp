// The construction page: a site's statement in both views (goldens), its issue into the site
// history and the site record, and a site record held elsewhere.
#include "SeiFrmHarness.h"

#include "core/UMenFrm.h"
#include "core/data/LayoutFiles.h"
#include "core/data/SequenceNumbers.h"
#include "masters/RecordedPrints.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "support/TableDump.h"

#include <QLocale>

using namespace zev;

namespace {

// Seeds two customers, two sites, four June slips and two receipts, then opens the form on the
// construction page. A test reads the page, moves to a site, presses a button and checks the
// tables, messages or printed pages. As the form is already open, a test that needs further rows
// adds them before the read that should see them.
class SiteStatementsTest : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        SeiFrmHarness::SetUp();
        writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\nPass=Pass\n"));
        writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n"));
        menu = std::make_unique<TMenFrm>();
        menu->TypeNo1 = 4; // the construction variant shows the site pages
        // The closing days differ, 20 and 31, so N1's statement has to gather slips by site and
        // period and not by one customer's closing day.
        appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", "T1", "STCD", "T1", "NAM", QStringLiteral("施主一"), "SME", 20});
        appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", "T2", "STCD", "T2", "NAM", QStringLiteral("施主二"), "SME", 31});
        // ZSK starts at 99, a figure no slip or receipt here adds up to, so the tests can tell
        // whether an issue moved it to ZZSK.
        for (const char *code : {"N1", "N2"})
            appendTo(QStringLiteral("q71nhndt.DB"), {"NCD", code, "STCD", code, "NAM", QStringLiteral("現場") + QLatin1String(code),
                                                     "ZKB", 0, "KSTCD", "T1", "ZSK", 99});
        // The receipts below refer to this record through KCG "01".
        appendTo(QStringLiteral("q70knsdt.DB"), {"KNC", "01", "KNS", QStringLiteral("現金")});
        // Two customers of other closing days deliver to N1; a cash sale with its tax.
        slip(1, 11, "T1", "N1", QDate(2023, 6, 3), 1, 1000, 100, {600, 400});
        // N1's slips come to 1100 + 550 + 220 = 1870 with tax and its receipts to 500, which
        // leaves 1370 owed at the end of June. The tests below build on these sums.
        slip(2, 12, "T2", "N1", QDate(2023, 6, 5), 1, 500, 50, {500});
        slip(3, 13, "T1", "N1", QDate(2023, 6, 8), 0, 200, 20, {200});
        slip(4, 14, "T1", "N2", QDate(2023, 6, 9), 1, 300, 30, {300});
        // Two receipts: cash before the second slip, and one after every slip.
        appendTo(QStringLiteral("Knkndt.DB"), {"NNO", 1, "STCD", "N1", "DTE", QDate(2023, 6, 5), "GNK", 400, "NKK", 400,
                                               "KCG", "01"});
        appendTo(QStringLiteral("Knkndt.DB"), {"NNO", 2, "STCD", "N1", "DTE", QDate(2023, 6, 30), "GNK", 100, "NKK", 100,
                                               "KCG", "01"});
        // The form is opened after the tables are filled, and the page is chosen last, so each
        // test starts at its read.
        openForm();
        form->PageControl1->SetActivePage(form->SeiKoj);
        form->PageControl1Change();
    }
    void TearDown() override
    {
        SeiFrmHarness::TearDown();
        menu.reset();
    }
    // Writes one slip and its lines. The total DGK is derived as duk + dsz, but nothing checks
    // that the lines add up to duk, so the caller must pass them so: 600 and 400 for 1000. A dp4
    // of 0 makes the cash sale, 1 the others.
    void slip(int did, double dno, const char *tcd, const char *ncd, const QDate &dte, int dp4, double duk, double dsz,
              const std::vector<double> &lines)
    {
        appendTo(QStringLiteral("q72udhdt.DB"), {"DID", did, "DNO", dno, "TCD", tcd, "NCD", ncd, "DTE", dte, "DP1", 1, "DP2",
                                                 1, "DP4", dp4, "DUK", duk, "DSZ", dsz, "DGK", duk + dsz});
        // mid runs on across slips and keeps each MID unique; did joins the line to its header.
        for (double kin : lines)
            appendTo(QStringLiteral("q72udmdt.DB"), {"MID", ++mid, "DID", did, "NAM", QStringLiteral("品"), "KIN", kin});
    }
    void read(const QVariantList &flags) { readSitePage(flags); }
    // Opens one site's ledger or statement; the page must have been read, as the site is looked up
    // among the totals. The ASSERTs leave only this helper when they fail, and the calling test
    // goes on.
    void view(const char *site, bool ledger)
    {
        ASSERT_TRUE(form->TKGoukei->Locate(QStringLiteral("NCD"), QString::fromLatin1(site)));
        (ledger ? form->SpeedButton35 : form->SpeedButton33)->Click();
        ASSERT_TRUE(form->TKMeisai->Active());
    }
    // "NCD SNO DTF..DTT" per site history row, in DID order.
    QStringList siteHistory()
    {
        // A fresh table is opened for each call, apart from the form's own tables. The dates drop
        // the year, so a row reads like "N2 51 7/1..7/31", and the tests cut the number out as the
        // second word.
        auto t = openTable(QStringLiteral("Kseidt.DB"));
        QStringList rows;
        for (t->First(); !t->Eof(); t->Next())
            rows << QStringLiteral("%1 %2 %3..%4")
                        .arg(t->FieldByName("NCD")->AsString(), t->FieldByName("SNO")->AsString(),
                             dateTimeToDate(t->FieldByName("DTF")->AsDateTime()).toString(u"M/d"),
                             dateTimeToDate(t->FieldByName("DTT")->AsDateTime()).toString(u"M/d"));
        return rows;
    }
    // Gives 0 for a site without a history row, which is why a test first checks that the id is
    // above 0 before comparing it.
    double siteHistoryDid(const char *site)
    {
        auto t = openTable(QStringLiteral("Kseidt.DB"));
        return t->Locate(QStringLiteral("NCD"), QString::fromLatin1(site)) ? t->FieldByName(QStringLiteral("DID"))->AsFloat()
                                                                           : 0;
    }
    double siteField(const char *site, const char *field)
    {
        auto t = openTable(QStringLiteral("q71nhndt.DB"));
        // EXPECT and not ASSERT, since gtest's ASSERT cannot be used in a function that returns a
        // value. A missing site therefore fails the test, but the read below still runs.
        EXPECT_TRUE(t->Locate(QStringLiteral("NCD"), QString::fromLatin1(site)));
        return t->FieldByName(QLatin1String(field))->AsFloat();
    }
    // Issues one site from the page already read and compares the last message word for word. A
    // question the run will ask must have its answer queued before this call.
    void issue(const char *site, const QString &said = QStringLiteral("請求書発行処理終了！"))
    {
        ASSERT_TRUE(form->TKGoukei->Locate(QStringLiteral("NCD"), QString::fromLatin1(site)));
        form->SpeedButton32->Click();
        EXPECT_EQ(ui.lastText(), said);
    }
    // What the tables say a site is owed at the end of `to`: its opening balance, the slips
    // delivered to it (cash sales too, as its invoices count them) less its receipts.
    double siteOwed(const char *site, const QDate &to)
    {
        // Runs one SUM query for the site. T is bound only where the SQL has it, as the opening
        // balance has no date and its query takes no :T.
        const auto sum = [&](const QString &sql) {
            db::TQuery q;
            q.SetDatabaseName(QStringLiteral("ZEV"));
            q.SQL().Add(sql);
            q.ParamByName(QStringLiteral("C"))->SetAsString(QString::fromLatin1(site));
            if (db::TParam *p = q.Params().FindParam(QStringLiteral("T")))
                p->SetAsDate(to);
            q.Open();
            return q.Fields(0)->AsFloat();
        };
        // Slips carry the site in NCD but receipts in STCD. There is no lower date, so the sum is
        // a running balance: for N1, which is given no SKK, 1870 - 500 = 1370 at 30 June.
        return sum(QStringLiteral("SELECT SUM(SKK) FROM \"q71nhndt.DB\" WHERE NCD = :C"))
               + sum(QStringLiteral("SELECT SUM(DGK) FROM \"q72udhdt.DB\" WHERE (NCD = :C) AND (DTE <= :T)"))
               - sum(QStringLiteral("SELECT SUM(NKK) FROM \"Knkndt.DB\" WHERE (STCD = :C) AND (DTE <= :T)"));
    }
    // "NCD SNO DTF..DTT KSK" of the site's history rows.
    QStringList siteInvoices(const char *site)
    {
        auto t = openTable(QStringLiteral("Kseidt.DB"));
        QStringList rows;
        // Other sites' rows are skipped, so a change to N2 cannot disturb a check on N1; KSK at
        // the end lets the same row be compared by amount as well as by number.
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName(QStringLiteral("NCD"))->AsString() == QLatin1String(site))
                rows << QStringLiteral("%1 %2 %3..%4 %5")
                            .arg(t->FieldByName("NCD")->AsString(), t->FieldByName("SNO")->AsString(),
                                 dateTimeToDate(t->FieldByName("DTF")->AsDateTime()).toString(u"M/d"),
                                 dateTimeToDate(t->FieldByName("DTT")->AsDateTime()).toString(u"M/d"),
                                 t->FieldByName("KSK")->AsString());
        return rows;
    }
    // Adds a cash receipt with GNK and NKK equal. SetUp has used the numbers 1 and 2, so callers
    // go on from 3.
    void siteReceipt(int nno, const char *site, const QDate &d, double amount)
    {
        appendTo(QStringLiteral("Knkndt.DB"), {"NNO", nno, "STCD", site, "DTE", d, "GNK", amount, "NKK", amount, "KCG", "01"});
    }
    // The site page read for July, 印刷する ticked.
    void readJuly()
    {
        // Sets the period in the page's condition record itself; Post stores it before the button
        // starts the read. No result is checked here, because the read may stop at a question.
        db::TTable *c = DatSei->TKSSL;
        c->Edit();
        c->FieldByName(QStringLiteral("SHC"))->SetAsInteger(1);
        c->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(QDate(2023, 7, 1)));
        c->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(QDate(2023, 7, 31)));
        c->Post();
        form->BitBtn4->click();
    }
    QString dump()
    {
        // The goldens hold just these columns in this order, so a change to the list calls for new
        // golden files.
        return test::dumpColumns(*form->TKMeisai, {"DP4", "DP1", "DKB", "DTE", "DNO", "HCD", "NAM", "KIK", "KIN", "DU2",
                                                   "DG2", "FS5_1", "NCD"});
    }

    std::unique_ptr<TMenFrm> menu;
    double mid = 0;
};

// Both views fill the same TKMeisai, so each dump must be taken before the other view is opened.
TEST_F(SiteStatementsTest, ASiteStatementListsEveryCustomersSlipsInBothViewsGolden)
{
    read({"DGA", 1, "DSA", 1, "MGA", 1, "ZGA", 1, "NMA", 1});
    view("N1", false);
    EXPECT_EQ(form->DBGrid8->DataSource(), form->SKMeisai);
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("site-statement.txt"), dump());
    view("N1", true);
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("site-ledger.txt"), dump());
    // ScrStaConf is called on the last row and again on the second; the check sees the state after
    // the second call.
    form->TKMeisai->Last();
    form->ScrStaConf();
    form->TKMeisai->First();
    form->TKMeisai->Next();
    form->ScrStaConf();
    EXPECT_EQ(USeiFrm::ScreenState, 1);
}

TEST_F(SiteStatementsTest, IssuingASiteWritesItsHistoryAndRecordByItsCode)
{
    read({});
    ASSERT_TRUE(form->TKGoukei->Locate(QStringLiteral("NCD"), QStringLiteral("N1")));
    // The number is taken from the totals before the issue, so the checks below compare the
    // history, the number counter and the condition record with what the page had proposed.
    const double proposed = form->TKGoukei->FieldByName(QStringLiteral("SNO"))->AsFloat();
    form->SpeedButton32->Click();
    EXPECT_EQ(ui.lastText(), QStringLiteral("請求書発行処理終了！"));
    auto history = openTable(QStringLiteral("Kseidt.DB"));
    // Two sites were read but one row is written: without MRA the button issues the site under the
    // cursor.
    ASSERT_EQ(history->RecordCount(), 1);
    EXPECT_EQ(history->FieldByName(QStringLiteral("NCD"))->AsString(), QStringLiteral("N1"));
    EXPECT_EQ(history->FieldByName(QStringLiteral("SNO"))->AsFloat(), proposed);
    EXPECT_EQ(lastDocumentNumber(QStringLiteral("工事請求書No.")), qint64(proposed));
    EXPECT_EQ(DatSei->TKSSL->FieldByName(QStringLiteral("SNO"))->AsFloat(), proposed);
    auto sites = openTable(QStringLiteral("q71nhndt.DB"));
    ASSERT_TRUE(sites->Locate(QStringLiteral("NCD"), QStringLiteral("N1")));
    // The issue moves the site's old ZSK, 99 from SetUp, to ZZSK, then puts the new KSK in ZSK and
    // the period's last day in ZST.
    EXPECT_DOUBLE_EQ(sites->FieldByName(QStringLiteral("ZZSK"))->AsFloat(), 99);
    EXPECT_DOUBLE_EQ(sites->FieldByName(QStringLiteral("ZSK"))->AsFloat(),
                     form->TKGoukei->FieldByName(QStringLiteral("KSK"))->AsFloat());
    EXPECT_EQ(dateTimeToDate(sites->FieldByName(QStringLiteral("ZST"))->AsDateTime()), QDate(2023, 6, 30));
}

TEST_F(SiteStatementsTest, IssuingASitesPeriodTwiceKeepsOneRowItsIdAndTheAmountBefore)
{
    read({});
    issue("N1");
    const QStringList once = siteHistory();
    ASSERT_EQ(once.size(), 1);
    // Kept to show later that the second issue rewrites the row in place; a row deleted and added
    // again could look the same in siteHistory.
    const double did = siteHistoryDid("N1");
    EXPECT_GT(did, 0);
    EXPECT_DOUBLE_EQ(siteField("N1", "ZZSK"), 99);

    // The same period is read and issued again. The message must name the number of the first
    // issue, cut from its history row as the second word.
    read({});
    issue("N1", QStringLiteral("2023/06/01～2023/06/30 の工事請求書は発行済みです。新しく発行した工事請求書はありません。\n"
                               "発行済みの工事請求書を、同じ番号のまま今の集計で書き直しました：1件\nN1  No.%1")
                    .arg(once.first().section(u' ', 1, 1)));
    EXPECT_EQ(siteHistory(), once);
    EXPECT_EQ(siteHistoryDid("N1"), did);
    // A second shift would put the first issue's KSK here in place of 99.
    EXPECT_DOUBLE_EQ(siteField("N1", "ZZSK"), 99) << "the amount before is not shifted again";
    // The counter still stands at the first number, so the second issue used up no new one.
    EXPECT_EQ(lastDocumentNumber(QStringLiteral("工事請求書No.")), once.first().section(u' ', 1, 1).toLongLong());
}

TEST_F(SiteStatementsTest, AnEarlierPeriodDeletesEveryLaterRowOfTheSiteOnly)
{
    // Rows of later periods are planted directly: two for N1 and, between them, one for N2, which
    // must survive N1's issue.
    for (auto [site, from, to, sno] : {std::tuple{"N1", QDate(2023, 7, 1), QDate(2023, 7, 31), 50},
                                       std::tuple{"N2", QDate(2023, 7, 1), QDate(2023, 7, 31), 51},
                                       std::tuple{"N1", QDate(2023, 8, 1), QDate(2023, 8, 31), 52}})
        appendTo(QStringLiteral("Kseidt.DB"), {"STCD", "T1", "NCD", site, "DTF", from, "DTT", to, "SNO", sno});
    read({});
    ui.answer(ui::mrYes); // asked first: the site's July and August invoices go
    issue("N1");
    // The question lists N1's two invoices in order of period and leaves out N2's No.51, though
    // that one is for July too.
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("後の期間の発行済み工事請求書が削除されます。\n"
                                                   "N1  No.50  2023/07/01～2023/07/31\n"
                                                   "N1  No.52  2023/08/01～2023/08/31\n発行しますか？")))
        << ui.texts().join(u'|').toStdString();
    const QStringList rows = siteHistory();
    ASSERT_EQ(rows.size(), 2);
    // N2 comes first because its row was added before the June row that the issue wrote. N1's new
    // number is left open: only the start and the end of its row are checked.
    EXPECT_EQ(rows[0], QStringLiteral("N2 51 7/1..7/31"));
    EXPECT_TRUE(rows[1].startsWith(QStringLiteral("N1 "))) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].endsWith(QStringLiteral(" 6/1..6/30"))) << rows[1].toStdString();
}

TEST_F(SiteStatementsTest, ASiteRecordHeldElsewhereWritesNothingAndEndsTheRun)
{
    read({"MRA", 1});
    // A second session stands for another computer, so its edit of N1's record holds against the
    // form's session. It is declared before the table that uses it and so is destroyed after it.
    db::TSession other;
    other.SetSessionName(QStringLiteral("OtherPC"));
    auto held = openTable(QStringLiteral("q71nhndt.DB"), QStringLiteral("OtherPC"));
    ASSERT_TRUE(held->Locate(QStringLiteral("NCD"), QStringLiteral("N1")));
    held->Edit();
    // With MRA set, the run starts at the first site and would go on to the rest.
    form->TKGoukei->First();
    form->SpeedButton32->Click();
    // No row at all: N1's is not written, and the run does not go on to N2, whose record is free.
    EXPECT_EQ(openTable(QStringLiteral("Kseidt.DB"))->RecordCount(), 0);
    // The number counter is untouched too, so a run that fails leaves no gap in the invoice
    // numbers.
    EXPECT_EQ(lastDocumentNumber(QStringLiteral("工事請求書No.")), 0);
    // Ends the edit and with it the hold on the record.
    held->Cancel();
}

TEST_F(SiteStatementsTest, EverySiteDocumentPrintsThroughItsButtonGolden)
{
    test::RecordedPrints prints(dataFolder.path());
    data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
    QString out;
    // Adds what was printed since the last call as one section, then empties the recorder. Without
    // the clear, each section would repeat the pages of those before it.
    const auto take = [&](const char *what) {
        const QStringList pages = prints.pageTexts();
        prints.rec->clear();
        out += QStringLiteral("=== %1\n").arg(QLatin1String(what));
        for (const QString &p : pages)
            out += QStringLiteral("--- page\n") + p + u'\n';
    };
    // what is the section's heading in the golden file; statement opens the statement view before
    // the issue, and noCarry sets KSA to 1.
    struct Issue {
        const char *what;
        bool statement, noCarry;
    };
    // Four rounds cover summary and statement, each with and without KSA. From the second round
    // on, N1's June invoice already exists, so those rounds issue it again.
    for (const Issue &c : {Issue{"300", false, false}, Issue{"301", false, true}, Issue{"310", true, false},
                           Issue{"311", true, true}}) {
        prints.answerOk(ui);
        // Reading again in each round applies the new KSA and puts the page back on the totals,
        // from which the view or the issue starts.
        read({"SHC", 1, "KSA", c.noCarry ? 1 : 0, "DGA", 1, "MGA", 1, "NMA", 1});
        if (c.statement)
            view("N1", false);
        // The cursor is set again in each round, as the read comes before it and the issue takes
        // the site under it.
        ASSERT_TRUE(form->TKGoukei->Locate(QStringLiteral("NCD"), QStringLiteral("N1")));
        form->SpeedButton32->Click();
        take(c.what);
    }
    // The ledger of every site in one run; the lists.
    prints.answerOk(ui);
    // MRA is set for the ledger run, so the button prints more than the N1 ledger that view has
    // opened.
    read({"MRA", 1, "NMA", 1});
    view("N1", true);
    form->SpeedButton34->Click();
    take("320");
    prints.answerOk(ui);
    form->SpeedButton36->Click();
    take("330");
    prints.answerOk(ui);
    form->SpeedButton38->Click();
    take("340");
    // One golden holds the seven sections, 300 to 340, so the order of the take calls is part of
    // what it compares.
    test::expectGoldenText(QStringLiteral(ZEV_CLOSING_GOLDEN), QStringLiteral("site-prints.txt"), out);
}

// June's site invoice issued and printed, then a late June receipt (300) and one of July (50).
// July's read asks first, naming June's invoice: on no it reads nothing and says why; on yes
// June is issued again with the receipt and printed as 印刷する says, the word names it, and
// July carries what June now holds.
TEST_F(SiteStatementsTest, ASiteReadIssuesAgainFirstThePreviousInvoiceALateReceiptChanged)
{
    test::RecordedPrints prints(dataFolder.path());
    data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
    prints.answerOk(ui);
    read({"SHC", 1});
    ASSERT_TRUE(form->TKGoukei->Locate(QStringLiteral("NCD"), QStringLiteral("N1")));
    form->SpeedButton32->Click();
    // value(0) gives an empty string when there is no row, so a failed issue shows up in the
    // ASSERT below and does not crash here.
    const QString number = siteHistory().value(0).section(u' ', 1, 1);
    // N1 owes 1370 at this point; the comparison ties the amount stored in the history to the sum
    // worked out from the tables.
    ASSERT_EQ(siteInvoices("N1"), (QStringList{QStringLiteral("N1 %1 6/1..6/30 %2").arg(number).arg(siteOwed("N1", {2023, 6, 30}))}));
    // Dated inside the issued period, this receipt makes the stored 1370 out of date: June should
    // now end at 1070. The July receipt after it must not count towards June.
    siteReceipt(3, "N1", {2023, 6, 20}, 300);
    siteReceipt(4, "N1", {2023, 7, 10}, 50);
    // Taken after the receipts are added, to be compared once the read has been refused.
    const QString before = siteInvoices("N1").value(0);
    const QString question = QStringLiteral("2023/06/01～2023/06/30 の工事請求書を発行した後に、伝票か入金が変わっています"
                                            "（N1）。\n先にその期間の工事請求書を発行し直しますか？");

    // Drops June's first printing and its messages, so the checks below see only what the July
    // read brings about.
    prints.rec->clear();
    ui.clear();
    ui.answer(ui::mrNo);
    readJuly();
    EXPECT_TRUE(ui.texts().contains(question)) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(ui.lastText(), QStringLiteral("前回の工事請求書を発行し直さないと、前回請求額が伝票・入金と合いません。\n"
                                            "読込みませんでした。"));
    // On no, the invoice keeps its old amount, the grid has no data source and nothing is printed.
    EXPECT_EQ(siteInvoices("N1"), QStringList{before});
    EXPECT_EQ(form->DBGrid8->DataSource(), nullptr);
    EXPECT_TRUE(prints.pageTexts().isEmpty());

    ui.clear();
    ui.answer(ui::mrYes);
    // Two answers are needed this time: yes to the question, then OK for the print dialog that the
    // new issue of June opens.
    prints.answerOk(ui);
    readJuly();
    // Worked out again from the tables with the late receipt: 1370 - 300 = 1070. The invoice must
    // show this amount under its old number.
    const double june = siteOwed("N1", {2023, 6, 30});
    EXPECT_EQ(siteInvoices("N1"), (QStringList{QStringLiteral("N1 %1 6/1..6/30 %2").arg(number).arg(june)}));
    EXPECT_TRUE(ui.texts().contains(QStringLiteral("先に 2023/06/01～2023/06/30 の工事請求書を発行し直しました。\n"
                                                   "発行済みの工事請求書を、同じ番号のまま今の集計で書き直しました：1件\n"
                                                   "N1  No.%1  印刷しました\n続けて読込みます。")
                                        .arg(number)))
        << ui.texts().join(u'|').toStdString();
    const QString pages = prints.pageTexts().join(u'\n');
    // The printed amount has thousands separators, so 1070 is looked for as "1,070", which the
    // English locale gives.
    for (const QString &shown : {QStringLiteral("請求No. %1").arg(number), QStringLiteral("2023年6月30日"),
                                 QLocale(QLocale::English).toString(qint64(june))})
        EXPECT_TRUE(pages.contains(shown)) << shown.toStdString() << "\n" << pages.toStdString();
    // The read has gone on to the end: the grid is back on the totals, now those of July.
    ASSERT_EQ(form->DBGrid8->DataSource(), form->SKGoukei);
    ASSERT_TRUE(form->TKGoukei->Locate(QStringLiteral("NCD"), QStringLiteral("N1")));
    // July opens with June's new 1070, not the 1370 first issued, and closes at 1070 - 50 = 1020,
    // since July has no slips.
    EXPECT_EQ(form->TKGoukei->FieldByName(QStringLiteral("ZSK"))->AsFloat(), june);
    EXPECT_EQ(form->TKGoukei->FieldByName(QStringLiteral("KSK"))->AsFloat(), siteOwed("N1", {2023, 7, 31}));
}

} // namespace
