// The print runs of the address-label screen over the selected sales slips, through the
// print engine onto the recording printer.
#include "AteHarness.h"

#include "platform/printer/UPrinter.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "print/UPrtDlg.h"

using namespace zev;
using namespace zev::test;

namespace {

// The helpers share one pattern: slips go into the tables first, then the screen is opened and
// set, and a run is judged by the jobs on the recording printer and the marks left in the slips.
class AteRunsTest : public AteHarness {
protected:
    // Slips of 1, 1 and 3 packages (carrier 0), labels chosen, mark ③, May.
    void threeSlipsForLabels()
    {
        addSlip(1, 1, 0);
        addSlip(2, 1, 0);
        addSlip(3, 3, 0);
        openScreen();
        setMay();
        // The kind comes last because the radio group is reached through the screen that
        // openScreen() sets up.
        screen->RadioGroup1->SetItemIndex(ate::KindLabel);
    }
    QStringList marks(const QString &field)
    {
        // A label selection filters on LBS<>'*', so slips that a run has finished would drop out
        // of the reading. The filter is off only while the column is read. It is on when the
        // helper returns, whatever it was before.
        UAteFrm::HTable->SetFiltered(false);
        const QStringList out = column(UAteFrm::HTable, field);
        UAteFrm::HTable->SetFiltered(true);
        return out;
    }
    // The senders printed, job by job (each label prints its slip's ship-from name).
    std::vector<QStringList> sendersByJob()
    {
        // Each job keeps its own entry, even an empty one, so an index here is also the job's
        // index in the recorder. The filter matches by substring and keeps repeats, so two labels
        // of one slip in a row give the same name twice.
        std::vector<QStringList> out;
        for (const QStringList &texts : jobTexts())
            out.push_back(texts.filter(QStringLiteral("送り元")));
        return out;
    }
    void expectStateBlockZero()
    {
        // These values live in MenFrm and not in the screen, so whatever a run left there would
        // still be set when the next one starts. They must be back at zero after a completed, a
        // cancelled and an aborted run alike.
        EXPECT_EQ(MenFrm->OffsetX, 0);
        EXPECT_EQ(MenFrm->OffsetY, 0);
        EXPECT_EQ(MenFrm->ContinueJob, 0);
        EXPECT_EQ(MenFrm->KeepJobOpen, 0);
        EXPECT_FALSE(printer::Printer().Printing());
    }
};

} // namespace

TEST_F(AteRunsTest, LabelRowsContinueAcrossSlips)
{
    threeSlipsForLabels();
    acceptPrintDialog();
    screen->SpeedButton10Click();
    EXPECT_EQ(printDialogRuns(), 1);
    // The packages 1 + 1 + 3 make five labels, two to a row, and each row is a job: slips 1 and 2
    // share the first, slip 3 fills the second and has one label left for the third.
    EXPECT_EQ(sendersByJob(), (std::vector<QStringList>{{"送り元1", "送り元2"}, {"送り元3", "送り元3"}, {"送り元3"}}));
    // The second label of a row sits one pitch (89 mm) to the right of the first.
    const int x1 = xOf(0, "送り元1").at(0);
    // Positions are whole dots, so converting the pitch from millimetres may be off by one. The
    // first column has no such allowance and must start at exactly the same dot in every job.
    EXPECT_NEAR(xOf(0, "送り元2").at(0) - x1, dots(89), 1);
    EXPECT_EQ(xOf(1, "送り元3").at(0), x1);
    EXPECT_NEAR(xOf(1, "送り元3").at(1) - x1, dots(89), 1);
    EXPECT_EQ(xOf(2, "送り元3").at(0), x1);
    EXPECT_EQ(marks("LBS"), (QStringList{"*", "*", "*"}));
    expectStateBlockZero();
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST_F(AteRunsTest, OneColumnPrintsEveryLabelAsItsOwnJob)
{
    // The settings are written before the screen is opened, so that the column count is already in
    // place when the run lays out its rows.
    writeSettings("Q7InpFrm.ini", QStringLiteral("[入力ﾌｫｰﾑ]\nﾗﾍﾞﾙ列数=1\n"));
    threeSlipsForLabels();
    acceptPrintDialog();
    screen->SpeedButton10Click();
    // With one column nothing shares a row, so the same 1 + 1 + 3 packages give five jobs of one
    // label instead of three jobs.
    EXPECT_EQ(rec->jobs().size(), 5u);
    for (size_t j = 0; j < 5; ++j)
        EXPECT_EQ(sendersByJob()[j].size(), 1);
}

TEST_F(AteRunsTest, CancelOnTheFirstLabelMarksNothing)
{
    threeSlipsForLabels();
    // The dialog is answered with Cancel before anything is printed, so no slip may get even the
    // interim "T" and all three stay open for a later run.
    ui.onModal("PrtDlg", [](ui::TForm &) { PrtDlg->CancelBtn->click(); });
    screen->SpeedButton10Click();
    EXPECT_TRUE(rec->jobs().empty());
    EXPECT_EQ(marks("LBS"), (QStringList{"", "", ""}));
    expectStateBlockZero();
    EXPECT_EQ(MenFrm->PrintResult, 0);
}

TEST_F(AteRunsTest, AnAbortedRunLeavesItsMarksForTheNextRun)
{
    threeSlipsForLabels();
    rec->abortAtJob = 2; // Alt+P as the second row begins
    acceptPrintDialog();
    screen->SpeedButton10Click();
    // The first row held slips 1 and 2, which therefore carry "T". The second row, where the run
    // stops, belongs to slip 3, which stays unmarked. "*" is given only when the whole run
    // completes.
    EXPECT_EQ(marks("LBS"), (QStringList{"T", "T", ""}));
    expectStateBlockZero();

    // Alt+P outside a job clears the flag; the "T" slips are still selected and the next
    // completed run marks them all.
    TPrtDlg::SetPrintAbort(false);
    rec->abortAtJob = 0;
    // The recorder is emptied so that the count below covers the second run alone. Its three jobs
    // show that all five labels are printed again, not just those missing after the abort.
    rec->clear();
    acceptPrintDialog();
    screen->SpeedButton10Click();
    EXPECT_EQ(rec->jobs().size(), 3u);
    EXPECT_EQ(marks("LBS"), (QStringList{"*", "*", "*"}));
}

TEST_F(AteRunsTest, ASlipWithoutPackagesPrintsNoLabel)
{
    // A slip with no packages must not use up a place in the row either: both labels of slip 2
    // stand together in the first job.
    addSlip(1, 0, 0);
    addSlip(2, 2, 0);
    openScreen();
    setMay();
    screen->RadioGroup1->SetItemIndex(ate::KindLabel);
    acceptPrintDialog();
    screen->SpeedButton10Click();
    EXPECT_EQ(sendersByJob(), (std::vector<QStringList>{{"送り元2", "送り元2"}}));
}

TEST_F(AteRunsTest, CourierSlipsOneJobEachWithTheFirstSlipsLayout)
{
    addSlip(1, 2, 1);
    addSlip(2, 1, 0);
    addSlip(3, 1, 2);
    openScreen();
    setMay();
    // The three slips have different carriers, so a choice of one carrier would leave only one of
    // them in the run.
    screen->RadioGroup3->SetItemIndex(3); // every carrier
    screen->SpeedButton9Click();
    // The carrier is read after the selection and before printing, while the table still stands on
    // the first selected slip. Its number picks the expected title from the list.
    const int carrier = UAteFrm::HTable->FieldByName("TKN")->AsInteger();
    const QString title = QStringList{"宅配便送り状 (西濃)", "宅配便送り状 (佐川)", "宅配便送り状 (ヤマト)"}.at(carrier);
    acceptPrintDialog();
    screen->SpeedButton10Click();
    EXPECT_EQ(printDialogRuns(), 1);
    ASSERT_EQ(rec->jobs().size(), 3u);
    // Every job must carry the title of the first slip's carrier, although the other two slips
    // have carriers of their own. The layout is chosen once for the run.
    for (const QStringList &texts : jobTexts())
        EXPECT_TRUE(texts.contains(title)) << texts.join('|').toStdString();
    // Slip 1 is the one with two packages. A courier slip states the number of packages on one
    // form, where labels would be printed twice.
    EXPECT_TRUE(jobTexts()[0].contains("2個")) << jobTexts()[0].join('|').toStdString();
    EXPECT_EQ(marks("TKS"), (QStringList{"*", "*", "*"}));
    expectStateBlockZero();
}

TEST_F(AteRunsTest, CourierMarksTBeforeTheRunCompletes)
{
    addSlip(1, 1, 0);
    addSlip(2, 1, 0);
    openScreen();
    setMay();
    rec->abortAtJob = 2;
    acceptPrintDialog();
    screen->SpeedButton10Click();
    // Each courier slip is a job of its own, so an abort at job 2 leaves "T" on slip 1 only. The
    // second run takes slip 1 again and prints both.
    EXPECT_EQ(marks("TKS"), (QStringList{"T", ""}));
    TPrtDlg::SetPrintAbort(false);
    rec->abortAtJob = 0;
    rec->clear();
    acceptPrintDialog();
    screen->SpeedButton10Click();
    EXPECT_EQ(rec->jobs().size(), 2u);
    EXPECT_EQ(marks("TKS"), (QStringList{"*", "*"}));
}

TEST_F(AteRunsTest, EnvelopesAndPostcardsPrintNothingForSlips)
{
    addSlip(1, 1, 0);
    openScreen();
    setMay();
    // The slip lies in the chosen month and other tests print it as a label, so the empty result
    // comes from the kind and not from an empty selection.
    for (int kind : {ate::KindEnvelope, ate::KindPostcard}) {
        screen->RadioGroup1->SetItemIndex(kind);
        screen->SpeedButton10Click();
    }
    EXPECT_TRUE(rec->jobs().empty());
}

TEST_F(AteRunsTest, DirectDeliveriesAndPrintedSlipsAreLeftOut)
{
    // Slips 1, 2, 3 and 6 each break one condition: direct delivery, label already printed, mark ③
    // missing, and a date one day after the end of May. Slips 4 and 5 lie on the 31st and the 1st,
    // which shows that both ends of the period belong to it.
    addSlip(1, 1, 0, {{"CKS", "*"}});
    addSlip(2, 1, 0, {{"LBS", "*"}});
    addSlip(3, 1, 0, {{"AT3", ""}});
    addSlip(4, 1, 0, {}, 31);
    addSlip(5, 1, 0, {}, 1);
    addSlip(6, 1, 0, {{"DTE", QDate(2026, 6, 1)}});
    openScreen();
    setMay();
    screen->RadioGroup1->SetItemIndex(ate::KindLabel);
    acceptPrintDialog();
    screen->SpeedButton10Click();
    QStringList printed;
    for (const QStringList &s : sendersByJob())
        printed << s;
    // Only the choice of slips is tested here, so sorting takes the print order out of the
    // comparison.
    printed.sort();
    EXPECT_EQ(printed, (QStringList{"送り元4", "送り元5"}));
}

TEST_F(AteRunsTest, AnotherWorkstationsJobNeitherPrintsNorGoes)
{
    // One foreign row is placed in each job table before this workstation prints, so a run that
    // read or emptied the whole table would show up below.
    insert("q72atedt.DB", {{"WKS", "other-pc/Session1"}, {"UNAM", "他の宛先"}, {"ONAM", "他の送り元"}});
    insert("q72okrdt.DB", {{"WKS", "other-pc/Session1"}, {"IR1", "他の一覧"}});
    threeSlipsForLabels();
    acceptPrintDialog();
    screen->SpeedButton10Click();
    for (const QStringList &texts : jobTexts())
        EXPECT_FALSE(texts.contains("他の送り元"));
    screen->SpeedButton9Click(); // selection off: the print button selects for courier slips
    screen->RadioGroup1->SetItemIndex(ate::KindCourier);
    acceptPrintDialog();
    screen->SpeedButton10Click();
    // The recorder is not cleared between the runs: three label rows and three courier slips add
    // up to six jobs.
    EXPECT_EQ(rec->jobs().size(), 6u);
    // This table is opened directly by file name and not through the screen's data module, so it
    // counts the rows of both workstations. Two rows also show that this workstation's six jobs
    // did not pile up but replaced one another.
    db::TTable raw;
    raw.SetDatabaseName("ZEV");
    raw.SetSessionName(MenFrm->Session1->SessionName());
    for (const char *file : {"q72atedt.DB", "q72okrdt.DB"}) {
        raw.SetTableName(file);
        raw.Open();
        EXPECT_EQ(raw.RecordCount(), 2) << file; // the other's and this workstation's
        raw.Close();
    }
}
