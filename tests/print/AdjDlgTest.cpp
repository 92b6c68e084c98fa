// The print settings dialog: lists, user sizes, storing into the layout or the printer map,
// and back-side registrations.
#include "PrintFixture.h"

#include "platform/ini/IniFile.h"
#include "platform/ui/testing/LayoutCheck.h"

using namespace zev::test;

// Runs the settings dialog through the print dialog that opens it and checks what reaches the
// print job, the layout table and the ini files. A test first puts layout 40 in place, then hands
// throughSettings a script for the inner dialog. Job settings are read from the recorder, table
// fields with storedFloat and storedInt, and the rest through new IniFile objects. The outer
// dialog is confirmed once the inner one has closed, so cancelling the settings still produces a
// job.
class AdjDlg : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        addRecords(1);
    }
    // Puts layout 40 in place with the given paper code and size. The origin offset of 1.5 is a
    // marker: one test finds it in the dialog's box, another uses it to show that a refused store
    // changed nothing.
    void layout(int pap, double ppw = 0, double ppl = 0)
    {
        LayoutBuilder b(40);
        b.set("LTB", "DatTest.TDAT").set("PAP", pap).set("PPW", ppw).set("PPL", ppl).set("PIX", 0).set("OGX", 1.5);
        b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "x"}, {"XP1", 1}, {"YP1", 1}});
        addLayout(b);
    }
    // Opens the print dialog, presses "設定", runs `inAdj` in the settings dialog, then OK.
    void throughSettings(const std::function<void(TAdjDlg &)> &inAdj)
    {
        ui.onModal("PrtDlg", [&](zev::ui::TForm &) {
            // The inner script has to be registered before the click, because the click opens the
            // settings dialog and comes back after it has closed. The OK of the print dialog
            // therefore follows whatever inAdj did.
            ui.onModal("AdjDlg", [&](zev::ui::TForm &f) { inAdj(static_cast<TAdjDlg &>(f)); });
            dlg->SpeedButton1->click();
            dlg->OKBtn->click();
        });
        print(40, 999);
    }
    // Opens the table afresh for each call, so the value comes from what was stored and not from
    // the dialog's own data set. The key is the layout number 40.
    double storedFloat(const char *field)
    {
        zev::db::TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName("PFRMM1.DB");
        t.Open();
        t.FindKey({40});
        return t.FieldByName(field)->AsFloat();
    }
    int storedInt(const char *field)
    {
        zev::db::TTable t;
        t.SetDatabaseName(folder);
        t.SetTableName("PFRMM1.DB");
        t.Open();
        t.FindKey({40});
        return t.FieldByName(field)->AsInteger();
    }
};

TEST_F(AdjDlg, LayoutPaperCodePreselectsA4AndUserSizeIsWritten)
{
    // The layout's paper code is not the printer's: code 2 is offered as the entry "9:" and
    // reaches the job as paper 9.
    layout(2);
    QString paper, caption, origin;
    throughSettings([&](TAdjDlg &a) {
        paper = a.ComboBox2->currentText();
        caption = a.windowTitle();
        origin = a.AdEdit1->text();
        a.CancelBtn->click();
    });
    EXPECT_TRUE(paper.startsWith("9:")) << paper.toStdString();
    EXPECT_EQ(caption, "印刷設定[ 40 ]");
    EXPECT_EQ(origin, "1.5");
    EXPECT_EQ(rec->jobs().at(0).settings.paperNo, 9);

    // Empties the recorder so that at(0) below is the job of the second print.
    rec->clear();
    // Code 256 passes through unchanged and brings its own size: 210 by 297 arrives as 2100 and
    // 2970 tenths.
    layout(256, 210, 297);
    print(40);
    const auto &s = rec->jobs().at(0).settings;
    EXPECT_EQ(s.paperNo, 256);
    EXPECT_EQ(s.paperLengthTenths, 2970);
    EXPECT_EQ(s.paperWidthTenths, 2100);
}

TEST_F(AdjDlg, LengthAndWidthBoxesSetThoseSides)
{
    // The length box shows PPL (297) and the width box PPW (210). The new values 300 and 200 reach
    // the job as 3000 and 2000 tenths; as the numbers all differ, swapped sides would be noticed.
    layout(256, 210, 297);
    QString length, width;
    throughSettings([&](TAdjDlg &a) {
        length = a.AdEdit3->text();
        width = a.AdEdit4->text();
        EXPECT_TRUE(a.AdEdit3->isEnabled());
        a.AdEdit3->setText("300");
        a.AdEdit4->setText("200");
        a.OKBtn->click();
    });
    EXPECT_EQ(length, "297");
    EXPECT_EQ(width, "210");
    const auto &s = rec->jobs().at(0).settings;
    EXPECT_EQ(s.paperLengthTenths, 3000);
    EXPECT_EQ(s.paperWidthTenths, 2000);
}

TEST_F(AdjDlg, StoringWritesThePrinterMapWhenItExistsElseTheLayout)
{
    // The pass without the map has to come first, since the file written for the second pass stays
    // in the folder.
    for (const bool withMap : {false, true}) {
        SCOPED_TRACE(withMap);
        layout(2);
        if (withMap)
            tmp.write("ZEVPRT.INI", "[Fno-Pix]\n");
        throughSettings([&](TAdjDlg &a) {
            a.ComboBox1->setCurrentIndex(0);
            a.Landscape->setChecked(true);
            a.AdEdit5->setText("2");
            a.BitBtn1->click();
        });
        // The orientation in the layout and the copies in PrtDlg.INI are expected in both passes.
        // What differs is the entry for layout 40 in the printer map, which may appear just when
        // the map was there beforehand.
        EXPECT_EQ(storedInt("ORT"), 1);
        EXPECT_EQ(zev::ini::IniFile(tmp.file("PrtDlg.INI")).ReadInteger("PSET", "Copies", 0), 2);
        const zev::ini::IniFile map(tmp.file("ZEVPRT.INI"));
        EXPECT_EQ(map.ValueExists("Fno-Pix", "40"), withMap);
    }
}

TEST_F(AdjDlg, BackSideRowsAreRegistered)
{
    layout(2);
    // The setting is read while the print dialog is constructed, so it must be written before the
    // new one is made. After the swap throughSettings uses the new dialog, and front keeps the old
    // one alive until the test ends.
    zev::ini::IniFile(tmp.file("PrtDlg.INI")).WriteInteger("RPR", "RevPrt", 1);
    auto front = std::make_unique<TPrtDlg>(); // sees "RevPrt" and shows the box
    dlg.swap(front);
    throughSettings([&](TAdjDlg &a) {
        EXPECT_EQ(a.height(), 480);
        const char *rows[][2] = {{"10", "1"}, {"11", "2"}, {"290", "3"}};
        for (int r = 0; r < 3; ++r) {
            // Grid row 0 is passed over, whereas the ini entries count from 0: the third pair sits
            // in grid row 3 and is stored as "2_FNo". The grid takes ownership of the items.
            a.StringGrid1->setItem(r + 1, 2, new QTableWidgetItem(rows[r][0]));
            a.StringGrid1->setItem(r + 1, 3, new QTableWidgetItem(rows[r][1]));
        }
        a.Edit1->setText(tmp.file("PGFrm"));
        a.BitBtn2->click();
    });
    const zev::ini::IniFile ini(tmp.file("PrtDlg.INI"));
    EXPECT_EQ(ini.ReadInteger("App-Pform", "Count", 0), 3);
    EXPECT_EQ(ini.ReadString("App-Pform", "2_FNo", ""), "290");
    EXPECT_EQ(ini.ReadString("App-Pform", "0_App", ""), "ZEV");
    EXPECT_EQ(ini.ReadString("RPR", "PGFDir", ""), tmp.file("PGFrm"));
}

TEST_F(AdjDlg, ANumberBoxWithoutANumberIsRefusedByNameAndNothingIsStored)
{
    // Pointers to members let the table name the boxes before a dialog exists; the script applies
    // them to the one that is open.
    const struct {
        QLineEdit *TAdjDlg::*box;
        const char *caption;
    } cases[] = {{&TAdjDlg::AdEdit1, "X 原点ｵﾌｾｯﾄ"}, {&TAdjDlg::AdEdit2, "Y 原点ｵﾌｾｯﾄ"},
                 {&TAdjDlg::AdEdit3, "用紙長"},       {&TAdjDlg::AdEdit4, "用紙幅"},
                 {&TAdjDlg::AdEdit5, "印刷部数"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        layout(2);
        // Drops the message of the previous box, so that texts() holds the one for this box alone.
        ui.clear();
        bool stayedOpen = false;
        throughSettings([&](TAdjDlg &a) {
            (a.*c.box)->setText("abc");
            a.BitBtn1->click();
            // Sampled right after the store button, before Cancel sets a result of its own.
            stayedOpen = a.ModalResult() == zev::ui::mrNone;
            a.CancelBtn->click();
        });
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("「%1」には数値を入力して下さい。").arg(QString::fromUtf8(c.caption))});
        EXPECT_DOUBLE_EQ(storedFloat("OGX"), 1.5);
        EXPECT_FALSE(zev::ini::IniFile(tmp.file("PrtDlg.INI")).ValueExists("PSET", "Copies"));
    }
}

TEST_F(AdjDlg, EveryControlShowsWholeAtBothDesignedSizes)
{
    layout(2);
    QStringList faults;
    throughSettings([&](TAdjDlg &a) {
        // Measured inside the script, while the dialog is open at its real size.
        faults = zev::ui::testing::layoutFaults(&a);
        a.CancelBtn->click();
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();

    zev::ini::IniFile(tmp.file("PrtDlg.INI")).WriteInteger("RPR", "RevPrt", 1);
    auto front = std::make_unique<TPrtDlg>(); // sees "RevPrt" and shows the box
    dlg.swap(front);
    throughSettings([&](TAdjDlg &a) {
        faults = zev::ui::testing::layoutFaults(&a);
        a.CancelBtn->click();
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}
