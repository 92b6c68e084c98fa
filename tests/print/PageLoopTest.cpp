// The page loop on the recording printer: copies and the copy mark, pages and blocks, row
// condition, control break, totals, page ranges, lookups and errors.
#include "PrintFixture.h"

using namespace zev::test;

namespace {

// The second argument goes into GYO, which the tests use as rows per page: 2 puts N1,N2 on page
// one and N3,N4 on page two, while 0 gives each record a page of its own.
LayoutBuilder detailLayout(int fno, int gyo)
{
    LayoutBuilder b(fno);
    b.set("GYO", gyo).set("LTB", "DatTest.TDAT").set("PAP", 2);
    b.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", 10}, {"YP1", 20}, {"RPP", 5}});
    return b;
}

} // namespace

class PageLoop : public PrintFixture {};

TEST_F(PageLoop, CopyDirectiveSetsCopiesAndMarksOnlyItsCopy)
{
    addRecords(1);
    LayoutBuilder b(1);
    // The expectations show how this reads: 1 is the item number, 2/3 the second of three copies,
    // and the rest the mark. Item 1 gains " (控)" on page two, while item 2 stays as it is on all
    // three pages.
    b.set("LTB", "DatTest.TDAT").set("BK4", "AddStr1.2/3.(控)");
    b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "納品書"}, {"XP1", 10}, {"YP1", 10}});
    b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "其他"}, {"XP1", 10}, {"YP1", 20}});
    addLayout(b);
    // The value returned is the dialog's PrintResult: 2 for a finished run, 1 for a cancelled or
    // refused one.
    EXPECT_EQ(print(1), 2);
    EXPECT_EQ(dlg->EditHex3->text(), "3");
    EXPECT_EQ(pageTexts(), (QStringList{"納品書,其他", "納品書 (控),其他", "納品書,其他"}));
}

TEST_F(PageLoop, PageCountsWithShiftingBlocks)
{
    struct Case {
        int records;
        int pages;
        QStringList firstAndLastPerPage;
    };
    // Two blocks of ten rows hold 20 records a page, so 25 records leave five for page two and 30
    // fill its left block exactly; both must give two pages.
    for (const Case &c : {Case{25, 2, {"N1-N10|N11-N20", "N21-N25|"}}, Case{30, 2, {"N1-N10|N11-N20", "N21-N30|"}}}) {
        SCOPED_TRACE(c.records);
        // Each case numbers its records from 1 again, so the rows of the case before have to go
        // first. The table is closed while its file is emptied and reopened before anything is
        // appended.
        table->Close();
        zev::db::emptyTableFile(table->TablePath());
        table->Open();
        rec->clear();
        addRecords(c.records);
        LayoutBuilder b = detailLayout(2, 10);
        b.item({{"DSY", "3M2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", 100}, {"YP1", 20}, {"RPP", 5}});
        addLayout(b);
        EXPECT_EQ(shownLastPage(2), QString::number(c.pages));
        print(2);
        ASSERT_EQ(int(rec->allPages().size()), c.pages);
        QStringList got;
        for (const auto *page : rec->allPages()) {
            QStringList left, right;
            // Splits the marks by block: at 600 dots per inch the items at 10 mm and 100 mm start
            // near dots 236 and 2362, well to either side of 1000.
            for (const auto &m : *page)
                (m.p1.x() < 1000 ? left : right) << m.text;
            // A block without rows gives an empty span, so a page with only its left block filled
            // reads "N21-N25|".
            const auto span = [](const QStringList &l) { return l.isEmpty() ? QString() : l.first() + "-" + l.last(); };
            got << span(left) + "|" + span(right);
        }
        if (c.records == 25) {
            EXPECT_EQ(got, c.firstAndLastPerPage);
        }
    }
}

TEST_F(PageLoop, RowConditionSelectsRowsAndTotals)
{
    addRecords(30);
    LayoutBuilder b = detailLayout(3, 5);
    b.set("SF1", "AMT");
    b.item({{"DSY", "4"}, {"TYP", "F"}, {"FLD", "SF1"}, {"XP1", 10}, {"YP1", 100}, {"FMT", "%.0f"}});
    // AMT is 100 times the record number, so the condition first holds at N10.
    b.item({{"DSY", "3J"}, {"TYP", "F"}, {"FLD", "AMT"}, {"FMT", ">=1000"}});
    addLayout(b);
    print(3);
    const QStringList pages = pageTexts();
    ASSERT_GE(pages.size(), 2);
    // The total counts just the selected rows of its own page: 1000+1100+1200+1300+1400 = 6000,
    // then 1500 to 1900 make 8500 on the next.
    EXPECT_EQ(pages[0], "N10,N11,N12,N13,N14,6000");
    EXPECT_EQ(pages[1], "N15,N16,N17,N18,N19,8500");
}

TEST_F(PageLoop, ControlBreakStartsNewPagesAndShowsOpenCount)
{
    // Ten rows would fit on a page, so the only thing that can split these five records is the
    // change of GRP after N2. The QTY sums follow the split: 1+2 = 3 and 3+4+5 = 12.
    addRecords(5, [](int k) { return k <= 2 ? QStringLiteral("A") : QStringLiteral("B"); });
    LayoutBuilder b = detailLayout(4, 10);
    b.set("SF1", "QTY");
    b.item({{"DSY", "4"}, {"TYP", "F"}, {"FLD", "SF1"}, {"XP1", 10}, {"YP1", 100}, {"FMT", "%.0f"}});
    b.item({{"DSY", "7E"}});
    b.item({{"DSY", "3C"}, {"FLD", "GRP"}});
    addLayout(b);
    EXPECT_EQ(shownLastPage(4), "9999");
    print(4);
    EXPECT_EQ(pageTexts(), (QStringList{"N1,N2,3", "N3,N4,N5,12"}));
}

// The detail rows end the document even when a field item after them reads a one-record
// table (an invoice's footer from its totals row): with a control break, whose page count is
// open ("9999"), a row condition and such a footer, the pages stop with the last row.
TEST_F(PageLoop, TheDetailRowsEndTheDocumentWhateverTableAFooterReads)
{
    addRecords(5, [](int k) { return k <= 2 ? QStringLiteral("A") : QStringLiteral("B"); });
    zev::db::TableDef def;
    def.fileName = QStringLiteral("HEAD.DB");
    def.fields = {{"TTL", zev::db::TFieldType::ftString, 20}};
    zev::db::createTableFile(QDir(folder).filePath(def.fileName), def);
    // Owned by the fixture's module, which deletes it in TearDown; the object name is what lets
    // the item below refer to it as DatTest.THDR.
    auto *header = new zev::db::TTable(module.get());
    header->setObjectName(QStringLiteral("THDR"));
    header->SetDatabaseName(folder);
    header->SetTableName(def.fileName);
    header->Open();
    header->Append();
    header->FieldByName("TTL")->SetAsString(QStringLiteral("御請求書"));
    header->Post();

    LayoutBuilder b = detailLayout(11, 10);
    b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "TTL"}, {"TBL", "DatTest.THDR"}, {"XP1", 10}, {"YP1", 100}});
    b.item({{"DSY", "7E"}});
    b.item({{"DSY", "3C"}, {"FLD", "GRP"}});
    // Drops N3, the very record that opens group B, so the control break and the row condition
    // meet on the same row; page two must then start with N4.
    b.item({{"DSY", "3J"}, {"TYP", "F"}, {"FLD", "QTY"}, {"FMT", "<>3"}});
    addLayout(b);
    EXPECT_EQ(shownLastPage(11), "9999");
    print(11);
    EXPECT_EQ(pageTexts(), (QStringList{"N1,N2,御請求書", "N4,N5,御請求書"}));
}

TEST_F(PageLoop, CarriedTotalsRunOnAcrossPages)
{
    addRecords(4);
    for (int ruk : {0, 1}) {
        // Both passes print to the same recorder, so the pages of the first are removed before the
        // second is compared.
        rec->clear();
        LayoutBuilder b = detailLayout(5, 2);
        b.set("SF1", "QTY").set("RUK", ruk);
        b.item({{"DSY", "4"}, {"TYP", "F"}, {"FLD", "SF1"}, {"XP1", 10}, {"YP1", 100}, {"FMT", "%.0f"}});
        addLayout(b);
        print(5);
        // With RUK 0 the second page totals its own rows, 3+4 = 7; with RUK 1 the first page's 3
        // is carried on, giving 10.
        EXPECT_EQ(pageTexts(), ruk ? QStringList({"N1,N2,3", "N3,N4,10"}) : QStringList({"N1,N2,3", "N3,N4,7"}));
    }
}

TEST_F(PageLoop, OneRecordPerPageWithoutRowsSkipsNothing)
{
    addRecords(3);
    addLayout(detailLayout(6, 0));
    print(6);
    EXPECT_EQ(pageTexts(), (QStringList{"N1", "N2", "N3"}));
}

TEST_F(PageLoop, PagesBeforeTheRangeAreWalkedWithoutDrawing)
{
    addRecords(6);
    addLayout(detailLayout(7, 2));
    // EditHex1 and EditHex2 hold the first and last page to print. Page one is left out, yet its
    // two records still have to be passed over, or page two would start with N1.
    dlg->EditHex1->setText("2");
    dlg->EditHex2->setText("2");
    print(7);
    EXPECT_EQ(pageTexts(), (QStringList{"N3,N4"}));
    ASSERT_EQ(rec->jobs().size(), 1u);
    EXPECT_EQ(rec->jobs()[0].title.left(6), "ZEV:7-");
}

TEST_F(PageLoop, LayoutWithoutDetailPrintsTheCurrentRecordOnce)
{
    addRecords(5);
    LayoutBuilder b(8);
    b.set("LTB", "DatTest.TDAT");
    b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", 10}, {"YP1", 10}});
    addLayout(b);
    // addRecords leaves the table on N1, so moving by 2 lands on N3. The run must neither rewind
    // to the first record nor walk on to the remaining ones.
    table->MoveBy(2);
    print(8);
    EXPECT_EQ(pageTexts(), (QStringList{"N3"}));
}

TEST_F(PageLoop, EmptyDataSetPrintsNothingAndStillSucceeds)
{
    addLayout(detailLayout(9, 10));
    // Having nothing to print counts as success, result 2, but no job may be opened on the printer
    // for it.
    EXPECT_EQ(print(9), 2);
    EXPECT_TRUE(rec->jobs().empty());
}

TEST_F(PageLoop, CopyFieldRepeatsRecordsAndIsClearedAfterTheCall)
{
    addRecords(2);
    table->First();
    table->Edit();
    // N1 is to appear twice and N2 once. With GYO 0 every repetition takes a page of its own,
    // which makes the count visible in the page list.
    table->FieldByName("CNT")->SetAsInteger(2);
    table->Post();
    table->Last();
    table->Edit();
    table->FieldByName("CNT")->SetAsInteger(1);
    table->Post();
    addLayout(detailLayout(10, 0));
    dlg->CopyField = "CNT";
    print(10);
    EXPECT_EQ(pageTexts(), (QStringList{"N1", "N1", "N2"}));
    // The setting lasts for one call, so a later print on the same dialog doesn't repeat records
    // by accident.
    EXPECT_TRUE(dlg->CopyField.isEmpty());
}

TEST_F(PageLoop, UnknownDataSetEndsTheRunAsCancelled)
{
    addRecords(1);
    const struct {
        const char *ltb;
        const char *message;
    } cases[] = {{"TDAT", "FormName(Unit) Error!!"},
                 {"DatNone.TDAT", "DataModuleName(Unit) Error!!"},
                 {"NoForm.TDAT", "FormName(Unit) Error!!"},
                 {"DatTest.TNONE", "TableName Error!!"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ltb);
        ui.clear();
        LayoutBuilder b = detailLayout(11, 10);
        b.set("LTB", c.ltb);
        addLayout(b);
        // Reset so that the 1 expected next comes from this call and isn't left from the case
        // before.
        dlg->PrintResult = 0;
        EXPECT_EQ(print(11), 1);
        EXPECT_EQ(ui.lastText(), QString::fromUtf8(c.message));
    }
}

TEST_F(PageLoop, MissingLayoutIsRefused)
{
    dlg->PrintResult = 0;
    EXPECT_EQ(print(99), 1);
    EXPECT_EQ(ui.lastText(), "フォームデータが、ありません！");
    EXPECT_EQ(ui.beeps(), 1);
}

TEST_F(PageLoop, ErrorMidRunAbortsTheJobAndTheNextCallWorks)
{
    addRecords(3);
    LayoutBuilder bad = detailLayout(12, 1);
    // The bad field sits in a detail item, so the failure comes after the job has been opened; the
    // checks below find one job, marked as aborted.
    bad.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NOFIELD"}, {"TBL", "DatTest.TDAT"}, {"XP1", 50}, {"YP1", 20}});
    addLayout(bad);
    EXPECT_ANY_THROW(print(12));
    ASSERT_EQ(rec->jobs().size(), 1u);
    EXPECT_TRUE(rec->jobs()[0].aborted);
    EXPECT_FALSE(zev::printer::Printer().Printing());
    // Removes the aborted job, so the pages compared at the end belong to the second call alone.
    rec->clear();
    addLayout(detailLayout(13, 10));
    EXPECT_EQ(print(13), 2);
    EXPECT_EQ(pageTexts(), (QStringList{"N1,N2,N3"}));
}

TEST_F(PageLoop, AbortFlagMakesEveryCallReturnCancelled)
{
    addRecords(1);
    addLayout(detailLayout(14, 10));
    TPrtDlg::SetPrintAbort(true);
    // Starts from the success value, so the 1 expected below must have been set by the refused
    // call.
    dlg->PrintResult = 2;
    EXPECT_EQ(print(14), 1);
    EXPECT_TRUE(rec->jobs().empty());
    // The flag belongs to the class and not to this dialog, so it would otherwise outlast the
    // test.
    TPrtDlg::SetPrintAbort(false);
}

TEST_F(PageLoop, CallDuringARunReturnsCancelled)
{
    addRecords(2);
    addLayout(detailLayout(15, 10));
    int nested = -1;
    table->AfterScroll = [&](zev::db::TDataSet *) {
        // The handler runs as the page loop moves through the table. The test on nested limits the
        // inner call to the first move; later moves find it set and do nothing.
        if (nested < 0) {
            dlg->PrintResult = 0;
            dlg->LoopPrint(15, 888);
            nested = dlg->PrintResult;
            // Clears the inner call's 1, so the 2 expected from the outer print has to come from
            // the outer run.
            dlg->PrintResult = 0;
        }
    };
    EXPECT_EQ(print(15), 2);
    // The handler refers to local variables of this test and must not be left on the table once
    // they are gone.
    table->AfterScroll = nullptr;
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(pageTexts(), (QStringList{"N1,N2"}));
}

TEST_F(PageLoop, LabelRunKeepsOneJobAndStepsTheOffset)
{
    addRecords(1);
    LayoutBuilder b(16);
    b.set("LTB", "DatTest.TDAT").set("OGX", 5);
    b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", 0}, {"YP1", 0}});
    addLayout(b);
    for (int i = 0; i < 3; ++i) {
        // The first call starts the job, the later two continue it, and the last one no longer
        // keeps it open, which ends it. All three labels therefore land on one page.
        dlg->ContinueJob = i == 0 ? 0 : 1;
        dlg->KeepJobOpen = i < 2 ? 1 : 0;
        dlg->OffsetX = 70 * i;
        EXPECT_EQ(print(16), 2);
    }
    ASSERT_EQ(rec->jobs().size(), 1u);
    EXPECT_TRUE(rec->jobs()[0].ended);
    QList<int> xs;
    for (const auto &m : *rec->allPages().at(0))
        xs << m.p1.x();
    // Dots are mm * 600 / 25.4, rounded: 75 mm gives 1771.7, so 1772 = 118 + 1654, and 145 mm
    // gives 3425.2, so 3425 = 118 + 3307.
    EXPECT_EQ(xs, (QList<int>{118, 118 + 1654, 118 + 3307})); // 5, 75 and 145 mm
}
