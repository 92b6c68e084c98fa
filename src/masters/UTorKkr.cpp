/*
 * Shows the management table in a read-only grid, where the user can sort by a column title, limit
 * the rows to a range and print a list or labels. Sorting and filtering act on the table passed
 * in, not on a copy, so its other users see them too. GridSetKkr builds the columns from the
 * settings and fills the range box from their titles, so it has to run before a range field can be
 * chosen. The chosen field and the sorted column are kept in namespace variables, which outlive
 * the window and are reset by it.
 */
#include "masters/UTorKkr.h"

#include "core/UMenFrm.h"
#include "core/util/FuncData.h"
#include "core/data/UDatTor.h"
#include "masters/CompanyLayout.h"
#include "masters/GridColumnsFromSettings.h"
#include "masters/MasterPrints.h"
#include "masters/UTorFrm.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Sjis.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace zev::ui;

// Set by the constructor and cleared by the destructor of the window it points to.
TTorKkr *TorKkr = nullptr;

namespace UTorKkr {
// Empty means that no range field is chosen; the double click and the range filter both test for
// that.
QString RangeField;
// Points into the grid's columns, so it must be null whenever they are rebuilt or destroyed.
ui::TColumn *SortColumn = nullptr;
// The colour the sorted column had before it was marked.
ui::TColor SortColumnColor = ui::clBlack;
} // namespace UTorKkr

namespace {

const QString kSettingsFile = QStringLiteral("Q7TorFrm.ini");
const QString kSection = QStringLiteral("顧客管理一覧");
// These captions also hold the state of the range button: RangeFilterClick compares the caption
// with kRangeOff to decide which way to switch.
const QString kRangeOff = QStringLiteral("範囲設定開始");
const QString kRangeOn = QStringLiteral("範囲設定解除");

// The last double-byte character of code page 932: after every text that begins with the bound.
QString highestCharacter() { return sjis::decode(QByteArrayView("\xFC\x4B", 2)); }

TSpeedButton *button(QWidget *parent, const char *name, const QString &caption, int left, int top, int width)
{
    auto *b = new TSpeedButton(parent, QString::fromLatin1(name), caption);
    b->SetBounds(left, top, width, 25);
    return b;
}

} // namespace

// The management table stays the caller's: the window clears its filter at the end but does not
// close it. The source should be on that same table, because the grid shows the source while
// sorting, range and printing go through management_.
TTorKkr::TTorKkr(QWidget *owner, db::TTable *management, db::TDataSource *source)
    : ModuleWindow(owner, QStringLiteral("TorKkr"), kSettingsFile), management_(management)
{
    TorKkr = this;
    setWindowTitle(QStringLiteral("顧客一覧"));
    resize(700, 500);

    Label1 = new TLabel(this, QStringLiteral("Label1"), QStringLiteral("範囲項目"));
    Label1->SetBounds(10, 12, 60, 18);
    ComboBox1 = new TComboBox(this, QStringLiteral("ComboBox1"));
    ComboBox1->SetStyle(TComboStyle::csDropDownList);
    ComboBox1->SetBounds(70, 8, 120, 24);
    Edit1 = new TEdit(this, QStringLiteral("Edit1"));
    Edit1->SetBounds(200, 8, 110, 24);
    auto *tilde = new TLabel(this, QStringLiteral("Label2"), QStringLiteral("～"));
    tilde->SetBounds(314, 12, 16, 18);
    Edit2 = new TEdit(this, QStringLiteral("Edit2"));
    Edit2->SetBounds(332, 8, 110, 24);
    SpeedButton2 = button(this, "SpeedButton2", kRangeOff, 450, 8, 100);
    RGrpSort = new TRadioGroup(this, QStringLiteral("RGrpSort"), QStringLiteral("並替条件"));
    RGrpSort->SetBounds(560, 0, 130, 40);
    RGrpSort->SetColumns(2);
    RGrpSort->SetItems({QStringLiteral("昇順"), QStringLiteral("降順")});
    RGrpSort->SetItemIndex(0);

    DBGrid1 = new TDBGrid(this, QStringLiteral("DBGrid1"));
    DBGrid1->SetBounds(5, 45, 690, 380);
    DBGrid1->SetEditing(false);
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetDataSource(source);
    DBNavigator1 = new TDBNavigator(this, QStringLiteral("DBNavigator1"));
    DBNavigator1->SetBounds(5, 435, 160, 25);
    DBNavigator1->SetVisibleButtons({TNavigateBtn::nbFirst, TNavigateBtn::nbPrior, TNavigateBtn::nbNext,
                                     TNavigateBtn::nbLast});
    DBNavigator1->SetDataSource(source);
    SpeedButton27 = button(this, "SpeedButton27", QStringLiteral("顧客一覧"), 330, 435, 90);
    SpeedButton37 = button(this, "SpeedButton37", QStringLiteral("顧客ﾗﾍﾞﾙ"), 425, 435, 90);
    SpeedButton1 = button(this, "SpeedButton1", QStringLiteral("終了(&Q)"), 595, 435, 90);

    Query1 = new db::TQuery(this);
    Query1->setObjectName(QStringLiteral("Query1"));
    // The customer of the current row, for layouts that print customer data.
    TTOK = new db::TTable(this);
    TTOK->setObjectName(QStringLiteral("TTOK"));
    TTOK->SetDatabaseName(QStringLiteral("ZEV"));
    TTOK->SetTableName(QStringLiteral("q71tokdt.DB"));
    TTOK->SetIndexFieldNames(QStringLiteral("TCD"));
    // The session has to be settled before Open. Without a main form or its session, the name
    // stays empty.
    TTOK->SetSessionName(MenFrm && MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString());
    // The master link looks up the current row's TCD through the TCD index set above, so the index
    // field and the master field must stay matched.
    TTOK->SetMasterSource(source);
    TTOK->SetMasterFields(QStringLiteral("TCD"));
    TTOK->Open();

    ComboBox1->OnExit = [this](QObject *) { RangeFieldChosen(); };
    // The tag remembers which bound was entered last, because the focus has moved to the grid by
    // the time a row is double-clicked.
    Edit1->OnEnter = [this](QObject *) { SetTag(1); };
    Edit2->OnEnter = [this](QObject *) { SetTag(2); };
    DBGrid1->OnDblClick = [this](QObject *) {
        if (UTorKkr::RangeField.isEmpty() || management_->IsEmpty())
            return;
        // The value comes from the range field of the current row, whichever cell was clicked.
        const QString value = management_->FieldByName(UTorKkr::RangeField)->AsString();
        if (Tag() == 1)
            Edit1->SetText(value);
        else if (Tag() == 2)
            Edit2->SetText(value);
    };
    DBGrid1->OnTitleClick = [this](QObject *, TColumn *column) { TitleClick(column); };
    SpeedButton2->OnClick = [this](QObject *) { RangeFilterClick(); };
    SpeedButton1->OnClick = [this](QObject *) { Close(); };
    SpeedButton27->OnClick = [this](QObject *) {
        masters::printList(masters::companyLayout(DatTor->TJSA, QStringLiteral("KkrIchFN")), management_);
    };
    // Labels of the management rows from the current one on, through the registration form's
    // label query.
    SpeedButton37->OnClick = [this](QObject *) {
        management_->CheckBrowseMode();
        masters::printLabelSheets(management_, QStringLiteral("TCD"),
                                  masters::companyLayout(DatTor->TJSA, QStringLiteral("KkrLblFN")),
                                  ini::IniFile(kSettingsFile), QStringLiteral("PrtSec"), TorFrm->QATE);
    };
    // Each showing starts with no column marked, so the first click on a title sorts.
    OnShow = [](QObject *) {
        UTorKkr::SortColumn = nullptr;
        UTorKkr::SortColumnColor = clBlack;
    };
    OnKeyPress = [this](QObject *, QChar &key) {
        if (key != QLatin1Char('\r'))
            return;
        // Enter moves to the next control; clearing the key keeps it from being handled again as a
        // character.
        key = QChar();
        SelectNext();
    };
}

TTorKkr::~TTorKkr()
{
    // The window's order and range end with it.
    if (management_ && management_->Active()) {
        management_->SetFiltered(false);
        management_->SetFilter(QString());
    }
    TTOK->Close();
    // These variables outlive the window, while the column pointed to goes with the grid.
    UTorKkr::RangeField.clear();
    UTorKkr::SortColumn = nullptr;
    // If another window has taken over the pointer in the meantime, it is left alone.
    if (TorKkr == this)
        TorKkr = nullptr;
}

// Can run repeatedly, as it does after the settings are edited: size, columns and range choices
// are all built anew.
void TTorKkr::GridSetKkr()
{
    const ini::IniFile settings(kSettingsFile);
    resize(settings.ReadInteger(kSection, QStringLiteral("Form_Width"), 700),
           settings.ReadInteger(kSection, QStringLiteral("Form_Height"), 500));
    // Forgotten before the rebuild, since the old column may not survive it and restoreSortColour
    // would write to it.
    UTorKkr::SortColumn = nullptr;
    UTorFrm::GridColNo = masters::buildGridColumns(*DBGrid1, settings, kSection);
    ComboBox1->ClearItems();
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        ComboBox1->AddItem(DBGrid1->Column(i)->TitleCaption());
    // Starts with no item selected, so the user has to pick the range field.
    ComboBox1->SetItemIndex(-1);
}

// Finds the column by its title, so of two columns with the same title the first is used. Both
// bounds start with the current row's value, which gives a range of one value to widen from. If no
// title matches, the range field stays empty and the bounds keep their text.
void TTorKkr::RangeFieldChosen()
{
    UTorKkr::RangeField.clear();
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i) {
        TColumn *column = DBGrid1->Column(i);
        if (column->TitleCaption() != ComboBox1->Text())
            continue;
        const QString value = management_->IsEmpty() ? QString()
                                                     : management_->FieldByName(column->FieldName())->AsString();
        Edit1->SetText(value);
        Edit2->SetText(value);
        UTorKkr::RangeField = column->FieldName();
        return;
    }
}

// Works as a switch: a click while the range is on removes the filter and restores the caption;
// otherwise the filter is built from the two bounds.
void TTorKkr::RangeFilterClick()
{
    if (SpeedButton2->Caption() != kRangeOff) {
        SpeedButton2->SetFontColor(clBlack);
        SpeedButton2->SetCaption(kRangeOff);
        management_->SetFiltered(false);
        management_->SetFilter(QString());
        return;
    }
    SpeedButton2->SetFontColor(clRed);
    SpeedButton2->SetCaption(kRangeOn);
    if (UTorKkr::RangeField.isEmpty())
        return;
    const db::TField *field = management_->FieldByName(UTorKkr::RangeField);
    // The quoting code passed to SetRangeFilter depends on the field type: 1 for text, 0 for
    // dates, and 2 for everything else.
    int quoting = 2;
    QString upper = Edit2->Text();
    switch (field->DataType()) {
    case db::TFieldType::ftString:
        quoting = 1;
        // Makes the upper bound take in longer texts with the same beginning. With "B" as the
        // bound, "B5" would sort after it and drop out; with the highest character appended it
        // stays in.
        upper += highestCharacter();
        break;
    case db::TFieldType::ftDate:
    case db::TFieldType::ftDateTime:
        quoting = 0;
        break;
    default:
        break;
    }
    // If the filter is refused, the button goes back to its off state, so that the next click
    // tries again instead of removing a filter.
    if (!Func::SetRangeFilter(management_, UTorKkr::RangeField, Edit1->Text(), upper, QStringLiteral("TCD"), quoting,
                              0, 1)) {
        SpeedButton2->SetFontColor(clBlack);
        SpeedButton2->SetCaption(kRangeOff);
        Beep();
        ShowMessage(QStringLiteral("範囲の値が、正しくありません!"));
    }
}

// A stored colour of 0 is replaced by clWindow. SortColumn itself is not cleared here; TitleClick
// does that after the call.
void TTorKkr::restoreSortColour()
{
    if (UTorKkr::SortColumn)
        UTorKkr::SortColumn->SetColor(UTorKkr::SortColumnColor == 0 ? clWindow : UTorKkr::SortColumnColor);
}

// Only columns with a navy title can be sorted. Clicking A marks it lime; clicking B then restores
// A and marks B; clicking B again removes the mark and the chosen index.
void TTorKkr::TitleClick(TColumn *column)
{
    if (!column || column->TitleColor() != clNavy)
        return;
    if (column == UTorKkr::SortColumn) {
        management_->SetIndexName(QString());
        restoreSortColour();
        UTorKkr::SortColumn = nullptr;
        return;
    }
    restoreSortColour();
    // Cleared before sorting, so that a failed sort leaves no column marked.
    UTorKkr::SortColumn = nullptr;
    // The direction is read only at this moment: 1 for the second choice, descending, otherwise 0.
    // To reverse a sorted column, change the choice and click its title twice, as the first click
    // only ends the sort.
    if (!Func::SortTableByField(management_, management_->DatabaseName(), column->FieldName(), QStringLiteral("IDX"),
                                QStringLiteral("TCD"), RGrpSort->ItemIndex() == 1 ? 1 : 0, Query1))
        return;
    // The colour must be saved before lime is set, or restoring would bring lime back.
    UTorKkr::SortColumnColor = column->Color();
    column->SetColor(clLime);
    UTorKkr::SortColumn = column;
}

// Adds the brackets of an ini section header; the reads in GridSetKkr use the bare name.
QString TTorKkr::MaintenanceSection() const { return QLatin1Char('[') + kSection + QLatin1Char(']'); }

// Rebuilding the grid puts the edited settings into effect without reopening the window.
void TTorKkr::SettingsEdited() { GridSetKkr(); }
