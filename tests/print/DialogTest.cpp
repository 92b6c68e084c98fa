// The print dialog driven like a user: OK, Cancel, the page range of the document it was typed for,
// the per-computer printer map, job titles and the abort key.
#include "PrintFixture.h"

#include "platform/ini/IniFile.h"

#include <QKeyEvent>
#include <QTest>

using namespace zev::test;

class Dialog : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        addRecords(30);
        LayoutBuilder b(12);
        b.set("GYO", 10).set("LTB", "DatTest.TDAT").set("PIX", 2).set("NAM", "一覧").set("MES", "用紙をセット");
        b.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", 10}, {"YP1", 20}, {"RPP", 5}});
        addLayout(b);
    }
    // Three printers; the second is the system default.
    void threePrinters()
    {
        std::vector<std::unique_ptr<zev::printer::PrinterDevice>> devices;
        for (const char *name : {"P0", "P1", "P2"}) {
            auto d = std::make_unique<zev::printer::RecordingDevice>(QString::fromLatin1(name));
            recorders.push_back(d.get());
            devices.push_back(std::move(d));
        }
        zev::printer::Printer().SetDevices(std::move(devices), 1);
    }
    QString printerUsed() const
    {
        for (auto *r : recorders)
            if (!r->jobs().empty())
                return r->name();
        return {};
    }
    std::vector<zev::printer::RecordingDevice *> recorders;
};

TEST_F(Dialog, OkPrintsEveryPageWithTitlesAndLabels)
{
    QString labels;
    ui.onModal("PrtDlg", [&](zev::ui::TForm &) {
        labels = QStringList{dlg->windowTitle(), dlg->Label1->text(), dlg->Label3->text(), dlg->Label4->text(),
                             dlg->EditHex1->text(), dlg->EditHex2->text()}
                     .join('|');
        dlg->OKBtn->click();
    });
    EXPECT_EQ(print(12, 999), 2);
    EXPECT_EQ(labels, "印 刷|FNO:12|一覧|用紙をセット|1|3");
    ASSERT_EQ(rec->jobs().size(), 3u);
    EXPECT_EQ(rec->jobs()[0].title, "ZEV:12-1/3");
    EXPECT_EQ(rec->jobs()[2].title, "ZEV:12-3/3");
}

TEST_F(Dialog, CancelPrintsNothing)
{
    ui.onModal("PrtDlg", [&](zev::ui::TForm &) { dlg->CancelBtn->click(); });
    EXPECT_EQ(print(12, 999), 1);
    EXPECT_TRUE(rec->jobs().empty());
}

TEST_F(Dialog, TheTypedRangeBelongsToItsDocumentAndTheSilentOnesPrintWhole)
{
    // A run: the first document through the dialog with pages 1 to 2 typed, then two more
    // without it, of 3 and of 5 pages; the later ones print every page under their own count.
    ui.onModal("PrtDlg", [&](zev::ui::TForm &) {
        dlg->EditHex2->setText("2");
        dlg->OKBtn->click();
    });
    print(12, 999);
    EXPECT_EQ(pageTexts().size(), 2);
    rec->clear();
    table->First();
    EXPECT_EQ(print(12, 888), 2);
    EXPECT_EQ(pageTexts().size(), 3);
    for (int k = 31; k <= 50; ++k) {
        table->Append();
        table->FieldByName("KEY")->SetAsInteger(k);
        table->FieldByName("NAM")->SetAsString(QStringLiteral("N%1").arg(k));
        table->Post();
    }
    rec->clear();
    table->First();
    EXPECT_EQ(print(12, 888), 2);
    QStringList titles;
    for (const auto &job : rec->jobs())
        titles << job.title;
    EXPECT_EQ(titles, (QStringList{"ZEV:12-1/5", "ZEV:12-2/5", "ZEV:12-3/5", "ZEV:12-4/5", "ZEV:12-5/5"}));
    EXPECT_EQ(pageTexts().last(), "N41,N42,N43,N44,N45,N46,N47,N48,N49,N50");
}

TEST_F(Dialog, CopiesStartFromTheLayoutsOwnAtEveryDialog)
{
    // A slip with a copy directive of 2 printed silently, then a list through the dialog: the
    // list starts from one copy, not from the slip's two.
    LayoutBuilder slip(14);
    slip.set("LTB", "DatTest.TDAT").set("BK4", "AddStr1.2/2.(控)");
    slip.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "納品書"}, {"XP1", 10}, {"YP1", 10}});
    addLayout(slip);
    EXPECT_EQ(print(14, 888), 2);
    EXPECT_EQ(pageTexts(), (QStringList{"納品書", "納品書 (控)"}));
    rec->clear();
    QString shown;
    ui.onModal("PrtDlg", [&](zev::ui::TForm &) {
        shown = dlg->EditHex3->text();
        dlg->OKBtn->click();
    });
    table->First();
    EXPECT_EQ(print(12, 999), 2);
    EXPECT_EQ(shown, "1");
    EXPECT_EQ(rec->jobs().size(), 3u); // 30 records, 10 a page, once
    // Copies typed in the dialog hold for the documents printed after it without the dialog.
    rec->clear();
    ui.onModal("PrtDlg", [&](zev::ui::TForm &) {
        dlg->EditHex3->setText("2");
        dlg->OKBtn->click();
    });
    table->First();
    print(12, 999);
    table->First();
    print(12, 888);
    EXPECT_EQ(rec->jobs().size(), 12u);
}

TEST_F(Dialog, PrinterMapOfThisComputer)
{
    threePrinters();
    const struct {
        const char *map; // contents of ZEVPRT.INI; nullptr: no file
        const char *printer;
    } cases[] = {
        {nullptr, "P2"},                   // the layout's PIX
        {"[Fno-Pix]\n", "P0"},             // file without the key: printer 0
        {"[Fno-Pix]\n12=-2\n", "P2"},      // -2: the layout's PIX
        {"[Fno-Pix]\n12=-1\n", "P1"},      // -1: the system's default
        {"[Fno-Pix]\n12=1\n", "P1"},
        {"[Fno-Pix]\n12=7\n", "P1"},       // outside the list: the default
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.map ? c.map : "no file");
        QFile::remove(tmp.file("ZEVPRT.INI"));
        if (c.map)
            tmp.write("ZEVPRT.INI", c.map);
        for (auto *r : recorders)
            r->clear();
        table->First();
        dlg->EditHex2->setText("1");
        print(12, 888);
        EXPECT_EQ(printerUsed(), c.printer);
    }
}

TEST_F(Dialog, AbortKeyDuringAJobStopsLaterCallsUntilPressedOutsideOne)
{
    QWidget target;
    target.show();
    zev::printer::Printer().BeginDoc();
    QTest::keyClick(&target, Qt::Key_P, Qt::AltModifier);
    zev::printer::Printer().EndDoc();
    EXPECT_TRUE(TPrtDlg::PrintAbort());
    EXPECT_EQ(ui.lastText(), "印刷を中止します！");
    rec->clear();
    EXPECT_EQ(print(12, 888), 1);
    EXPECT_TRUE(rec->jobs().empty());
    QTest::keyClick(&target, Qt::Key_P, Qt::AltModifier);
    EXPECT_FALSE(TPrtDlg::PrintAbort());
    EXPECT_EQ(ui.lastText(), "印刷出来ます！");
    dlg->EditHex2->setText("1");
    EXPECT_EQ(print(12, 888), 2);
}

TEST_F(Dialog, OkClearsTheAbortFlag)
{
    TPrtDlg::SetPrintAbort(true);
    EXPECT_EQ(print(12, 999), 1); // returns at once, no dialog
    EXPECT_TRUE(ui.modalRuns().isEmpty());
    TPrtDlg::SetPrintAbort(false);
    ui.onModal("PrtDlg", [&](zev::ui::TForm &) {
        TPrtDlg::SetPrintAbort(true);
        dlg->OKBtn->click();
    });
    EXPECT_EQ(print(12, 999), 2);
    EXPECT_FALSE(TPrtDlg::PrintAbort());
}

TEST_F(Dialog, BackSideBoxFollowsItsSetting)
{
    EXPECT_TRUE(dlg->CheckBox2->isHidden()); // "RevPrt" missing
    zev::ini::IniFile ini(tmp.file("PrtDlg.INI"));
    ini.WriteInteger("RPR", "RevPrt", 0);
    auto second = std::make_unique<TPrtDlg>();
    EXPECT_FALSE(second->CheckBox2->isHidden());
    second->CheckBox2->click();
    EXPECT_EQ(ini.ReadInteger("RPR", "RevPrt", -1), 1);
    second->CheckBox2->click();
    EXPECT_EQ(ini.ReadInteger("RPR", "RevPrt", -1), 0);
}

TEST_F(Dialog, UnknownDataSetShowsOnlyItsOwnMessageAndEndsCancelled)
{
    LayoutBuilder b(13);
    b.set("LTB", "DatNone.TDAT");
    b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "x"}});
    addLayout(b);
    ui.onModal("PrtDlg", [&](zev::ui::TForm &) { dlg->OKBtn->click(); });
    EXPECT_EQ(print(13, 999), 1);
    EXPECT_EQ(ui.texts(), (QStringList{"DataModuleName(Unit) Error!!", "DataModuleName(Unit) Error!!"}));
}

TEST_F(Dialog, AnyOtherModeIsThePrinterIndex)
{
    threePrinters();
    ui.onModal("PrtDlg", [&](zev::ui::TForm &) {
        dlg->EditHex2->setText("1");
        dlg->OKBtn->click();
    });
    EXPECT_EQ(print(12, 0), 2);
    EXPECT_EQ(printerUsed(), "P0");
}

TEST_F(Dialog, AbortKeyBetweenPagesStopsTheRun)
{
    QWidget target;
    target.show();
    QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_P, Qt::AltModifier));
    dlg->EditHex2->setText("9999");
    EXPECT_EQ(print(12, 888), 1);
    EXPECT_EQ(rec->jobs().size(), 1u); // the first page, then the run stopped
    EXPECT_EQ(ui.lastText(), "印刷を中止します！");
    TPrtDlg::SetPrintAbort(false);
}
