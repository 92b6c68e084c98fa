// The address-label and courier-slip dialogs over a partner master, driven through the
// screen's print button.
#include "AteHarness.h"

#include "core/SelectionPick.h"
#include "platform/db/UDataSource.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBComboBox.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/UForm.h"
#include "print/JobRecord.h"

using namespace zev;
using namespace zev::test;

namespace {

// Slip entry's selection dialog as far as the dialogs use it: its delivery places.
class FakeSelInp : public ui::TForm {
public:
    // The form and its members get fixed object names because the form is registered with
    // NamedObjects, where it is found by name. The table is not opened here; the screen does that.
    FakeSelInp() : ui::TForm(nullptr, QStringLiteral("SelInp"))
    {
        TNHN = new db::TTable(this);
        TNHN->setObjectName("TNHN");
        TNHN->SetDatabaseName("ZEV");
        TNHN->SetTableName("q71nhndt.DB");
        SNHN = new db::TDataSource(this);
        SNHN->setObjectName("SNHN");
        SNHN->SetDataSet(TNHN);
    }
    db::TTable *TNHN;
    db::TDataSource *SNHN;
};

class AteDialogsTest : public AteHarness {
protected:
    // The order matters: the master rows and the registered selection form have to be there before
    // openScreen, which opens the form's table. The screen is then set to customers, so T001 and
    // T002 are the partners that the dialogs work through.
    void SetUp() override
    {
        AteHarness::SetUp();
        insert("q71tokdt.DB", {{"TCD", "T001"}, {"NAM", "顧客一"}, {"TAN", "客担当一"}, {"BUS", "営業部"}});
        insert("q71tokdt.DB", {{"TCD", "T002"}, {"NAM", "顧客二"}, {"TAN", "客担当二"}});
        insert("q71nhndt.DB", {{"NCD", "P01"}, {"NAM", "出荷元A"}, {"TEL", "03-1111"}, {"FAX", "03-1112"},
                               {"BUS", "倉庫"}, {"TAN", "担当A"}});
        data::NamedObjects::addForm(&selInp);
        // Takes the place of the interactive pick: it notes which code field was asked for, moves
        // the list to pickedCode and reports whether that row was found. The former function is
        // kept for TearDown.
        previousPick = setPlainPick([this](db::TDataSource *list, const QString &codeField) {
            picks << codeField;
            return list->DataSet()->Locate(codeField, pickedCode);
        });
        openScreen();
        nameOwnCompany();
        screen->SpeedButton4->Click(); // customers
        screen->RadioGroup2->SetItemIndex(0);
    }
    // The replacement pick captures this fixture, so it is taken out before the fixture goes away.
    void TearDown() override
    {
        setPlainPick(previousPick);
        AteHarness::TearDown();
    }
    db::TTable *job() { return DatAte->TATE; }
    QString jobText(const char *f) { return job::text(job(), f); }
    // Writes a job field as if typed. Some handlers leave the record posted, so it is first put
    // back into edit mode.
    void setJob(const char *f, const QVariant &v)
    {
        job::ensureEditing(job());
        job::put(job(), f, v);
    }
    // Opens the dialog for the kind through the print button, running the script inside it.
    void openAteDlg(int kind, std::function<void(TAteDlg &)> script)
    {
        // The kind has to be chosen before the button is pressed, since it decides which dialog
        // opens and with which layout.
        screen->RadioGroup1->SetItemIndex(kind);
        ui.onModal("AteDlg", [script](ui::TForm &f) { script(dynamic_cast<TAteDlg &>(f)); });
        screen->SpeedButton10Click();
        // value(0) is empty when no dialog ran, so a button that opens nothing fails here instead
        // of skipping the script unnoticed.
        EXPECT_EQ(ui.modalRuns().value(0), "AteDlg");
    }

    FakeSelInp selInp;
    PlainPick previousPick;
    QStringList picks;
    // Matches the one delivery place that SetUp inserts; another code would make the pick report
    // failure.
    QString pickedCode = "P01";
};

} // namespace

// Labels open with layout 291 and the merge on, which shows the navigator in place of the
// addressee button. Leaving the kind group works the layout out again and gives 290.
TEST_F(AteDialogsTest, LabelsOpenWithTheMastersLayoutUntilTheKindIsLeft)
{
    int opened = 0, left = 0;
    openAteDlg(ate::KindLabel, [&](TAteDlg &dlg) {
        opened = job()->FieldByName("FNO")->AsInteger();
        EXPECT_TRUE(dlg.Panel1->isVisibleTo(&dlg));
        EXPECT_EQ(job()->FieldByName("SAS")->AsInteger(), 1);
        EXPECT_TRUE(dlg.DBNavigator1->isVisibleTo(&dlg));
        EXPECT_FALSE(dlg.BitBtn1->isVisibleTo(&dlg));
        dlg.DBRadioGroup1Exit();
        left = job()->FieldByName("FNO")->AsInteger();
    });
    EXPECT_EQ(opened, 291);
    EXPECT_EQ(left, 290);
}

TEST_F(AteDialogsTest, EnvelopesHideTheLabelCount)
{
    openAteDlg(ate::KindEnvelope, [&](TAteDlg &dlg) {
        EXPECT_FALSE(dlg.Panel1->isVisibleTo(&dlg));
        EXPECT_EQ(job()->FieldByName("FNO")->AsInteger(), 280);
        EXPECT_EQ(job()->FieldByName("BNS")->AsInteger(), 1);
    });
}

TEST_F(AteDialogsTest, UnmergedCopiesPrintOnceThroughTheDialogThenSilently)
{
    // The answer for the print dialog is arranged beforehand, because it opens from within the
    // script below.
    acceptPrintDialog();
    openAteDlg(ate::KindLabel, [&](TAteDlg &dlg) {
        // With the merge off, the three copies become three jobs that all carry the first
        // customer, and the dialog comes up for the first of them alone.
        setJob("SAS", 0);
        setJob("PQT", 3);
        dlg.BitBtn3Click();
    });
    EXPECT_EQ(printDialogRuns(), 1);
    ASSERT_EQ(rec->jobs().size(), 3u);
    for (const QStringList &texts : jobTexts())
        EXPECT_EQ(texts.filter("顧客"), QStringList{"顧客一 様"});
}

TEST_F(AteDialogsTest, AMergeContinuesTheRowsAcrossRecords)
{
    openAteDlg(ate::KindLabel, [&](TAteDlg &dlg) {
        // Three labels for each of two customers make six, and two columns take two per job. The
        // second job therefore holds the last label of the first customer and the first of the
        // second.
        setJob("PQT", 3);
        setJob("XQT", 2);
        dlg.BitBtn3Click();
    });
    EXPECT_EQ(printDialogRuns(), 0);
    std::vector<QStringList> names;
    for (const QStringList &texts : jobTexts())
        names.push_back(texts.filter("顧客"));
    EXPECT_EQ(names, (std::vector<QStringList>{{"顧客一 様", "顧客一 様"}, {"顧客一 様", "顧客二 様"}, {"顧客二 様", "顧客二 様"}}));
    // Compares the two names within the middle job, which must lie one column apart, give or take
    // a dot.
    EXPECT_NEAR(xOf(1, "顧客二 様").at(0) - xOf(1, "顧客一 様").at(0), dots(89), 1);
    EXPECT_EQ(DatAte->TATE->FieldByName("UKS")->AsInteger(), 1);
}

TEST_F(AteDialogsTest, SenderOwnCompanyShipFromPlaceOrNone)
{
    openAteDlg(ate::KindPostcard, [&](TAteDlg &dlg) {
        // "自 社": the pick button does nothing.
        dlg.BitBtn2Click(dlg.BitBtn2);
        EXPECT_TRUE(picks.isEmpty());
        // "出荷元": a picked place, contact included.
        setJob("OKS", 1);
        dlg.BitBtn2Click(dlg.BitBtn2);
        EXPECT_EQ(picks, QStringList{"NCD"});
        EXPECT_EQ(jobText("ONAM"), "出荷元A");
        EXPECT_EQ(jobText("OFAX"), "03-1112");
        EXPECT_EQ(jobText("OBUS"), "倉庫");
        EXPECT_EQ(jobText("OTAN"), "担当A");
        // Back to "自 社": the own company's, department and contact emptied.
        setJob("OKS", 0);
        dlg.DBRadioGroup3Exit();
        EXPECT_EQ(jobText("ONAM"), "自社名");
        EXPECT_EQ(jobText("OTEL"), "099-0000");
        EXPECT_EQ(jobText("OFAX"), "");
        EXPECT_EQ(jobText("OBUS"), "");
        EXPECT_EQ(jobText("OTAN"), "");
        // Going back to the own company leaves the record in edit mode, unlike the choice of no
        // sender further down, which posts it.
        EXPECT_EQ(job()->State(), db::dsEdit);
        // "な　し": every sender field empty, the record posted.
        setJob("OKS", 2);
        dlg.DBRadioGroup3Exit();
        EXPECT_EQ(jobText("ONAM"), "");
        EXPECT_EQ(jobText("OTEL"), "");
        EXPECT_EQ(job()->State(), db::dsBrowse);
    });
}

TEST_F(AteDialogsTest, AddresseePickedThroughTheSelectionDialog)
{
    openAteDlg(ate::KindEnvelope, [&](TAteDlg &dlg) {
        // Switching the merge off takes effect when the check box is left, and that brings up the
        // addressee button.
        setJob("SAS", 0);
        dlg.DBCheckBox1Exit();
        EXPECT_TRUE(dlg.BitBtn1->isVisibleTo(&dlg));
        // With UKS at 0 the addressee comes from the delivery places, so the row P01 fills the U
        // fields.
        setJob("UKS", 0);
        dlg.BitBtn2Click(dlg.BitBtn1);
        EXPECT_EQ(jobText("UNAM"), "出荷元A");
        EXPECT_EQ(jobText("UTAN"), "担当A");
    });
}

TEST_F(AteDialogsTest, TheMergeNavigatorRebuildsTheRecord)
{
    openAteDlg(ate::KindLabel, [&](TAteDlg &dlg) {
        setJob("PQT", 3);
        setJob("HN1", "御中");
        // Stepping on builds the record anew for T002. The count falls back from 3 to 1, the
        // remark typed by the user is carried over, and the old record is replaced rather than
        // joined by a second.
        dlg.DBNavigator1->BtnClick(ui::TNavigateBtn::nbNext);
        EXPECT_EQ(jobText("UNAM"), "顧客二");
        EXPECT_EQ(job()->FieldByName("PQT")->AsInteger(), 1);
        EXPECT_EQ(jobText("HN1"), "御中");
        EXPECT_EQ(job()->RecordCount(), 1);
    });
}

TEST_F(AteDialogsTest, CourierMergeTakesTodayAndOnePackage)
{
    // Index 2 selects the carrier whose layout is 262; without this choice the dialog opens with
    // 260, as the last test shows.
    screen->RadioGroup3->SetItemIndex(2);
    screen->RadioGroup1->SetItemIndex(ate::KindCourier);
    ui.onModal("OkrDlg", [&](ui::TForm &f) {
        auto &dlg = dynamic_cast<TOkrDlg &>(f);
        db::TTable *j = DatAte->TOKR;
        EXPECT_EQ(j->FieldByName("FNO")->AsInteger(), 262);
        job::ensureEditing(j);
        // The count of 5 and the date are set so that the merge has something to override: the
        // slips show one package and today's date. The remark is kept.
        job::put(j, "QTY", 5);
        job::put(j, "HN1", "品物");
        job::put(j, "DTE", 1.0);
        dlg.BitBtn3Click();
    });
    screen->SpeedButton10Click();
    // One slip for each customer, and the second must carry the data of T002 and not repeat the
    // first.
    ASSERT_EQ(rec->jobs().size(), 2u);
    const QString today = QStringLiteral("出荷日 ") + QDate::currentDate().toString("yyyy/MM/dd");
    for (const QStringList &texts : jobTexts()) {
        SCOPED_TRACE(texts.join('|').toStdString());
        EXPECT_TRUE(texts.contains("宅配便送り状 (ヤマト)"));
        EXPECT_TRUE(texts.contains("品物"));
        EXPECT_TRUE(texts.contains("1個"));
        EXPECT_TRUE(texts.contains(today));
    }
    EXPECT_TRUE(jobTexts()[1].contains("顧客二 様"));
    EXPECT_TRUE(jobTexts()[1].contains("担当 客担当二"));
}

TEST_F(AteDialogsTest, TheScreenOpensAndClosesThePickersTables)
{
    // SetUp opened the screen but never the table itself, so an active table here is the screen's
    // doing, and so is closing it.
    EXPECT_TRUE(selInp.TNHN->Active());
    screen->FormClose();
    EXPECT_FALSE(selInp.TNHN->Active());
}

TEST_F(AteDialogsTest, LabelRowsFollowTheCountAndRemarksComeFromTheSettings)
{
    // Written before the dialog opens, which is when the list is filled. TEKQTY gives the number
    // of entries to read; 2_TEK is absent and becomes an empty line, so the later entry keeps its
    // place. One more empty line leads the list.
    writeSettings("Q7AteFrm.ini", QStringLiteral("[宛名摘要]\nTEKQTY=3\n1_TEK=御中\n3_TEK=親展\n"));
    openAteDlg(ate::KindLabel, [&](TAteDlg &dlg) {
        EXPECT_EQ(dlg.DBComboBox1->Items(), (QStringList{"", "御中", "", "親展"}));
        // Five labels in two columns need three rows, as the division is rounded up. Leaving the
        // field stores that and posts the record.
        setJob("PQT", 5);
        setJob("XQT", 2);
        dlg.DBEdit21Exit();
        EXPECT_EQ(job()->FieldByName("YQT")->AsInteger(), 3);
        EXPECT_EQ(job()->State(), db::dsBrowse);
        setJob("XQT", 0); // no columns counts as one
        dlg.DBEdit21Exit();
        EXPECT_EQ(job()->FieldByName("YQT")->AsInteger(), 5);
    });
}

TEST_F(AteDialogsTest, CourierDialogCarrierSenderAndPickAfterPosting)
{
    screen->RadioGroup1->SetItemIndex(ate::KindCourier);
    ui.onModal("OkrDlg", [&](ui::TForm &f) {
        auto &dlg = dynamic_cast<TOkrDlg &>(f);
        db::TTable *j = DatAte->TOKR;
        EXPECT_EQ(j->FieldByName("FNO")->AsInteger(), 260);
        job::ensureEditing(j);
        // Changing the carrier moves the layout when the group is left: 260 becomes 263 for
        // carrier 3.
        job::put(j, "BNS", 3);
        dlg.DBRadioGroup1Exit();
        EXPECT_EQ(j->FieldByName("FNO")->AsInteger(), 263);
        // "出荷元" picks a place; "登録" posts; a pick after that still writes.
        job::put(j, "OKS", 1);
        // Posting leaves the record in browse mode, so the pick that follows has to put it back
        // into edit mode before it can write the sender.
        dlg.DBNavigator2->BtnClick(ui::TNavigateBtn::nbPost);
        EXPECT_EQ(j->State(), db::dsBrowse);
        // In this dialog BitBtn1 fills the sender's fields, whereas in the label dialog it fills
        // the addressee's.
        dlg.BitBtn2Click(dlg.BitBtn1);
        EXPECT_EQ(job::text(j, "ONAM"), "出荷元A");
        EXPECT_EQ(job::text(j, "OTAN"), "担当A");
        // Back to "自 社".
        job::ensureEditing(j);
        job::put(j, "OKS", 0);
        dlg.DBRadioGroup2Exit();
        EXPECT_EQ(job::text(j, "ONAM"), "自社名");
        EXPECT_EQ(job::text(j, "OTAN"), "");
    });
    screen->SpeedButton10Click();
    // Proves that the script above really ran and that no other dialog opened.
    EXPECT_EQ(ui.modalRuns(), QStringList{"OkrDlg"});
}
