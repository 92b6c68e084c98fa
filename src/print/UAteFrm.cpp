/*
 * Runs the address-label screen from construction to close, all of it steered by which of five
 * source buttons is down. That button is the only record of the current source: SourceIndex turns
 * it into a number from 0 to 4, which picks the grid section, the table and the data source from
 * parallel arrays. The results are kept in the UAteFrm globals, which the job builders read too.
 * On each show and each change of source the order is SectionInit, TableInit, GridSet, because the
 * grid layout needs both the section name and the bound table. Settings are read at show time, so
 * the constructor's values stand when there is no settings file.
 */
#include "print/UAteFrm.h"

#include "core/DataModuleTables.h"
#include "core/UMenFrm.h"
#include "core/data/UDatAte.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "print/GridSettings.h"
#include "print/JobDialogSupport.h"
#include "print/UOkrDlg.h"

#include <QDate>

TAteFrm *AteFrm = nullptr;

namespace UAteFrm {
// Both pointers are borrowed from the label data module: TableInit sets them, and they are null
// before the first show and after the window is destroyed.
zev::db::TTable *HTable = nullptr;
zev::db::TDataSource *HSource = nullptr;
QString FormSection = QStringLiteral("宛名ﾌｫｰﾑ");
// Set by SectionInit and read by GridSet, so a change of source must go through SectionInit first
// or the grid gets the previous source's layout.
QString GridSection;
} // namespace UAteFrm

using namespace zev;
using ui::TSpeedButton;

namespace {

// Section of the slip-entry settings (IniGT2) from which carrierName takes the carrier captions.
const QString kSlipHeader = QStringLiteral("売上_ﾍｯﾀﾞｰ");
const QString kOther = QStringLiteral("その他");

// Per source: grid section and the "_Button" key of its visibility.
struct SourceInfo {
    const char *gridSection;
    const char *buttonKey;
};
// The order is the source number returned by SourceIndex. The button arrays and the table arrays
// in TableInit follow the same order, so a new or moved source has to change in all of them
// together.
const SourceInfo kSources[] = {
    {"売上伝票", "売上伝_Button"}, {"出荷先", "出荷先_Button"}, {"得意先", "得意先_Button"},
    {"外注先", "外注先_Button"},   {"仕入先", "仕入先_Button"},
};

// The session has to be named before the table opens, so that it joins the main menu's session. A
// table that is already open is left alone and keeps the session it has.
void openInMenuSession(db::TTable *t)
{
    if (t->Active())
        return;
    t->SetSessionName(MenFrm->Session1->SessionName());
    t->Open();
}

} // namespace

// Creates the two settings readers and the controls but reads no setting yet; FormShow applies
// those, so they are read afresh at each show.
TAteFrm::TAteFrm(QWidget *owner)
    : ModuleWindow(owner, QStringLiteral("AteFrm"), QStringLiteral("Q7AteFrm.ini"))
{
    AteFrm = this;
    setWindowTitle(QStringLiteral("宛名"));
    resize(860, 600);
    IniGT1 = new TIniGT(this, QStringLiteral("IniGT1"), QStringLiteral("Q7AteFrm.ini"));
    IniGT2 = new TIniGT(this, QStringLiteral("IniGT2"), QStringLiteral("Q7InpFrm.ini"));
    buildComponents();
    OnShow = [this](QObject *) { FormShow(); };
    OnClose = [this](QObject *, ui::TCloseAction &) { FormClose(); };
}

TAteFrm::~TAteFrm()
{
    // Clears the global only while it still points here, so destroying an older window does not
    // unregister a newer one.
    if (AteFrm == this)
        AteFrm = nullptr;
    UAteFrm::HTable = nullptr;
    UAteFrm::HSource = nullptr;
}

// Gives the current form section in brackets, as its heading stands in the settings file, here
// "[宛名ﾌｫｰﾑ]".
QString TAteFrm::MaintenanceSection() const
{
    return QLatin1Char('[') + UAteFrm::FormSection + QLatin1Char(']');
}

// Applies edited settings to the grid only. Button visibility, window size and the default choices
// come from FrmSet and so change at the next show.
void TAteFrm::SettingsEdited()
{
    SectionInit();
    GridSet();
}

// ---- construction -------------------------------------------------------------------------

void TAteFrm::buildComponents()
{
    buildTopPanel();

    DBGrid1 = new ui::TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(0, 150, 860, 410);
    DBGrid1->SetAlign(ui::TAlign::alClient);
    setGridEditing(false);
    struct Designed {
        const char *field, *title;
        ui::TColor color;
        int width;
    };
    // The built-in columns, which stay as they are when there is no settings file. The colours of
    // AT1 to AT3 must match the legend edits in buildTopPanel, which explain them to the user.
    static const Designed designed[] = {
        {"AT1", "①", ui::clYellow, 18}, {"AT2", "②", ui::clLime, 18}, {"AT3", "③", ui::clAqua, 18},
        {"TSM", "締", ui::clWindow, 18}, {"TKS", "便", ui::clWindow, 18}, {"LBS", "ｴﾌ", ui::clWindow, 18},
        {"TKN", "便種", ui::clWindow, 30}, {"CKS", "直", ui::clWindow, 18}, {"KGT", "個口", ui::clWindow, 40},
        {"DTE", "日 付", ui::clWindow, 62}, {"MNA", "送り元", ui::clWindow, 240}, {"NNA", "送り先", ui::clWindow, 240},
    };
    for (const Designed &d : designed)
        addTitledColumn(*DBGrid1, QString::fromUtf8(d.field), QString::fromUtf8(d.title), d.width)->SetColor(d.color);
    DBGrid1->OnDblClick = [this](QObject *) { DBGrid1DblClick(); };
    DBGrid1->OnKeyDown = [this](QObject *, int &key, ui::TShiftState) { DBGrid1KeyDown(key); };
    DBGrid1->OnColEnter = [this](QObject *) { DBGrid1ColEnter(); };
    DBGrid1->OnColExit = [this](QObject *) { DBGrid1ColExit(); };

    Panel3 = new ui::TPanel(this, QStringLiteral("Panel3"));
    Panel3->SetBounds(0, 560, 860, 40);
    Panel3->SetAlign(ui::TAlign::alBottom);
    SpeedButton1 = new TSpeedButton(Panel3, QStringLiteral("SpeedButton1"), QStringLiteral("終了(&Q)"));
    SpeedButton1->SetBounds(8, 6, 100, 28);
    SpeedButton1->OnClick = [this](QObject *) { Close(); };
    DBNavigator1 = jobdlg::moveNavigator(Panel3, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(120, 6, 160, 28);
}

void TAteFrm::buildTopPanel()
{
    Panel1 = new ui::TPanel(this, QStringLiteral("Panel1"));
    Panel1->SetBounds(0, 0, 860, 150);
    Panel1->SetAlign(ui::TAlign::alTop);

    const char *sourceCaptions[] = {"売上伝票", "出荷先/元", "得 意 先", "外 注 先", "仕 入 先"};
    // Addresses of the member pointers, so that the loop can fill them: i = 0 makes SpeedButton2
    // at x = 8, i = 4 makes SpeedButton6 at x = 344.
    TSpeedButton **sources[] = {&SpeedButton2, &SpeedButton3, &SpeedButton4, &SpeedButton5, &SpeedButton6};
    for (int i = 0; i < 5; ++i) {
        auto *b = new TSpeedButton(Panel1, QStringLiteral("SpeedButton%1").arg(i + 2), QString::fromUtf8(sourceCaptions[i]));
        b->SetBounds(8 + i * 84, 4, 80, 26);
        // One shared group makes the five buttons exclusive, which SourceIndex relies on to find a
        // single source.
        b->SetGroupIndex(1);
        // The button is captured by value because b ends with each pass of the loop, while the
        // handler lives on.
        b->OnClick = [this, b](QObject *) { SourceButtonClick(b); };
        *sources[i] = b;
    }
    SpeedButton2->SetDown(true);

    RadioGroup1 = new ui::TRadioGroup(Panel1, QStringLiteral("RadioGroup1"), QStringLiteral("種 類 "));
    RadioGroup1->SetItems({QStringLiteral("宅配便"), QStringLiteral("ﾀｯｸｼｰﾙ"), QStringLiteral("封   筒"), QStringLiteral("はがき")});
    RadioGroup1->SetColumns(2);
    RadioGroup1->SetBounds(8, 34, 150, 70);
    RadioGroup1->SetItemIndex(0);

    RadioGroup2 = new ui::TRadioGroup(Panel1, QStringLiteral("RadioGroup2"), QStringLiteral("選 択"));
    RadioGroup2->SetItems({QStringLiteral("ﾅｼ"), QStringLiteral("１"), QStringLiteral("２"), QStringLiteral("３"),
                           QStringLiteral("締")});
    RadioGroup2->SetColumns(5);
    RadioGroup2->SetBounds(164, 34, 210, 44);
    // Index 3 is "３", since "ﾅｼ" takes index 0 and "締" index 4. FrmSet uses the same fallback when
    // the key is missing.
    RadioGroup2->SetItemIndex(3);
    Edit1 = new ui::TEdit(Panel1, QStringLiteral("Edit1"));
    Edit1->SetBounds(378, 50, 30, 22);
    Edit1->SetText(QStringLiteral("99"));
    const ui::TColor legend[] = {ui::clYellow, ui::clLime, ui::clAqua};
    ui::TEdit **legendEdits[] = {&Edit2, &Edit3, &Edit4};
    for (int i = 0; i < 3; ++i) {
        auto *e = new ui::TEdit(Panel1, QStringLiteral("Edit%1").arg(i + 2));
        // The boxes stand at x = 204, 244 and 284, under choices １ to ３ of RadioGroup2, whose five
        // columns are 42 wide; the first column, "ﾅｼ", gets no box.
        e->SetBounds(164 + 40 * (i + 1), 80, 20, 20);
        // U+FF11 is the full-width digit one, so i = 0 to 2 gives "１" to "３".
        e->SetText(QString(QChar(0xFF11 + i)));
        e->SetColor(legend[i]);
        e->SetReadOnly(true);
        e->SetTabStop(false);
        *legendEdits[i] = e;
    }

    RadioGroup3 = new ui::TRadioGroup(Panel1, QStringLiteral("RadioGroup3"), QStringLiteral("便種"));
    // These captions last only until FrmSet replaces them with the configured carrier names;
    // without a settings file they remain.
    RadioGroup3->SetItems({QStringLiteral("0:西濃"), QStringLiteral("1:佐川"), QStringLiteral("2:ﾔﾏﾄ"), QStringLiteral("3:ﾅｼ")});
    RadioGroup3->SetColumns(4);
    RadioGroup3->SetBounds(416, 34, 260, 44);
    RadioGroup3->SetItemIndex(0);

    Panel2 = new ui::TPanel(Panel1, QStringLiteral("Panel2"));
    Panel2->SetBounds(416, 80, 260, 30);
    DateTimePicker1 = new ui::TDateTimePicker(Panel2, QStringLiteral("DateTimePicker1"));
    DateTimePicker1->SetBounds(4, 4, 110, 22);
    DateTimePicker2 = new ui::TDateTimePicker(Panel2, QStringLiteral("DateTimePicker2"));
    DateTimePicker2->SetBounds(140, 4, 110, 22);
    // The period starts as today (also when the settings file is missing).
    DateTimePicker1->SetQDate(QDate::currentDate());
    DateTimePicker2->SetQDate(QDate::currentDate());
    // Leaving the first date copies it to the second, which makes a one-day period. A longer
    // period therefore needs the end date entered last, and passing through the start date again
    // resets the end.
    DateTimePicker1->OnExit = [this](QObject *) { DateTimePicker2->SetQDate(DateTimePicker1->AsQDate()); };

    RadioGroup4 = new ui::TRadioGroup(Panel1, QStringLiteral("RadioGroup4"), QStringLiteral("検　索"));
    RadioGroup4->SetItems({QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("名称"), QStringLiteral("読み"), QStringLiteral("TEL")});
    RadioGroup4->SetColumns(4);
    RadioGroup4->SetBounds(8, 108, 280, 40); // room for each caption beside its mark
    RadioGroup4->SetItemIndex(0);
    Edit5 = new ui::TEdit(Panel1, QStringLiteral("Edit5"));
    Edit5->SetBounds(294, 120, 120, 22);
    Edit5->OnExit = [this](QObject *) { Kensaku(); };
    BitBtn1 = new ui::TBitBtn(Panel1, QStringLiteral("BitBtn1"), QStringLiteral("検索開始"));
    BitBtn1->SetBounds(420, 118, 80, 26);
    BitBtn1->OnClick = [this](QObject *) { Kensaku(); };
    BitBtn2 = new ui::TBitBtn(Panel1, QStringLiteral("BitBtn2"), QStringLiteral("検索の並替戻し"));
    BitBtn2->SetBounds(506, 118, 110, 26);
    BitBtn2->OnClick = [this](QObject *) { BitBtn2Click(); };

    // Holds the address of the member pointer, not its value, because the button does not exist
    // until the loop below creates it.
    struct Action {
        TSpeedButton **button;
        int no;
        const char *caption;
        std::function<void()> click;
    };
    const Action actions[] = {
        {&SpeedButton9, 9, "選択開始", [this] { SpeedButton9Click(); }},
        {&SpeedButton7, 7, "*ｵｰﾙ", [this] { SpeedButton7Click(); }},
        {&SpeedButton8, 8, "*ｸﾘｱ", [this] { SpeedButton8Click(); }},
        {&SpeedButton10, 10, "印刷(&P)", [this] { SpeedButton10Click(); }},
        {&SpeedButton11, 11, "出荷一覧", [this] { SpeedButton11Click(); }},
    };
    for (const Action &a : actions) {
        auto *b = new TSpeedButton(Panel1, QStringLiteral("SpeedButton%1").arg(a.no), QString::fromUtf8(a.caption));
        // Copies the function into the handler, because the actions array is gone once this method
        // returns.
        b->OnClick = [click = a.click](QObject *) { click(); };
        *a.button = b;
    }
    SpeedButton9->SetBounds(690, 4, 164, 26);
    SpeedButton7->SetBounds(690, 34, 80, 26);
    SpeedButton8->SetBounds(774, 34, 80, 26);
    SpeedButton10->SetBounds(690, 64, 164, 30);
    SpeedButton11->SetBounds(690, 98, 164, 26);
    SpeedButton9->SetFontColor(ui::clBlack);
}

// ---- show, close, settings ----------------------------------------------------------------

void TAteFrm::FormShow()
{
    if (QObject *sel = jobdlg::selectionDialog())
        OpenDataModuleTables(sel);
    SetHelpContext(IniGT1->ReadInteger(QStringLiteral("HELP"), QStringLiteral("宛名_HelpContext"), 0));
    IniGT1->setFileName(QStringLiteral("Q7AteFrm.ini"));
    UAteFrm::FormSection = QStringLiteral("宛名ﾌｫｰﾑ");
    FrmSet();
    SectionInit();
    TableInit();
    GridSet();
    DBGrid1->SetFocus();
}

void TAteFrm::FormClose()
{
    if (QObject *sel = jobdlg::selectionDialog())
        CloseDataModuleTables(sel);
}

// Accepts only 0 to 2, the size of the defaults array; the fourth choice has no settings key and
// is added by FrmSet. Carrier 1, for example, reads "便1_Caption" and falls back to "佐川".
QString TAteFrm::carrierName(int carrier) const
{
    static const char *defaults[] = {"西濃", "佐川", "ﾔﾏﾄ"};
    return IniGT2->ReadString(kSlipHeader, QStringLiteral("便%1_Caption").arg(carrier), QString::fromUtf8(defaults[carrier]));
}

void TAteFrm::FrmSet()
{
    // Without the file everything below is skipped, including the captions handed to OkrDlg, and
    // the controls stay as they are.
    if (!IniGT1->exists())
        return;
    const QString &s = UAteFrm::FormSection;
    if (IniGT1->ReadInteger(s, QStringLiteral("Custom"), 0) == 1)
        resize(IniGT1->ReadInteger(s, QStringLiteral("Width"), 0), IniGT1->ReadInteger(s, QStringLiteral("Height"), 0));
    TSpeedButton *sources[] = {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6};
    for (int i = 0; i < 5; ++i)
        sources[i]->SetVisible(IniGT1->ReadBool(s, QString::fromUtf8(kSources[i].buttonKey), true));
    // A number outside 0 to 4 is ignored, and the button that is already down stays the source.
    const int pressed = IniGT1->ReadInteger(s, QStringLiteral("Button_DeFault"), 0);
    if (pressed >= 0 && pressed < 5)
        sources[pressed]->SetDown(true);
    RadioGroup1->SetItemIndex(IniGT1->ReadInteger(s, QStringLiteral("種類_DeFault"), 0));
    RadioGroup2->SetItemIndex(IniGT1->ReadInteger(s, QStringLiteral("選択_DeFault"), 3));
    RadioGroup3->SetItemIndex(IniGT1->ReadInteger(s, QStringLiteral("便種_DeFault"), 0));
    QStringList carriers;
    for (int i = 0; i < 3; ++i)
        carriers << carrierName(i);
    carriers << kOther;
    RadioGroup3->SetItems(carriers);
    // Set again because the item list was just replaced; the default then holds whatever the
    // replacement did to the selection.
    RadioGroup3->SetItemIndex(IniGT1->ReadInteger(s, QStringLiteral("便種_DeFault"), 0));
    if (OkrDlg)
        OkrDlg->SetCarrierNames(carriers);
    DateTimePicker1->SetQDate(QDate::currentDate());
    DateTimePicker2->SetQDate(QDate::currentDate());
}

// Reads the source from the buttons each time instead of storing it, so it cannot differ from what
// the user sees. With no button down it answers 0, the sales slips.
int TAteFrm::SourceIndex() const
{
    const TSpeedButton *sources[] = {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6};
    for (int i = 0; i < 5; ++i)
        if (sources[i]->Down())
            return i;
    return 0;
}

void TAteFrm::applySourceLook()
{
    TSpeedButton *sources[] = {SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5, SpeedButton6};
    for (int i = 0; i < 5; ++i)
        sources[i]->SetFontColor(sources[i]->Down() ? ui::clBlue : ui::clBlack);
}

void TAteFrm::SectionInit()
{
    UAteFrm::GridSection = QString::fromUtf8(kSources[SourceIndex()].gridSection);
    applySourceLook();
}

void TAteFrm::TableInit()
{
    const int source = SourceIndex();
    db::TTable *tables[] = {DatAte->TUDH, DatAte->TNHN, DatAte->TTOK, DatAte->TGAI, DatAte->TSIS};
    db::TDataSource *sources[] = {DatAte->SUDH, DatAte->SNHN, DatAte->STOK, DatAte->SGAI, DatAte->SSIS};
    UAteFrm::HTable = tables[source];
    UAteFrm::HSource = sources[source];
    db::TTable *lookups[] = {DatAte->TTOKL, DatAte->TNHNL, DatAte->TNHML};
    if (source == 0) {
        // The slip jobs take customer, ship-to place and sender from these lookups, so they must
        // be open while slips are the source. The partner masters hold the recipient themselves,
        // and the other branch closes the lookups.
        for (db::TTable *t : lookups)
            openInMenuSession(t);
        Panel2->Show();
        if (UAteFrm::HTable->Active())
            UAteFrm::HTable->Last();
    } else {
        for (db::TTable *t : lookups)
            t->Close();
        Panel2->Hide();
    }
    // Grid and navigator share one data source, so the navigator moves the record that the grid
    // shows and the jobs read.
    DBGrid1->SetDataSource(UAteFrm::HSource);
    DBNavigator1->SetDataSource(UAteFrm::HSource);
}

void TAteFrm::GridSet()
{
    if (IniGT1->exists())
        applyGridSection(*DBGrid1, *IniGT1, UAteFrm::GridSection, true);
}

// The sender is not needed, since its pressed state already tells SourceIndex the new source.
// Search controls are enabled for the partner masters only.
void TAteFrm::SourceButtonClick(TSpeedButton *)
{
    const bool slips = SalesSlipSource();
    for (QWidget *w : std::initializer_list<QWidget *>{RadioGroup4, Edit5, BitBtn1, BitBtn2})
        w->setEnabled(!slips);
    SectionInit();
    TableInit();
    GridSet();
    SwitchSelectionOff();
    // TableInit has already moved to the last slip, but switching the selection off comes after
    // it, so the move is repeated to end there.
    if (slips && UAteFrm::HTable->Active())
        UAteFrm::HTable->Last();
}
