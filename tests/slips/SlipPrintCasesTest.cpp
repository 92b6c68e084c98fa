// Which layout each print button of slip entry prints, in which mode, and what the courier
// slip and label runs write into their job records and onto the slip: read from the
// recording printer's jobs and the print dialog's modal runs.
#include "SlipPrintHarness.h"

#include "core/UMenFrm.h"
#include "core/data/UDatSir.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"

#include <cmath>

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

// Gives each print button layouts with numbers of their own, so the layout numbers of the recorded
// jobs tell which rule chose the form. rec gathers the jobs and is cleared between the cases of a
// test.
class SlipPrintCases : public SlipPrintHarness {
protected:
    void SetUp() override
    {
        SlipPrintHarness::SetUp();
        for (int no : {12, 30})
            addPlainLayout(no);
        // These layouts name the table of their own tab, since purchase, order, production and
        // courier slips do not read the sales tables.
        for (int no : {7, 40, 41})
            addPlainLayout(no, QStringLiteral("DatSir.TSDH"));
        addPlainLayout(45, QStringLiteral("DatJty.TJDH"));
        for (int no : {80, 81, 82, 83})
            addPlainLayout(no, QStringLiteral("DatSsn.TSSH"));
        addPlainLayout(60, QStringLiteral("DatAte.TOKR"));
    }
    static void setHeader(const char *field, const QVariant &value)
    {
        // Goes through PostHeader, so the value is posted to the slip and not left in an open
        // edit.
        InpFrm->PostHeader([&] { HTable->FieldByName(QString::fromLatin1(field))->SetValue(value); });
    }
    // The user's change of tab.
    static void toTab(TInpFrm &f, ui::TTabSheet *sheet)
    {
        // The handlers are called by hand in the order of a real change: Changing while the old
        // page is still active, Change once the new one is.
        bool allow = true;
        f.PageControl1Changing(f.PageControl1, allow);
        f.PageControl1->SetActivePage(sheet);
        f.PageControl1Change(f.PageControl1);
    }
    // Has to be called before the click that prints, because the dialog runs within that click.
    void cancelPrintDialog()
    {
        ui.onModal(QStringLiteral("PrtDlg"), [](ui::TForm &) { PrtDlg->CancelBtn->click(); });
    }
    // These values sit on the global MenFrm and outlast a print run, so one left over would carry
    // into the next print. Checked after completed, cancelled and aborted runs alike.
    static void expectStateBlockZero()
    {
        EXPECT_EQ(MenFrm->ContinueJob, 0);
        EXPECT_EQ(MenFrm->KeepJobOpen, 0);
        EXPECT_EQ(MenFrm->PrintResult, 0);
        EXPECT_EQ(MenFrm->OffsetX, 0);
        EXPECT_EQ(MenFrm->OffsetY, 0);
        EXPECT_FALSE(printer::Printer().Printing());
    }
    static QString job(const char *table, const char *field)
    {
        // Any name other than TOKR selects the label table TATE. The field is read from the record
        // the table stands on.
        db::TTable *t = QString::fromLatin1(table) == QLatin1String("TOKR") ? DatAte->TOKR : DatAte->TATE;
        return t->FieldByName(QString::fromLatin1(field))->AsString();
    }
};

} // namespace

TEST_F(SlipPrintCases, SalesSlipLayoutFromBoxOrCompany)
{
    struct Case {
        QString partnerDenFN, typed;
        int layout;
    };
    // A partner layout of 0 with an empty box falls back to 50, a partner's 12 prints 12, and a 30
    // typed into the box prints 30.
    const Case cases[] = {{"0", "", 50}, {"12", "", 12}, {"0", "30", 30}};
    for (const Case &c : cases) {
        rec->clear();
        acceptPrintDialog();
        runSlipEntry([&](TInpFrm &f) {
            show(f, kSlip);
            UInpFrm::PartnerTable->Edit();
            UInpFrm::PartnerTable->FieldByName(QStringLiteral("DenFN"))->SetAsString(c.partnerDenFN);
            UInpFrm::PartnerTable->Post();
            // The display step fills the box from the partner's number, so typing has to come
            // after it or it would be overwritten.
            f.DispH();
            if (!c.typed.isEmpty())
                f.Edit11->SetText(c.typed);
            f.SpeedButton1->Click();
        });
        EXPECT_EQ(jobLayouts(), std::vector<int>{c.layout}) << c.partnerDenFN.toStdString() << c.typed.toStdString();
        // A copies field left behind would change the number of copies in a later print.
        EXPECT_TRUE(PrtDlg->CopyField.isEmpty());
    }
}

TEST_F(SlipPrintCases, PurchaseSlipLayoutByKindOrSupplier)
{
    struct Case {
        int dp3;
        QString box;
        int layout;
    };
    // With 0 in the box the slip's kind decides: 2 gives 40, 0 and 1 give 41. A 7 in the box wins
    // over either kind.
    const Case cases[] = {{2, "0", 40}, {0, "0", 41}, {1, "0", 41}, {0, "7", 7}, {2, "7", 7}};
    objects->closeTables();
    insert("q71sisdt.DB", {{"SCD", "S7"}, {"NAM", "七番仕入"}});
    objects->openTables();
    checkStock = false; // the slip's kind is set past the freeze of a slip with lines
    runSlipEntry([&](TInpFrm &f) {
        toTab(f, f.InpSir);
        // The slip names a partner of either kind.
        setHeader("GCD", "G0001");
        setHeader("SCD", "S0001");
        for (const Case &c : cases) {
            rec->clear();
            setHeader("DP3", c.dp3);
            f.Edit19->SetText(c.box);
            acceptPrintDialog();
            f.SpeedButton2->Click();
            EXPECT_EQ(jobLayouts(), std::vector<int>{c.layout}) << c.dp3 << " " << c.box.toStdString();
        }
        // A supplier's own layout number reaches the box through the display step.
        rec->clear();
        setHeader("DP3", 0);
        setHeader("SCD", "S7");
        // The first DispH points PartnerTable at the supplier S7; only the second one, after the
        // edit, brings its DenFN of 7 into the box.
        f.DispH();
        // Makes sure that the edit below lands in the supplier table; an assertion that fails here
        // ends the form's callback.
        ASSERT_EQ(UInpFrm::PartnerTable, DatSir->TSIS);
        ASSERT_FALSE(UInpFrm::PartnerTable->IsEmpty());
        UInpFrm::PartnerTable->Edit();
        UInpFrm::PartnerTable->FieldByName(QStringLiteral("DenFN"))->SetAsInteger(7);
        UInpFrm::PartnerTable->Post();
        f.DispH();
        acceptPrintDialog();
        f.SpeedButton2->Click();
        EXPECT_EQ(jobLayouts(), std::vector<int>{7});
    });
}

TEST_F(SlipPrintCases, SecondSalesSlipSettings)
{
    struct Case {
        QString setting;
        int companyLayout;
        std::vector<int> layouts;
        QString message;
    };
    // The setting is a layout number, then a slash and the copies field. The slip has three lines
    // whose quantities add up to 6, hence six jobs with QTY and three without. A 0 falls back to
    // the company's InpUriFN. In 1/2/QTY the last slash splits, so 1/2 is read as the number and
    // refused.
    const Case cases[] = {
        {"25/QTY", 50, std::vector<int>(6, 25), {}}, // each line its quantity of times
        {"0/QTY", 25, std::vector<int>(6, 25), {}},  // the company's layout, with the copies field
        {"25", 50, std::vector<int>(3, 25), {}},     // no copies field: each line once
        {"1/2/QTY", 50, {}, "'1/2' は正しい整数ではありません"},
    };
    for (const Case &c : cases) {
        rec->clear();
        // The last message has to start empty, because the cases that print expect none.
        ui.clear();
        setting(QStringLiteral("入力ﾌｫｰﾑ"), QStringLiteral("売伝印刷2FNO"), c.setting);
        objects->closeTables();
        company({{"InpUriFN", c.companyLayout}});
        objects->openTables();
        // The refused setting never reaches the print dialog, so no answer is prepared for it.
        if (c.message.isEmpty())
            acceptPrintDialog();
        runSlipEntry([&](TInpFrm &f) {
            show(f, kSlip);
            f.SpeedButton56->Click();
        });
        EXPECT_EQ(jobLayouts(), c.layouts) << c.setting.toStdString();
        EXPECT_EQ(ui.lastText(), c.message) << c.setting.toStdString();
        EXPECT_TRUE(PrtDlg->CopyField.isEmpty()) << c.setting.toStdString();
    }
}

TEST_F(SlipPrintCases, ProductionReportFrameOnlySheets)
{
    runSlipEntry([&](TInpFrm &f) {
        toTab(f, f.InpSsn);
        // With DP2 at 2 the report is layout 82 and its frame-only sheet 83; the F8 test gets 80
        // with DP2 at 0.
        setHeader("DP2", 2);
        f.CheckBox1->SetChecked(true);
        EXPECT_TRUE(f.Edit28->Visible());
        f.Edit28->SetText(QStringLiteral("3"));
        acceptPrintDialog();
        f.SpeedButton49->Click();
        EXPECT_EQ(jobLayouts(), (std::vector<int>{83, 83, 83}));
        EXPECT_EQ(printDialogRuns(), 1); // 999 once, then 888 twice

        // A cancel at the first sheet prints no further one.
        rec->clear();
        cancelPrintDialog();
        f.SpeedButton49->Click();
        EXPECT_TRUE(rec->jobs().empty());
        // Counts on from the 1 above, since only the recorded jobs were cleared: the cancel at the
        // first sheet adds a single run, not three.
        EXPECT_EQ(printDialogRuns(), 2);

        // Unchecked: one report with the dialog, copies chosen there.
        rec->clear();
        f.CheckBox1->SetChecked(false);
        EXPECT_FALSE(f.Edit28->Visible());
        acceptPrintDialog();
        f.SpeedButton49->Click();
        EXPECT_EQ(jobLayouts(), std::vector<int>{82});

        // A sheet count that is no number prints nothing.
        rec->clear();
        f.CheckBox1->SetChecked(true);
        f.Edit28->SetText(QStringLiteral("x"));
        f.SpeedButton49->Click();
        // The count is converted before the first sheet, so a bad one leaves no partial print.
        EXPECT_TRUE(rec->jobs().empty());
        EXPECT_EQ(ui.lastText(), QStringLiteral("'x' は正しい整数ではありません"));
    });
}

TEST_F(SlipPrintCases, F8PrintsTheActiveTabsSlip)
{
    checkStock = false; // the slips' kinds are set past the freeze of a slip with lines
    runSlipEntry([&](TInpFrm &f) {
        // Declared inside the callback because the cases hold tab sheets of the running form.
        struct Case {
            ui::TTabSheet *sheet;
            int layout;
        };
        const Case cases[] = {{f.InpJty, 45}, {f.InpUri, 50}, {f.InpSir, 41}, {f.InpSsn, 80}};
        for (const Case &c : cases) {
            toTab(f, c.sheet);
            if (c.sheet == f.InpUri)
                show(f, kSlip);
            // Kind 0 and box 0 pin the purchase slip to 41, whatever slip the tab opens on.
            if (c.sheet == f.InpSir) {
                setHeader("DP3", 0);
                f.Edit19->SetText(QStringLiteral("0"));
            }
            // Kind 0 leads to layout 80.
            if (c.sheet == f.InpSsn)
                setHeader("DP2", 0);
            f.Edit36->SetText(QStringLiteral("0"));
            rec->clear();
            acceptPrintDialog();
            f.Action1Execute(&f);
            EXPECT_EQ(jobLayouts(), std::vector<int>{c.layout}) << c.layout;
        }
    });
}

TEST_F(SlipPrintCases, SpecialProductionModeWritesRunningTotals)
{
    setting(QStringLiteral("在庫計算"), QStringLiteral("生産特殊"), QStringLiteral("1"));
    objects->closeTables();
    insert("q71shndt.DB", {{"HCD", "SP1"}, {"NAM", "特殊品"}, {"SRH", 11}, {"URH", 7}});
    insert("q72sshdt.DB",
           {{"DID", 900010}, {"DNO", 5001}, {"DTE", QDate(2026, 12, 1)}, {"DP1", 3}, {"TCD", "T0001"}, {"FF2", 10}});
    insert("q72sshdt.DB", {{"DID", 900011}, {"DNO", 5002}, {"DTE", QDate(2026, 12, 2)}, {"DP1", 3}, {"TCD", "T0001"}});
    // Three lines with 1, 2 and 3 in FF2, so the slip's own total has to come out as 6.
    for (int i = 1; i <= 3; ++i)
        insert("q72ssmdt.DB", {{"MID", 990100 + i}, {"DID", 900011}, {"HCD", "SP1"}, {"FF2", i}});
    objects->openTables();
    double earlier = 0;
    runSlipEntry([&](TInpFrm &f) {
        toTab(f, f.InpSsn);
        // Adds up FF2 of the slips that come before 900011 in table order. It has to run before
        // the print, which writes totals into these headers.
        for (HTable->First(); !HTable->Eof() && HTable->FieldByName("DID")->AsFloat() != 900011; HTable->Next())
            earlier += HTable->FieldByName("FF2")->AsFloat();
        show(f, 900011);
        acceptPrintDialog();
        f.SpeedButton49->Click();
        EXPECT_EQ(HTable->FieldByName("DID")->AsFloat(), 900011);
        EXPECT_EQ(HTable->FieldByName("FF2")->AsFloat(), 6);
        // The running total is the earlier slips plus this one: with just the 10 of slip 900010
        // before it, 10 + 6 = 16.
        EXPECT_EQ(HTable->FieldByName("FF3")->AsFloat(), earlier + 6);
        for (MTable->First(); !MTable->Eof(); MTable->Next()) {
            // The product's SRH and URH are copied into each line of the slip.
            EXPECT_EQ(MTable->FieldByName("FF5")->AsFloat(), 11);
            EXPECT_EQ(MTable->FieldByName("FF6")->AsFloat(), 7);
        }
    });
    // At least, not exactly, 10: other slips may also come before this one. It also shows that the
    // loop went past 900010.
    EXPECT_GE(earlier, 10);
}

TEST_F(SlipPrintCases, SenderAndAddresseeOfCourierSlipsAndLabels)
{
    struct Case {
        bool label;
        QString mcd, ncd, mna;
        QString oks, onam, otel, otan, uks, unam, utan, ubus;
    };
    // Without codes, the sender is the own company and the addressee the slip's customer. The
    // sender name MNA counts for labels only, where it replaces the company and leaves the phone
    // empty; the courier slip ignores it. M01 and N01 turn OKS and UKS to 1 and bring in the name
    // behind the code, with no contact or department for the addressee.
    const Case cases[] = {
        {false, "", "", "", "0", "自社商事", "099-111", "", "0", "印刷商店", "山田", "購買部"},
        {false, "", "", "送り元名", "0", "自社商事", "099-111", "", "0", "印刷商店", "山田", "購買部"},
        {false, "M01", "N01", "", "1", "出荷工場", "048-333", "", "1", "納品倉庫", "", ""},
        {true, "", "", "送り元名", "0", "送り元名", "", "", "0", "印刷商店", "山田", "購買部"},
        {true, "", "", "", "0", "自社商事", "099-111", "", "0", "印刷商店", "山田", "購買部"},
        {true, "M01", "N01", "", "1", "出荷工場", "048-333", "", "1", "納品倉庫", "", ""},
    };
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        for (const Case &c : cases) {
            // The three fields are set in every case, blanks included, because the header still
            // holds the values of the case before.
            setHeader("MCD", c.mcd);
            setHeader("NCD", c.ncd);
            setHeader("MNA", c.mna);
            // The job record is written before the dialog appears, so it can be read even though
            // the print is cancelled.
            cancelPrintDialog();
            (c.label ? f.SpeedButton62 : f.SpeedButton46)->Click();
            const char *t = c.label ? "TATE" : "TOKR";
            const std::string at = std::string(t) + " " + c.mcd.toStdString() + "/" + c.mna.toStdString();
            EXPECT_EQ(job(t, "OKS"), c.oks) << at;
            EXPECT_EQ(job(t, "ONAM"), c.onam) << at;
            EXPECT_EQ(job(t, "OTEL"), c.otel) << at;
            EXPECT_EQ(job(t, "OTAN"), c.otan) << at;
            EXPECT_EQ(job(t, "OBUS"), QString()) << at;
            EXPECT_EQ(job(t, "UKS"), c.uks) << at;
            EXPECT_EQ(job(t, "UNAM"), c.unam) << at;
            EXPECT_EQ(job(t, "UTAN"), c.utan) << at;
            EXPECT_EQ(job(t, "UBUS"), c.ubus) << at;
            // A cancelled print leaves the marks.
            EXPECT_EQ(headerText("TKS"), QString());
            EXPECT_EQ(headerText("LBS"), QString());
            expectStateBlockZero();
        }
    });
    // Three runs of each kind leave one record in each table: a new run replaces the old job
    // instead of adding to it.
    EXPECT_EQ(DatAte->TOKR->RecordCount(), 1);
    EXPECT_EQ(DatAte->TATE->RecordCount(), 1);
}

TEST_F(SlipPrintCases, CourierSlipTakesTheFirstFiveLines)
{
    objects->closeTables();
    // Four more lines make seven on the slip, two more than the courier slip has room for.
    for (int i = 4; i <= 7; ++i)
        insert("q72udmdt.DB", {{"MID", 990010 + i}, {"DID", kSlip}, {"NAM", QStringLiteral("品%1").arg(i)},
                               {"KIK", QStringLiteral("規%1").arg(i)}, {"IRI", 10 * i}, {"HKO", i}});
    objects->openTables();
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        cancelPrintDialog();
        f.SpeedButton46->Click();
    });
    QStringList names;
    for (int n = 1; n <= 5; ++n)
        names << job("TOKR", QStringLiteral("HN%1").arg(n).toLatin1().constData());
    EXPECT_EQ(names, (QStringList{"りんご", "みかん", "ぶどう", "品4", "品5"}));
    EXPECT_EQ(job("TOKR", "KK5"), QStringLiteral("規5"));
    EXPECT_EQ(job("TOKR", "IR5"), QStringLiteral("50"));
    EXPECT_EQ(job("TOKR", "HK5"), QStringLiteral("5"));
    EXPECT_EQ(job("TOKR", "QTY"), QStringLiteral("5"));
    EXPECT_EQ(job("TOKR", "LYN"), QStringLiteral("一時フォーム"));
    EXPECT_EQ(job("TOKR", "BNS"), QStringLiteral("2"));
}

TEST_F(SlipPrintCases, LabelRowsByPackageCount)
{
    // Per package count: the labels of each print job as X offsets in millimetres (2 columns).
    struct Case {
        int packages;
        std::vector<std::vector<int>> jobs;
    };
    // Five packages fill two rows of two labels and leave one in the left column, which makes
    // three jobs.
    const Case cases[] = {{1, {{0}}}, {2, {{0, 89}}}, {5, {{0, 89}, {0, 89}, {0}}}};
    for (const Case &c : cases) {
        rec->clear();
        ui.clear();
        acceptPrintDialog();
        runSlipEntry([&](TInpFrm &f) {
            show(f, kSlip);
            // The case before left its mark on the slip; blanking it means that a star afterwards
            // comes from this run.
            setHeader("LBS", "");
            setHeader("KGT", c.packages);
            f.SpeedButton62->Click();
            EXPECT_EQ(headerText("LBS"), QStringLiteral("*"));
            expectStateBlockZero();
        });
        EXPECT_EQ(printDialogRuns(), 1) << c.packages; // the first label with the dialog, then 888
        std::vector<std::vector<int>> jobs;
        for (const printer::RecordedJob &j : rec->jobs()) {
            std::vector<int> xs;
            ASSERT_EQ(j.pages.size(), 1u);
            // The addressee's name marks the place of a label. Its X less a margin of 118 dots is
            // turned into millimetres at 600 dots per inch: 2220 - 118 = 2102 dots gives 88.98,
            // rounded to 89.
            for (const printer::Mark &m : j.pages[0])
                if (m.kind == printer::Mark::Text && m.text == QStringLiteral("印刷商店"))
                    xs.push_back(int(std::lround((m.p1.x() - 118) * 25.4 / 600)));
            EXPECT_TRUE(j.ended);
            jobs.push_back(xs);
        }
        EXPECT_EQ(jobs, c.jobs) << c.packages;
    }
}

namespace {

// Presses Alt+P as a label begins to draw.
class AbortAtMark final : public printer::RecordingDevice {
public:
    size_t abortAt = 0; // marks drawn before the abort

    // The inner sink is fetched anew on each call, while the count of drawn marks is kept, so it
    // runs on across the pages and jobs of the device.
    printer::MarkSink &sink() override
    {
        counting_.inner = &RecordingDevice::sink();
        counting_.abortAt = abortAt;
        return counting_;
    }

private:
    struct Counting final : printer::MarkSink {
        printer::MarkSink *inner = nullptr;
        size_t abortAt = 0, drawn = 0;
        void draw(const printer::Mark &m) override
        {
            // With abortAt at 3 the first three marks pass and the fourth raises the flag. That
            // mark is still recorded; stopping is left to the printing code, which has to notice
            // the flag.
            if (++drawn > abortAt)
                TPrtDlg::SetPrintAbort(true);
            inner->draw(m);
        }
    } counting_;
};

} // namespace

TEST_F(SlipPrintCases, CancelledLabelRunLeavesTheMark)
{
    auto recorder = std::make_unique<AbortAtMark>();
    // The printer takes ownership of the device below; this plain pointer stays usable for as long
    // as the printer keeps it.
    AbortAtMark *aborting = recorder.get();
    aborting->abortAt = 3; // the first label draws three texts
    std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
    devices.push_back(std::move(recorder));
    // Replaces the harness's recorder, so the jobs have to be read from aborting and not from rec.
    printer::Printer().SetDevices(std::move(devices), 0);
    acceptPrintDialog();
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        f.SpeedButton62->Click();
        // The flag is static and would otherwise stay raised for later prints.
        TPrtDlg::SetPrintAbort(false);
        // The star stands for a finished run, so an aborted one must not set it.
        EXPECT_EQ(headerText("LBS"), QString());
        expectStateBlockZero();
    });
    EXPECT_EQ(aborting->jobs().size(), 1u); // the second label stopped the run
}

TEST_F(SlipPrintCases, NoPackagesNoLabels)
{
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        // The count is checked before the dialog: a message, no job and no dialog run, which is
        // why no answer is prepared.
        setHeader("KGT", 0);
        f.SpeedButton62->Click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("個口数が 0 です。"));
        EXPECT_EQ(headerText("LBS"), QString());
    });
    EXPECT_TRUE(rec->jobs().empty());
    EXPECT_EQ(printDialogRuns(), 0);
}

TEST_F(SlipPrintCases, DoneMarksToggleAndPost)
{
    // Opens a second table on the same data, so it sees only what the double click has posted, not
    // an edit still pending in the form.
    const auto stored = [this](const char *field) {
        db::TTable t;
        t.SetDatabaseName(data.path());
        t.SetTableName(QStringLiteral("q72udhdt.DB"));
        t.Open();
        t.Locate(QStringLiteral("DID"), kSlip);
        return t.FieldByName(QString::fromLatin1(field))->AsString();
    };
    runSlipEntry([&](TInpFrm &f) {
        show(f, kSlip);
        f.DBText87DblClick(f.DBText87);
        EXPECT_EQ(stored("TKS"), QStringLiteral("*"));
        // A second double click takes the mark off again and posts that too.
        f.DBText87DblClick(f.DBText87);
        EXPECT_EQ(stored("TKS"), QString());
        f.DBText88DblClick(f.DBText88);
        EXPECT_EQ(stored("LBS"), QStringLiteral("*"));
        f.DBText89DblClick(f.DBText89);
        EXPECT_EQ(stored("CKS"), QStringLiteral("*"));
        // The three marks are independent: setting LBS and CKS does not bring back the TKS cleared
        // before.
        EXPECT_EQ(stored("TKS"), QString());
    });
}
