// What slip entry's prints put on paper, end to end: the real window over a data folder with
// small layouts, the print dialog answered by script, the recording printer's marks compared
// with tests/slips/golden. ZEV_REGENERATE_GOLDENS=1 rewrites the goldens instead.
#include "SlipPrintHarness.h"

#include "platform/ui/USpeedButton.h"

#include <QDir>
#include <QFile>

using namespace zev;
using namespace zev::test;

namespace {

// Writes or compares the recorder's text as UTF-8. With the variable set to 1 it returns straight
// after writing, so such a run compares nothing and passes on whatever was printed. The ASSERT
// macros leave only this helper, so the calling test goes on to its next check.
void expectGolden(const printer::RecordingDevice &rec, const QString &name)
{
    const QString path = QDir(QStringLiteral(ZEV_SLIP_GOLDEN)).filePath(name + QStringLiteral(".txt"));
    const QByteArray actual = rec.text().toUtf8();
    if (qEnvironmentVariableIntValue("ZEV_REGENERATE_GOLDENS") == 1) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(actual);
        return;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "run with ZEV_REGENERATE_GOLDENS=1 once: " << path.toStdString();
    EXPECT_EQ(QString::fromUtf8(f.readAll()).toStdString(), QString::fromUtf8(actual).toStdString());
}

class SlipPrintGolden : public SlipPrintHarness {};

} // namespace

TEST_F(SlipPrintGolden, SalesSlipGolden)
{
    acceptPrintDialog();
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        f.SpeedButton1->Click();
    });
    // One job is expected: the three lines share the slip's layout, and 50 is the InpUriFN the
    // harness writes into the own-company record.
    EXPECT_EQ(jobLayouts(), std::vector<int>{50});
    expectGolden(*rec, QStringLiteral("sales-slip"));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(QLatin1Char(10)).toStdString() << ui.texts().join(QLatin1Char(10)).toStdString();
}

TEST_F(SlipPrintGolden, SecondSalesSlipRepeatsEachLineGolden)
{
    // Set before the window is created, which shows it in Edit31. The part before the slash is the
    // layout number, the part after it the line field that gives the repeats.
    setting(QStringLiteral("入力ﾌｫｰﾑ"), QStringLiteral("売伝印刷2FNO"), QStringLiteral("25/QTY"));
    acceptPrintDialog();
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        EXPECT_EQ(f.Edit31->Text(), QStringLiteral("25/QTY"));
        f.SpeedButton56->Click();
        EXPECT_TRUE(PrtDlg->CopyField.isEmpty());
    });
    // One page a record, each record as many times as its quantity (2, 1 and 3).
    EXPECT_EQ(jobLayouts(), std::vector<int>(6, 25));
    expectGolden(*rec, QStringLiteral("second-sales-slip"));
}

TEST_F(SlipPrintGolden, CourierSlipOfCarrierTwoGolden)
{
    acceptPrintDialog();
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        EXPECT_EQ(f.Edit23->Text(), QStringLiteral("0"));
        f.SpeedButton46->Click();
        EXPECT_EQ(headerText("TKS"), QStringLiteral("*"));
    });
    // The harness gives AteOkrFN 60 and the slip TKN 2, and the expected layout is their sum, 62.
    EXPECT_EQ(jobLayouts(), std::vector<int>{62});
    EXPECT_EQ(DatAte->TOKR->FieldByName(QStringLiteral("FNO"))->AsInteger(), 62);
    expectGolden(*rec, QStringLiteral("courier-slip"));
}

TEST_F(SlipPrintGolden, LabelRunOfFivePackagesGolden)
{
    acceptPrintDialog();
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        f.SpeedButton62->Click();
        EXPECT_EQ(headerText("LBS"), QStringLiteral("*"));
    });
    // acceptPrintDialog() scripts a single showing, so the one OK has to cover all three jobs of
    // the run.
    EXPECT_EQ(printDialogRuns(), 1) << ui.texts().join(QLatin1Char(10)).toStdString();
    EXPECT_EQ(jobLayouts(), (std::vector<int>{70, 70, 70}));
    expectGolden(*rec, QStringLiteral("label-run"));
}
