// The address-label screen: selection filter, marks, editable columns and search.
#include "print/UAteFrm.h"

#include "platform/db/UTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"

#include <vector>

using namespace zev;

namespace {

// The primary code index of the partner tables.
const QString kCodeIndex = QStringLiteral("COD");

// Enter toggles fewer fields than a double click: on "TKS" a click toggles the mark, while the
// same call with byEnter true answers false. Case is ignored in both lists.
bool isToggledMark(const QString &field, bool byEnter)
{
    static const QStringList byClick = {"AT1", "AT2", "AT3", "TKS", "LBS", "CKS"};
    static const QStringList byKey = {"AT1", "AT2", "AT3"};
    return (byEnter ? byKey : byClick).contains(field, Qt::CaseInsensitive);
}

// DBGrid1ColEnter and DBGrid1ColExit share this test, so editing goes on and off for the same two
// columns.
bool isEditableColumn(const QString &field)
{
    return field.compare(QLatin1String("KGT"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("TKN"), Qt::CaseInsensitive) == 0;
}

} // namespace

// ---- selection ----------------------------------------------------------------------------

ate::SelectionChoice TAteFrm::Choice() const
{
    // Taken afresh on each call, so a filter follows the controls as they stand at that moment.
    ate::SelectionChoice c;
    c.salesSlips = SalesSlipSource();
    c.kind = RadioGroup1->ItemIndex();
    c.mark = RadioGroup2->ItemIndex();
    c.closingDay = Edit1->Text();
    c.carrier = RadioGroup3->ItemIndex();
    c.from = DateTimePicker1->AsQDate();
    c.to = DateTimePicker2->AsQDate();
    return c;
}

// The button's font colour is the stored state; there is no separate flag. Code that recolours
// SpeedButton9 also changes what its next click does.
bool TAteFrm::SelectionOn() const
{
    return SpeedButton9->FontColor() == ui::clBlue;
}

// Without a filter the warning comes before the button or the table is touched, so a running
// selection stays as it was. Callers take false as the sign to stop.
bool TAteFrm::SwitchSelectionOn(const std::optional<QString> &filter)
{
    if (!filter) {
        ui::ShowWarning(ate::closingDayRefusal());
        return false;
    }
    SpeedButton9->SetFontColor(ui::clBlue);
    SpeedButton9->SetCaption(QStringLiteral("選択解除"));
    db::TTable *t = UAteFrm::HTable;
    // Filtering is off while the text changes and comes back on with the new text in place.
    t->SetFiltered(false);
    t->SetFilter(*filter);
    t->SetFiltered(true);
    return true;
}

void TAteFrm::SwitchSelectionOff()
{
    SpeedButton9->SetFontColor(ui::clBlack);
    SpeedButton9->SetCaption(QStringLiteral("選択開始"));
    // The button is reset even when no table is set.
    if (db::TTable *t = UAteFrm::HTable) {
        t->SetFiltered(false);
        t->SetFilter(QString());
    }
}

void TAteFrm::SpeedButton9Click()
{
    if (SelectionOn()) {
        SwitchSelectionOff();
        return;
    }
    // With the first mark item and no sales slips the click does nothing. The result can be
    // dropped here, as a refusal has already shown its warning.
    if (RadioGroup2->ItemIndex() > 0 || SalesSlipSource())
        SwitchSelectionOn(ate::selectionFilter(Choice()));
}

// ---- marks --------------------------------------------------------------------------------

void TAteFrm::toggleMark(const QString &field)
{
    db::TTable *t = UAteFrm::HTable;
    if (!t || !t->Active() || t->IsEmpty())
        return;
    t->Edit();
    db::TField *f = t->FieldByName(field);
    // Any value other than "*" becomes "*", including the "T" a print run writes; only "*" itself
    // is cleared.
    f->SetAsString(f->AsString() == QLatin1String("*") ? QString() : QStringLiteral("*"));
    t->Post();
}

void TAteFrm::DBGrid1DblClick()
{
    const QString field = DBGrid1->SelectedFieldName();
    if (isToggledMark(field, false))
        toggleMark(field);
}

void TAteFrm::DBGrid1KeyDown(int &key)
{
    const QString field = DBGrid1->SelectedFieldName();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && isToggledMark(field, true))
        toggleMark(field);
}

void TAteFrm::setGridEditing(bool on)
{
    DBGrid1->SetEditing(on);
}

void TAteFrm::DBGrid1ColEnter()
{
    if (isEditableColumn(DBGrid1->SelectedFieldName()))
        setGridEditing(true);
}

void TAteFrm::DBGrid1ColExit()
{
    if (isEditableColumn(DBGrid1->SelectedFieldName()))
        setGridEditing(false);
}

// Writes to the records the table shows under its present filter; "*" sets the mark and an empty
// value clears it.
void TAteFrm::setMarkOnAll(const QString &value)
{
    const QString field = ate::markField(RadioGroup2->ItemIndex());
    db::TTable *t = UAteFrm::HTable;
    if (field.isEmpty() || !t || !t->Active())
        return;
    // The records are taken first: a changed record may leave the filter, and moving on
    // from it would then skip its neighbour.
    std::vector<db::TBookmark> records;
    // Needs its EnableControls below: a return added between the two would leave the controls
    // disabled.
    t->DisableControls();
    for (t->First(); !t->Eof(); t->Next())
        records.push_back(t->GetBookmark());
    for (const db::TBookmark &b : records) {
        // A bookmark that is no longer valid is passed over, and the remaining records are still
        // written.
        if (!t->BookmarkValid(b))
            continue;
        t->GotoBookmark(b);
        t->Edit();
        t->FieldByName(field)->SetAsString(value);
        t->Post();
    }
    t->EnableControls();
}

void TAteFrm::SpeedButton7Click()
{
    setMarkOnAll(QStringLiteral("*"));
}

void TAteFrm::SpeedButton8Click()
{
    setMarkOnAll(QString());
}

// ---- search -------------------------------------------------------------------------------

void TAteFrm::Kensaku()
{
    db::TTable *t = UAteFrm::HTable;
    if (SalesSlipSource() || !t || !t->Active())
        return;
    struct By {
        const char *field, *index;
    };
    // The rows follow the items of RadioGroup4. Item 1 looks in NAM under the index STR; in the
    // other rows field and index share a name.
    static const By by[] = {{"STCD", "STCD"}, {"NAM", "STR"}, {"YMI", "YMI"}, {"TEL", "TEL"}};
    const int item = RadioGroup4->ItemIndex();
    if (item < 0 || item > 3)
        return;
    // A hit leaves this index active, and BitBtn2Click returns to the code order. A miss goes back
    // to it at once.
    t->SetIndexName(QString::fromUtf8(by[item].index));
    if (!t->Locate(QString::fromUtf8(by[item].field), Edit5->Text(), db::loPartialKey)) {
        ui::Beep();
        ui::ShowWarning(QStringLiteral("該当ﾃﾞｰﾀがありません"));
        t->SetIndexName(kCodeIndex);
    }
    DBGrid1->SetFocus();
}

void TAteFrm::BitBtn2Click()
{
    if (db::TTable *t = UAteFrm::HTable; t && !SalesSlipSource())
        t->SetIndexName(kCodeIndex);
}
