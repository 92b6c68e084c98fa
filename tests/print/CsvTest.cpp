// Comma-separated output: cell numbering, the export file and the two export dialogs.
#include "PrintFixture.h"

#include "print/UCsvDlg.h"
#include "print/UCsvDlg2.h"
#include "platform/text/Sjis.h"

#include <QFile>

using namespace zev::test;

// Layout 30 has an item in each section that matters for numbering, and writeThrough() exports it
// by answering the folder dialog.
class Csv : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        // The second name is empty on purpose: its cell must stay in the row so that the amount
        // does not move into the first column.
        const struct {
            const char *nam;
            double amt;
        } rows[] = {{"N1", 1234}, {"", 2468}, {"N3", 3702}};
        int key = 0;
        for (const auto &r : rows) {
            table->Append();
            table->FieldByName("KEY")->SetAsInteger(++key);
            table->FieldByName("NAM")->SetAsString(QString::fromLatin1(r.nam));
            table->FieldByName("AMT")->SetAsFloat(r.amt);
            table->Post();
        }
        LayoutBuilder b(30);
        // The CSV setting sends this layout to the file without the box being ticked in the print
        // dialog, and CFL gives the file name that writeThrough() returns.
        b.set("CSV", 1).set("GYO", 10).set("LTB", "DatTest.TDAT").set("CFL", "out.csv");
        b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "見出し"}, {"XP1", 10}, {"YP1", 10}});
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", 50}, {"YP1", 20}});
        b.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", 10}, {"YP1", 40}});
        b.item({{"DSY", "3M"}, {"TYP", "F"}, {"FLD", "AMT"}, {"TBL", "DatTest.TDAT"}, {"FMT", "%.0n"}, {"XP1", 30}, {"YP1", 40}});
        b.item({{"DSY", "5"}, {"XP1", 0}, {"YP1", 0}, {"XP2", 100}, {"YP2", 0}});
        addLayout(b);
    }
    QString writeThrough(const QString &dialogName, const QString &folderText)
    {
        // The answer is registered before print(), which does not return until the dialog has been
        // dealt with. The cast to the base class suits both export dialogs.
        ui.onModal(dialogName, [&](zev::ui::TForm &f) {
            auto &d = static_cast<TCsvDlgBase &>(f);
            d.Edit2->setText(folderText);
            d.SpeedButton3->click();
        });
        table->First();
        dlg->CheckBox1->setChecked(false); // numbered cells again, as on a first call
        print(30);
        return QDir(tmp.path()).filePath("out.csv");
    }
};

TEST_F(Csv, CellsAreNumberedBySectionRowAndColumn)
{
    // In item order: the heading is row 1 and the single name row 2, column 1 although it stands
    // at 50. The two detail items share the height 40, so they are row 3, columns 1 and 2 by their
    // positions 10 and 30.
    const struct {
        int xpc, ypc;
    } expected[] = {{1, 1}, {1, 2}, {1, 3}, {2, 3}, {1, 4}}; // the line ends the row numbering
    writeThrough("CsvDlg2", tmp.path());
    zev::db::TTable items;
    items.SetDatabaseName(folder);
    items.SetTableName("PFRML1.DB");
    items.Open();
    int i = 0;
    for (items.First(); !items.Eof(); items.Next(), ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items.FieldByName("XPC")->AsInteger(), expected[i].xpc);
        EXPECT_EQ(items.FieldByName("YPC")->AsInteger(), expected[i].ypc);
    }
    EXPECT_EQ(dlg->CsvMode(), 2);
}

TEST_F(Csv, ThreeHeightsAndADetailRowOfFourGiveRowsOneToFour)
{
    LayoutBuilder b(31);
    b.set("CSV", 1).set("GYO", 10).set("LTB", "DatTest.TDAT").set("CFL", "out.csv");
    b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "a"}, {"XP1", 10}, {"YP1", 10}});
    b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "b"}, {"XP1", 10}, {"YP1", 20}});
    b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", 10}, {"YP1", 30}});
    // The columns follow the horizontal position and not the order of entry: 40, 10, 30, 20 become
    // 4, 1, 3, 2. The heights 10, 20, 30 and 50 become rows 1 to 4.
    for (int x : {40, 10, 30, 20})
        b.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", x}, {"YP1", 50}});
    addLayout(b);
    // The dialog is cancelled, yet the numbers are read from the table below: they are stored
    // whether or not a file is written.
    ui.onModal("CsvDlg2", [](zev::ui::TForm &f) { f.SetModalResult(zev::ui::mrCancel); });
    print(31);
    zev::db::TTable items;
    items.SetDatabaseName(folder);
    items.SetTableName("PFRML1.DB");
    items.Open();
    // The table also holds the items of layout 30 from SetUp(), so the range keeps the reading to
    // layout 31.
    items.SetRange({31}, {31});
    QStringList cells;
    for (items.First(); !items.Eof(); items.Next())
        cells << QStringLiteral("%1:%2").arg(items.FieldByName("YPC")->AsInteger()).arg(items.FieldByName("XPC")->AsInteger());
    EXPECT_EQ(cells, (QStringList{"1:1", "2:1", "3:1", "4:4", "4:1", "4:3", "4:2"}));
}

TEST_F(Csv, ExportFileEqualsTheGoldenForBothFolderSpellings)
{
    QFile golden(QStringLiteral(ZEV_FIXTURES "/print/export.csv"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    // The folder is given once without and once with a closing backslash, and both must lead to
    // the same file.
    for (const QString &spelling : {tmp.path(), tmp.path() + "\\"}) {
        SCOPED_TRACE(spelling.toStdString());
        const QString path = writeThrough("CsvDlg2", spelling);
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        // The raw bytes are compared, so the encoding and the line ends count as well as the
        // cells.
        EXPECT_EQ(out.readAll(), expected);
        EXPECT_EQ(ui.lastText(), "出力終了!");
        // Without this the second round could read the file of the first and pass without having
        // written anything.
        QFile::remove(path);
    }
    EXPECT_TRUE(rec->jobs().empty()); // nothing went to the printer
}

TEST_F(Csv, DialogWithViewerOpensTheFileWhenAsked)
{
    // The viewer check decides which dialog appears: with a viewer it is CsvDlg, which has the box
    // for opening the file, otherwise CsvDlg2.
    TPrtDlg::SetViewerCheck([] { return true; });
    QString opened;
    TCsvDlg::SetOpener([&](const QString &p) {
        opened = p;
        return true;
    });
    ui.onModal("CsvDlg", [&](zev::ui::TForm &f) {
        auto &d = static_cast<TCsvDlg &>(f);
        d.Edit2->setText(tmp.path());
        d.CheckBox1->setChecked(true);
        d.SpeedButton3->click();
    });
    print(30);
    // The opener is set on the class and holds a reference to the local variable opened, so it
    // must be taken out before this test returns.
    TCsvDlg::SetOpener({});
    EXPECT_EQ(dlg->CsvDlgKind, 1);
    EXPECT_EQ(opened, QDir(tmp.path()).filePath("out.csv"));
}

TEST_F(Csv, WithoutViewerThePlainDialogIsUsed)
{
    writeThrough("CsvDlg2", tmp.path());
    EXPECT_EQ(dlg->CsvDlgKind, 0);
    EXPECT_TRUE(ui.modalRuns().contains("CsvDlg2"));
}

// A list longer than its layout's page, written with the "CSV" box ticked in the dialog: every
// record is one row of the file, in the table's order, whatever the page length or blocks.
struct PageShape {
    // The page length in records. The value 0 is tested as a shape of its own, next to 30, which
    // is shorter than the list of 42.
    int gyo;
    bool twoBlocks;
};

class CsvPages : public PrintFixture, public testing::WithParamInterface<PageShape> {};

TEST_P(CsvPages, EveryRecordIsOneRowInTableOrder)
{
    addRecords(42);
    // With two blocks the detail items are split into 3M1 and 3M2, side by side on paper. The file
    // must still list the records one below the other.
    const char *detail = GetParam().twoBlocks ? "3M1" : "3M";
    LayoutBuilder b(32);
    // This layout does not set CSV, so only the tick in the print dialog turns the run into an
    // export. That is why both dialogs need an answer.
    b.set("GYO", GetParam().gyo).set("LTB", "DatTest.TDAT").set("CFL", "list.csv");
    b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "得意先一覧"}, {"XP1", 10}, {"YP1", 10}});
    b.item({{"DSY", detail}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", 10}, {"YP1", 30}, {"RPP", 5}});
    b.item({{"DSY", detail}, {"TYP", "I"}, {"FLD", "QTY"}, {"TBL", "DatTest.TDAT"}, {"XP1", 40}, {"YP1", 30}, {"RPP", 5}});
    if (GetParam().twoBlocks)
        b.item({{"DSY", "3M2"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", 110}, {"YP1", 30}, {"RPP", 5}});
    addLayout(b);
    ui.onModal("PrtDlg", [&](zev::ui::TForm &) {
        dlg->CheckBox1->click();
        dlg->OKBtn->click();
    });
    ui.onModal("CsvDlg2", [&](zev::ui::TForm &f) {
        static_cast<TCsvDlgBase &>(f).Edit2->setText(tmp.path());
        static_cast<TCsvDlgBase &>(f).SpeedButton3->click();
    });
    EXPECT_EQ(print(32, 999), 2);
    QFile out(QDir(tmp.path()).filePath("list.csv"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // The file is decoded from Shift-JIS before it is split, since the heading is Japanese and is
    // compared as text.
    QStringList lines = zev::sjis::decode(out.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    // Taking the heading off here leaves only record rows, so a heading repeated at a page break
    // would appear as a wrong row below.
    EXPECT_TRUE(lines.takeFirst().startsWith("得意先一覧"));
    QStringList expected, written;
    for (int k = 1; k <= 42; ++k)
        expected << QStringLiteral("N%1,%1").arg(k);
    // Only the first two cells are compared, as in "N1,1", so further cells in a row do not
    // matter. Trimming removes a carriage return left by the split.
    for (const QString &line : lines)
        written << line.trimmed().section(',', 0, 1);
    EXPECT_EQ(written, expected);
}

// The 42 records pass the page end at 30 once with one block and once with two, and the middle
// shape has a page length of 0.
INSTANTIATE_TEST_SUITE_P(LongerThanAPage, CsvPages,
                         testing::Values(PageShape{30, false}, PageShape{0, false}, PageShape{30, true}));
