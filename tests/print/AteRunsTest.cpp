// The print runs of the address-label screen over the selected sales slips.
#include "AteHarness.h"

#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::test;

namespace {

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
        screen->RadioGroup1->SetItemIndex(ate::KindLabel);
    }
    QStringList marks(const QString &field)
    {
        UAteFrm::HTable->SetFiltered(false);
        const QStringList out = column(UAteFrm::HTable, field);
        UAteFrm::HTable->SetFiltered(true);
        return out;
    }
    void expectStateBlockZero()
    {
        EXPECT_EQ(MenFrm->OffsetX, 0);
        EXPECT_EQ(MenFrm->OffsetY, 0);
        EXPECT_EQ(MenFrm->ContinueJob, 0);
        EXPECT_EQ(MenFrm->KeepJobOpen, 0);
    }
};

} // namespace

TEST_F(AteRunsTest, LabelRowsContinueAcrossSlips)
{
    threeSlipsForLabels();
    screen->SpeedButton10Click();
    EXPECT_EQ(printer.offsets(), (std::vector<double>{0, 89, 0, 89, 0}));
    EXPECT_EQ(printer.modes(), (std::vector<int>{999, 888, 888, 888, 888}));
    EXPECT_EQ(printer.jobs, 3);
    EXPECT_EQ(printer.runs, 1);
    EXPECT_EQ(printer.pieces.front().layoutNo, 290);
    EXPECT_EQ(marks("LBS"), (QStringList{"*", "*", "*"}));
    EXPECT_FALSE(printer.jobOpen());
    expectStateBlockZero();
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST_F(AteRunsTest, OneColumnPrintsEveryLabelAsItsOwnJob)
{
    writeSettings("Q7InpFrm.ini", QStringLiteral("[入力ﾌｫｰﾑ]\nﾗﾍﾞﾙ列数=1\n"));
    threeSlipsForLabels();
    screen->SpeedButton10Click();
    EXPECT_EQ(printer.offsets(), (std::vector<double>{0, 0, 0, 0, 0}));
    EXPECT_EQ(printer.jobs, 5);
}

TEST_F(AteRunsTest, CancelOnTheFirstLabelMarksNothing)
{
    threeSlipsForLabels();
    printer.results = {PrintResultCancelled};
    screen->SpeedButton10Click();
    EXPECT_TRUE(printer.pieces.empty());
    EXPECT_EQ(marks("LBS"), (QStringList{"", "", ""}));
    expectStateBlockZero();
    EXPECT_EQ(MenFrm->PrintResult, 0);
}

TEST_F(AteRunsTest, AnAbortedRunLeavesItsMarksForTheNextRun)
{
    threeSlipsForLabels();
    printer.results = {PrintResultPrinted, PrintResultPrinted, PrintResultCancelled};
    screen->SpeedButton10Click();
    EXPECT_EQ(marks("LBS"), (QStringList{"T", "T", ""}));
    expectStateBlockZero();

    // The "T" slips are still selected; the next completed run marks them all.
    printer.pieces.clear();
    screen->SpeedButton10Click();
    EXPECT_EQ(printer.pieces.size(), 5u);
    EXPECT_EQ(marks("LBS"), (QStringList{"*", "*", "*"}));
}

TEST_F(AteRunsTest, ASlipWithoutPackagesPrintsNoLabel)
{
    addSlip(1, 0, 0);
    addSlip(2, 2, 0);
    openScreen();
    setMay();
    screen->RadioGroup1->SetItemIndex(ate::KindLabel);
    screen->SpeedButton10Click();
    EXPECT_EQ(printer.offsets(), (std::vector<double>{0, 89}));
    EXPECT_EQ(printer.pieces.front().address.value("ONAM"), QStringLiteral("送り元2"));
}

TEST_F(AteRunsTest, CourierSlipsOneJobEachWithTheFirstSlipsLayout)
{
    addSlip(1, 2, 1);
    addSlip(2, 1, 0);
    addSlip(3, 1, 2);
    openScreen();
    setMay();
    screen->RadioGroup3->SetItemIndex(3); // every carrier
    screen->SpeedButton9Click();
    const int layout = 260 + UAteFrm::HTable->FieldByName("TKN")->AsInteger();
    screen->SpeedButton10Click();
    ASSERT_EQ(printer.pieces.size(), 3u);
    EXPECT_EQ(printer.modes(), (std::vector<int>{999, 888, 888}));
    EXPECT_EQ(printer.jobs, 3);
    QStringList carriers;
    for (const PrintedPiece &p : printer.pieces) {
        EXPECT_EQ(p.layoutNo, layout);
        carriers << p.courier.value("BNS");
    }
    EXPECT_EQ(carriers, (QStringList{"1", "0", "2"}));
    EXPECT_EQ(printer.pieces[0].courier.value("QTY"), "2");
    EXPECT_EQ(marks("TKS"), (QStringList{"*", "*", "*"}));
}

TEST_F(AteRunsTest, CourierMarksTBeforeTheRunCompletes)
{
    addSlip(1, 1, 0);
    addSlip(2, 1, 0);
    openScreen();
    setMay();
    printer.results = {PrintResultPrinted, PrintResultCancelled};
    screen->SpeedButton10Click();
    EXPECT_EQ(marks("TKS"), (QStringList{"T", ""}));
    printer.pieces.clear();
    screen->SpeedButton10Click();
    EXPECT_EQ(printer.pieces.size(), 2u);
    EXPECT_EQ(marks("TKS"), (QStringList{"*", "*"}));
}

TEST_F(AteRunsTest, EnvelopesAndPostcardsPrintNothingForSlips)
{
    addSlip(1, 1, 0);
    openScreen();
    setMay();
    for (int kind : {ate::KindEnvelope, ate::KindPostcard}) {
        screen->RadioGroup1->SetItemIndex(kind);
        screen->SpeedButton10Click();
    }
    EXPECT_TRUE(printer.pieces.empty());
}

TEST_F(AteRunsTest, DirectDeliveriesAndPrintedSlipsAreLeftOut)
{
    addSlip(1, 1, 0, {{"CKS", "*"}});
    addSlip(2, 1, 0, {{"LBS", "*"}});
    addSlip(3, 1, 0, {{"AT3", ""}});
    addSlip(4, 1, 0, {}, 31);
    addSlip(5, 1, 0, {}, 1);
    addSlip(6, 1, 0, {{"DTE", QDate(2026, 6, 1)}});
    openScreen();
    setMay();
    screen->RadioGroup1->SetItemIndex(ate::KindLabel);
    screen->SpeedButton10Click();
    QStringList printed;
    for (const PrintedPiece &p : printer.pieces)
        printed << p.address.value("ONAM");
    printed.sort();
    EXPECT_EQ(printed, (QStringList{"送り元4", "送り元5"}));
}
