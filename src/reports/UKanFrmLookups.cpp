// The code lookups of the management window: twenty buttons over four handlers open the picker
// on one master, positioned on the code typed, and write the chosen code into the condition
// record (the start of a range also into its end, where the button says so).
#include "reports/UKanFrm.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/PickList.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/USpeedButton.h"
#include "reports/USelKan.h"

using namespace zev;

namespace {

// A width of 0 keeps the column in the grid but hides it, as runLookup sets the visibility from
// the width.
struct PickerColumn {
    QString title, field;
    int width;
};

// One lookup: the range it fills, the master and its columns, how it matches.
struct Lookup {
    // The edits are held by name and found on the window when the lookup runs; the fields are
    // columns of the condition record.
    QString fromField, toField, fromEdit, toEdit;
    db::TTable *master = nullptr;
    QString codeField;
    std::vector<PickerColumn> columns;
    // Decides how position searches: by the whole code when true, by its beginning when false.
    bool exact = false;
    // When true, choosing the start of the range also overwrites its end.
    bool fillsEnd = true;
};

std::vector<PickerColumn> codeAndName(const QString &code, const QString &name, int nameWidth,
                                      const QString &nameTitle = QStringLiteral("名称"))
{
    return {{QStringLiteral("ｺｰﾄﾞ"), code, 70}, {nameTitle, name, nameWidth}};
}

// Products and materials: code, name and grade (`KIK`) at the widths of the slip entry's
// sales lines ("売上_明細" of "Q7InpFrm.ini"); a column no entry names is not shown.
std::vector<PickerColumn> productColumns(const ini::IniFile &inp)
{
    const QString s = QStringLiteral("売上_明細");
    // The widths start at 0, so a field the section does not name ends up hidden. If a field is
    // named twice, the later entry wins.
    int code = 0, name = 0, spec = 0;
    const int count = inp.ReadInteger(s, QStringLiteral("FieldCount"), 0);
    for (int n = 0; n < count; ++n) {
        const QString field = inp.ReadString(s, QStringLiteral("%1_Field").arg(n), QString());
        const QString width = QStringLiteral("%1_Width").arg(n);
        if (field == QLatin1String("HCD"))
            code = inp.ReadInteger(s, width, 70);
        else if (field == QLatin1String("NAM"))
            name = inp.ReadInteger(s, width, 100);
        else if (field == QLatin1String("KIK"))
            spec = inp.ReadInteger(s, width, 100);
    }
    // The order of the columns is fixed here, whatever order the section lists them in.
    return {{QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("HCD"), code},
            {QStringLiteral("名称"), QStringLiteral("NAM"), name},
            {QStringLiteral("規格"), QStringLiteral("KIK"), spec}};
}

// The prefix "TCD" gives the fields "TCDF" and "TCDT". Prefixes must be three characters long,
// because runLookup looks for the F at index 3 when it fills the end.
Lookup rangeLookup(const char *prefix, const char *fromEdit, const char *toEdit)
{
    Lookup l;
    l.fromField = QString::fromLatin1(prefix) + QLatin1Char('F');
    l.toField = QString::fromLatin1(prefix) + QLatin1Char('T');
    l.fromEdit = QString::fromLatin1(fromEdit);
    l.toEdit = QString::fromLatin1(toEdit);
    return l;
}

// Supplies the other half of a lookup. Until this is called the master is null, and runLookup then
// does nothing.
void withMaster(Lookup &l, db::TTable *master, const QString &code, std::vector<PickerColumn> columns)
{
    l.master = master;
    l.codeField = code;
    l.columns = std::move(columns);
}

// A classification master by number (1 to 3).
db::TTable *classification(int number)
{
    // Any number other than 2 or 3 falls back to the first classification.
    return number == 2 ? SelKan->TBU2 : number == 3 ? SelKan->TBU3 : SelKan->TBU1;
}

} // namespace

namespace {

// Chooses by the object name of the pressed button, so renaming a button in the form breaks its
// lookup. `kind` is the JDP of the condition record and matters just for some classification
// buttons. An unknown name returns a lookup without a master.
Lookup lookupFor(const QString &button, const TKanFrm &f, int kind, const ini::IniFile &inp)
{
    // Uses the product master TSHN unless the caller names another one with the same HCD code
    // field.
    const auto product = [&](Lookup l, db::TTable *master = nullptr) {
        withMaster(l, master ? master : SelKan->TSHN, QStringLiteral("HCD"), productColumns(inp));
        return l;
    };
    const auto classes = [&](Lookup l, int number) {
        withMaster(l, classification(number), QStringLiteral("BUC"), codeAndName(QStringLiteral("BUC"), QStringLiteral("BUN"), 200, QStringLiteral("分類名")));
        return l;
    };
    Lookup l;
    const QString name = button;
    if (name == QLatin1String("SpeedButton5")) {
        l = rangeLookup("TCD", "DBEdit1", "DBEdit2");
        withMaster(l, SelKan->TTOK, QStringLiteral("TCD"), codeAndName(QStringLiteral("TCD"), QStringLiteral("NAM"), 300));
        // These first three lookups need the full code typed, and a chosen start leaves the end of
        // the range alone.
        l.exact = true;
        l.fillsEnd = false;
    } else if (name == QLatin1String("SpeedButton6")) {
        l = rangeLookup("GCD", "DBEdit3", "DBEdit4");
        withMaster(l, SelKan->TGAI, QStringLiteral("GCD"), codeAndName(QStringLiteral("GCD"), QStringLiteral("NAM"), 300));
        l.exact = true;
        l.fillsEnd = false;
    } else if (name == QLatin1String("SpeedButton60")) {
        l = rangeLookup("HCD", "DBEdit78", "DBEdit79");
        withMaster(l, SelKan->TSHN, QStringLiteral("HCD"), codeAndName(QStringLiteral("HCD"), QStringLiteral("NAM"), 300));
        l.exact = true;
        l.fillsEnd = false;
    } else if (name == QLatin1String("SpeedButton12")) {
        l = rangeLookup("TCD", "DBEdit7", "DBEdit8");
        withMaster(l, SelKan->TTOK, QStringLiteral("TCD"), codeAndName(QStringLiteral("TCD"), QStringLiteral("NAM"), 200));
    } else if (name == QLatin1String("SpeedButton13")) {
        l = product(rangeLookup("HCD", "DBEdit9", "DBEdit10"));
    } else if (name == QLatin1String("SpeedButton14") || name == QLatin1String("SpeedButton58")) {
        // Both buttons search the same master and fill the same fields; they differ in the pair of
        // edits whose focus and text count.
        l = name == QLatin1String("SpeedButton14") ? rangeLookup("JTC", "DBEdit11", "DBEdit12") : rangeLookup("JTC", "DBEdit76", "DBEdit77");
        withMaster(l, SelKan->TJTN, QStringLiteral("JTC"), codeAndName(QStringLiteral("JTC"), QStringLiteral("JTN"), 100));
    } else if (name == QLatin1String("SpeedButton20")) {
        l = rangeLookup("TCD", "DBEdit16", "DBEdit17");
        // A missing SpeedButton28 counts as purchases. The master and its code field change with
        // the button, yet the chosen code goes into TCDF and TCDT either way.
        const bool purchases = !f.SpeedButton28 || f.SpeedButton28->Down();
        const QString code = purchases ? QStringLiteral("SCD") : QStringLiteral("GCD");
        withMaster(l, purchases ? SelKan->TSIS : SelKan->TGAI, code, codeAndName(code, QStringLiteral("NAM"), 200));
    } else if (name == QLatin1String("SpeedButton21")) {
        l = product(rangeLookup("HCD", "DBEdit18", "DBEdit19"));
    } else if (name == QLatin1String("SpeedButton22")) {
        l = rangeLookup("JTC", "DBEdit20", "DBEdit21");
        withMaster(l, SelKan->TJTN, QStringLiteral("JTC"), codeAndName(QStringLiteral("JTC"), QStringLiteral("JTN"), 100, QStringLiteral("担当者")));
    } else if (name == QLatin1String("SpeedButton30")) {
        // TZIR replaces the product master only when SpeedButton33 exists and is not down.
        l = product(rangeLookup("HCD", "DBEdit24", "DBEdit25"), f.SpeedButton33 && !f.SpeedButton33->Down() ? SelKan->TZIR : nullptr);
    } else if (name == QLatin1String("SpeedButton32")) {
        l = product(rangeLookup("HCD", "DBEdit26", "DBEdit27"));
    } else if (name == QLatin1String("SpeedButton57")) {
        l = rangeLookup("TCD", "DBEdit74", "DBEdit75");
        withMaster(l, SelKan->TTOK, QStringLiteral("TCD"), codeAndName(QStringLiteral("TCD"), QStringLiteral("NAM"), 200));
    } else if (name == QLatin1String("SpeedButton7")) {
        // The kind picks the classification: 1 opens the second, 2 the third, and any other value
        // the first.
        l = classes(rangeLookup("HCD", "DBEdit28", "DBEdit29"), kind == 1 ? 2 : kind == 2 ? 3 : 1);
    } else if (name == QLatin1String("SpeedButton39")) {
        l = classes(rangeLookup("HCD", "DBEdit36", "DBEdit37"), 1);
    } else if (name == QLatin1String("SpeedButton44")) {
        l = classes(rangeLookup("HCD", "DBEdit70", "DBEdit71"), kind == 1 ? 2 : kind == 2 ? 3 : 1);
    } else if (name == QLatin1String("SpeedButton23")) {
        l = rangeLookup("TCD", "DBEdit30", "DBEdit31");
        withMaster(l, SelKan->TTOK, QStringLiteral("TCD"), codeAndName(QStringLiteral("TCD"), QStringLiteral("NAM"), 200));
        l.exact = true;
    } else if (name == QLatin1String("SpeedButton35")) {
        l = product(rangeLookup("HCD", "DBEdit32", "DBEdit33"));
        l.exact = true;
    } else if (name == QLatin1String("SpeedButton36")) {
        // The numbering differs from the other classification buttons: here kind 3 opens the
        // second master and kind 4 the third. The classification code is stored in the JTC range.
        l = classes(rangeLookup("JTC", "DBEdit34", "DBEdit35"), kind == 3 ? 2 : kind == 4 ? 3 : 1);
        l.exact = true;
    } else if (name == QLatin1String("SpeedButton50")) {
        l = rangeLookup("CBC", "DBEdit72", "DBEdit73");
        withMaster(l, SelKan->TCBU, QStringLiteral("CBC"), codeAndName(QStringLiteral("CBC"), QStringLiteral("CBN"), 200));
        l.exact = true;
    }
    return l;
}

// Puts the master on the typed code: the first code beginning with it (or exactly it); a
// code that finds nothing leaves the master where it was.
void position(db::TTable *master, const QString &field, const QString &typed, bool exact)
{
    // With nothing typed the picker opens on the first row.
    if (typed.isEmpty()) {
        master->First();
        return;
    }
    // Taken before the search, because FindNearest moves the cursor even when no code begins with
    // the typed text.
    const db::TBookmark before = master->GetBookmark();
    if (exact) {
        if (!master->FindKey({typed}) && before.IsValid())
            master->GotoBookmark(before);
        return;
    }
    // Lands on the first key not below the typed one, so the start of the code must still be
    // checked. With codes 05, 120 and 200, typing 12 stops at 120 and stays; typing 13 stops at
    // 200, which does not begin with 13, so the cursor goes back. The search relies on the index
    // runLookup set on the code field.
    master->FindNearest({typed});
    if (!master->Eof() && master->FieldByName(field)->AsString().startsWith(typed))
        return;
    if (before.IsValid())
        master->GotoBookmark(before);
}

} // namespace

namespace {

// Runs one lookup from button to record: it finds the description, sets up the shared picker for
// that master, positions it, and writes the code only after OK. Without a picker, a sender or a
// condition table it does nothing.
void runLookup(TKanFrm &f, QObject *sender, const ini::IniFile &inp)
{
    if (!SelKan || !sender || !UKanFrm::HTable)
        return;
    // A closed condition table gives kind 0, which leads to the first classification.
    const int kind = UKanFrm::HTable->Active() ? UKanFrm::HTable->FieldByName(QStringLiteral("JDP"))->AsInteger() : 0;
    const Lookup l = lookupFor(sender->objectName(), f, kind, inp);
    if (!l.master)
        return;
    // The focus decides which end is filled: the end when its edit has the focus, otherwise the
    // start. This is read before the picker opens, since the dialog takes the focus away.
    auto *toEdit = f.Find<ui::TDBEdit>(l.toEdit);
    const bool toEnd = toEdit && toEdit->Focused();
    const QString target = toEnd ? l.toField : l.fromField;
    auto *targetEdit = f.Find<ui::TDBEdit>(toEnd ? l.toEdit : l.fromEdit);

    if (!l.master->Active())
        l.master->Open();
    // Must come before position, whose key searches use the current index.
    l.master->SetIndexFieldNames(l.codeField);
    ui::TDBGrid *grid = SelKan->DBGrid1;
    db::TDataSource *source = nullptr;
    // The picker owns one data source per master, so the right one is found by its dataset. If
    // none matches, the grid is left without a source.
    for (db::TDataSource *s : SelKan->findChildren<db::TDataSource *>())
        if (s->DataSet() == l.master)
            source = s;
    grid->SetDataSource(source);
    SelKan->DBNavigator1->SetDataSource(source);
    // The same grid serves every master, so the columns of the previous lookup have to go first.
    grid->ClearColumns();
    int width = 0;
    for (const PickerColumn &c : l.columns) {
        ui::TColumn *col = grid->AddColumn(c.field);
        col->SetTitleCaption(c.title);
        col->SetWidth(c.width);
        col->SetVisible(c.width > 0);
        col->SetTitleColor(ui::clNavy);
        col->SetTitleFontColor(ui::clWhite);
        // Hidden columns add 0, so the window is sized for the visible ones.
        width += c.width;
    }
    SelKan->resize(ui::pickListWidth(width), 400);
    position(l.master, l.codeField, targetEdit ? targetEdit->Text() : QString(), l.exact);
    // Leaving the picker in any other way keeps the condition record as it was; only the master's
    // index and position have changed.
    if (SelKan->ShowModal() != ui::mrOk)
        return;
    // The choice is simply the row the master stands on when the dialog closes.
    const QString code = l.master->FieldByName(l.codeField)->AsString();
    db::TTable *h = UKanFrm::HTable;
    if (h->State() != db::dsEdit && h->State() != db::dsInsert)
        h->Edit();
    h->FieldByName(target)->SetAsString(code);
    // Target "TCDF" has F at index 3, so "TCDT" receives the same code and the range covers that
    // single code. When the end was chosen the target is "TCDT" and the start is not touched.
    if (target.size() >= 4 && target.at(3) == QLatin1Char('F') && l.fillsEnd)
        h->FieldByName(target.left(3) + QLatin1Char('T'))->SetAsString(code);
    h->Post();
}

} // namespace

// All four handlers do the same; the sender tells the buttons apart. IniGT3 supplies the column
// widths for products and materials.
void TKanFrm::SpeedButton5Click(QObject *sender) { runLookup(*this, sender, *IniGT3); }
void TKanFrm::SpeedButton12Click(QObject *sender) { runLookup(*this, sender, *IniGT3); }
void TKanFrm::SpeedButton20Click(QObject *sender) { runLookup(*this, sender, *IniGT3); }
void TKanFrm::SpeedButton23Click(QObject *sender) { runLookup(*this, sender, *IniGT3); }
