// The customer screen's searches, extraction filter, marks and saved extractions.
#include "masters/UKkyFrm.h"

#include "core/data/UDatKky.h"
#include "masters/AllOrNothing.h"
#include "platform/db/UTable.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UCheckBox.h"
#include "platform/ui/UComboBox.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPanel.h"

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

// RecFil writes the same character literally into its filter text, so the two must change
// together.
const QString kMarked = QStringLiteral("*");

QString markField(int slot) { return QStringLiteral("KS%1").arg(slot); }

bool isMarked(TTable *t, const QString &field) { return t->FieldByName(field)->AsString() == kMarked; }

// A mark is taken off by making the field null, not by writing another text. If an error is thrown
// the record can stay in edit state, so callers must cancel or roll back, as toggleMark does with
// Cancel.
void setMark(TTable *t, const QString &field, bool on)
{
    t->Edit();
    if (on)
        t->FieldByName(field)->SetAsString(kMarked);
    else
        t->FieldByName(field)->Clear();
    t->Post();
}

// Clears the mark on every customer, also those a filter would hide.
void clearMarkEverywhere(TTable *tok, const QString &field)
{
    // Callers switch the filter off beforehand. With a filter such as KS1='*' in force, a record
    // would drop out of the set as soon as its mark is cleared, while the loop is still walking
    // that set.
    for (tok->First(); !tok->Eof(); tok->Next())
        if (isMarked(tok, field))
            setMark(tok, field, false);
}

// Whether the name box holds one of its own items (a saved extraction) rather than a new name.
bool nameChosen(const TComboBox *box)
{
    // The comparison is exact and case-sensitive. A saved name typed in full counts as chosen,
    // just like one picked from the list.
    return !box->Text().isEmpty() && box->Items().contains(box->Text());
}

} // namespace

// The status panel shown and the customer controls switched off for one mark operation;
// both come back however the operation ends.
class TKkyFrm::Busy {
public:
    Busy(TKkyFrm &form, const QString &text)
        : form_(form)
    {
        form_.Panel3->SetCaption(text);
        form_.Panel3->Show();
        // The page control covers the same area, so the panel has to be brought to the front.
        form_.Panel3->raise();
        DatKky->TTOK->DisableControls();
        DatKky->TRSL->DisableControls();
    }
    ~Busy()
    {
        DatKky->TRSL->EnableControls();
        DatKky->TTOK->EnableControls();
        form_.Panel3->Hide();
    }

private:
    TKkyFrm &form_;
};

// Switches the table to the index of the searched field, jumps to the nearest entry and accepts it
// only if it begins with the text. The index and the blue label stay even when nothing is found.
void TKkyFrm::RecLoc(int kind)
{
    TTable *tok = DatKky->TTOK;
    if (kind == 9) {
        // Boxes are tried in the order code, reading, name. With only reading and name filled, the
        // reading is searched; with none filled, nothing happens.
        for (int i = 0; i < 3; ++i)
            if (!searchBoxes()[i]->Text().isEmpty())
                return RecLoc(i + 1);
        return;
    }
    if (kind == 0) {
        tok->SetIndexName(QString());
        for (TLabel *l : searchLabels())
            l->SetFontColor(clBlack);
        for (TEdit *e : searchBoxes())
            e->Clear();
        DispRC();
        return;
    }
    if (kind < 1 || kind > 3)
        return;
    const QString text = searchBoxes()[kind - 1]->Text();
    if (text.isEmpty())
        return;
    // The two arrays run in parallel and an index name can differ from its field: kind 3 sorts by
    // index STR and checks field NAM.
    static const char *const indexes[] = {"COD", "YMI", "STR"};
    static const char *const fields[] = {"TCD", "YMI", "NAM"};
    tok->SetIndexName(QString::fromLatin1(indexes[kind - 1]));
    for (int i = 0; i < 3; ++i)
        searchLabels()[i]->SetFontColor(i == kind - 1 ? clBlue : clBlack);

    // The first record at or after the text in the index's order begins with it, if any does.
    const db::TBookmark here = tok->GetBookmark();
    tok->FindNearest({text});
    // The nearest entry need not match: a search for "12" among "110" and "130" stops at "130",
    // which this test turns down.
    if (!tok->IsEmpty() && tok->FieldByName(QString::fromLatin1(fields[kind - 1]))->AsString().startsWith(text)) {
        DispRC();
        DBGrid1->SetFocus();
        return;
    }
    // A failed search puts the user back on the record they came from.
    if (tok->BookmarkValid(here))
        tok->GotoBookmark(here);
    Beep();
    ShowMessage(searchLabels()[kind - 1]->Caption() + QLatin1Char(' ') + text + QStringLiteral(" は、見つかりません！"));
}

// Builds the filter from the marks whose name box holds text; the text itself doesn't matter. With
// boxes 1 and 3 filled and 3 negated, kind 1 gives (KS1='*')AND(KS3<>'*').
void TKkyFrm::RecFil(int kind)
{
    TTable *tok = DatKky->TTOK;
    QStringList conditions; // per mark, empty when the mark takes no part
    for (int i = 0; i < 3; ++i) {
        if (nameBoxes()[i]->Text().isEmpty()) {
            // The empty entry keeps list positions equal to slots, so that kind 4 finds mark ② at
            // conditions[1].
            conditions << QString();
            continue;
        }
        const QString op = negations()[i]->Checked() ? QStringLiteral("<>") : QStringLiteral("=");
        conditions << QStringLiteral("(%1%2'*')").arg(markField(i + 1), op);
    }
    // Filtering is off while the text changes and comes back on at the end; kind 0 leaves it off.
    tok->SetFiltered(false);
    if (kind == 0) {
        tok->SetFilter(QString());
        return;
    }
    QStringList taking;
    for (const QString &c : conditions)
        if (!c.isEmpty())
            taking << c;
    if (kind == 1 || kind == 2) {
        if (!taking.isEmpty())
            tok->SetFilter(taking.join(kind == 1 ? QStringLiteral("AND") : QStringLiteral("OR")));
    } else if (kind >= 3 && kind <= 5) {
        if (!conditions[kind - 3].isEmpty())
            tok->SetFilter(conditions[kind - 3]);
    }
    tok->SetFiltered(true);
}

// Acts only when the selected column is one of the mark fields; a double click in another column
// changes nothing.
void TKkyFrm::toggleMark()
{
    TColumn *column = DBGrid1->SelectedColumn();
    if (!column)
        return;
    TTable *tok = DatKky->TTOK;
    for (int slot = 1; slot <= 3; ++slot) {
        const QString field = markField(slot);
        if (column->FieldName().compare(field, Qt::CaseInsensitive) != 0)
            continue;
        if (tok->IsEmpty())
            return;
        try {
            setMark(tok, field, !isMarked(tok, field));
        } catch (...) {
            // A failed post would leave the record in edit state, so the change is dropped before
            // the error is passed on.
            if (tok->State() == db::dsEdit)
                tok->Cancel();
            throw;
        }
        return;
    }
}

void TKkyFrm::JkSave(int slot)
{
    TComboBox *box = nameBoxes()[slot - 1];
    TTable *rsl = DatKky->TRSL;
    TTable *tok = DatKky->TTOK;
    Busy busy(*this, QStringLiteral("抽出ﾃﾞｰﾀ 保存中！"));
    // Ordered by number, the last row holds the highest one: after 7 comes 8, and an empty table
    // starts at 1.
    rsl->SetIndexName(QStringLiteral("GNO"));
    rsl->Last();
    const int newNo = rsl->IsEmpty() ? 1 : rsl->FieldByName(QStringLiteral("GNO"))->AsInteger() + 1;

    const QString name = box->Text();
    if (name.isEmpty()) {
        Beep();
        ShowMessage(QStringLiteral("抽出名称を入力して下さい。"));
        return;
    }
    const bool overwrite = nameChosen(box);
    if (overwrite) {
        Beep();
        if (AskYesNo(QStringLiteral("抽出記録 ") + name + QStringLiteral("を上書きしますか?")) != mrYes)
            return;
    }

    const QString field = markField(slot);
    // The old rows' deletion and the new rows belong to one unit, so a failure can't cost the user
    // the earlier extraction.
    const bool saved = masters::allOrNothing({rsl, tok}, [&] {
        int number = newNo;
        if (overwrite) {
            // The name's rows of every mark go; the extraction keeps its number.
            int oldNo = 0;
            rsl->First();
            while (!rsl->Eof()) {
                // Delete makes the following row current, so Next is called only for rows that
                // stay; calling it after a delete would skip a row.
                if (rsl->FieldByName(QStringLiteral("GNA"))->AsString() == name) {
                    oldNo = rsl->FieldByName(QStringLiteral("GNO"))->AsInteger();
                    rsl->Delete();
                } else {
                    rsl->Next();
                }
            }
            // If the name's rows are already gone, for instance deleted on the records page, no
            // old number is found and the new one is used.
            if (oldNo != 0)
                number = oldNo;
        }
        // The marked customers the screen shows, with any extraction filter in force.
        for (tok->First(); !tok->Eof(); tok->Next()) {
            if (!isMarked(tok, field))
                continue;
            rsl->Append();
            rsl->FieldByName(QStringLiteral("SLN"))->SetAsInteger(slot);
            rsl->FieldByName(QStringLiteral("GNO"))->SetAsInteger(number);
            rsl->FieldByName(QStringLiteral("GNA"))->SetAsString(name);
            // The customer code is stored, not a position, so JKRewrite can find the customer
            // again under any index.
            rsl->FieldByName(QStringLiteral("COD"))->SetAsString(tok->FieldByName(QStringLiteral("TCD"))->AsString());
            rsl->Post();
        }
    });
    // A new name joins the list here without ComboSet, which would also empty the other boxes. An
    // overwritten name is listed already.
    if (saved && !overwrite) {
        box->AddItem(name);
        box->SetText(name);
    }
    tok->First();
}

void TKkyFrm::JKRewrite(int slot)
{
    TComboBox *box = nameBoxes()[slot - 1];
    if (!nameChosen(box))
        return;
    const QString name = box->Text();
    TTable *rsl = DatKky->TRSL;
    TTable *tok = DatKky->TTOK;
    Busy busy(*this, QStringLiteral("抽出ﾃﾞｰﾀ書き換え中！"));
    // Customers hidden by the filter must be reachable too, both for clearing and for Locate. The
    // filter stays off afterwards.
    tok->SetFiltered(false);

    // The customers saved under the name from this mark.
    QStringList codes;
    // Name and slot must both match, since the same name may also have been saved from another
    // mark.
    for (rsl->First(); !rsl->Eof(); rsl->Next())
        if (rsl->FieldByName(QStringLiteral("GNA"))->AsString() == name &&
            rsl->FieldByName(QStringLiteral("SLN"))->AsInteger() == slot)
            codes << rsl->FieldByName(QStringLiteral("COD"))->AsString();
    rsl->First();

    const QString field = markField(slot);
    masters::allOrNothing({tok}, [&] {
        // Clearing comes first, or it would wipe the restored marks. A saved code that no longer
        // has a customer is passed over.
        clearMarkEverywhere(tok, field);
        for (const QString &code : codes)
            if (tok->Locate(QStringLiteral("TCD"), code))
                setMark(tok, field, true);
    });
    tok->First();
}

// Touches only the customers' marks: the saved extractions and the name box stay as they are, but
// the filter is left off.
void TKkyFrm::JKClear(int slot)
{
    TTable *tok = DatKky->TTOK;
    Busy busy(*this, QStringLiteral("抽出ﾃﾞｰﾀ ｸﾘｱ中！"));
    tok->SetFiltered(false);
    const QString field = markField(slot);
    masters::allOrNothing({tok}, [&] { clearMarkEverywhere(tok, field); });
    tok->First();
}

// Adds one name per run of rows with the same number, to the box of the run's first row: numbers
// 1, 1, 2 give two names. Rows of one extraction must therefore lie next to each other in the
// current order.
void TKkyFrm::ComboSet()
{
    for (TComboBox *box : nameBoxes())
        box->ClearItems();
    TTable *rsl = DatKky->TRSL;
    if (rsl->Active()) {
        // Keeps the records grid from following the loop through the table; the bookmark then
        // brings its row back.
        rsl->DisableControls();
        const db::TBookmark here = rsl->GetBookmark();
        int previous = 0;
        // Needed because a first row numbered 0 would equal the starting value of previous and be
        // missed.
        bool first = true;
        for (rsl->First(); !rsl->Eof(); rsl->Next()) {
            const int number = rsl->FieldByName(QStringLiteral("GNO"))->AsInteger();
            if (first || number != previous) {
                const int slot = rsl->FieldByName(QStringLiteral("SLN"))->AsInteger();
                // Rows with a slot outside 1 to 3 belong to no box and are left out.
                if (slot >= 1 && slot <= 3)
                    nameBoxes()[slot - 1]->AddItem(rsl->FieldByName(QStringLiteral("GNA"))->AsString());
            }
            previous = number;
            first = false;
        }
        if (rsl->BookmarkValid(here))
            rsl->GotoBookmark(here);
        rsl->EnableControls();
    }
    // The boxes start empty: no mark takes part until a name is chosen or typed.
    for (TComboBox *box : nameBoxes())
        box->SetText(QString());
}
