// The construction page's issue run over every site: each invoice, in either view, prints its
// own site's code, name and lines, as the page shows them for that site.
#include "SeiFrmHarness.h"

#include "core/UMenFrm.h"
#include "core/data/LayoutFiles.h"
#include "masters/RecordedPrints.h"
#include "platform/db/UField.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipDetailEvents.h"

using namespace zev;

namespace {

// Seeds one customer and sites with slips of known size, gives the company a layout, presses the
// page's issue button and compares the recorded page texts with the tables. A test runs the steps
// in this order: sites, layout, recorder, openForm, read, issue. The id counters and amounts start
// afresh each time, as gtest builds a new fixture object for each test.
class SiteRunPagesTest : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        SeiFrmHarness::SetUp();
        installSlipDetailEvents();
        writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\nPass=Pass\n"));
        writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n"));
        menu = std::make_unique<TMenFrm>();
        menu->TypeNo1 = 4; // the construction variant shows the site pages
        appendTo(QStringLiteral("q71tokdt.DB"), {"TCD", "T1", "STCD", "T1", "NAM", QStringLiteral("施主"), "SME", 31});
    }
    void TearDown() override
    {
        // The harness is torn down while the menu still exists; the menu goes last.
        SeiFrmHarness::TearDown();
        removeSlipDetailEvents();
        menu.reset();
    }
    // Sites whose one slip has `lines` lines of 100 each, the lines named after the site.
    void sitesWithLines(std::initializer_list<std::pair<const char *, int>> sites)
    {
        // A site's code serves as its NCD and STCD, and KSTCD ties it to customer T1. {"N2", 9}
        // gives one slip of 900 with the lines N2-1 to N2-9.
        for (const auto &[code, lines] : sites) {
            appendTo(QStringLiteral("q71nhndt.DB"), {"NCD", code, "STCD", code, "NAM", QStringLiteral("現場%1").arg(code),
                                                     "ZKB", 0, "KSTCD", "T1"});
            // DID joins the slip to its lines and doubles as the slip number, so it must be new
            // for each site.
            const int did = ++lastDid;
            appendTo(QStringLiteral("q72udhdt.DB"), {"DID", did, "DNO", did, "TCD", "T1", "NCD", code, "DTE",
                                                     QDate(2023, 6, 10), "DP1", 1, "DP2", 1, "DP3", 0, "DP4", 1, "DUK",
                                                     lines * 100, "DSZ", 0, "DGK", lines * 100});
            // MID keeps counting across slips while k restarts at 1 for each site, so a line
            // printed under the wrong site shows by its name.
            for (int k = 1; k <= lines; ++k)
                appendTo(QStringLiteral("q72udmdt.DB"), {"MID", ++lastMid, "DID", did, "HCD", "X", "NAM",
                                                         QStringLiteral("%1-%2").arg(code).arg(k), "QTY", 1, "UTK", 100,
                                                         "KIN", 100});
            amounts[QString::fromLatin1(code)] = lines * 100;
        }
    }
    // The statement layout: `rows` rows a page headed by the site's code and name.
    void statementLayout(int fno, int rows)
    {
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        // The number must match the one the layout is built with below, and the field must fit the
        // run: KSeiMeiFN for the statement, KSeiGokFN for the summary.
        test::RecordedPrints::setCompanyLayout(*company, "KSeiMeiFN", fno);
        test::LayoutBuilder b(fno);
        b.set("LTB", "SeiFrm.TKMeisai").set("GYO", rows);
        // Code, name and line names are added in the order in which expectedStatementPages joins
        // them into a page's text.
        b.item({{"DSY", "2D"}, {"TYP", "S"}, {"FLD", "NCD"}, {"TBL", "SeiFrm.TKGoukei"}, {"XP1", 10}, {"YP1", 10}});
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "SeiFrm.TNHN"}, {"XP1", 40}, {"YP1", 10}});
        b.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "SeiFrm.TKMeisai"}, {"XP1", 10}, {"YP1", 20}, {"RPP", 5}});
        data::writeLayout(dataFolder.path(), data::parseLayoutText(b.text()), true);
    }
    // The summary layout: the site's code, name and sales of the period, one page a site.
    void summaryLayout(int fno)
    {
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        test::RecordedPrints::setCompanyLayout(*company, "KSeiGokFN", fno);
        test::LayoutBuilder b(fno);
        // The list table is the totals table with one row a page, which is what gives each site a
        // page of its own.
        b.set("LTB", "SeiFrm.TKGoukei").set("GYO", 1);
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "NCD"}, {"TBL", "SeiFrm.TKGoukei"}, {"XP1", 10}, {"YP1", 10}});
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "SeiFrm.TNHN"}, {"XP1", 40}, {"YP1", 10}});
        // The n format groups thousands. The sales here are 300, 900 and 100, so no separator
        // appears and the test can compare them with plain numbers; a site of 10 lines or more
        // would break that.
        b.item({{"DSY", "2"}, {"TYP", "F"}, {"FLD", "DUG"}, {"TBL", "SeiFrm.TKGoukei"}, {"FMT", "%.0n"}, {"XP1", 10},
                {"YP1", 20}});
        data::writeLayout(dataFolder.path(), data::parseLayoutText(b.text()), true);
    }
    void read(const QVariantList &flags)
    {
        form->PageControl1->SetActivePage(form->SeiKoj);
        // The change handler is called directly once the page is set, before readSitePage reads
        // the sites.
        form->PageControl1Change();
        readSitePage(flags);
    }
    // Every site's statement as the page shows it, cut into pages of `perPage` rows (a row
    // without a name draws nothing).
    QStringList expectedStatementPages(int perPage)
    {
        QStringList pages;
        db::TTable *totals = form->TKGoukei;
        for (totals->First(); !totals->Eof(); totals->Next()) {
            const QString code = totals->FieldByName(QStringLiteral("NCD"))->AsString();
            // Builds the statement of the totals row the cursor is on; TKMeisai is read only after
            // this click.
            form->SpeedButton33->Click();
            QStringList rows;
            db::TTable *st = form->TKMeisai;
            for (st->First(); !st->Eof(); st->Next())
                rows << st->FieldByName(QStringLiteral("NAM"))->AsString();
            // Guards against comparing two equally wrong results: the page itself must show the
            // site's own first line.
            EXPECT_TRUE(rows.contains(code + QStringLiteral("-1"))) << code.toStdString();
            // Nine rows at four a page are cut at 0, 4 and 8 into three pages, the last with one
            // row. A nameless row still takes up its place on the page, though it adds no text.
            for (int i = 0; i < rows.size(); i += perPage) {
                QStringList texts{code, QStringLiteral("現場") + code};
                for (const QString &r : rows.mid(i, perPage))
                    if (!r.isEmpty())
                        texts << r;
                pages << texts.join(u',');
            }
            // Puts the cursor back on the site just handled, so that Next goes on from there
            // wherever the click left it.
            totals->Locate(QStringLiteral("NCD"), code);
        }
        return pages;
    }

    std::unique_ptr<TMenFrm> menu;
    // Sales by site code. QMap iterates in key order, so the summary test expects its pages in the
    // order N1, N2, N3.
    QMap<QString, int> amounts;
    int lastDid = 0;
    int lastMid = 0;
};

TEST_F(SiteRunPagesTest, AStatementIssueRunPrintsEverySiteWithItsOwnLines)
{
    sitesWithLines({{"N1", 3}, {"N2", 9}, {"N3", 1}});
    statementLayout(903, 4);
    test::RecordedPrints prints(dataFolder.path());
    openForm();
    read({"MRA", 1, "SHC", 1});
    form->TKGoukei->First();
    // Opening the statement view first is what makes the run print statements; the summary test
    // issues without this click.
    form->SpeedButton33->Click();
    // The answer has to be waiting before the click, because the print dialog runs modally inside
    // it.
    prints.answerOk(ui);
    form->SpeedButton32->Click();
    const QStringList printed = prints.pageTexts();
    // One dialog serves the whole run of three sites.
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);
    // The statements as the page shows them after the run.
    const QStringList expected = expectedStatementPages(4);
    EXPECT_EQ(printed, expected) << ui.texts().join(u'|').toStdString();
    // With four rows a page, 3 lines fill one page, 9 lines three and 1 line one. The fixed count
    // catches a fault that the printed and the shown statements might share.
    EXPECT_EQ(printed.size(), 1 + 3 + 1);
}

TEST_F(SiteRunPagesTest, ASummaryIssueRunPrintsEverySiteWithItsOwnNameAndSales)
{
    sitesWithLines({{"N1", 3}, {"N2", 9}, {"N3", 1}});
    summaryLayout(904);
    test::RecordedPrints prints(dataFolder.path());
    openForm();
    read({"MRA", 1, "SHC", 1});
    // The run starts from the totals list at its first site, with no statement opened, so the
    // summary layout is used.
    form->TKGoukei->First();
    prints.answerOk(ui);
    form->SpeedButton32->Click();
    QStringList expected;
    // Both %1 places take the key, so N2 gives "N2,現場N2,900".
    for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
        expected << QStringLiteral("%1,現場%1,%2").arg(it.key()).arg(it.value());
    EXPECT_EQ(prints.pageTexts(), expected) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(ui.modalRuns().count(QStringLiteral("PrtDlg")), 1);
}

} // namespace
