/*
 * Edits the one-record label job and prints it, either singly with copies or as a merge. The
 * constructor only gives the controls their field names; Open binds them to the data module on
 * first showing, reloads the remarks, sets up the merge controls and runs the form modally.
 * Several exit handlers derive further job fields from what was entered, and the pick buttons copy
 * a chosen address into the O or U fields. AtePrint posts the record and then branches on SAS.
 */
#include "print/UAteDlg.h"

#include "core/data/UDatAte.h"
#include "core/util/Func.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBComboBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"
#include "print/JobDialogSupport.h"
#include "print/JobRecord.h"
#include "print/UAteFrm.h"

#include <algorithm>

TAteDlg *AteDlg = nullptr;

using namespace zev;

namespace {

// Field names without their side: an O in front makes the sender's field and a U the addressee's,
// so TEL becomes OTEL or UTEL.
const QStringList kAddressFields = {"TEL", "FAX", "JIP", "DR1", "DR2", "BUS", "NAM", "TAN"};
// BUS and TAN are missing here because putOwnCompanySender empties department and contact itself.
const QStringList kOwnCompanyFields = {"TEL", "FAX", "JIP", "DR1", "DR2", "NAM"};

// Looked up on each call instead of being kept, because the data module is created after the
// dialogs.
db::TTable *jobTable()
{
    return DatAte->TATE;
}

int jobInt(const char *field)
{
    return job::integer(jobTable(), QString::fromUtf8(field));
}

} // namespace

TAteDlg::TAteDlg(QWidget *owner)
    : ui::TForm(owner, QStringLiteral("AteDlg"))
{
    // The newest instance takes over the global pointer, and the destructor clears it only while
    // it still points to that instance.
    AteDlg = this;
    setWindowTitle(QStringLiteral("宛名印刷"));
    resize(640, 520);
    SetPosition(ui::TPosition::poScreenCenter);
    SetKeyPreview(true);

    DBRadioGroup1 = new ui::TDBRadioGroup(this, QStringLiteral("DBRadioGroup1"), QStringLiteral("種類"));
    DBRadioGroup1->SetItems({QStringLiteral("ラベル"), QStringLiteral("封筒"), QStringLiteral("はがき")});
    DBRadioGroup1->SetColumns(3);
    DBRadioGroup1->SetBounds(8, 8, 220, 44);
    DBRadioGroup1->SetDataField(QStringLiteral("BNS"));
    DBRadioGroup1->OnExit = [this](QObject *) { DBRadioGroup1Exit(); };
    DBEdit1 = jobdlg::captionedEdit(this, QStringLiteral("DBEdit1"), QStringLiteral("FNO"), QStringLiteral("FNO"), 330, 20, 50);
    DBEdit1->SetTabStop(false);
    DBCheckBox1 = new ui::TDBCheckBox(this, QStringLiteral("DBCheckBox1"), QStringLiteral("宛名差込印刷"));
    DBCheckBox1->SetBounds(400, 20, 120, 22);
    DBCheckBox1->SetDataField(QStringLiteral("SAS"));
    DBCheckBox1->OnExit = [this](QObject *) { DBCheckBox1Exit(); };
    DBNavigator1 = jobdlg::moveNavigator(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(520, 18, 110, 26);
    DBNavigator1->OnClick = [this](QObject *, ui::TNavigateBtn) { DBNavigator1Click(); };

    Panel1 = new ui::TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetBounds(8, 56, 624, 64);
    DBEdit21 = jobdlg::captionedEdit(Panel1, QStringLiteral("DBEdit21"), QStringLiteral("ﾗﾍﾞﾙ枚数/1ﾃﾞｰﾀ"), QStringLiteral("PQT"), 112, 6, 50, 104);
    DBEdit21->OnExit = [this](QObject *) { DBEdit21Exit(); };
    DBEdit20 = jobdlg::captionedEdit(Panel1, QStringLiteral("DBEdit20"), QStringLiteral("列数 (X:横)/1行"), QStringLiteral("XQT"), 290, 6, 50, 104);
    DBEdit23 = jobdlg::captionedEdit(Panel1, QStringLiteral("DBEdit23"), QStringLiteral("X:横 間隔 (0.0mm)"), QStringLiteral("XPT"), 112, 34, 60, 104);
    DBEdit22 = jobdlg::captionedEdit(Panel1, QStringLiteral("DBEdit22"), QStringLiteral("行数 (Y:縦)/1ﾃﾞｰﾀ"), QStringLiteral("YQT"), 290, 34, 50, 104);
    // The row count is read-only because DBEdit21Exit works it out from the labels and columns.
    DBEdit22->SetReadOnly(true);
    DBEdit22->SetColor(ui::clAqua);
    DBEdit22->SetTabStop(false);

    DBRadioGroup2 = new ui::TDBRadioGroup(this, QStringLiteral("DBRadioGroup2"), QStringLiteral("宛名"));
    DBRadioGroup2->SetItems({QStringLiteral("出荷先"), QStringLiteral("得意先"), QStringLiteral("外注先"), QStringLiteral("仕入先")});
    DBRadioGroup2->SetColumns(4);
    DBRadioGroup2->SetBounds(8, 124, 300, 40);
    DBRadioGroup2->SetDataField(QStringLiteral("UKS"));
    // Hidden until Open calls DBCheckBox1Exit, which decides from SAS whether the addressee choice
    // and its pick button show.
    DBRadioGroup2->Hide();
    BitBtn1 = new ui::TBitBtn(this, QStringLiteral("BitBtn1"), QStringLiteral("宛名選択"));
    BitBtn1->SetBounds(316, 128, 80, 26);
    // Both pick buttons share one handler, which tells them apart by the sender object.
    BitBtn1->OnClick = [this](QObject *s) { BitBtn2Click(s); };
    BitBtn1->Hide();

    // Addressee on the left, sender on the right.
    const struct {
        const char *name, *caption, *field;
    } addressee[] = {{"DBEdit2", "〒", "UJIP"},  {"DBEdit3", "住所①", "UDR1"}, {"DBEdit4", "住所②", "UDR2"},
                     {"DBEdit5", "部 署", "UBUS"}, {"DBEdit6", "社 名", "UNAM"}, {"DBEdit7", "担 当", "UTAN"},
                     {"DBEdit14", "TEL", "UTEL"},  {"DBEdit15", "FAX", "UFAX"}},
      sender[] = {{"DBEdit8", "〒", "OJIP"},   {"DBEdit9", "住所①", "ODR1"}, {"DBEdit10", "住所②", "ODR2"},
                  {"DBEdit11", "部 署", "OBUS"}, {"DBEdit12", "社 名", "ONAM"}, {"DBEdit13", "担 当", "OTAN"},
                  {"DBEdit17", "TEL", "OTEL"},  {"DBEdit18", "FAX", "OFAX"}};
    // Rows are 26 pixels apart, so the last addressee row stands at 166 + 182 = 348. The sender
    // column starts 46 lower to leave room for its choice group. No pointers are kept to these
    // edits; bindDataControls reaches them through the form.
    for (int i = 0; i < 8; ++i) {
        jobdlg::captionedEdit(this, QString::fromUtf8(addressee[i].name), QString::fromUtf8(addressee[i].caption),
                              QString::fromUtf8(addressee[i].field), 96, 166 + 26 * i, 210);
        jobdlg::captionedEdit(this, QString::fromUtf8(sender[i].name), QString::fromUtf8(sender[i].caption),
                              QString::fromUtf8(sender[i].field), 414, 212 + 26 * i, 210);
    }
    DBRadioGroup3 = new ui::TDBRadioGroup(this, QStringLiteral("DBRadioGroup3"), QStringLiteral("差出人"));
    DBRadioGroup3->SetItems({QStringLiteral("自 社"), QStringLiteral("出荷元"), QStringLiteral("な　し")});
    DBRadioGroup3->SetColumns(3);
    DBRadioGroup3->SetBounds(324, 164, 220, 44);
    DBRadioGroup3->SetDataField(QStringLiteral("OKS"));
    DBRadioGroup3->OnExit = [this](QObject *) { DBRadioGroup3Exit(); };
    BitBtn2 = new ui::TBitBtn(this, QStringLiteral("BitBtn2"), QStringLiteral("送主選択"));
    BitBtn2->SetBounds(550, 176, 80, 26);
    BitBtn2->OnClick = [this](QObject *s) { BitBtn2Click(s); };

    DBEdit16 = jobdlg::captionedEdit(this, QStringLiteral("DBEdit16"), QStringLiteral("個口"), QStringLiteral("KGT"), 96, 384, 50);
    DBEdit19 = jobdlg::captionedEdit(this, QStringLiteral("DBEdit19"), QStringLiteral("日付"), QStringLiteral("DTE"), 96, 426, 100);
    auto *remark = new ui::TLabel(this, QStringLiteral("Label1"), QStringLiteral("摘要"));
    remark->SetBounds(210, 429, 36, 16);
    DBComboBox1 = new ui::TDBComboBox(this, QStringLiteral("DBComboBox1"));
    DBComboBox1->SetBounds(250, 426, 200, 22);
    DBComboBox1->SetDataField(QStringLiteral("HN1"));
    DBComboBox1->OnExit = [this](QObject *) { DBComboBox1Exit(); };
    // Shows the same field PQT as DBEdit21, so the number of pieces can also be entered while
    // Panel1 is hidden.
    DBEdit25 = jobdlg::captionedEdit(this, QStringLiteral("DBEdit25"), QStringLiteral("枚数"), QStringLiteral("PQT"), 96, 456, 50);

    BitBtn3 = new ui::TBitBtn(this, QStringLiteral("BitBtn3"), QStringLiteral("印刷"));
    BitBtn3->SetBounds(460, 478, 80, 30);
    BitBtn3->OnClick = [this](QObject *) { BitBtn3Click(); };
    CancelBtn = new ui::TBitBtn(this, QStringLiteral("CancelBtn"), QStringLiteral("終  了"));
    CancelBtn->SetBounds(548, 478, 80, 30);
    CancelBtn->SetKind(ui::TBitBtnKind::bkCancel);
    // The caption is given again after the kind, so that it holds whatever the kind sets.
    CancelBtn->SetCaption(QStringLiteral("終  了"));
}

TAteDlg::~TAteDlg()
{
    if (AteDlg == this)
        AteDlg = nullptr;
}

void TAteDlg::bindControls()
{
    // Binding happens once, at the first Open, by which time the data module has to exist.
    if (bound_)
        return;
    jobdlg::bindDataControls(this, DatAte->SATE);
    bound_ = true;
}

void TAteDlg::fillRemarks()
{
    const QString section = QStringLiteral("宛名摘要");
    TIniGT *ini = AteFrm->IniGT1;
    // The list starts with an empty entry, so a remark can be taken out again.
    QStringList items{QString()};
    const int count = ini->ReadInteger(section, QStringLiteral("TEKQTY"), 0);
    // Entries count from 1: a TEKQTY of 2 reads 1_TEK and 2_TEK, and 0 leaves just the empty
    // entry.
    for (int n = 1; n <= count; ++n)
        items << ini->ReadString(section, QStringLiteral("%1_TEK").arg(n), QString());
    DBComboBox1->SetItems(items);
}

int TAteDlg::Open(bool labelCount)
{
    // The controls are bound before the form shows, and the merge controls are set from the job's
    // SAS, so the job record has to be filled before Open is called.
    bindControls();
    Panel1->SetVisible(labelCount);
    fillRemarks();
    DBCheckBox1Exit();
    return ShowModal();
}

// ---- exit handlers ------------------------------------------------------------------------

void TAteDlg::DBRadioGroup1Exit()
{
    db::TTable *j = jobTable();
    // Posted first so that BNS below is the choice just made, and left in edit state so that FNO
    // can be written.
    ui::postAndKeepEditing(j);
    static const char *numbers[] = {"AteLblFN", "AteHutFN", "AteHgkFN"};
    const int kind = jobInt("BNS");
    // The names stand in the order of the radio items, so BNS 1 takes AteHutFN. A value outside 0
    // to 2 leaves FNO as it is.
    if (kind >= 0 && kind <= 2)
        job::put(j, QStringLiteral("FNO"), DatAte->TJSA->FieldByName(QString::fromUtf8(numbers[kind]))->AsInteger());
}

void TAteDlg::DBRadioGroup3Exit()
{
    db::TTable *j = jobTable();
    // 0 fills in the own company and 2 empties the eight sender fields. 1 changes nothing here, as
    // that address comes from the pick button.
    switch (jobInt("OKS")) {
    case 0:
        jobdlg::putOwnCompanySender(j, kOwnCompanyFields);
        ui::postAndKeepEditing(j);
        break;
    case 2:
        job::ensureEditing(j);
        for (const QString &f : kAddressFields)
            job::put(j, QLatin1Char('O') + f, QString());
        j->Post();
        break;
    default:
        break;
    }
}

void TAteDlg::DBCheckBox1Exit()
{
    jobdlg::showMergeControls(jobTable(), DBNavigator1, DBRadioGroup2, BitBtn1);
}

void TAteDlg::DBNavigator1Click()
{
    // The layout number and kind are read from the job at each move, so the call gets the choices
    // in force now.
    AteFrm->AteDataSet(jobInt("FNO"), jobInt("BNS"), 0, 0);
}

void TAteDlg::DBEdit21Exit()
{
    db::TTable *j = jobTable();
    job::ensureEditing(j);
    // Fewer than one column counts as one, as in the label run.
    const int columns = std::max(1, jobInt("XQT"));
    // The division keeps its fraction for RoundByMode to settle: 7 labels in 3 columns go in as
    // 2.33. The lower bound of 1 column also rules out a division by zero.
    job::put(j, QStringLiteral("YQT"), int(Func::RoundByMode(2, static_cast<long double>(jobInt("PQT")) / columns)));
    j->Post();
}

void TAteDlg::DBComboBox1Exit()
{
    ui::postAndKeepEditing(jobTable());
}

void TAteDlg::BitBtn2Click(QObject *sender)
{
    if (sender == BitBtn2) {
        // A sender is picked only when OKS is 1, from the delivery places (kind 0); with the other
        // choices the click does nothing.
        if (jobInt("OKS") == 1)
            jobdlg::pickInto(jobTable(), 0, QStringLiteral("O"), kAddressFields);
        return;
    }
    // The radio items stand in the same order as the recipient kinds 0 to 3, so UKS is passed on
    // unchanged.
    jobdlg::pickInto(jobTable(), jobInt("UKS"), QStringLiteral("U"), kAddressFields);
}

void TAteDlg::BitBtn3Click()
{
    AtePrint();
}

void TAteDlg::AtePrint()
{
    db::TTable *j = jobTable();
    // The layouts read the stored record.
    ui::postAndKeepEditing(j);
    // A merge prints through AteFrm and does not pass PQT on from here.
    if (jobInt("SAS") == 1) {
        AteFrm->AteSasPrint();
        return;
    }
    // With PQT 3 the first piece goes through the print dialog and two more follow silently.
    jobdlg::printCopies(jobInt("FNO"), jobInt("PQT"));
}
