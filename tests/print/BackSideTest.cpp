// Back sides: each printed front page is followed by its back page in the same job.
#include "PrintFixture.h"

#include "platform/ini/IniFile.h"

using namespace zev::test;

// Front layouts lie in the usual folder and back layouts in a second one, and PrtDlg.INI links the
// two. Each test sets up that link through settings() and then looks at the pages and the job
// settings.
class BackSide : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        backFolder = tmp.file("PGFrm");
        QDir().mkpath(backFolder);
        // The back folder needs its own set of empty layout tables before backLayout() can add a
        // layout to it.
        for (const zev::db::TableDef &def : zev::data::layoutTables())
            zev::db::createTableFile(QDir(backFolder).filePath(def.fileName), def);
        addRecords(5);
        LayoutBuilder front(12);
        // One record to a page makes five pages from the five records, so the name on a page tells
        // its number: page 2 shows N2.
        front.set("GYO", 1).set("LTB", "DatTest.TDAT");
        front.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", 10}, {"YP1", 20}});
        addLayout(front);
        backLayout("DatTest.TDAT");
    }
    void backLayout(const QString &dataSet)
    {
        // The number 1 is the one settings() registers as 0_PGF, and the data set must equal that
        // of the front layout.
        LayoutBuilder b(1);
        b.set("LTB", dataSet);
        b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "裏面"}, {"XP1", 10}, {"YP1", 10}});
        addLayout(b, backFolder);
    }
    void settings(const QString &app, const QString &fno, int count = 1)
    {
        zev::ini::IniFile ini(tmp.file("PrtDlg.INI"));
        ini.WriteInteger("RPR", "RevPrt", 1);
        ini.WriteString("RPR", "PGFDir", backFolder);
        // Only entry 0 is ever written. Count decides whether it is looked at: with 0 the entry is
        // in the file but has no effect.
        ini.WriteInteger("App-Pform", "Count", count);
        ini.WriteString("App-Pform", "0_App", app);
        ini.WriteString("App-Pform", "0_FNo", fno);
        ini.WriteInteger("App-Pform", "0_PGF", 1);
    }
    QString backFolder;
};

TEST_F(BackSide, RangeOfTwoPagesGivesTwoSheetsWithBacksAskedForDuplex)
{
    // The program name is in small letters here and in capitals in the other tests, and both find
    // the back side: its case does not matter.
    settings("zev", "12");
    dlg->EditHex1->setText("2");
    dlg->EditHex2->setText("3");
    EXPECT_EQ(print(12), 2);
    ASSERT_EQ(rec->jobs().size(), 2u);
    for (const auto &job : rec->jobs()) {
        EXPECT_TRUE(job.settings.duplex);
        EXPECT_TRUE(job.ended);
    }
    // Pages 2 and 3 are two jobs of two pages each. The back follows its own front directly, which
    // printing on both sides of one sheet depends on.
    EXPECT_EQ(pageTexts(), (QStringList{"N2", "裏面", "N3", "裏面"}));
}

TEST_F(BackSide, RegistrationsThatDoNotMatchGiveNoBack)
{
    // Each case breaks one thing: no entry counted, another program, and a form number written
    // "012". The last shows that the number is compared as text, since as a number it would equal
    // 12.
    const struct {
        const char *app;
        const char *fno;
        int count;
    } cases[] = {{"ZEV", "12", 0}, {"OTHER", "12", 1}, {"ZEV", "012", 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.app) + ":" + c.fno);
        settings(c.app, c.fno, c.count);
        rec->clear();
        // A print run moves the table on, so it is set back to the first record for each case to
        // start at N1 again.
        table->First();
        dlg->EditHex2->setText("1");
        print(12);
        EXPECT_EQ(pageTexts(), QStringList{"N1"});
        EXPECT_FALSE(rec->jobs().at(0).settings.duplex);
    }
}

TEST_F(BackSide, DataSetNamesCompareExactly)
{
    settings("ZEV", "12");
    // Unlike the program name, the data set name differs by case alone and is already refused. The
    // front is printed by then, so the job holds an empty second page and must still be ended.
    backLayout("DATTEST.TDAT");
    dlg->EditHex2->setText("1");
    print(12);
    EXPECT_EQ(ui.lastText(), "DataModuleName(Unit) Error!!");
    EXPECT_EQ(pageTexts(), (QStringList{"N1", ""}));
    EXPECT_TRUE(rec->jobs().at(0).ended);
    EXPECT_FALSE(zev::printer::Printer().Printing());
}

TEST_F(BackSide, MissingBackLayoutEndsTheJob)
{
    settings("ZEV", "12");
    // This overwrites the registration with number 5, for which the back folder has no layout. The
    // run still returns 2, so the message is the only sign of the missing back.
    zev::ini::IniFile(tmp.file("PrtDlg.INI")).WriteInteger("App-Pform", "0_PGF", 5);
    dlg->EditHex2->setText("1");
    EXPECT_EQ(print(12), 2);
    EXPECT_EQ(ui.lastText(), "フォームデータが、ありません！");
    EXPECT_TRUE(rec->jobs().at(0).ended);
}
