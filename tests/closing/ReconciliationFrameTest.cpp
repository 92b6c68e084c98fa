// The reconciliation window's frame: start page, condition records, lookups, code exits,
// the hidden codes and F12, and the close toggle of a line.
#include "ReconciliationHarness.h"

#include "core/AccessCodes.h"
#include "core/MaintenanceKey.h"
#include "core/UPasDlg.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

using namespace zev;
using namespace zev::test;

namespace {

class ReconciliationFrameTest : public ReconciliationHarness {
protected:
    QString conditionText(const char *field) { return formA->TSSL->FieldByName(QString::fromLatin1(field))->AsString(); }
};

TEST_F(ReconciliationFrameTest, StartPageFromTheMenuOrFirstPage)
{
    struct Case {
        const char *settings; // nullptr: no settings file
        int startPage;
        int expected;
    } cases[] = {
        {nullptr, 0, 3},
        {"FirstPage=債権管理\n", 0, 2},
        {"FirstPage=入金請求\n", 0, 1},
        {"FirstPage=入金記録\n", 0, 1},
        {"", 0, 3},
        {"FirstPage=債権管理\n", 4, 4},
        {"FirstPage=債権管理\n", 5, 2}, // above the four pages: "FirstPage" decides
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.settings ? c.settings : "(none)") + " " + std::to_string(c.startPage));
        QFile::remove(programFolder.file(QStringLiteral("SeiFrm2.ini")));
        if (c.settings)
            writeSettings(QStringLiteral("SeiFrm2.ini"), QStringLiteral("[入金請求ﾌｫｰﾑ]\n") + QString::fromUtf8(c.settings));
        openA(c.startPage);
        EXPECT_EQ(formA->ActivePageNo(), c.expected);
        formA.reset();
    }
}

TEST_F(ReconciliationFrameTest, ConditionRecordsAreRebuiltWhenNotThree)
{
    TodayOverride today(QDate(2004, 3, 15));
    openA(1);
    formA.reset();
    // Two records left: all are made anew at the next show.
    {
        db::TTable h;
        h.SetDatabaseName(QStringLiteral("ZEV"));
        h.SetTableName(QStringLiteral("Sei2ssl.DB"));
        h.Open();
        h.Last();
        h.Delete();
    }
    openA(2);
    EXPECT_EQ(rows(*formA->TSSL, QStringLiteral("ID SDTF SDTT NKD SKD")),
              (QStringList{"1/2004/02/01/2004/03/15/2004/03/15/2004/03/15", "2////2004/03/15", "3////"}));
}

TEST_F(ReconciliationFrameTest, TheRecordsBelongToTheWorkstation)
{
    openA(1);
    openB(1);
    EXPECT_EQ(formA->TSSL->RecordCount(), 3);
    EXPECT_EQ(formB->TSSL->RecordCount(), 3);
    EXPECT_EQ(tableRows(QStringLiteral("Sei2ssl.DB"), QStringLiteral("ID")).size(), 6);
}

TEST_F(ReconciliationFrameTest, LookupAndCodeExitsFillTheRange)
{
    openA(1);
    ui.onModal(QStringLiteral("SelSei2"), [](ui::TForm &f) {
        SelSei2->TTOK->Locate(QStringLiteral("STCD"), QStringLiteral("C003"));
        f.SetModalResult(ui::mrOk);
    });
    formA->SpeedButton2->Click(); // from
    EXPECT_EQ(conditionText("TCDF") + conditionText("TCDT") + conditionText("TNAT"),
              QStringLiteral("C003C003得意先C003"));
    ui.onModal(QStringLiteral("SelSei2"), [](ui::TForm &f) {
        SelSei2->TTOK->Locate(QStringLiteral("STCD"), QStringLiteral("E005"));
        f.SetModalResult(ui::mrCancel);
    });
    formA->SpeedButton3->Click(); // to, cancelled
    EXPECT_EQ(conditionText("TCDT"), QStringLiteral("C003"));

    formA->TSSL->Edit();
    formA->TSSL->FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("B"));
    formA->TSSL->Post();
    formA->DBEdit1Exit();
    EXPECT_EQ(conditionText("TCDF") + conditionText("TCDT") + conditionText("TNAF"),
              QStringLiteral("B002B002得意先B002"));
    formA->TSSL->Edit();
    formA->TSSL->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("X"));
    formA->TSSL->Post();
    formA->DBEdit3Exit(); // no match: the typed text stays
    EXPECT_EQ(conditionText("TCDT") + conditionText("TNAT"), QStringLiteral("X得意先B002"));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(ReconciliationFrameTest, F12ReloadsAndTheRecalculationCodeWritesBalances)
{
    addLines({{"A001", 1000, 1000, day(2004, 4, 1)}, {"B002", 2000, 0, day(2004, 4, 1)}});
    {
        auto customers = openTable(QStringLiteral("q71tokdt.DB"));
        customers->Locate(QStringLiteral("TCD"), QStringLiteral("A001"));
        customers->Edit();
        customers->FieldByName(QStringLiteral("KSZ"))->SetAsFloat(999);
        customers->Post();
    }
    openA(1);
    // The range as left by the user (the from-code's exit would make it one customer).
    formA->DBGrid2->SetFocus();
    ui::testing::processEvents();
    formA->TSSL->Edit();
    formA->TSSL->FieldByName(QStringLiteral("TCDF"))->SetAsString(QStringLiteral("A001"));
    formA->TSSL->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("B002"));
    formA->TSSL->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(day(2004, 1, 1));
    formA->TSSL->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(day(2004, 12, 31));
    formA->TSSL->Post();
    ui::testing::keyDown(formA.get(), Qt::Key_F12);
    ui::testing::keyUp(formA.get(), Qt::Key_F12);
    EXPECT_EQ(rows(*formA->TSTK, QStringLiteral("STCD")), (QStringList{"A001", "B002"}));

    writeSettings(QStringLiteral("AccessCodes.ini"), QStringLiteral("[AccessCodes]\nRecalculation=recalcs RECALCS\n"));
    TPasDlg passwords;
    ui.onModal(QStringLiteral("PasDlg"), [&](ui::TForm &) {
        passwords.Password->setText(QStringLiteral("RECALCS"));
        passwords.SetModalResult(ui::mrOk);
    });
    const auto chord = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    ui::testing::keyDown(formA.get(), Qt::Key_F12, chord);
    ui::testing::keyUp(formA.get(), Qt::Key_F12, chord);
    // A001's lines are settled: its stored balance becomes 0; B002 keeps 2,000.
    EXPECT_EQ(tableRows(QStringLiteral("q71tokdt.DB"), QStringLiteral("TCD KSZ TKSZ")).mid(0, 2),
              (QStringList{"A001/0/0", "B002/2000/2000"}));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(ReconciliationFrameTest, ADoubleClickClosesAndReopensALine)
{
    addLines({{"A001", 1000, 0, day(2004, 4, 1)}, {"A001", 500, 0, day(2004, 4, 2)}});
    openA(1);
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    formA->TNkSk->First();
    formA->DBGrid1DblClick();
    EXPECT_EQ(tableRows(QStringLiteral("q72udmdt.DB"), QStringLiteral("MID CCL")), (QStringList{"1/*", "2/"}));
    formA->SHZanCalc();
    formA->GokSumCalc();
    EXPECT_EQ(rows(*formA->TNkSk, QStringLiteral("MID CCL SZK")), (QStringList{"1/*/0", "2//500"}));
    formA->TNkSk->First();
    formA->DBGrid1DblClick();
    EXPECT_EQ(tableRows(QStringLiteral("q72udmdt.DB"), QStringLiteral("MID CCL")), (QStringList{"1/", "2/"}));
}

TEST_F(ReconciliationFrameTest, AnEmptyLoadSaysSoAndKeepsTheGridsEmpty)
{
    openA(1);
    load(*formA, QStringLiteral("A001"), QStringLiteral("A001"));
    EXPECT_EQ(warnings(), QStringList{QStringLiteral("該当データがありません！")});
    EXPECT_FALSE(formA->TSTK->Active());
}

} // namespace
