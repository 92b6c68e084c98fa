// The payments window's frame: pages, settings, the condition record, the range pick and the
// hidden key.
#include "PaymentsFixture.h"

#include "platform/sys/DateTime.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"

#include <QFile>

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

// Opens the payments window under different settings and checks what its pages, edits, buttons and
// grids make of them. Settings, payees and the start page are put in place before open() or
// reopen(), because the window takes them up as it opens. A test then works on the form as a user
// would, or calls an exit handler directly, and reads the outcome from the condition record, the
// pickers or the shared USihFrm values.
class SihFrmTest : public test::PaymentsFixture {};

TEST_F(SihFrmTest, FirstPageReadTwice)
{
    // A missing file and a file without FirstPage differ: the first starts on SihSih, the second
    // on SihSkn. A startPage of 0 leaves the choice to the settings, while 3 in the last case wins
    // over FirstPage=支払. The expected page is a pointer to member because the table is built
    // before the form exists.
    struct Case {
        const char *settings; // nullptr: no settings file
        int startPage;
        TTabSheet *TSihFrm::*expected;
    } cases[] = {
        {nullptr, 0, &TSihFrm::SihSih},
        {"", 0, &TSihFrm::SihSkn},
        {"FirstPage=支払\n", 0, &TSihFrm::SihSih},
        {"FirstPage=出金\n", 0, &TSihFrm::SihSkn},
        {"FirstPage=買掛\n", 0, &TSihFrm::SihSih},
        {"FirstPage=支払\n買掛ﾍﾟｰｼﾞ=0\n", 3, &TSihFrm::SihSic}, // the third shown page
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings ? c.settings : "(none)");
        QFile::remove(programFolder.file(QStringLiteral("Q7SihFrm.ini")));
        if (c.settings)
            writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\n") + QString::fromUtf8(c.settings));
        MenFrm->StartPageNo = c.startPage;
        if (form)
            reopen();
        else
            open();
        EXPECT_EQ(form->PageControl1->ActivePage(), (*form).*c.expected);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("支 払"));
    }
}

// Leaving the closing-day edit with another day sets the period from the month of its start;
// consecutive periods never share a day (a closing day the month lacks starts the next month on
// its 1st).
TEST_F(SihFrmTest, TheClosingDayGivesThePeriod)
{
    writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
    open();
    // Before any period is stored, the month the picker shows.
    form->DateTimePicker2->SetQDate(QDate(2024, 11, 15));
    conditions().Edit();
    conditions().FieldByName(QStringLiteral("SME"))->SetAsInteger(15);
    conditions().Post();
    // The handler is called directly, with no change of focus. SDTF is still null, so the month is
    // the picker's November: closing day 15 gives the 16th up to 15 December.
    form->DBEdit15Exit();
    EXPECT_EQ(form->DateTimePicker2->date(), QDate(2024, 11, 16));
    EXPECT_EQ(form->DateTimePicker3->date(), QDate(2024, 12, 15));
    // The period runs from the day after the closing day in the start's month to the closing day
    // of the next month, cut to that month's length; 99 gives the whole month. The third and fifth
    // rows follow on from each other: with closing day 30 one ends on 29 February 2004 and the
    // next starts on 1 March.
    struct Case {
        int closingDay;
        QDate start, from, to;
    } cases[] = {
        {20, QDate(2003, 5, 10), QDate(2003, 5, 21), QDate(2003, 6, 20)},
        {99, QDate(2003, 2, 14), QDate(2003, 2, 1), QDate(2003, 2, 28)},
        {30, QDate(2004, 1, 5), QDate(2004, 1, 31), QDate(2004, 2, 29)},
        {31, QDate(2003, 4, 10), QDate(2003, 5, 1), QDate(2003, 5, 31)},
        {30, QDate(2004, 2, 5), QDate(2004, 3, 1), QDate(2004, 3, 30)},
        {25, QDate(2003, 12, 5), QDate(2003, 12, 26), QDate(2004, 1, 25)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.closingDay));
        db::TTable &t = conditions();
        t.Edit();
        t.FieldByName(QStringLiteral("SME"))->SetAsInteger(c.closingDay);
        // From here on the stored start gives the month, not the picker, which still shows the
        // case before.
        t.FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(c.start));
        t.Post();
        form->DBEdit15Exit();
        EXPECT_EQ(dateTimeToDate(t.FieldByName(QStringLiteral("SDTF"))->AsDateTime()), c.from);
        EXPECT_EQ(dateTimeToDate(t.FieldByName(QStringLiteral("SDTT"))->AsDateTime()), c.to);
        EXPECT_EQ(dateTimeToDate(t.FieldByName(QStringLiteral("DTE"))->AsDateTime()), c.to);
        EXPECT_EQ(form->DateTimePicker3->date(), c.to);
    }
}

TEST_F(SihFrmTest, TheFirstSetUpMakesTheConditionRecord)
{
    writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
    open();
    // Read through a separate table, so the check is on what was stored. The default range runs
    // from 00000 to ZZZZZ, and the start stays null until a period is given.
    auto rows = openTable(QStringLiteral("q72shldt.DB"));
    ASSERT_EQ(rows->RecordCount(), 1);
    EXPECT_EQ(rows->FieldByName("TCDF")->AsString(), QStringLiteral("00000"));
    EXPECT_EQ(rows->FieldByName("TCDT")->AsString(), QStringLiteral("ZZZZZ"));
    EXPECT_TRUE(rows->FieldByName("SDTF")->IsNull());
    EXPECT_EQ(USihFrm::HTable, DatSih->TSHL);
    EXPECT_EQ(USihFrm::CodeEdit, form->DBEdit13);
    EXPECT_EQ(USihFrm::GridSection, QStringLiteral("合計支払"));
    // A second use keeps the one record.
    reopen();
    EXPECT_EQ(openTable(QStringLiteral("q72shldt.DB"))->RecordCount(), 1);
}

TEST_F(SihFrmTest, OnlyOneKindOfPayeeEverywhere)
{
    // 外注仕入_Button=2 takes away the buttons of one payee kind; the window must then choose the
    // other by itself, as no button is clicked here.
    writeSettings(QStringLiteral("Q7SihFrm.ini"),
                  QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\nCustom=1\n外注仕入_Button=2\n"));
    open();
    for (TSpeedButton *b : {form->SpeedButton17, form->SpeedButton19, form->SpeedButton30, form->SpeedButton32,
                            form->SpeedButton38})
        EXPECT_FALSE(b->Visible()) << b->Name().toStdString();
    EXPECT_TRUE(form->SpeedButton18->Down());
    EXPECT_EQ(USihFrm::PayeeTable, SelSih->TSIS);
    // A page change could pick the payee table anew, so the choice is checked again on other
    // pages; on SihSkn it shows in PartnerTable.
    showPage(form->SihKkk);
    EXPECT_EQ(USihFrm::PayeeTable, SelSih->TSIS);
    showPage(form->SihSkn);
    EXPECT_EQ(USihFrm::PartnerTable, DatSih->TSISL1);
}

TEST_F(SihFrmTest, RangePickWritesTheFocusedEnd)
{
    payee("gai", "G01", "G01");
    payee("gai", "G02", "G02");
    payee("gai", "G03", "G03");
    writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
    open();
    // Registered before the click, since the dialog runs inside Click(). It finds the dialog on
    // G02, the code typed in the edit, steps to G03 and accepts; G03 lands in TCDT because
    // DBEdit14 has the focus.
    ui.onModal(QStringLiteral("SelSih"), [](TForm &f) {
        EXPECT_EQ(SelSih->TGAI->FieldByName("STCD")->AsString(), QStringLiteral("G02"));
        EXPECT_EQ(f.width(), 420);
        SelSih->TGAI->Next();
        f.SetModalResult(mrOk);
    });
    form->DBEdit14->SetFocus();
    form->DBEdit14->SetText(QStringLiteral("G02"));
    form->SpeedButton28->Click();
    EXPECT_EQ(conditions().FieldByName("TCDT")->AsString(), QStringLiteral("G03"));
    EXPECT_EQ(conditions().FieldByName("TCDF")->AsString(), QStringLiteral("00000"));

    // Neither edit focused: the from end, the cursor left where it was.
    ui.onModal(QStringLiteral("SelSih"), [](TForm &f) {
        EXPECT_EQ(SelSih->TGAI->FieldByName("STCD")->AsString(), QStringLiteral("G03"));
        f.SetModalResult(mrOk);
    });
    form->DBGrid2->SetFocus();
    form->SpeedButton28->Click();
    EXPECT_EQ(conditions().FieldByName("TCDF")->AsString(), QStringLiteral("G03"));
    ui.onModal(QStringLiteral("SelSih"), [](TForm &f) { f.SetModalResult(mrCancel); });
    form->SpeedButton28->Click();
    EXPECT_EQ(conditions().FieldByName("TCDF")->AsString(), QStringLiteral("G03"));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

TEST_F(SihFrmTest, TypedRangeCodesArePaddedToTheModelCode)
{
    // The default code is the model for the width: five zeros turn 12 into 00012. 0012, which
    // already starts with a zero, and A1, which is no number, are stored as typed.
    writeSettings(QStringLiteral("Q7TorFrm.ini"), QStringLiteral("[登録ﾌｫｰﾑ]\n仕入先ｺｰﾄﾞ_Default=00000\n"));
    writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
    open();
    const struct {
        const char *typed, *stored;
    } cases[] = {{"12", "00012"}, {"0012", "0012"}, {"A1", "A1"}};
    for (const auto &c : cases) {
        form->DBEdit13->SetFocus();
        // Selects the old text so that typing replaces the code of the case before.
        form->DBEdit13->selectAll();
        typeText(form->DBEdit13, QString::fromUtf8(c.typed));
        form->DBEdit15->SetFocus();
        processEvents();
        EXPECT_EQ(conditions().FieldByName("TCDF")->AsString(), QString::fromUtf8(c.stored)) << c.typed;
    }
}

TEST_F(SihFrmTest, HiddenKeyOpensTheGridSectionOfThePage)
{
    writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n"));
    open();
    // The key goes by the page in front, so the same key must give another section once the page
    // has changed.
    EXPECT_EQ(sectionOpenedByHiddenKey(*form), QStringLiteral("[合計支払]"));
    showPage(form->SihIri);
    EXPECT_EQ(sectionOpenedByHiddenKey(*form), QStringLiteral("[振込依頼]"));
}

TEST_F(SihFrmTest, TransferGridColumnsWithoutTabStopAreAquaAndReadOnly)
{
    // Of the four fields SNA is hidden, so Column(2) is FTR, the field numbered 3. NNO has no
    // TabStop and turns aqua and read-only; BA1 has one and stays open for input. FTR shows that
    // ReadOnly=0 lifts the lock alone: the column is editable but still aqua.
    writeSettings(QStringLiteral("Q7SihFrm.ini"),
                  QStringLiteral("[支払ﾌｫｰﾑ]\nFirstPage=支払\n[振込依頼]\nCustom=1\nFieldCount=4\n"
                                 "0_Field=NNO\n0_Width=50\n1_Field=BA1\n1_Width=90\n1_TabStop=1\n"
                                 "2_Field=SNA\n2_Visible=0\n3_Field=FTR\n3_Width=60\n3_ReadOnly=0\n"));
    open();
    showPage(form->SihIri);
    TDBGrid *g = form->DBGrid6;
    ASSERT_EQ(g->ColumnCount(), 3);
    EXPECT_EQ(g->Column(0)->Color(), clAqua);
    EXPECT_TRUE(g->Column(0)->ReadOnly());
    EXPECT_NE(g->Column(1)->Color(), clAqua);
    EXPECT_FALSE(g->Column(1)->ReadOnly());
    EXPECT_EQ(g->Column(2)->Color(), clAqua);
    EXPECT_FALSE(g->Column(2)->ReadOnly());
}

TEST_F(SihFrmTest, ShippedSettingsLayEveryGrid)
{
    QFile shipped(QStringLiteral(ZEV_DATA_DIR "/Q7SihFrm.ini"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    programFolder.write(QStringLiteral("Q7SihFrm.ini"), shipped.readAll());
    open();
    EXPECT_EQ(form->PageControl1->ActivePage(), form->SihSkn);
    // CurGrid and GridSection change with the page, so they are read after showPage(), and the
    // pointer is checked before it is used.
    for (TTabSheet *page : {form->SihSic, form->SihIri}) {
        showPage(page);
        ASSERT_TRUE(USihFrm::CurGrid);
        EXPECT_GT(USihFrm::CurGrid->ColumnCount(), 5) << USihFrm::GridSection.toStdString();
    }
}

} // namespace
