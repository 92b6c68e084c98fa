/*
 * Builds the panel's controls in code, binds most of them to the management table and lays them
 * out from an ini file at each opening. While the panel is open, the table is a detail of the
 * customer table, so moving to another customer moves the record shown. The date boxes are
 * unbound: showDates fills them and StoreDate writes them back. The list window borrows the same
 * table without the link, and linkToCustomers restores it afterwards.
 */
#include "masters/CustomerManagementPanel.h"

#include "core/UMenFrm.h"
#include "core/data/UDatTor.h"
#include "core/util/Func.h"
#include "masters/CommaText.h"
#include "masters/UTorKkr.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBCheckBox.h"
#include "platform/ui/UDBComboBox.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UForm.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"

#include <QDate>

namespace zev::masters {

namespace {

const QString kSection = QStringLiteral("顧客管理");
const QString kBlankDate = QStringLiteral("    /  /  ");
const QString kDateFormat = QStringLiteral("yyyy/MM/dd");
const QStringList kCircled{QStringLiteral("①"), QStringLiteral("②"), QStringLiteral("③"), QStringLiteral("④"),
                           QStringLiteral("⑤")};

QString sessionName() { return MenFrm && MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString(); }

// These names are both the stem of the ini keys and the default caption: k = 0 gives "ｺﾝﾎﾞ①",
// whose visibility is read from "ｺﾝﾎﾞ①_Visible". Changing one orphans the settings already stored
// under it.
QString comboItem(int k) { return QStringLiteral("ｺﾝﾎﾞ") + kCircled[k]; }
QString checkItem(int k) { return QStringLiteral("ﾁｪｯｸ") + kCircled[k]; }
QString dateItem(int k) { return QStringLiteral("日付") + kCircled[k]; }
QString textItem(int k) { return QStringLiteral("文字") + kCircled[k]; }
QString numberItem(int k) { return QStringLiteral("数字") + kCircled[k]; }

// The design places: one column per kind of item, a label to the left of its control.
constexpr int kComboLeft = 10, kCheckLeft = 230, kDateLeft = 360, kTextLeft = 540, kNumberLeft = 760;
constexpr int kLabelWidth = 60;

ui::TLabel *label(ui::TPanel *panel, int number, int left)
{
    auto *l = new ui::TLabel(panel, QStringLiteral("Label%1").arg(number));
    l->SetBounds(left, 5, kLabelWidth, 18);
    return l;
}

// The item keys of a label and its control (any of the controls is an IControl).
void applyItem(const ini::IniFile &settings, const QString &item, ui::IControl *caption, ui::IControl *control,
               bool hasWidth, bool hasTabStop, bool hasIme)
{
    // A missing key falls back to a default, so an item without any settings is visible and
    // captioned with its own key name. With a stored top of 50 the control sits at 50 and its
    // separate label at 55.
    const bool visible = settings.ReadBool(kSection, item + QStringLiteral("_Visible"), true);
    const int top = settings.ReadInteger(kSection, item + QStringLiteral("_Top"), 0);
    if (caption) {
        caption->SetVisible(visible);
        caption->SetCaption(settings.ReadString(kSection, item + QStringLiteral("_Caption"), item));
        // A check box is its own caption: it sits where a control sits.
        if (caption != control)
            caption->SetTop(top + 5);
    }
    control->SetVisible(visible);
    control->SetTop(settings.ReadInteger(kSection, item + QStringLiteral("_Top"), 15));
    if (hasWidth)
        control->SetWidth(settings.ReadInteger(kSection, item + QStringLiteral("_Width"), 140));
    if (hasTabStop)
        control->SetTabStop(settings.ReadBool(kSection, item + QStringLiteral("TabStop"), true));
    if (hasIme) {
        // Only the value 1 selects hiragana input; any other number, or no key, closes the input
        // method. A control that is neither an edit nor a combo box is left as it is.
        const ui::TImeMode mode = settings.ReadInteger(kSection, item + QStringLiteral("_IME"), 0) == 1
                                      ? ui::TImeMode::imHira
                                      : ui::TImeMode::imClose;
        if (auto *edit = dynamic_cast<ui::TEdit *>(control))
            edit->SetImeMode(mode);
        else if (auto *combo = dynamic_cast<ui::TComboBox *>(control))
            combo->SetImeMode(mode);
    }
}

} // namespace

CustomerManagementPanel::CustomerManagementPanel(ui::TForm *form, ui::TPanel *panel, ui::TSpeedButton *toggle,
                                                 const QString &settingsFile)
    : QObject(form), form_(form), panel_(panel), toggle_(toggle), settingsFile_(settingsFile)
{
    setObjectName(QStringLiteral("CustomerManagementPanel"));
    TKRT = new db::TTable(form);
    TKRT->setObjectName(QStringLiteral("TKRT"));
    TKRT->SetDatabaseName(QStringLiteral("ZEV"));
    TKRT->SetTableName(QStringLiteral("Kkrtok.db"));
    SKRT = new db::TDataSource(form);
    SKRT->setObjectName(QStringLiteral("SKRT"));
    SKRT->SetDataSet(TKRT);

    // A new management record carries the customer's name and is stored at once; the change
    // that made it then edits the stored record.
    TKRT->OnNewRecord = [](db::TDataSet *t) {
        // With the customer table closed there is no name to copy, and the record starts without
        // one.
        if (DatTor && DatTor->TTOK->Active())
            t->FieldByName(QStringLiteral("NAM"))->SetAsString(DatTor->TTOK->FieldByName(QStringLiteral("NAM"))->AsString());
    };
    // Whoever inserts gets the table back in edit state with the record already posted. Cancelling
    // after that drops only the later changes, not the record itself.
    TKRT->AfterInsert = [](db::TDataSet *t) {
        t->Post();
        t->Edit();
    };

    for (int k = 0; k < 5; ++k) {
        // Rows are 35 apart: k = 0 is at 15 and k = 4 at 155. These tops and the widths hold only
        // until KkInit applies the settings; the left positions are not read from there and stay.
        const int top = 15 + k * 35;
        ComboLabels[k] = label(panel, 236 + k, kComboLeft);
        Combos[k] = new ui::TDBComboBox(panel, QStringLiteral("DBComboBox%1").arg(k + 1));
        Combos[k]->SetStyle(ui::TComboStyle::csDropDown);
        Combos[k]->SetBounds(kComboLeft + kLabelWidth, top, 140, 24);
        Combos[k]->SetDataSource(SKRT);
        Combos[k]->SetDataField(QStringLiteral("CB%1").arg(k + 1));
        // k is captured by value, as the loop variable is gone by the time the event fires.
        Combos[k]->OnExit = [this, k](QObject *) { ComboExit(k); };

        Checks[k] = new ui::TDBCheckBox(panel, QStringLiteral("DBCheckBox%1").arg(k + 3));
        Checks[k]->SetBounds(kCheckLeft, top, 120, 22);
        Checks[k]->SetDataSource(SKRT);
        Checks[k]->SetDataField(QStringLiteral("CK%1").arg(k + 1));

        TextLabels[k] = label(panel, 243 + k, kTextLeft);
        Texts[k] = new ui::TDBEdit(panel, QStringLiteral("DBEdit%1").arg(203 + k));
        Texts[k]->SetBounds(kTextLeft + kLabelWidth, top, 140, 24);
        Texts[k]->SetDataSource(SKRT);
        Texts[k]->SetDataField(QStringLiteral("ST%1").arg(k + 1));

        NumberLabels[k] = label(panel, 248 + k, kNumberLeft);
        Numbers[k] = new ui::TDBEdit(panel, QStringLiteral("DBEdit%1").arg(208 + k));
        Numbers[k]->SetBounds(kNumberLeft + kLabelWidth, top, 80, 24);
        Numbers[k]->SetDataSource(SKRT);
        Numbers[k]->SetDataField(QStringLiteral("FL%1").arg(k + 1));
    }
    for (int k = 0; k < 2; ++k) {
        DateLabels[k] = label(panel, 241 + k, kDateLeft);
        Dates[k] = new ui::TMaskEdit(panel, QStringLiteral("MaskEdit%1").arg(5 + k));
        // The 1 in the mask keeps the slashes in the box's text. StoreDate depends on that, both
        // when it compares with kBlankDate and when it parses with kDateFormat.
        Dates[k]->SetEditMask(QStringLiteral("!9999/99/99;1;_"));
        Dates[k]->SetBounds(kDateLeft + kLabelWidth, 15 + k * 35, 100, 24);
        Dates[k]->OnExit = [this, k](QObject *) { StoreDate(k); };
        // Enter stores at once, without leaving the box; leaving it later stores the same text
        // again.
        Dates[k]->OnKeyDown = [this, k](QObject *, int &key, ui::TShiftState) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                StoreDate(k);
        };
        Dates[k]->OnDblClick = [this, k](QObject *) { DateToday(k); };
    }
    Navigator = new ui::TDBNavigator(panel, QStringLiteral("DBNavigator10"));
    Navigator->SetBounds(kComboLeft, 200, 120, 30);
    Navigator->SetVisibleButtons({ui::TNavigateBtn::nbEdit, ui::TNavigateBtn::nbPost});
    Navigator->SetCaption(ui::TNavigateBtn::nbEdit, QStringLiteral("編集"));
    Navigator->SetCaption(ui::TNavigateBtn::nbPost, QStringLiteral("登録"));
    Navigator->SetDataSource(SKRT);
    SpeedButton40 = new ui::TSpeedButton(panel, QStringLiteral("SpeedButton40"), QStringLiteral("一覧表示"));
    SpeedButton40->SetBounds(kComboLeft + 130, 200, 90, 28);
    SpeedButton40->OnClick = [this](QObject *) { ShowList(); };

    // The date boxes are not bound: they follow the record shown.
    connect(SKRT, &db::TDataSource::dataSetChanged, this, [this] { showDates(); });
    connect(SKRT, &db::TDataSource::scrolled, this, [this] { showDates(); });

    if (toggle_)
        toggle_->OnClick = [this](QObject *) { Toggle(); };
}

// The panel's visibility is the only record of open or closed, so code that shows or hides it
// directly also changes what the next Toggle does.
bool CustomerManagementPanel::IsOpen() const { return panel_->Visible(); }

// Makes TKRT a detail of the customer table, matched on TCD. It closes the table before changing
// session, filter, index and link, and may be called whether TKRT is open or not. Both Toggle and
// ShowList rely on it to discard the state left by earlier use. DatTor must exist.
void CustomerManagementPanel::linkToCustomers()
{
    TKRT->Close();
    TKRT->SetSessionName(sessionName());
    TKRT->SetFilter(QString());
    TKRT->SetFiltered(false);
    TKRT->SetIndexName(QString());
    TKRT->SetMasterSource(DatTor->STOK);
    TKRT->SetMasterFields(QStringLiteral("TCD"));
    TKRT->Open();
}

void CustomerManagementPanel::Toggle()
{
    if (IsOpen()) {
        panel_->Hide();
        toggle_->SetCaption(QStringLiteral("顧客管理"));
        TKRT->Close();
        return;
    }
    // The panel covers the page's lower part, where the tax and billing fields are.
    panel_->Show();
    panel_->raise();
    // The caption names what the next click brings up, not what is on screen now.
    toggle_->SetCaption(QStringLiteral("税区分等"));
    // The link comes before KkInit, which refreshes the table and reads the dates only if TKRT is
    // already open.
    linkToCustomers();
    KkInit();
}

// The settings are read again at every opening, so an edited ini file takes effect the next time
// the panel is opened.
void CustomerManagementPanel::KkInit()
{
    const ini::IniFile settings(settingsFile_);
    for (int k = 0; k < 5; ++k) {
        applyItem(settings, comboItem(k), ComboLabels[k], Combos[k], true, true, true);
        Combos[k]->SetItems(fromCommaText(settings.ReadString(kSection, comboItem(k) + QStringLiteral("_PickList"), {})));
        // The check box is passed as caption and control alike, so its text is set on the box
        // itself and the label offset is skipped.
        applyItem(settings, checkItem(k), Checks[k], Checks[k], false, false, false);
        applyItem(settings, textItem(k), TextLabels[k], Texts[k], true, true, true);
        applyItem(settings, numberItem(k), NumberLabels[k], Numbers[k], true, true, true);
    }
    for (int k = 0; k < 2; ++k)
        applyItem(settings, dateItem(k), DateLabels[k], Dates[k], true, true, false);
    // The items list reset the boxes' texts: show the record again.
    if (TKRT->Active())
        TKRT->Refresh();
    showDates();
}

// Copies DT1 and DT2 into the two date boxes. It runs on every data change and scroll of SKRT, and
// clears a box when the table is closed or empty, so no date of the previous customer stays
// visible.
void CustomerManagementPanel::showDates()
{
    for (int k = 0; k < 2; ++k) {
        // A box being typed in is left alone; otherwise a change elsewhere in the record would
        // overwrite the unfinished date.
        if (Dates[k]->hasFocus())
            continue;
        QString text;
        if (TKRT->Active() && !TKRT->IsEmpty()) {
            const TDateTime v = TKRT->FieldByName(QStringLiteral("DT%1").arg(k + 1))->AsDateTime();
            // Zero stands for no date and is shown as an empty box, matching the zero that
            // StoreDate writes for a blank mask.
            if (v != 0)
                text = dateTimeToDate(v).toString(kDateFormat);
        }
        Dates[k]->SetText(text);
    }
}

// Offers to add a typed value to the pick list. Declining affects only the list: the text stays in
// the box and its field.
void CustomerManagementPanel::ComboExit(int k)
{
    ui::TDBComboBox *box = Combos[k];
    const QString text = box->Text();
    // An empty box has nothing new to offer.
    if (text.isEmpty() || box->Items().contains(text))
        return;
    if (ui::AskYesNo(QStringLiteral("新しい") + ComboLabels[k]->Caption() + QStringLiteral("を、登録しますか?")) !=
        ui::mrYes)
        return;
    QStringList items = box->Items();
    items << text;
    // toCommaText quotes where needed, so a new value "A,B" comes back from KkInit as one entry
    // and not two.
    ini::IniFile(settingsFile_).WriteString(kSection, comboItem(k) + QStringLiteral("_PickList"), toCommaText(items));
    box->AddItem(text);
    // Set again so that the typed value remains in the box whatever the list change did to its
    // text.
    box->SetText(text);
}

// Writes one date box to its field and posts the record straight away. With the table closed it
// does nothing.
void CustomerManagementPanel::StoreDate(int k)
{
    if (!TKRT->Active())
        return;
    const QString text = Dates[k]->Text();
    TDateTime value = 0;
    if (text != kBlankDate) {
        const QDate date = QDate::fromString(text, kDateFormat);
        // Thrown before Edit is called, so a bad date such as the thirtieth of February leaves the
        // record untouched and no edit opened here.
        if (!date.isValid())
            throw Func::EConvertError(QStringLiteral("'%1' は正しい日付ではありません").arg(text));
        value = dateToDateTime(date);
    }
    db::TField *field = TKRT->FieldByName(QStringLiteral("DT%1").arg(k + 1));
    TKRT->Edit();
    field->SetAsDateTime(value);
    TKRT->Post();
}

// Goes through StoreDate, so the date is posted at once, replacing the one stored before.
void CustomerManagementPanel::DateToday(int k)
{
    Dates[k]->SetText(QDate::currentDate().toString(kDateFormat));
    StoreDate(k);
}

// Lends TKRT to the modal list window as an unlinked table, then restores the link and moves the
// customer table to the row the list ended on.
void CustomerManagementPanel::ShowList()
{
    db::TTable *customers = DatTor->TTOK;
    // The list runs over every management record, from the customer on screen.
    const QString code = TKRT->Active() && !TKRT->IsEmpty() ? TKRT->FieldByName(QStringLiteral("TCD"))->AsString()
                                                             : customers->FieldByName(QStringLiteral("TCD"))->AsString();
    TKRT->Close();
    // With the master link in place the list would hold only the current customer's record.
    TKRT->SetMasterSource(nullptr);
    TKRT->SetMasterFields(QString());
    TKRT->SetSessionName(sessionName());
    TKRT->Open();
    TKRT->Locate(QStringLiteral("TCD"), code);

    // Starts as the current code, so if the list ends up empty the form returns to the same
    // customer.
    QString last = code;
    {
        // The inner block destroys the list window before linkToCustomers closes and re-links the
        // table it displays.
        TTorKkr list(form_, TKRT, SKRT);
        list.GridSetKkr();
        list.ShowModal();
        if (!TKRT->IsEmpty())
            last = TKRT->FieldByName(QStringLiteral("TCD"))->AsString();
    }
    linkToCustomers();
    // TKRT is linked again by now, so moving the customer table also brings up the matching
    // management record.
    customers->Locate(QStringLiteral("TCD"), last);
    showDates();
}

} // namespace zev::masters
