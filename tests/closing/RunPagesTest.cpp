// Runs of several documents through the billing window's buttons (the ledger of every customer,
// the detail and the summary invoices of every customer): the first document through the print
// dialog, the rest without it, every one printed with all its pages on the recording printer
// and under its own customer's name.
#include "InvoiceStatementsFixture.h"

#include "core/data/LayoutFiles.h"
#include "masters/RecordedPrints.h"

using namespace zev;

namespace {

class RunPagesTest : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        SeiFrmHarness::SetUp();
        installSlipDetailEvents();
    }
    // Three customers whose one slip has `lines` lines each.
    void customersWithLines(std::initializer_list<std::pair<const char *, int>> customers)
    {
        for (const auto &[code, lines] : customers) {
            appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", code, "STCD", code, "NAM", QStringLiteral("客%1").arg(code),
                                                     "SME", 20});
            const int did = ++lastDid;
            appendTo(QStringLiteral("q72udhdt.DB"), {"DID", did, "DNO", did, "TCD", code, "DTE", QDate(2023, 6, 1), "DP1", 1,
                                                     "DP2", 1, "DP3", 0, "DP4", 1, "DUK", lines * 100, "DSZ", 0, "DGK",
                                                     lines * 100});
            for (int k = 1; k <= lines; ++k)
                appendTo(QStringLiteral("q72udmdt.DB"),
                         {"MID", ++lastMid, "DID", did, "HCD", "X", "NAM", QStringLiteral("%1-%2").arg(code).arg(k), "QTY", 1,
                          "UTK", 100, "KIN", 100});
        }
    }
    void TearDown() override
    {
        SeiFrmHarness::TearDown();
        removeSlipDetailEvents();
    }
    // `rows` statement rows a page, headed by the customer's code and name; `field` names the
    // company's layout number for it.
    void rowsAPage(const char *field, int fno, int rows)
    {
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        test::RecordedPrints::setCompanyLayout(*company, field, fno);
        test::LayoutBuilder b(fno);
        b.set("LTB", "SeiFrm.TSMeisai").set("GYO", rows);
        b.item({{"DSY", "2D"}, {"TYP", "S"}, {"FLD", "STCD"}, {"TBL", "SeiFrm.TSGoukei"}, {"XP1", 10}, {"YP1", 10}});
        // The customer's name through the lookup that follows the totals row.
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "SeiFrm.TTOK"}, {"XP1", 40}, {"YP1", 10}});
        b.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "SeiFrm.TSMeisai"}, {"XP1", 10}, {"YP1", 20}, {"RPP", 5}});
        data::writeLayout(dataFolder.path(), data::parseLayoutText(b.text()), true);
    }
    void read(const QVariantList &flags) { readInvoicePage(flags); }
    // Every customer's document as the screen shows it, cut into pages of `perPage` rows: the
    // pages a run must print, in its order (a row without a name draws nothing).
    QStringList expectedPages(bool ledger, int perPage)
    {
        QStringList pages;
        QList<int> counts;
        db::TTable *totals = form->TSGoukei;
        for (totals->First(); !totals->Eof(); totals->Next()) {
            const QString code = totals->FieldByName(QStringLiteral("STCD"))->AsString();
            (ledger ? form->SpeedButton15 : form->SpeedButton11)->Click();
            QStringList rows;
            db::TTable *st = form->TSMeisai;
            for (st->First(); !st->Eof(); st->Next())
                rows << st->FieldByName(QStringLiteral("NAM"))->AsString();
            counts << (int(rows.size()) + perPage - 1) / perPage;
            for (int i = 0; i < rows.size(); i += perPage) {
                QStringList texts{code, QStringLiteral("客") + code};
                for (const QString &r : rows.mid(i, perPage))
                    if (!r.isEmpty())
                        texts << r;
                pages << texts.join(u',');
            }
            totals->Locate(QStringLiteral("STCD"), code);
        }
        EXPECT_EQ(counts, (QList<int>{2, 5, 1})) << "the documents of the run";
        return pages;
    }

    int lastDid = 0;
    int lastMid = 0;
};

TEST_F(RunPagesTest, ALedgerRunPrintsEveryPageOfEveryCustomer)
{
    // The ledger adds its carried balance, slip and closing rows to the lines.
    customersWithLines({{"K1", 3}, {"K2", 30}, {"K3", 1}});
    rowsAPage("SeiMotFN", 901, 8);
    test::RecordedPrints prints(dataFolder.path());
    openForm();
    read({"MRA", 1});
    form->TSGoukei->First();
    const QStringList expected = expectedPages(true, 8);
    prints.rec->clear();
    form->TSGoukei->First();
    form->SpeedButton15->Click();
    prints.answerOk(ui);
    form->SpeedButton14->Click();
    EXPECT_EQ(prints.pageTexts(), expected);
    EXPECT_EQ(prints.pageTexts().size(), 8);
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);
}

TEST_F(RunPagesTest, AnIssueRunPrintsEveryPageOfEveryInvoice)
{
    customersWithLines({{"K1", 3}, {"K2", 9}, {"K3", 1}});
    rowsAPage("SeiMeiFN", 902, 2);
    test::RecordedPrints prints(dataFolder.path());
    openForm();
    read({"MRA", 1, "SHC", 1});
    form->TSGoukei->First();
    form->SpeedButton11->Click();
    prints.answerOk(ui);
    form->SpeedButton13->Click();
    const QStringList printed = prints.pageTexts();
    // The invoices as the screen shows them after the run.
    form->TSGoukei->First();
    EXPECT_EQ(printed, expectedPages(false, 2)) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(printed.size(), 8);
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);
}

// The totals view's run: each invoice is the totals table narrowed to its customer, named
// through the customer lookup bound to that row.
TEST_F(RunPagesTest, ASummaryIssueRunPrintsEveryCustomerUnderItsOwnNameAndSales)
{
    customersWithLines({{"K1", 3}, {"K2", 9}, {"K3", 1}});
    {
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        test::RecordedPrints::setCompanyLayout(*company, "SeiGokFN", 903);
        test::LayoutBuilder b(903);
        b.set("LTB", "SeiFrm.TSGoukei").set("GYO", 1);
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "STCD"}, {"TBL", "SeiFrm.TSGoukei"}, {"XP1", 10}, {"YP1", 10}});
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "SeiFrm.TTOK"}, {"XP1", 40}, {"YP1", 10}});
        b.item({{"DSY", "2"}, {"TYP", "F"}, {"FLD", "DUG"}, {"TBL", "SeiFrm.TSGoukei"}, {"FMT", "%.0n"}, {"XP1", 10},
                {"YP1", 20}});
        data::writeLayout(dataFolder.path(), data::parseLayoutText(b.text()), true);
    }
    test::RecordedPrints prints(dataFolder.path());
    openForm();
    read({"MRA", 1, "SHC", 1});
    form->TSGoukei->Last(); // the run starts from the first customer wherever the cursor stands
    prints.answerOk(ui);
    form->SpeedButton13->Click();
    // Each customer's one slip: 100 a line.
    EXPECT_EQ(prints.pageTexts(), (QStringList{"K1,客K1,300", "K2,客K2,900", "K3,客K3,100"}))
        << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);
}

} // namespace
