// Label sheets of the products page and the list prints, followed call by call on a
// recording print engine.
#include "RegistrationHarness.h"

#include "masters/MasterPrints.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UQuery.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using zev::test::Record;
using zev::test::RegistrationHarness;

namespace {

// One print call as the engine saw it: the layout, the mode, the menu's job state and the
// record in the label query.
struct PrintCall {
    int layout;
    int mode;
    int continueJob;
    int keepJobOpen;
    double x;
    double y;
    QString code;
};

// Stands in for the print engine: it notes each call, answers as the test asks and keeps track of
// whether a document is open. Tests set copies, answer and failAt before the run.
class RecordingEngine : public masters::PrintEngine {
public:
    std::vector<PrintCall> calls;
    // The values {6, 7} mean that the first document held calls 1 to 6 and the second call 7
    // alone.
    std::vector<size_t> documentEnds; // calls made before each end of a document
    QString copies = QStringLiteral("1");
    int answer = zev::PrintResultPrinted;
    bool open = false;
    size_t failAt = 0; // the call that fails with an engine error (1-based; 0 none)

    // The call is noted before the failure is thrown, so a failing call counts in calls but
    // neither opens the document nor sets PrintResult.
    int printLayout(int layoutNo, int mode) override
    {
        QString code;
        // The code stays empty when the label query is not open or has no HCD field.
        if (TorFrm && TorFrm->QATE->Active() && TorFrm->QATE->FindField("HCD"))
            code = TorFrm->QATE->FieldByName("HCD")->AsString();
        calls.push_back({layoutNo, mode, MenFrm->ContinueJob, MenFrm->KeepJobOpen, MenFrm->OffsetX, MenFrm->OffsetY, code});
        if (calls.size() == failAt)
            throw db::EDatabaseError(QStringLiteral("ﾃｰﾌﾞﾙは使用中です。"));
        // Only a call with the dialog can be cancelled; silent calls report that they printed.
        const int result = mode == zev::PrintModeDialog ? answer : zev::PrintResultPrinted;
        // Once open, the document stays open until endDocument, whatever later calls return.
        open = open || result == zev::PrintResultPrinted;
        MenFrm->PrintResult = result;
        return result;
    }
    QString copiesText() const override { return copies; }
    bool printing() const override { return open; }
    void endDocument() override
    {
        open = false;
        documentEnds.push_back(calls.size());
    }
};

// Runs the label button against the recording engine, which is a member of the fixture. The
// default sheet has 2 columns and 3 rows, so six labels.
class LabelSheets : public RegistrationHarness {
protected:
    void SetUp() override
    {
        RegistrationHarness::SetUp();
        // The earlier engine is kept, to be put back in TearDown before the member engine is
        // destroyed.
        previous = masters::setPrintEngine(&engine);
        setLabelSettings("PType=1\nﾗﾍﾞﾙ列数=2\nﾗﾍﾞﾙ行数=3\nﾗﾍﾞﾙXﾋﾟｯﾁ=89\nﾗﾍﾞﾙYﾋﾟｯﾁ=42.13\n");
        setCompany({{"Yobi15FN", 40}, {"TorTokFN", 10}, {"TorShnFN", 20}, {"Yobi13FN", 30}, {"Yobi14FN", 31}});
    }
    void TearDown() override
    {
        masters::setPrintEngine(previous);
        RegistrationHarness::TearDown();
    }
    // Replaces the whole settings file, so keys not passed are absent. A test that wants other
    // settings calls it before printLabels, which opens the form.
    void setLabelSettings(const QString &keys)
    {
        writeFile("Q7TorFrm.ini", "[登録ﾌｫｰﾑ]\nFirstPage=商品\n[商品ﾗﾍﾞﾙ印刷]\n" + keys);
    }
    void addProducts(int n)
    {
        std::vector<Record> records;
        for (int i = 1; i <= n; ++i)
            records.push_back({{"HCD", QStringLiteral("P%1").arg(i)}});
        addRecords("q71shndt.DB", records);
    }
    // Presses "商品ｴﾌ印刷" with the products from the first one; the job state after it.
    QList<double> printLabels()
    {
        createMenu();
        QList<double> state;
        showRegistration([&](TTorFrm &t) {
            UTorFrm::HTable->First();
            t.SpeedButton37->Click();
            state = {double(MenFrm->OffsetX), MenFrm->OffsetY, double(MenFrm->ContinueJob),
                     double(MenFrm->KeepJobOpen), double(MenFrm->PrintResult)};
        });
        return state;
    }
    static QStringList codes(const std::vector<PrintCall> &calls)
    {
        QStringList c;
        for (const PrintCall &p : calls)
            c << p.code;
        return c;
    }

    RecordingEngine engine;
    masters::PrintEngine *previous = nullptr;
    // Both offsets, both job flags and the print result at zero: what the menu has to hold after a
    // run, including a cancelled or failed one.
    const QList<double> atRest{0, 0, 0, 0, 0};
};

} // namespace

// Labels go across first and then down: the sixth is in column 1, row 2, at 89 and 2 * 42.13 =
// 84.26, and the seventh is back at the corner.
TEST_F(LabelSheets, SevenLabelsFillOneSheetAndStartTheNext)
{
    addProducts(7);
    EXPECT_EQ(printLabels(), atRest);
    ASSERT_EQ(engine.calls.size(), 7u);
    const double offsets[7][2] = {{0, 0}, {89, 0}, {0, 42.13}, {89, 42.13}, {0, 84.26}, {89, 84.26}, {0, 0}};
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        const PrintCall &c = engine.calls[i];
        EXPECT_EQ(c.layout, 40);
        EXPECT_DOUBLE_EQ(c.x, offsets[i][0]);
        // Compared with a tolerance, since the y offset comes from decimal fractions.
        EXPECT_NEAR(c.y, offsets[i][1], 1e-9);
        EXPECT_EQ(c.keepJobOpen, 1);
        // The dialog comes with the first label of the run only; the second sheet starts silently.
        EXPECT_EQ(c.mode, i == 0 ? zev::PrintModeDialog : zev::PrintModeSilent);
        // Each sheet's first label begins a print job, the others join it.
        EXPECT_EQ(c.continueJob, i == 0 || i == 6 ? 0 : 1);
    }
    EXPECT_EQ(codes(engine.calls), (QStringList{"P1", "P2", "P3", "P4", "P5", "P6", "P7"}));
    EXPECT_EQ(engine.documentEnds, (std::vector<size_t>{6, 7}));
}

// Five labels leave the sheet of six unfilled, yet its document is ended after the fifth call, at
// column 0 of the third row.
TEST_F(LabelSheets, TheLastSheetEndsWithTheData)
{
    addProducts(5);
    EXPECT_EQ(printLabels(), atRest);
    ASSERT_EQ(engine.calls.size(), 5u);
    EXPECT_DOUBLE_EQ(engine.calls[4].x, 0);
    EXPECT_NEAR(engine.calls[4].y, 84.26, 1e-9);
    EXPECT_EQ(engine.documentEnds, (std::vector<size_t>{5}));
}

// No call at all, so the dialog does not appear either.
TEST_F(LabelSheets, AnEmptyTablePrintsNothing)
{
    EXPECT_EQ(printLabels(), atRest);
    EXPECT_TRUE(engine.calls.empty());
}

// Three products in three copies make nine calls. The copies are complete runs P1 to P3, not each
// label three times.
TEST_F(LabelSheets, CopiesRepeatTheRunFromTheFirstRecordWithoutDialog)
{
    addProducts(3);
    engine.copies = QStringLiteral("3");
    EXPECT_EQ(printLabels(), atRest);
    EXPECT_EQ(codes(engine.calls), (QStringList{"P1", "P2", "P3", "P1", "P2", "P3", "P1", "P2", "P3"}));
    int dialogs = 0;
    for (const PrintCall &c : engine.calls)
        dialogs += c.mode == zev::PrintModeDialog;
    EXPECT_EQ(dialogs, 1);
}

// The single call is the one with the dialog; neither the other labels nor the further copies
// follow.
TEST_F(LabelSheets, ACancelledDialogPrintsNothingMore)
{
    addProducts(3);
    engine.copies = QStringLiteral("3");
    engine.answer = zev::PrintResultCancelled;
    EXPECT_EQ(printLabels(), atRest);
    EXPECT_EQ(engine.calls.size(), 1u);
}

// P1 opens the document and the call for P2 throws. The open flag is cleared by endDocument alone,
// so false shows that the document was ended after the error.
TEST_F(LabelSheets, AnErrorOnTheWayLeavesNothingOpen)
{
    addProducts(3);
    engine.failAt = 2;
    EXPECT_EQ(printLabels(), atRest);
    EXPECT_EQ(engine.calls.size(), 2u);
    EXPECT_FALSE(engine.open);
    EXPECT_FALSE(DatTor->TSHN->ControlsDisabled());
}

// A column count of 0 stops the run before the first call, and the message names the settings
// section and the key.
TEST_F(LabelSheets, ASheetWithoutColumnsIsRefused)
{
    addProducts(3);
    setLabelSettings("PType=1\nﾗﾍﾞﾙ列数=0\nﾗﾍﾞﾙ行数=3\n");
    EXPECT_EQ(printLabels(), atRest);
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("商品ﾗﾍﾞﾙ印刷")));
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("ﾗﾍﾞﾙ列数")));
}

// Without PType there is no walk over the products: one call at offset 0, although the table holds
// three.
TEST_F(LabelSheets, WithoutSheetTypeTheLayoutPrintsOnceWithItsDialog)
{
    addProducts(3);
    setLabelSettings("");
    EXPECT_EQ(printLabels(), atRest);
    ASSERT_EQ(engine.calls.size(), 1u);
    EXPECT_EQ(engine.calls[0].mode, zev::PrintModeDialog);
    EXPECT_EQ(engine.calls[0].x, 0);
}

// Goes through the kinds of both pages and prints each list. The numbers run on from the first
// layout of each page: 10 to 13 for the four customer kinds, 20 and 21 for the two product kinds.
TEST_F(LabelSheets, ListPrintsPassTheLayoutOfTheTableShown)
{
    createMenu();
    showRegistration([&](TTorFrm &t) {
        t.PageControl1->SetActivePage(t.TorTok);
        // The change handler is called by hand after each switch of the page, before a kind is
        // chosen.
        t.PageControl1Change();
        for (ui::TSpeedButton *kind : {t.SpeedButton6, t.SpeedButton7, t.SpeedButton8, t.SpeedButton9}) {
            kind->Click();
            t.SpeedButton26->Click();
        }
        t.PageControl1->SetActivePage(t.TorShn);
        t.PageControl1Change();
        t.SpeedButton15->Click();
        t.SpeedButton27->Click();
        t.SpeedButton16->Click();
        t.SpeedButton27->Click();
    });
    QList<int> layouts;
    for (const PrintCall &c : engine.calls) {
        layouts << c.layout;
        EXPECT_EQ(c.mode, zev::PrintModeDialog);
    }
    EXPECT_EQ(layouts, (QList<int>{10, 11, 12, 13, 20, 21}));
}
