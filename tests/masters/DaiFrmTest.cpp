/*
 * Drives the project ledger window from slips written to real table files through to its sums,
 * text boxes and recorded prints. A test first writes slips, settings and layouts, then calls
 * open(), which builds the data module, the project picker and the form; after that it presses the
 * form's controls and reads the results back. The summary and the detail page share one condition
 * table with a row for each, so what a test reads or sets there depends on the active page. Slips
 * and their lines draw numbers from one counter, which makes the codes in the expected texts
 * predictable.
 */
#include "MastersFixture.h"
#include "RecordedPrints.h"

#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/data/LayoutFiles.h"
#include "core/data/UDatDai.h"
#include "masters/UDaiFrm.h"
#include "masters/USelDai.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/LayoutCheck.h"

#include <QDate>
#include <QSplitter>

#include <cmath>
#include <map>
#include <memory>

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

TDateTime day(int y, int m, int d) { return dateToDateTime(QDate(y, m, d)); }

// The ledger over a few projects with their sales and purchase slips.
class DaiFrmTest : public test::MastersFixture {
protected:
    void SetUp() override
    {
        MastersFixture::SetUp();
        auto places = openTable(QStringLiteral("q71nhndt.DB"));
        // The code with an apostrophe would end a quoted string early if it were put unescaped
        // into a filter or query. It also sorts before P01, which makes it the first project of
        // the full range.
        for (const char *code : {"P01", "P02", "P03", "P04", "P05", "P'7"})
            append(*places, {"NCD", QString::fromUtf8(code), "NAM", QStringLiteral("物件") + QString::fromUtf8(code),
                             "KTNA", QStringLiteral("施主") + QString::fromUtf8(code)});
        append(*openTable(QStringLiteral("q71sisdt.DB")), {"SCD", "S1", "NAM", QStringLiteral("仕入先一")});
        append(*openTable(QStringLiteral("q71gaidt.DB")), {"GCD", "G1", "NAM", QStringLiteral("外注先一")});
    }
    void TearDown() override
    {
        // Taken down in the reverse order of open(): the form and the picker work on the module's
        // tables, so they go before the modules, and the menu outlives them all.
        form.reset();
        selDai.reset();
        closeModules();
        menu.reset();
        MastersFixture::TearDown();
    }
    void open()
    {
        // The module comes first because the form and the picker use its tables. Whatever decides
        // the start page, such as the settings file or the menu's StartPageNo, has to be in place
        // before this call.
        module = openModule<TDatDai>();
        selDai = std::make_unique<TSelDai>(nullptr);
        form = std::make_unique<TDaiFrm>(nullptr);
        ASSERT_TRUE(showActive(*form));
    }

    // A sales slip of the project with its lines' amounts; the header carries their total.
    void sale(const QString &project, TDateTime date, double amount, double tax, QList<double> lines = {})
    {
        slip(QStringLiteral("q72udhdt.DB"), QStringLiteral("q72udmdt.DB"), project, date, amount, tax, lines, {});
    }
    void purchase(const QString &project, TDateTime date, double amount, double tax, QList<double> lines = {},
                  const QVariantList &partner = {})
    {
        slip(QStringLiteral("q72sdhdt.DB"), QStringLiteral("q72sdmdt.DB"), project, date, amount, tax, lines, partner);
    }
    void slip(const QString &headers, const QString &lineFile, const QString &project, TDateTime date, double amount,
              double tax, const QList<double> &lines, const QVariantList &partner)
    {
        const int id = ++lastId;
        auto h = openTable(headers);
        // The amount and tax are stored as given and are not computed from the lines, so a test
        // can let header and lines differ. The name 伝票 plus the slip number shows later whether a
        // name came from the slip or from a master.
        QVariantList fields{"DID", id, "DNO", id, "NCD", project, "DTE", date, "DUK", amount, "DSZ", tax,
                            "TNA", QStringLiteral("伝票%1").arg(id)};
        append(*h, fields + partner);
        auto l = openTable(lineFile);
        // Without lines only the header is written. With them the quantity is 1, so price and
        // amount are equal.
        for (double kin : lines)
            append(*l, {"MID", ++lastId, "DID", id, "HCD", QStringLiteral("H%1").arg(lastId), "NAM",
                        QStringLiteral("品%1").arg(lastId), "QTY", 1, "UTK", kin, "KIN", kin});
    }

    // The detail page chosen as by a click on its tab.
    void showDetailPage()
    {
        form->PageControl1->SetActivePage(form->TabSheet2);
        // The handler is run by hand so that the form's own work for a page change happens too,
        // not just the switch of the visible page.
        form->PageControl1->OnChange(form->PageControl1);
    }
    // The table stands on the row of the page in use: SLN 1 after a plain opening, SLN 2 on the
    // detail page. Switch the page before reading or writing conditions meant for it.
    db::TTable &conditions() { return *DatDai->TSSL; }
    double condition(const char *field) { return conditions().FieldByName(QString::fromLatin1(field))->AsFloat(); }
    void setRange(const QString &from, const QString &to, TDateTime f, TDateTime t)
    {
        // Writes to the current condition row directly, past the boxes and what they do on
        // leaving. The Post ends the edit, so the form finds complete conditions.
        conditions().Edit();
        conditions().FieldByName("NCDF")->SetAsString(from);
        conditions().FieldByName("NCDT")->SetAsString(to);
        conditions().FieldByName("NDTF")->SetAsDateTime(f);
        conditions().FieldByName("NDTT")->SetAsDateTime(t);
        conditions().Post();
    }
    // "NCD SDG AGK AGR" per summary row.
    QStringList summaryRows()
    {
        QStringList rows;
        // The rows read code, sales, purchases, margin and margin rate, as in "P01 1000 750 250
        // 25". The loop leaves the table at its end, so a test that needs a certain row must move
        // there afterwards.
        db::TTable &t = *DatDai->TSYK;
        for (t.First(); !t.Eof(); t.Next())
            rows << QStringLiteral("%1 %2 %3 %4 %5")
                        .arg(t.FieldByName("NCD")->AsString())
                        .arg(t.FieldByName("UDG")->AsFloat())
                        .arg(t.FieldByName("SDG")->AsFloat())
                        .arg(t.FieldByName("AGK")->AsFloat())
                        .arg(t.FieldByName("AGR")->AsFloat());
        return rows;
    }
    // "HCD/KIN | HCD_1/KIN_1/TNA_1" per row of DaiUri.DB.
    QStringList besideRows()
    {
        QStringList rows;
        // The plain fields are the sales line and those ending in _1 the purchase line beside it.
        // A missing sales line shows as "/" before the bar, a missing purchase line as "//" after
        // it.
        db::TTable &t = *DatDai->TURI;
        for (t.First(); !t.Eof(); t.Next())
            rows << QStringLiteral("%1/%2|%3/%4/%5")
                        .arg(t.FieldByName("HCD")->AsString(), t.FieldByName("KIN")->AsString(),
                             t.FieldByName("HCD_1")->AsString(), t.FieldByName("KIN_1")->AsString(),
                             t.FieldByName("TNA_1")->AsString());
        return rows;
    }

    int lastId = 0;
    std::unique_ptr<TMenFrm> menu;
    TDatDai *module = nullptr;
    std::unique_ptr<TSelDai> selDai;
    std::unique_ptr<TDaiFrm> form;
};

TEST_F(DaiFrmTest, FirstUseMakesBothConditionRowsOverAllProjects)
{
    open();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("大福帳"));
    // Read through a table of its own to see the stored rows. The range runs from the first to the
    // last code in sort order, hence P'7 to P05.
    auto rows = openTable(QStringLiteral("Daissl.DB"));
    EXPECT_EQ(column(*rows, QStringLiteral("SLN")), (QStringList{"1", "2"}));
    EXPECT_EQ(column(*rows, QStringLiteral("NCDF")), (QStringList{"P'7", "P'7"}));
    EXPECT_EQ(column(*rows, QStringLiteral("NCDT")), (QStringList{"P05", "P05"}));
    EXPECT_EQ(conditions().FieldByName("SLN")->AsInteger(), 1);
}

TEST_F(DaiFrmTest, SummaryPerProjectWithItsMargins)
{
    sale("P01", day(2024, 4, 10), 600, 60);
    sale("P01", day(2024, 4, 20), 400, 40);
    purchase("P01", day(2024, 4, 15), 750, 75);
    sale("P02", day(2024, 4, 11), 2000, 200);
    sale("P03", day(2024, 4, 12), 300, 30);
    purchase("P03", day(2023, 1, 5), 100, 10); // long before the range: counted all the same
    purchase("P04", day(2024, 4, 12), 500, 50); // purchases only: not listed
    sale("P05", day(2024, 6, 1), 999, 99);      // sales outside the range only
    open();
    // The dates limit the sales only: a listed project's purchases count whatever their date,
    // which is why the slip of 2023 enters P03's row.
    setRange("P01", "P05", day(2024, 4, 1), day(2024, 4, 30));
    form->SpeedButton3->Click();
    // P01 gives 1000 - 750 = 250, or 25 percent of the sales. P02 without purchases has a rate of
    // 100, and P03's 200 / 300 is kept to two decimals.
    EXPECT_EQ(summaryRows(), (QStringList{"P01 1000 750 250 25", "P02 2000 0 2000 100", "P03 300 100 200 66.67"}));
    DatDai->TSYK->First();
    EXPECT_EQ(DatDai->TSYK->FieldByName("TNA")->AsString(), QStringLiteral("施主P01"));
    // The totals cover the listed projects and include tax: sales are 1000 + 2000 + 300 plus 330
    // of tax. P04's 500 and P05's 999 stay out, since neither project is listed.
    EXPECT_DOUBLE_EQ(condition("UDGG"), 3300 + 330);
    EXPECT_DOUBLE_EQ(condition("SDGG"), 850 + 85);
    EXPECT_DOUBLE_EQ(condition("AGKG"), 3630 - 935);
    EXPECT_DOUBLE_EQ(condition("AGRG"), 74.24); // (3300 - 850) / 3300 on the pre-tax figures
    EXPECT_DOUBLE_EQ(condition("USZG"), 330);
    EXPECT_DOUBLE_EQ(condition("SSZG"), 85);
    EXPECT_EQ(ui.beeps(), 0);
    EXPECT_EQ(DatDai->TSSL->FieldByName("UDGG")->DisplayText(), QStringLiteral("3,630"));
}

TEST_F(DaiFrmTest, NoSalesWarnsAndKeepsTheMargin)
{
    purchase("P04", day(2024, 4, 12), 500, 50);
    open();
    setRange("P04", "P04", day(2024, 4, 1), day(2024, 4, 30));
    // A margin rate is planted beforehand so that a kept value can be told from one set to zero;
    // with no sales there is nothing to divide by.
    conditions().Edit();
    conditions().FieldByName("AGRG")->SetAsFloat(12.5);
    conditions().Post();
    form->SpeedButton3->Click();
    EXPECT_TRUE(summaryRows().isEmpty());
    EXPECT_EQ(ui.lastText(), QStringLiteral("データが、ありません!"));
    EXPECT_EQ(ui.beeps(), 1);
    EXPECT_DOUBLE_EQ(condition("AGRG"), 12.5);
    EXPECT_DOUBLE_EQ(condition("UDGG"), 0);
}

// Two projects with unequal sides are used, three sales against five purchases and then the
// reverse, because the merge has to fill up whichever side is shorter.
TEST_F(DaiFrmTest, DetailSumsLinesNamesPartnersAndMergesSideBySide)
{
    sale("P'7", day(2024, 4, 1), 600, 60, {100, 200, 300});
    purchase("P'7", day(2024, 4, 2), 150, 15, {10, 20}, {"SCD", "S1"});
    purchase("P'7", day(2024, 4, 3), 120, 12, {30, 40, 50}, {"GCD", "G1"});
    sale("P02", day(2024, 4, 1), 1500, 150, {100, 200, 300, 400, 500});
    purchase("P02", day(2024, 4, 2), 60, 6, {10, 20, 30}, {"SCD", "S9"});
    open();
    showDetailPage();
    form->DBEdit7->SetFocus();
    form->DBEdit7->SetText(QStringLiteral("P'7"));
    // The project is looked up when the box loses the focus, so setting the text alone is not
    // enough; processEvents lets the focus change take effect before the names are read.
    form->SpeedButton7->SetFocus(); // leaving the code box takes the project
    processEvents();
    EXPECT_EQ(conditions().FieldByName("NNAF")->AsString(), QStringLiteral("物件P'7"));
    EXPECT_EQ(conditions().FieldByName("TNAF")->AsString(), QStringLiteral("施主P'7"));
    form->SpeedButton7->Click();
    EXPECT_DOUBLE_EQ(condition("UDG"), 600);
    // The purchases are summed from the lines, 10 + 20 + 30 + 40 + 50 = 150; the two headers would
    // give 150 + 120 = 270. The taxes below do come from the headers, 15 + 12 = 27.
    EXPECT_DOUBLE_EQ(condition("SDG"), 150);
    EXPECT_DOUBLE_EQ(condition("AGK"), 450);
    EXPECT_DOUBLE_EQ(condition("AGR"), 75);
    EXPECT_DOUBLE_EQ(condition("USZG"), 60);
    EXPECT_DOUBLE_EQ(condition("SSZG"), 27);
    // Each purchase line carries the name from the supplier or outsourcer master, in place of the
    // 伝票 name stored on its slip.
    EXPECT_EQ(column(*DatDai->TSIR, QStringLiteral("TNA")),
              (QStringList{"仕入先一", "仕入先一", "外注先一", "外注先一", "外注先一"}));

    const QStringList fivePurchases{"H2/100|H6/10/仕入先一", "H3/200|H7/20/仕入先一", "H4/300|H9/30/外注先一",
                                    "/|H10/40/外注先一", "/|H11/50/外注先一"};
    // Merged twice on purpose: the second run has to rebuild DaiUri.DB, and rows left over from
    // the first would show up as duplicates.
    form->MergeSideBySide();
    EXPECT_EQ(besideRows(), fivePurchases);
    form->MergeSideBySide();
    EXPECT_EQ(besideRows(), fivePurchases);

    // Five sales and three purchases; a supplier missing from its master keeps the slip's name.
    form->DBEdit7->SetFocus();
    form->DBEdit7->SetText(QStringLiteral("P02"));
    form->SpeedButton7->SetFocus();
    processEvents();
    form->SpeedButton7->Click();
    const QStringList threePurchases{"H13/100|H19/10/伝票18", "H14/200|H20/20/伝票18", "H15/300|H21/30/伝票18",
                                     "H16/400|//", "H17/500|//"};
    form->MergeSideBySide();
    EXPECT_EQ(besideRows(), threePurchases);
    form->MergeSideBySide();
    EXPECT_EQ(besideRows(), threePurchases);
}

TEST_F(DaiFrmTest, AnUnknownTypedCodeLeavesTheProject)
{
    open();
    showDetailPage();
    form->DBEdit7->SetFocus();
    // A known project is taken first, so that the refused code has a value to fall back to that
    // differs from the opening one.
    form->DBEdit7->SetText(QStringLiteral("P03"));
    form->SpeedButton7->SetFocus();
    processEvents();
    form->DBEdit7->SetFocus();
    form->DBEdit7->SetText(QStringLiteral("NONE"));
    form->SpeedButton7->SetFocus();
    processEvents();
    // Row 2 is looked up in the file because it belongs to the detail page; both the stored row
    // and the box must be back at P03.
    auto rows = openTable(QStringLiteral("Daissl.DB"));
    ASSERT_TRUE(rows->Locate(QStringLiteral("SLN"), 2));
    EXPECT_EQ(rows->FieldByName("NCDF")->AsString(), QStringLiteral("P03"));
    EXPECT_EQ(rows->FieldByName("NNAF")->AsString(), QStringLiteral("物件P03"));
    EXPECT_EQ(form->DBEdit7->Text(), QStringLiteral("P03"));
}

TEST_F(DaiFrmTest, ARangeTypedAndRevisitedStaysAsTyped)
{
    open();
    // Uses real keystrokes over the selected old text, then moves the focus on, since leaving the
    // box is what makes the form react.
    const auto typeAndLeave = [](TDBEdit *e, const QString &text, QWidget *next) {
        e->SetFocus();
        processEvents();
        e->selectAll();
        typeText(e, text);
        next->setFocus();
        processEvents();
    };
    typeAndLeave(form->DBEdit1, QStringLiteral("P02"), form->DBEdit2);
    // A newly typed from-code is copied to the to-code, so a single project needs only one entry.
    EXPECT_EQ(conditions().FieldByName("NCDT")->AsString(), QStringLiteral("P02"));
    typeAndLeave(form->DBEdit2, QStringLiteral("P05"), form->DBEdit1);
    // The focus stood on the from-code after the last step and now leaves it unchanged. Copying
    // again here would turn the range P02-P05 into P02-P02.
    form->DBEdit2->SetFocus(); // the from-code visited and left unchanged
    processEvents();
    EXPECT_EQ(conditions().FieldByName("NCDF")->AsString() + u'-' + conditions().FieldByName("NCDT")->AsString(),
              QStringLiteral("P02-P05"));
}

TEST_F(DaiFrmTest, PickingAFromCodeSetsBothEnds)
{
    open();
    // The picker has to open on the typed P03; moving one row on before accepting shows that the
    // result comes from the picker's row and not from the box.
    ui.onModal(QStringLiteral("SelDai"), [](TForm &f) {
        EXPECT_EQ(DatDai->TNHN->FieldByName("NCD")->AsString(), QStringLiteral("P03"));
        DatDai->TNHN->Next();
        f.SetModalResult(mrOk);
    });
    form->DBEdit1->SetFocus();
    form->DBEdit1->SetText(QStringLiteral("P03"));
    form->SpeedButton12->Click();
    EXPECT_EQ(conditions().FieldByName("NCDF")->AsString(), QStringLiteral("P04"));
    EXPECT_EQ(conditions().FieldByName("NCDT")->AsString(), QStringLiteral("P04"));
    EXPECT_EQ(conditions().State(), db::dsBrowse);

    // Cancelling must leave the code picked before, P04, untouched.
    ui.onModal(QStringLiteral("SelDai"), [](TForm &f) { f.SetModalResult(mrCancel); });
    form->SpeedButton12->Click();
    EXPECT_EQ(conditions().FieldByName("NCDF")->AsString(), QStringLiteral("P04"));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(DaiFrmTest, ASubMenuStartPageOpensTheDetailWhateverFirstPageSays)
{
    writeSettings(QStringLiteral("DaiFrm.ini"), QStringLiteral("[大福帳ﾌｫｰﾑ]\nFirstPage=物件別\n"));
    // The menu has to exist with its start page set before open(), as the form settles its page
    // while it opens. The 2 wins over the settings, which name the summary page.
    menu = std::make_unique<TMenFrm>();
    menu->StartPageNo = 2;
    open();
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
    EXPECT_EQ(conditions().FieldByName("SLN")->AsInteger(), 2);
    EXPECT_EQ(UDaiFrm::GridSection, QStringLiteral("物件ごと売上"));
}

TEST_F(DaiFrmTest, PagesAndFirstPageFromTheSettings)
{
    // Start page 0 leaves the choice to the settings. The second case names a page that is itself
    // switched off, so the form falls back to the first one. The expected page is a pointer to
    // member because the form is built anew for each case.
    struct Case {
        const char *settings;
        int startPage;
        TTabSheet *TDaiFrm::*expected;
    } cases[] = {
        {"FirstPage=物件ごと\n", 0, &TDaiFrm::TabSheet2},
        {"FirstPage=物件ごと\n物件ごと_ﾍﾟｰｼﾞ=false\n", 0, &TDaiFrm::TabSheet1},
        {"FirstPage=物件ごと\n", 3, &TDaiFrm::TabSheet2}, // no third page: "FirstPage" decides
    };
    menu = std::make_unique<TMenFrm>();
    for (const Case &c : cases) {
        writeSettings(QStringLiteral("DaiFrm.ini"), QStringLiteral("[大福帳ﾌｫｰﾑ]\n") + QString::fromUtf8(c.settings) +
                                                        QStringLiteral("物件別_Caption=集計\n"));
        menu->StartPageNo = c.startPage;
        // Settings are read on opening, so the window is closed and built again; the form and
        // picker go before the modules, as in TearDown, while the menu stays.
        form.reset();
        selDai.reset();
        closeModules();
        open();
        EXPECT_EQ(form->PageControl1->ActivePage(), (*form).*c.expected) << c.settings;
        EXPECT_EQ(form->TabSheet1->Caption(), QStringLiteral("集計"));
    }
}

TEST_F(DaiFrmTest, GridsSideBySideOrStacked)
{
    open();
    form->resize(900, 640);
    showDetailPage();
    processEvents();
    form->SpeedButton4->Click();
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Horizontal);
    // At a width of 900 this is (900 - 30) / 2 = 435. A later resize reckons with 35 instead of
    // 30, so 901 gives 433.
    EXPECT_EQ(form->Splitter1->sizes().value(0), int(std::nearbyint((form->width() - 30) / 2.0)));
    form->resize(901, 641);
    processEvents();
    EXPECT_EQ(form->Splitter1->sizes().value(0), int(std::nearbyint((901 - 35) / 2.0)));
    form->SpeedButton5->Click();
    EXPECT_EQ(form->Splitter1->orientation(), Qt::Vertical);
    // (641 - 200) / 2 is 220.5, which nearbyint in its default mode rounds to the even 220.
    // Rounding halves upwards would miss the expected size by one.
    EXPECT_EQ(form->Splitter1->sizes().value(0), int(std::nearbyint((641 - 200) / 2.0)));
}

} // namespace

namespace {

// Prints the summary and then the detail reached from it, each on a small layout that shows little
// more than the codes, so the order of the rows can be read from the page text.
TEST_F(DaiFrmTest, BothPagesPrintOnTheCompanysLayouts)
{
    sale("P01", day(2024, 4, 1), 300, 30, {100, 200});
    purchase("P01", day(2024, 4, 2), 60, 6, {10, 20, 30}, {"SCD", "S1"});
    test::RecordedPrints prints(dataFolder.path());
    {
        // The block lets go of the company table before the form opens; the two numbers must match
        // the layouts added below.
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        test::RecordedPrints::setCompanyLayout(*company, "DaiSykFN", 901);
        test::RecordedPrints::setCompanyLayout(*company, "DaiMeiFN", 902);
    }
    test::LayoutBuilder summary(901);
    summary.set("LTB", "DatDai.TSYK").set("GYO", 10);
    summary.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NCD"}, {"TBL", "DatDai.TSYK"}, {"XP1", 10}, {"YP1", 20}, {"RPP", 5}});
    prints.addLayout(summary);
    test::LayoutBuilder detail(902);
    detail.set("LTB", "DatDai.TURI").set("GYO", 10);
    detail.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "HCD"}, {"TBL", "DatDai.TURI"}, {"XP1", 10}, {"YP1", 20}, {"RPP", 5}});
    detail.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "HCD_1"}, {"TBL", "DatDai.TURI"}, {"XP1", 60}, {"YP1", 20}, {"RPP", 5}});
    prints.addLayout(detail);
    open();
    setRange("P01", "P05", day(2024, 4, 1), day(2024, 4, 30));
    form->SpeedButton3->Click();
    prints.answerOk(ui);
    form->SpeedButton31->Click();
    EXPECT_EQ(prints.pageTexts(), QStringList{"P01"});
    // The result is read from the menu held by the print recorder if there is one, otherwise from
    // the global menu.
    EXPECT_EQ(prints.menu ? prints.menu->PrintResult : MenFrm->PrintResult, 2);

    // Without this the summary's page would still be among the recorded pages when the detail is
    // checked.
    prints.rec->clear();
    form->DBGrid1->OnDblClick(form->DBGrid1); // the detail of the summary's row
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheet2);
    prints.answerOk(ui);
    form->SpeedButton8->Click();
    EXPECT_EQ(prints.pageTexts(), QStringList{"H2,H5,H3,H6,H7"});
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

} // namespace

namespace {

// The detail page's pick searches by name when the name box has the focus; Enter in the
// picker's grid chooses the row.
TEST_F(DaiFrmTest, ProjectPickedByNameWithEnter)
{
    open();
    showDetailPage();
    form->DBEdit8->SetFocus();
    form->DBEdit8->SetText(QStringLiteral("物件P04"));
    ui.onModal(QStringLiteral("SelDai"), [](TForm &f) {
        auto &picker = dynamic_cast<TSelDai &>(f);
        EXPECT_EQ(DatDai->TNHN->FieldByName("NCD")->AsString(), QStringLiteral("P04"));
        picker.DBGrid1->SetFocus();
        // No modal result is set by the test: Enter in the grid alone must close the picker and
        // accept the row.
        pressKey(picker.DBGrid1, Qt::Key_Return);
    });
    form->SpeedButton6->Click();
    EXPECT_EQ(conditions().FieldByName("NCDF")->AsString(), QStringLiteral("P04"));
    EXPECT_EQ(conditions().FieldByName("TNAF")->AsString(), QStringLiteral("施主P04"));
    EXPECT_EQ(conditions().State(), db::dsBrowse);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

} // namespace

namespace {

TEST_F(DaiFrmTest, TheHiddenKeyOpensTheActivePagesGridSection)
{
    // Only the sales grid's section is customised, down to one column, so the two grids of the
    // detail page can be told apart by their column counts.
    writeSettings(QStringLiteral("DaiFrm.ini"), QStringLiteral("[物件ごと売上]\nCustom=1\nFieldCount=1\n0_Field=KIN\n"));
    open();
    EXPECT_EQ(sectionOpenedByHiddenKey(*form), QStringLiteral("[物件別]"));
    // The key follows the active page, so the same call must now name the other section.
    showDetailPage();
    EXPECT_EQ(sectionOpenedByHiddenKey(*form), QStringLiteral("[物件ごと売上]"));
    EXPECT_EQ(form->DBGrid2->ColumnCount(), 1);
    EXPECT_EQ(form->DBGrid3->ColumnCount(), 8); // its section is not "Custom"
}

} // namespace

TEST_F(DaiFrmTest, DateBoxesTakeTypedDatesWhereverTheCursorStands)
{
    open();
    // Focus by mouse and by Tab can leave the cursor and the selection in different places, so
    // both are tried. The typed forms cover slashes, eight bare digits and a month and day of one
    // digit.
    const struct {
        Qt::FocusReason reason;
        const char *typed;
        QDate expected;
    } cases[] = {
        {Qt::MouseFocusReason, "2024/05/01", QDate(2024, 5, 1)},
        {Qt::TabFocusReason, "2024/05/01", QDate(2024, 5, 1)},
        {Qt::MouseFocusReason, "20230615", QDate(2023, 6, 15)},
        {Qt::TabFocusReason, "2022/1/9", QDate(2022, 1, 9)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        form->DateTimePicker1->setFocus(c.reason);
        typeText(form->DateTimePicker1, QString::fromLatin1(c.typed));
        pressKey(form->DateTimePicker1, Qt::Key_Return); // on to the next box: the date is kept
        processEvents();
        EXPECT_EQ(form->DateTimePicker1->AsQDate(), c.expected);
        // The box and the condition field are checked separately, because a date could show
        // correctly and still not reach the conditions.
        EXPECT_EQ(dateTimeToDate(conditions().FieldByName("NDTF")->AsDateTime()), c.expected);
    }
    // An unfinished date gives way to the date the box had.
    form->DateTimePicker1->setFocus(Qt::MouseFocusReason);
    // Month 13 with no day cannot become a date, so the box must return to 2022/01/09, left by the
    // last case, in the value as well as in the text.
    typeText(form->DateTimePicker1, QStringLiteral("2021/13/"));
    form->DateTimePicker2->setFocus(Qt::TabFocusReason);
    processEvents();
    EXPECT_EQ(form->DateTimePicker1->AsQDate(), QDate(2022, 1, 9));
    EXPECT_EQ(form->DateTimePicker1->text(), QStringLiteral("2022/01/09"));
}

TEST_F(DaiFrmTest, BothPagesShowTheirControlsWholeAtTheDesignedSize)
{
    open();
    QStringList faults = layoutFaults(form.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    // The check is repeated after the switch because the two pages are not on view at the same
    // time.
    showDetailPage();
    faults = layoutFaults(form.get());
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST_F(DaiFrmTest, TotalsShowWithSeparatorsAndZeroAsZeroAndTheProjectsCustomer)
{
    sale(QStringLiteral("P01"), day(2024, 5, 10), 81561105, 7130475);
    open();
    setRange(QStringLiteral("P01"), QStringLiteral("P05"), day(2024, 5, 1), day(2024, 5, 31));
    form->SpeedButton3->Click();
    // The sales total includes the tax: 81,561,105 + 7,130,475 = 88,691,580. The tax alone stands
    // in the next box.
    EXPECT_EQ(form->DBEdit3->Text(), QStringLiteral("88,691,580"));
    EXPECT_EQ(form->DBEdit13->Text(), QStringLiteral("7,130,475"));
    // No purchases exist, and their boxes must show 0 and not stay blank.
    EXPECT_EQ(form->DBEdit4->Text(), QStringLiteral("0"));
    EXPECT_EQ(form->DBEdit14->Text(), QStringLiteral("0"));
    EXPECT_EQ(DatDai->TSYK->FieldByName("TNA")->AsString(), QStringLiteral("施主P01"));
}

namespace {

// The shipped detail layout lays the purchase lines beside the sales lines, with both sides'
// totals: 300 of sales, 60 of purchases.
TEST_F(DaiFrmTest, TheShippedDetailLayoutPrintsSalesAndPurchasesSideBySide)
{
    sale("P01", day(2024, 4, 1), 300, 30, {100, 200});
    purchase("P01", day(2024, 4, 2), 60, 6, {10, 20, 30}, {"SCD", "S1"});
    test::RecordedPrints prints(dataFolder.path());
    // The shipped layouts are loaded into the test's data folder, and the company row below
    // chooses number 400 for the detail print.
    data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
    {
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        test::RecordedPrints::setCompanyLayout(*company, "DaiMeiFN", 400);
    }
    open();
    setRange("P01", "P05", day(2024, 4, 1), day(2024, 4, 30));
    form->SpeedButton3->Click();
    form->DBGrid1->OnDblClick(form->DBGrid1);
    prints.answerOk(ui);
    form->SpeedButton8->Click();
    const QStringList pages = prints.pageTexts();
    ASSERT_EQ(pages.size(), 1) << ui.texts().join(u'|').toStdString();
    // Splitting at commas works because the amounts here stay below 1,000 and so print without
    // separators.
    const QStringList texts = pages.first().split(u',');
    // Sales lines 品2 and 品3, purchase lines 品5 to 品7 with their supplier.
    for (const char *name : {"品2", "品3", "品5", "品6", "品7", "仕入先一"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(name))) << name << " in " << pages.first().toStdString();
    // The totals are right-aligned in twelve characters and the match is exact, so the blanks
    // count. No single line has the amount 300 or 60, which means that only a sum can satisfy
    // these two checks.
    EXPECT_TRUE(texts.contains(QStringLiteral("         300"))) << pages.first().toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("          60"))) << pages.first().toStdString();
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

// Every column of the shipped detail layout prints what its heading says: row by row, the
// texts from left to right are the sales line's date, slip number, customer, item, quantity,
// price and amount, then the purchase line's supplier, item, quantity, price and amount; the
// slip numbers stand under their heading.
TEST_F(DaiFrmTest, EveryColumnOfTheShippedDetailLayoutPrintsWhatItsHeadingSays)
{
    sale("P01", day(2024, 4, 1), 300, 30, {100, 200});
    purchase("P01", day(2024, 4, 2), 60, 6, {10, 20, 30}, {"SCD", "S1"});
    test::RecordedPrints prints(dataFolder.path());
    data::loadLayoutFolder(dataFolder.path(), QStringLiteral(ZEV_DATA_DIR "/layouts"), true);
    {
        auto company = openTable(QStringLiteral("q71jsadt.DB"));
        test::RecordedPrints::setCompanyLayout(*company, "DaiMeiFN", 400);
    }
    open();
    setRange("P01", "P05", day(2024, 4, 1), day(2024, 4, 30));
    form->SpeedButton3->Click();
    form->DBGrid1->OnDblClick(form->DBGrid1);
    prints.answerOk(ui);
    form->SpeedButton8->Click();
    ASSERT_EQ(prints.rec->jobs().size(), 1u) << ui.texts().join(u'|').toStdString();
    const std::vector<printer::Mark> &page = prints.rec->jobs().front().pages.at(0);

    // The slips as the tables hold them: slip 1 (lines 2 and 3) and slip 4 of supplier S1.
    const QStringList expected[] = {
        {"2024/04/01", "1", "伝票1", "品2", "1", "100", "100", "仕入先一", "品5", "1", "10", "10"},
        {"2024/04/01", "1", "伝票1", "品3", "1", "200", "200", "仕入先一", "品6", "1", "20", "20"},
        {"仕入先一", "品7", "1", "30", "30"},
    };
    // The body of the table is found by its surroundings: the rows lie below the heading 伝No and
    // above the page total 頁計. Were the total not found, its -1 would let no row through and the
    // count below would fail.
    int headingY = -1, totalsY = -1;
    for (const printer::Mark &m : page) {
        if (m.kind != printer::Mark::Text)
            continue;
        if (m.text == QStringLiteral("伝No"))
            headingY = m.p1.y();
        if (m.text == QStringLiteral("頁計"))
            totalsY = m.p1.y();
    }
    ASSERT_GT(headingY, 0);
    std::map<int, QString> headings;
    // Ordered maps sort the marks by height and then from left to right, so the comparison does
    // not depend on the order in which they were printed.
    std::map<int, std::map<int, QString>> rows; // y → x → text
    for (const printer::Mark &m : page) {
        if (m.kind != printer::Mark::Text || m.text.trimmed().isEmpty())
            continue;
        if (m.p1.y() == headingY)
            headings[m.p1.x()] = m.text;
        else if (m.p1.y() > headingY && m.p1.y() < totalsY)
            rows[m.p1.y()][m.p1.x()] = m.text.trimmed();
    }
    // This has to stop the test on a wrong count, since the loop below uses the row number as an
    // index into the expected rows.
    ASSERT_EQ(rows.size(), std::size(expected));
    size_t i = 0;
    for (const auto &[y, texts] : rows) {
        QStringList shown;
        for (const auto &[x, text] : texts) {
            shown << text;
            // The slip numbers stand at their heading.
            if (headings.count(x) && headings.at(x) == QStringLiteral("伝No")) {
                // The joined text below fixes only the sequence of the columns; this one also ties
                // the slip number to the horizontal position of its heading.
                EXPECT_EQ(text, expected[i].value(1)) << "row " << i;
            }
        }
        EXPECT_EQ(shown.join(u'|'), expected[i].join(u'|')) << "row " << i;
        ++i;
    }
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

} // namespace
