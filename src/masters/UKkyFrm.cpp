/*
 * Builds the customer window's two pages, binds their grids to the tables of DatKky and routes
 * clicks and Enter to the search, filter and mark methods. The constructor creates the controls
 * first and attaches the data sources last; FormShow then applies the settings file, fills the
 * name boxes and columns and shows the record position. Slot numbers 1 to 3 tie together a name
 * box, its negation box, its save and clear buttons and one of the fields KS1 to KS3. The position
 * label follows the customer table only where DispRC is called.
 */
#include "masters/UKkyFrm.h"

#include "core/data/UDatKky.h"
#include "masters/CompanyLayout.h"
#include "masters/GridColumnsFromSettings.h"
#include "masters/MasterPrints.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;

// Set by the constructor and cleared by the destructor only if it still points to that window, so
// the end of an older window leaves a newer one's pointer alone.
TKkyFrm *KkyFrm = nullptr;

namespace UKkyFrm {
// FormShow assigns both section names again at each showing, so a value changed elsewhere lasts
// only until then.
QString FormSection = QStringLiteral("顧客ﾌｫｰﾑ");
QString GridSection = QStringLiteral("顧客Grid");
} // namespace UKkyFrm

namespace {

// Also handed to the base class, so that the window and its base work with the same file name.
const QString kSettingsFile = QStringLiteral("KkyFrm.ini");

// The name goes through fromLatin1 and must stay plain ASCII; the caption comes as a QString and
// may be Japanese.
TSpeedButton *button(QWidget *parent, const char *name, const QString &caption, int left, int top,
                     int width = 80)
{
    auto *b = new TSpeedButton(parent, QString::fromLatin1(name), caption);
    b->SetBounds(left, top, width, 25);
    return b;
}

} // namespace

TKkyFrm::TKkyFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("KkyFrm"), kSettingsFile)
{
    KkyFrm = this;
    setWindowTitle(QStringLiteral("顧客"));
    resize(800, 600);

    PageControl1 = new TPageControl(this, QStringLiteral("PageControl1"));
    // The pages end at 560, which leaves the bottom 40 of the 600 high window for the close
    // button, the navigator and the position label.
    PageControl1->SetBounds(0, 0, 800, 560);
    TabSheet1 = new TTabSheet(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("顧客選択"));
    TabSheet2 = new TTabSheet(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("抽出記録"));
    // Both pages must be built before the data sources are set below, because DBGrid1, DBGrid2 and
    // DBNavigator2 are created there.
    buildSelectionPage();
    buildRecordsPage();

    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("終了(&Q)"), 700, 565, 90);
    DBNavigator1 = new TDBNavigator(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(10, 565, 160, 25);
    DBNavigator1->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                     TNavigateBtn::nbLast});
    Label7 = new TLabel(this, QStringLiteral("Label7"));
    Label7->SetBounds(180, 570, 120, 20);
    Panel3 = new TPanel(this, QStringLiteral("Panel3"));
    // Centred across the initial width: (800 - 300) / 2 = 250. It stays hidden until a Busy object
    // shows it.
    Panel3->SetBounds(250, 250, 300, 40);
    Panel3->SetColor(clLime);
    Panel3->Hide();
    QATE = new db::TQuery(this);
    QATE->setObjectName(QStringLiteral("QATE"));
    QATE->SetDatabaseName(QStringLiteral("ZEV"));

    // The window can be built without the data module, but DatKky must exist by the time it is
    // shown, since ComboSet and DispRC read its tables.
    if (DatKky) {
        DBGrid1->SetDataSource(DatKky->STOK);
        DBNavigator1->SetDataSource(DatKky->STOK);
        DBGrid2->SetDataSource(DatKky->SRSL);
        DBNavigator2->SetDataSource(DatKky->SRSL);
    }

    SpeedButton1->OnClick = [this](QObject *) { Close(); };
    DBNavigator1->OnClick = [this](QObject *, TNavigateBtn) { DispRC(); };
    // Rows may have been deleted on the records page, so the saved names are read again at each
    // page change. This also empties the name boxes, and a chosen name has to be chosen again.
    PageControl1->OnChange = [this](QObject *) { ComboSet(); };
    OnShow = [this](QObject *) { FormShow(); };
    OnKeyPress = [this](QObject *, QChar &key) { keyPress(key); };
}

TKkyFrm::~TKkyFrm()
{
    if (KkyFrm == this)
        KkyFrm = nullptr;
}

void TKkyFrm::buildSelectionPage()
{
    QWidget *p = TabSheet1;
    const QStringList captions{QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("読み"), QStringLiteral("名前")};
    // The members are still null here, so the arrays hold their addresses and the loop fills them
    // through these.
    TLabel **labels[] = {&Label1, &Label2, &Label3};
    TEdit **edits[] = {&Edit1, &Edit2, &Edit3};
    for (int i = 0; i < 3; ++i) {
        *labels[i] = new TLabel(p, QStringLiteral("Label%1").arg(i + 1), captions[i]);
        (*labels[i])->SetBounds(10 + i * 170, 8, 40, 20);
        *edits[i] = new TEdit(p, QStringLiteral("Edit%1").arg(i + 1));
        (*edits[i])->SetBounds(50 + i * 170, 5, 120, 24);
    }
    // Reading and name are entered in hiragana; the code box keeps its default input mode.
    Edit2->SetImeMode(TImeMode::imHira);
    Edit3->SetImeMode(TImeMode::imHira);
    SpeedButton2 = button(p, "SpeedButton2", QStringLiteral("検索"), 530, 5, 70);
    SpeedButton5 = button(p, "SpeedButton5", QStringLiteral("並替解除"), 605, 5, 80);

    DBGrid1 = new TDBGrid(p, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(5, 35, 785, 330);
    // Nothing is typed into this grid. Marks change by a double click, through toggleMark.
    DBGrid1->SetEditing(false);
    DBGrid1->SetReadOnly(true);

    // The drop-down style takes typed text as well as a listed item: JkSave needs a new name,
    // JKRewrite a saved one.
    TComboBox **boxes[] = {&ComboBox1, &ComboBox2, &ComboBox3};
    TCheckBox **checks[] = {&CheckBox1, &CheckBox2, &CheckBox3};
    const QStringList marks{QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③")};
    for (int i = 0; i < 3; ++i) {
        // Rows at 375, 407 and 439, the same tops as the save and clear buttons of each slot
        // below.
        const int top = 375 + i * 32;
        auto *mark = new TLabel(p, QStringLiteral("LabelMark%1").arg(i + 1), marks[i]);
        mark->SetBounds(10, top + 4, 20, 20);
        *boxes[i] = new TComboBox(p, QStringLiteral("ComboBox%1").arg(i + 1));
        (*boxes[i])->SetStyle(TComboStyle::csDropDown);
        (*boxes[i])->SetBounds(30, top, 200, 24);
        (*boxes[i])->SetImeMode(TImeMode::imHira);
        *checks[i] = new TCheckBox(p, QStringLiteral("CheckBox%1").arg(i + 1), QStringLiteral("以外"));
        (*checks[i])->SetBounds(235, top + 2, 60, 20);
    }
    SpeedButton6 = button(p, "SpeedButton6", QStringLiteral("①保存"), 300, 375, 60);
    SpeedButton7 = button(p, "SpeedButton7", QStringLiteral("②保存"), 300, 407, 60);
    SpeedButton8 = button(p, "SpeedButton8", QStringLiteral("③保存"), 300, 439, 60);
    SpeedButton9 = button(p, "SpeedButton9", QStringLiteral("①ｸﾘｱ"), 365, 375, 60);
    SpeedButton10 = button(p, "SpeedButton10", QStringLiteral("②ｸﾘｱ"), 365, 407, 60);
    SpeedButton11 = button(p, "SpeedButton11", QStringLiteral("③ｸﾘｱ"), 365, 439, 60);

    RadioGroup1 = new TRadioGroup(p, QStringLiteral("RadioGroup1"), QStringLiteral("条件"));
    RadioGroup1->SetBounds(435, 370, 150, 130);
    // The order is tied to RecFil, whose kind is the item index plus 1: AND gives 1, OR gives 2,
    // and the single marks give 3 to 5.
    RadioGroup1->SetItems({QStringLiteral("AND"), QStringLiteral("O　R"), QStringLiteral(" ①"),
                           QStringLiteral(" ②"), QStringLiteral(" ③")});
    RadioGroup1->SetItemIndex(0);
    SpeedButton3 = button(p, "SpeedButton3", QStringLiteral("抽出"), 595, 375, 90);
    SpeedButton4 = button(p, "SpeedButton4", QStringLiteral("抽出解除"), 595, 405, 90);
    SpeedButton12 = button(p, "SpeedButton12", QStringLiteral("顧客一覧"), 595, 445, 90);
    SpeedButton13 = button(p, "SpeedButton13", QStringLiteral("顧客ﾗﾍﾞﾙ"), 595, 475, 90);

    SpeedButton2->OnClick = [this](QObject *) { RecLoc(9); };
    SpeedButton5->OnClick = [this](QObject *) { RecLoc(0); };
    SpeedButton3->OnClick = [this](QObject *) {
        RecFil(RadioGroup1->ItemIndex() + 1);
        DispRC();
    };
    SpeedButton4->OnClick = [this](QObject *) {
        RecFil(0);
        DispRC();
    };
    TSpeedButton *saves[] = {SpeedButton6, SpeedButton7, SpeedButton8};
    TSpeedButton *clears[] = {SpeedButton9, SpeedButton10, SpeedButton11};
    // slot is captured by value, so each button keeps its own number after the loop has ended.
    for (int slot = 1; slot <= 3; ++slot) {
        saves[slot - 1]->OnClick = [this, slot](QObject *) { JkSave(slot); };
        clears[slot - 1]->OnClick = [this, slot](QObject *) { JKClear(slot); };
    }
    // The list prints the customers as the screen shows them (order, extraction).
    SpeedButton12->OnClick = [](QObject *) {
        masters::printList(masters::companyLayout(DatKky->TJSA, QStringLiteral("KkyIchFN")), DatKky->TTOK);
    };
    SpeedButton13->OnClick = [this](QObject *) {
        masters::printLabelSheets(DatKky->TTOK, QStringLiteral("TCD"),
                                  masters::companyLayout(DatKky->TJSA, QStringLiteral("KkyLblFN")),
                                  ini::IniFile(kSettingsFile), QStringLiteral("顧客ﾗﾍﾞﾙ印刷"), QATE);
    };
    DBGrid1->OnDblClick = [this](QObject *) { toggleMark(); };
    DBGrid1->OnCellClick = [this](QObject *, TColumn *) { DispRC(); };
}

void TKkyFrm::buildRecordsPage()
{
    QWidget *p = TabSheet2;
    DBGrid2 = new TDBGrid(p, QStringLiteral("DBGrid2"));
    DBGrid2->SetBounds(5, 5, 785, 480);
    DBGrid2->SetEditing(false);
    DBGrid2->SetReadOnly(true);
    DBNavigator2 = new TDBNavigator(p, QStringLiteral("DBNavigator2"));
    DBNavigator2->SetBounds(5, 495, 250, 30);
    DBNavigator2->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                     TNavigateBtn::nbLast, TNavigateBtn::nbDelete});
    DBNavigator2->SetCaption(TNavigateBtn::nbDelete, QStringLiteral("削除"));
    // A saved row goes without a question.
    DBNavigator2->SetConfirmDelete(false);
}

// Runs at each showing, so size, columns and saved names are read again. The section names are set
// first because FrmSet and GridSet read them.
void TKkyFrm::FormShow()
{
    const ini::IniFile settings(kSettingsFile);
    SetHelpContext(settings.ReadInteger(QStringLiteral("HELP"), QStringLiteral("顧客_HelpContext"), 0));
    UKkyFrm::FormSection = QStringLiteral("顧客ﾌｫｰﾑ");
    UKkyFrm::GridSection = QStringLiteral("顧客Grid");
    FrmSet();
    ComboSet();
    GridSet();
    DispRC();
    DBGrid1->SetFocus();
}

// Any value of Custom but 1 leaves the current size as it is. With 1, both Width and Height must
// be in the section, since a missing one reads as 0.
void TKkyFrm::FrmSet()
{
    const ini::IniFile settings(kSettingsFile);
    if (settings.ReadInteger(UKkyFrm::FormSection, QStringLiteral("Custom"), 0) == 1)
        resize(settings.ReadInteger(UKkyFrm::FormSection, QStringLiteral("Width"), 0),
               settings.ReadInteger(UKkyFrm::FormSection, QStringLiteral("Height"), 0));
}

// The columns come from the settings, so the mark columns are found by field name and not by
// position. A mark field left out of the settings simply gets no colour.
void TKkyFrm::GridSet()
{
    masters::buildGridColumns(*DBGrid1, ini::IniFile(kSettingsFile), UKkyFrm::GridSection);
    const std::pair<const char *, TColor> markColours[] = {{"KS1", clYellow}, {"KS2", clLime}, {"KS3", clAqua}};
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        for (const auto &[field, colour] : markColours)
            if (DBGrid1->Column(i)->FieldName().compare(QLatin1String(field), Qt::CaseInsensitive) == 0)
                DBGrid1->Column(i)->SetColor(colour);
}

// For the third of 120 records the label reads "3/120"; with the table closed it is empty.
void TKkyFrm::DispRC()
{
    db::TTable *tok = DatKky->TTOK;
    if (!tok->Active()) {
        Label7->SetCaption(QString());
        return;
    }
    Label7->SetCaption(QStringLiteral("%1/%2").arg(tok->RecNo()).arg(tok->RecordCount()));
}

// The settings are read by the bare section name, while this result carries the brackets of the
// section line.
QString TKkyFrm::MaintenanceSection() const
{
    return QLatin1Char('[') + UKkyFrm::FormSection + QLatin1Char(']');
}

// ComboSet is left out here, so names chosen in the boxes survive an edit of the settings.
void TKkyFrm::SettingsEdited()
{
    FrmSet();
    GridSet();
    DispRC();
}

// Takes Enter in a search box or name box. Setting key to a null character uses the key up; left
// as it is, it would also move the form to the next control.
void TKkyFrm::keyPress(QChar &key)
{
    if (key != QLatin1Char('\r'))
        return;
    QWidget *focus = ActiveControl();
    // Focus may lie on a child widget inside the grid, so descendants count as the grid too.
    if (focus == DBGrid1 || (focus && DBGrid1->isAncestorOf(focus)))
        return; // the grid takes Enter itself
    // Index i stands for slot or kind i + 1: Enter in Edit2 gives i = 1 and so RecLoc(2), the
    // search by reading.
    for (int i = 0; i < 3; ++i) {
        if (focus == searchBoxes()[i]) {
            key = QChar();
            RecLoc(i + 1);
            return;
        }
        if (focus == nameBoxes()[i] || (focus && nameBoxes()[i]->isAncestorOf(focus))) {
            key = QChar();
            JKRewrite(i + 1);
            return;
        }
    }
    // Anything else: the form moves on to the next control.
}
