/*
 * Edits the courier job record in TOKR and starts its printing. The constructor lays out the
 * controls with their field names only; the first Open binds them to the data. Leaving a radio
 * group or the merge box updates what depends on it, such as the form number or the sender.
 * Printing posts the record and then either merges over the address screen's table through AteFrm
 * or prints copies of the one slip.
 */
#include "print/UOkrDlg.h"

#include "core/data/UDatAte.h"
#include "platform/db/UTable.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDBRadioGroup.h"
#include "print/JobDialogSupport.h"
#include "print/JobRecord.h"
#include "print/UAteFrm.h"

TOkrDlg *OkrDlg = nullptr;

using namespace zev;

namespace {

// The names lack their first letter: BitBtn2Click passes "O" or "U" along with them, as in OTEL
// for the sender and UTEL for the addressee.
const QStringList kCourierFields = {"TEL", "DR1", "DR2", "BUS", "NAM", "TAN"};
// The own company fills four fields only, without BUS and TAN.
const QStringList kOwnCompanyFields = {"TEL", "DR1", "DR2", "NAM"};

// Looked up on each call, so the dialog can be constructed before DatAte exists.
db::TTable *jobTable()
{
    return DatAte->TOKR;
}

int jobInt(const char *field)
{
    return job::integer(jobTable(), QString::fromUtf8(field));
}

} // namespace

TOkrDlg::TOkrDlg(QWidget *owner)
    : ui::TForm(owner, QStringLiteral("OkrDlg"))
{
    OkrDlg = this;
    setWindowTitle(QStringLiteral("送り状"));
    resize(640, 470);
    SetPosition(ui::TPosition::poScreenCenter);
    SetKeyPreview(true);

    DBRadioGroup1 = new ui::TDBRadioGroup(this, QStringLiteral("DBRadioGroup1"), QStringLiteral("種類"));
    DBRadioGroup1->SetItems({QStringLiteral("西 濃"), QStringLiteral("佐 川"), QStringLiteral("ヤマト"), QStringLiteral("その他")});
    DBRadioGroup1->SetColumns(4);
    DBRadioGroup1->SetBounds(8, 8, 300, 44);
    DBRadioGroup1->SetDataField(QStringLiteral("BNS"));
    DBRadioGroup1->OnExit = [this](QObject *) { DBRadioGroup1Exit(); };
    DBEdit1 = jobdlg::captionedEdit(this, QStringLiteral("DBEdit1"), QStringLiteral("FNO"), QStringLiteral("FNO"), 400, 20, 50);
    DBEdit1->SetTabStop(false);
    DBNavigator1 = jobdlg::moveNavigator(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(470, 18, 110, 26);
    DBNavigator1->OnClick = [this](QObject *, ui::TNavigateBtn) { DBNavigator1Click(); };
    DBNavigator2 = new ui::TDBNavigator(this, QStringLiteral("DBNavigator2"));
    DBNavigator2->SetBounds(584, 18, 50, 26);
    DBNavigator2->SetVisibleButtons({ui::TNavigateBtn::nbPost});
    DBNavigator2->SetCaption(ui::TNavigateBtn::nbPost, QStringLiteral("登録"));

    DBRadioGroup2 = new ui::TDBRadioGroup(this, QStringLiteral("DBRadioGroup2"), QStringLiteral("荷送り人"));
    DBRadioGroup2->SetItems({QStringLiteral("自 社"), QStringLiteral("出荷元"), QStringLiteral("その他")});
    DBRadioGroup2->SetColumns(3);
    DBRadioGroup2->SetBounds(8, 60, 220, 44);
    DBRadioGroup2->SetDataField(QStringLiteral("OKS"));
    DBRadioGroup2->OnExit = [this](QObject *) { DBRadioGroup2Exit(); };
    BitBtn1 = new ui::TBitBtn(this, QStringLiteral("BitBtn1"), QStringLiteral("送元選択"));
    BitBtn1->SetBounds(232, 72, 80, 26);
    // Both pick buttons share one handler, which tells them apart by the sender.
    BitBtn1->OnClick = [this](QObject *s) { BitBtn2Click(s); };

    DBRadioGroup3 = new ui::TDBRadioGroup(this, QStringLiteral("DBRadioGroup3"), QStringLiteral("荷受け人"));
    DBRadioGroup3->SetItems({QStringLiteral("出荷先"), QStringLiteral("得意先"), QStringLiteral("外注先"), QStringLiteral("仕入先")});
    DBRadioGroup3->SetColumns(4);
    DBRadioGroup3->SetBounds(324, 60, 220, 44);
    DBRadioGroup3->SetDataField(QStringLiteral("UKS"));
    // Hidden from the start, like BitBtn2 below; DBCheckBox1Exit hands both to showMergeControls,
    // and Open runs it before the dialog appears.
    DBRadioGroup3->Hide();
    BitBtn2 = new ui::TBitBtn(this, QStringLiteral("BitBtn2"), QStringLiteral("送先選択"));
    BitBtn2->SetBounds(550, 72, 80, 26);
    BitBtn2->OnClick = [this](QObject *s) { BitBtn2Click(s); };
    BitBtn2->Hide();
    DBCheckBox1 = new ui::TDBCheckBox(this, QStringLiteral("DBCheckBox1"), QStringLiteral("送先差込印刷"));
    DBCheckBox1->SetBounds(324, 106, 140, 22);
    DBCheckBox1->SetDataField(QStringLiteral("SAS"));
    DBCheckBox1->OnExit = [this](QObject *) { DBCheckBox1Exit(); };

    const char *captions[] = {"TEL", "住所①", "住所②", "部 署", "社 名", "担 当"};
    const char *senderFields[] = {"OTEL", "ODR1", "ODR2", "OBUS", "ONAM", "OTAN"};
    const char *addresseeFields[] = {"UTEL", "UDR1", "UDR2", "UBUS", "UNAM", "UTAN"};
    // Each pass makes one row, sender on the left and addressee on the right. Pass 0 gives DBEdit2
    // on OTEL and DBEdit8 on UTEL at height 132; pass 5 gives DBEdit7 on OTAN and DBEdit13 on UTAN
    // at 262.
    for (int i = 0; i < 6; ++i) {
        jobdlg::captionedEdit(this, QStringLiteral("DBEdit%1").arg(2 + i), QString::fromUtf8(captions[i]),
                              QString::fromUtf8(senderFields[i]), 96, 132 + 26 * i, 210);
        jobdlg::captionedEdit(this, QStringLiteral("DBEdit%1").arg(8 + i), QString::fromUtf8(captions[i]),
                              QString::fromUtf8(addresseeFields[i]), 414, 132 + 26 * i, 210);
    }
    DBEdit14 = jobdlg::captionedEdit(this, QStringLiteral("DBEdit14"), QStringLiteral("日付"), QStringLiteral("DTE"), 96, 296, 100);
    DBEdit15 = jobdlg::captionedEdit(this, QStringLiteral("DBEdit15"), QStringLiteral("個数"), QStringLiteral("QTY"), 96, 322, 50);
    // The goods lines are DBEdit16 to DBEdit20 on HN1 to HN5, at heights 296 to 400; only the
    // first has a caption.
    for (int n = 1; n <= 5; ++n)
        jobdlg::captionedEdit(this, QStringLiteral("DBEdit%1").arg(15 + n), n == 1 ? QStringLiteral("品名・荷姿") : QString(),
                              QStringLiteral("HN%1").arg(n), 414, 296 + 26 * (n - 1), 210);
    DBEdit21 = jobdlg::captionedEdit(this, QStringLiteral("DBEdit21"), QStringLiteral("枚数"), QStringLiteral("PQT"), 96, 432, 50);

    BitBtn3 = new ui::TBitBtn(this, QStringLiteral("BitBtn3"), QStringLiteral("印刷"));
    BitBtn3->SetBounds(460, 432, 80, 30);
    BitBtn3->OnClick = [this](QObject *) { BitBtn3Click(); };
    CancelBtn = new ui::TBitBtn(this, QStringLiteral("CancelBtn"), QStringLiteral("終  了"));
    CancelBtn->SetBounds(548, 432, 80, 30);
    CancelBtn->SetKind(ui::TBitBtnKind::bkCancel);
    // Set after SetKind, so this text stands whatever caption the kind brings.
    CancelBtn->SetCaption(QStringLiteral("終  了"));
}

TOkrDlg::~TOkrDlg()
{
    if (OkrDlg == this)
        OkrDlg = nullptr;
}

// Names past the fourth are ignored, and with fewer names the remaining items keep their text.
void TOkrDlg::SetCarrierNames(const QStringList &names)
{
    for (int i = 0; i < names.size() && i < 4; ++i)
        DBRadioGroup1->SetItem(i, names[i]);
}

// DatAte must exist by the first call. The controls are bound once, and later calls reuse the
// binding.
int TOkrDlg::Open()
{
    if (!bound_) {
        jobdlg::bindDataControls(this, DatAte->SOKR);
        DBNavigator2->SetDataSource(DatAte->SOKR);
        bound_ = true;
    }
    // No exit event has happened yet, so the merge controls are matched to the record here.
    DBCheckBox1Exit();
    return ShowModal();
}

void TOkrDlg::DBRadioGroup1Exit()
{
    db::TTable *j = jobTable();
    // Posted first, so that the carrier just chosen is in the record when BNS is read.
    ui::postAndKeepEditing(j);
    const int carrier = jobInt("BNS");
    // With 40 stored and carrier 2 the form becomes 42. A carrier outside 0 to 3 leaves FNO as it
    // is.
    if (carrier >= 0 && carrier <= 3)
        job::put(j, QStringLiteral("FNO"), DatAte->TJSA->FieldByName(QStringLiteral("AteOkrFN"))->AsInteger() + carrier);
}

void TOkrDlg::DBRadioGroup2Exit()
{
    // Only the first item, the own company, fills in the sender; the others leave its fields
    // untouched.
    if (jobInt("OKS") != 0)
        return;
    db::TTable *j = jobTable();
    jobdlg::putOwnCompanySender(j, kOwnCompanyFields);
    ui::postAndKeepEditing(j);
}

void TOkrDlg::DBCheckBox1Exit()
{
    jobdlg::showMergeControls(jobTable(), DBNavigator1, DBRadioGroup3, BitBtn2);
}

void TOkrDlg::DBNavigator1Click()
{
    // The job record is rebuilt after a move in the master. Form, carrier and goods lines are read
    // from the old record and passed on, so the user's entries go into the new one.
    QStringList names;
    for (int n = 1; n <= 5; ++n)
        names << job::text(jobTable(), QStringLiteral("HN%1").arg(n));
    AteFrm->BinDataSet(jobInt("FNO"), jobInt("BNS"), names);
}

void TOkrDlg::BitBtn2Click(QObject *sender)
{
    if (sender == BitBtn1) {
        // A sender can be picked only while OKS is 1, the second item; with the other two the
        // button does nothing.
        if (jobInt("OKS") == 1)
            jobdlg::pickInto(jobTable(), 0, QStringLiteral("O"), kCourierFields);
        return;
    }
    // UKS is the item number of the addressee group, 0 to 3, and selects which kind of partner is
    // offered.
    jobdlg::pickInto(jobTable(), jobInt("UKS"), QStringLiteral("U"), kCourierFields);
}

void TOkrDlg::BitBtn3Click()
{
    db::TTable *j = jobTable();
    // The layouts read the stored record.
    ui::postAndKeepEditing(j);
    // In a merge the number of slips follows the table's records, and PQT is not used; without it,
    // PQT copies of the one slip are printed.
    if (jobInt("SAS") == 1) {
        AteFrm->OkrSasPrint();
        return;
    }
    jobdlg::printCopies(jobInt("FNO"), jobInt("PQT"));
}
