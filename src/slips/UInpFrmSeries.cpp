// The shipping panels of the purchase and order pages: the two purchase-order number series,
// the due date, and the customer, ship-to and ship-from pickers with their typed codes.
#include "slips/UInpFrm.h"

#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/URadioGroup.h"
#include "slips/SlipFormHelpers.h"
#include "slips/USelInp.h"

#include <QDate>

using namespace zev;
using namespace UInpFrm;

namespace {

// Goes straight through HTable, so callers check hasHeader first.
db::TField *header(const char *name) { return HTable->FieldByName(QString::fromLatin1(name)); }
bool hasHeader() { return HTable && HTable->Active() && !HTable->IsEmpty(); }

// These texts are also the keys of the stored counters in the "Type" section. Changing one would
// lose sight of its saved number and restart from the default.
const QString kDirect = QStringLiteral("直送No");
const QString kOwn = QStringLiteral("自社No");

// The defaults begin with different digits, 1 for kDirect and 5 for kOwn, which is what lets
// inSeries tell the two series apart.
QString seriesLast(TIniGT *ini, const QString &key)
{
    return ini->ReadString(QStringLiteral("Type"), key, key == kDirect ? QStringLiteral("100000") : QStringLiteral("500000"));
}

// Only the first character counts: "100123" belongs with a counter at "100000", "500001" does not.
// An empty number or counter belongs to no series.
bool inSeries(const QString &number, const QString &last)
{
    return !number.isEmpty() && !last.isEmpty() && number.at(0) == last.at(0);
}

// A counter is only ever raised: a slip shown from the past never winds it back.
bool raises(const QString &shown, const QString &stored)
{
    // An unreadable shown number never raises the counter, while an unreadable stored one gives
    // way to any readable number. With "100004" stored, "100005" raises it and "100004" does not.
    bool okShown = false, okStored = false;
    const qlonglong a = shown.trimmed().toLongLong(&okShown);
    const qlonglong b = stored.trimmed().toLongLong(&okStored);
    return okShown && (!okStored || a > b);
}


} // namespace

// ---- series ----------------------------------------------------------------------------------

void TInpFrm::RadioGroup1Click(QObject *)
{
    // Once a slip has lines its number is settled, and switching the series no longer changes it.
    if (!hasHeader() || SlipHasLines() || !RadioGroup1)
        return;
    const int item = RadioGroup1->ItemIndex();
    if (item != 0 && item != 1)
        return;
    const QString chosen = item == 0 ? kDirect : kOwn;
    const QString other = item == 0 ? kOwn : kDirect;
    HTable->Edit();
    const QString hno = header("HNO")->AsString();
    // Only an empty number or one from the other series is replaced. Choosing kDirect with the
    // default counters renumbers "500010", but keeps "100010" or a typed "A-12". The counter is
    // not stored here; WriteSeriesCounter does that once the slip has lines, so an abandoned empty
    // slip uses up no number.
    if (hno.isEmpty() || inSeries(hno, seriesLast(IniGT1, other)))
        header("HNO")->SetAsString(Func::IncCode(seriesLast(IniGT1, chosen)));
}

void TInpFrm::WriteSeriesCounter()
{
    if (!VariantOn(2) || ActiveTab() != 2 || !SlipHasLines() || !DBEdit65 || !hasHeader())
        return;
    const QString hno = header("HNO")->AsString();
    const QString shown = DBEdit65->Text();
    // The header's number decides which series is meant, and the text in the box is what gets
    // stored. Counters whose first digit differs from the header's number are left alone.
    for (const QString &key : {kDirect, kOwn}) {
        const QString stored = seriesLast(IniGT1, key);
        if (inSeries(hno, stored) && raises(shown, stored))
            IniGT1->WriteString(QStringLiteral("Type"), key, shown);
    }
}

void TInpFrm::InpSirExit(QObject *) { WriteSeriesCounter(); }

// ---- due date ----------------------------------------------------------------------------------

void TInpFrm::MaskEdit8Exit(QObject *)
{
    if (!hasHeader() || !MaskEdit8)
        return;
    // Read before Edit, so an exception while reading the date would not leave the header in edit
    // state.
    const TDateTime date = TypedDate(MaskEdit8);
    HTable->Edit();
    header("JND")->SetAsDateTime(date);
    if (DateTimePicker12)
        DateTimePicker12->SetDate(date);
}

void TInpFrm::DateTimePicker12CloseUp(QObject *)
{
    if (!hasHeader() || !DateTimePicker12)
        return;
    // Counterpart of MaskEdit8Exit: each handler writes JND and then brings the other control into
    // line. Neither posts, so the date stays pending in the header until a later post.
    HTable->Edit();
    header("JND")->SetAsDateTime(DateTimePicker12->Date());
    if (MaskEdit8)
        MaskEdit8->SetText(DateTimePicker12->AsQDate().toString(QStringLiteral("yyyy/MM/dd")));
}

// ---- partner pickers ---------------------------------------------------------------------------

void TInpFrm::SpeedButton69Click(QObject *Sender)
{
    if (!hasHeader())
        return;
    // One handler serves two buttons, told apart by object name. SpeedButton70 picks a ship-to
    // from TNHN into NCD and NNA; any other sender picks a customer from TTOK into TCD and MNA.
    const bool shipTo = Sender && Sender->objectName() == QStringLiteral("SpeedButton70");
    auto *codeEdit = Find<ui::TDBEdit>(shipTo ? QStringLiteral("DBEdit76") : QStringLiteral("DBEdit75"));
    db::TTable *table = shipTo ? SelInp->TNHN : SelInp->TTOK;
    const QString codeField = shipTo ? QStringLiteral("NCD") : QStringLiteral("TCD");
    if (shipTo && VariantOn(4)) {
        table->SetFilter(QStringLiteral("(MM4<>'1')"));
        // Drops any row callback left on the shared table, so that only the MM4 condition narrows
        // this list.
        table->OnFilterRecord = nullptr;
        table->SetFiltered(true);
    }
    SelInp->SetTag(1);
    configurePicker(shipTo ? SelInp->SNHN : SelInp->STOK,
                    {{QStringLiteral("ｺｰﾄﾞ"), 110, codeField},
                     {QStringLiteral("名称"), 250, QStringLiteral("NAM")},
                     {QStringLiteral("TEL"), 100, QStringLiteral("TEL")},
                     {QStringLiteral("部署"), 150, QStringLiteral("BUS")},
                     {QStringLiteral("担当"), 70, QStringLiteral("TAN")}},
                    0);
    ui::TEdit *nameEdit = shipTo ? Edit41 : Edit40;
    // The code and name already typed are handed over before the dialog opens, as the starting
    // point of the search.
    searchPartner(table, codeField, QStringLiteral("COD"), codeEdit ? codeEdit->Text() : QString(),
                  nameEdit ? nameEdit->Text() : QString());
    const bool ok = SelInp->ShowModal() == ui::mrOk;
    SelInp->SetTag(0);
    // The chosen row is read while the table still stands on it, and only then is the filter
    // lifted. A cancelled dialog leaves the header fields alone but still gets the filter removed
    // and the display refreshed.
    if (ok)
        PostHeader([&] {
            header(shipTo ? "NCD" : "TCD")->SetAsString(table->FieldByName(codeField)->AsString());
            header(shipTo ? "NNA" : "MNA")->SetAsString(table->FieldByName(QStringLiteral("NAM"))->AsString());
        });
    table->SetFiltered(false);
    DispH();
}

void TInpFrm::SpeedButton75Click(QObject *Sender)
{
    if (!hasHeader())
        return;
    // Both buttons pick from TNHN; only the target differs. SpeedButton76 fills NCD and NNA, any
    // other sender fills MCD and MNA.
    const bool shipTo = Sender && Sender->objectName() == QStringLiteral("SpeedButton76");
    ui::TDBEdit *codeEdit = shipTo ? DBEdit78 : DBEdit79;
    ui::TEdit *nameEdit = shipTo ? Edit43 : Edit42;
    if (codeEdit)
        codeEdit->SetFocus();
    db::TTable *table = SelInp->TNHN;
    const QString customer = PartnerCodeEdit ? PartnerCodeEdit->Text() : QString();
    // Without a customer code no filter is set here, and the list is not limited to one customer.
    if (VariantOn(4) && !customer.isEmpty()) {
        // The customer's code binds the list as typed: a quote in it never widens the filter.
        table->SetFilter(QStringLiteral("(MM4<>'1')"));
        // The code is captured by value, so the callback keeps its own copy for as long as it
        // stays on the table.
        table->OnFilterRecord = [customer](db::TDataSet *ds, bool &accept) {
            accept = ds->FieldByName(QStringLiteral("KTCD"))->AsString() == customer;
        };
        table->SetFiltered(true);
    }
    SelInp->SetTag(1);
    configurePicker(SelInp->SNHN,
                    {{QStringLiteral("ｺｰﾄﾞ"), 110, QStringLiteral("NCD")},
                     {QStringLiteral("名称"), 300, QStringLiteral("NAM")},
                     {QStringLiteral("TEL"), 100, QStringLiteral("TEL")}},
                    0);
    searchPartner(table, QStringLiteral("NCD"), QStringLiteral("COD"), codeEdit ? codeEdit->Text() : QString(),
                  nameEdit ? nameEdit->Text() : QString());
    const bool ok = SelInp->ShowModal() == ui::mrOk;
    SelInp->SetTag(0);
    if (ok)
        PostHeader([&] {
            header(shipTo ? "NCD" : "MCD")->SetAsString(table->FieldByName(QStringLiteral("NCD"))->AsString());
            header(shipTo ? "NNA" : "MNA")->SetAsString(table->FieldByName(QStringLiteral("NAM"))->AsString());
        });
    table->SetFiltered(false);
    // TNHN is shared with the other picker and the typed-code lookups, so a callback left here
    // would go on holding this customer's code.
    table->OnFilterRecord = nullptr;
    DispH();
}

// ---- typed codes and names ---------------------------------------------------------------------

namespace {

// A typed code found exactly in the master: its code and name into the header, posted.
bool takeTypedCode(db::TTable *master, const QString &masterCode, const QString &code, const char *targetCode,
                   const char *targetName)
{
    if (!hasHeader())
        return false;
    HTable->Edit();
    // A filter left on the master could hide a valid code, so the lookup runs over the unfiltered
    // table.
    master->SetFiltered(false);
    if (code.isEmpty() || !master->Locate(masterCode, code))
        return false;
    // The code is stored as the master spells it, not as typed. Only the name goes through
    // skipOnFailure; an exception while setting the code leaves before the Post.
    header(targetCode)->SetAsString(master->FieldByName(masterCode)->AsString());
    slips::skipOnFailure([&] { header(targetName)->SetAsString(master->FieldByName(QStringLiteral("NAM"))->AsString()); });
    HTable->Post();
    return true;
}

} // namespace

void TInpFrm::DBEdit75Exit(QObject *)
{
    auto *edit = Find<ui::TDBEdit>(QStringLiteral("DBEdit75"));
    // The display is refreshed only when the code was found. An empty or unknown code copies
    // nothing from the master.
    if (edit && takeTypedCode(SelInp->TTOK, QStringLiteral("TCD"), edit->Text(), "TCD", "MNA"))
        DispH();
}

void TInpFrm::DBEdit76Exit(QObject *)
{
    auto *edit = Find<ui::TDBEdit>(QStringLiteral("DBEdit76"));
    if (edit && takeTypedCode(SelInp->TNHN, QStringLiteral("NCD"), edit->Text(), "NCD", "NNA"))
        DispH();
}

void TInpFrm::DBEdit79Exit(QObject *Sender)
{
    // The sender is matched by pointer or by object name. The result selects both the box to read
    // and the header pair to fill, while the lookup goes to TNHN either way.
    const bool shipTo = Sender == DBEdit78 || (Sender && Sender->objectName() == QStringLiteral("DBEdit78"));
    ui::TDBEdit *edit = shipTo ? DBEdit78 : DBEdit79;
    if (edit && takeTypedCode(SelInp->TNHN, QStringLiteral("NCD"), edit->Text(), shipTo ? "NCD" : "MCD",
                              shipTo ? "NNA" : "MNA"))
        DispH();
}

void TInpFrm::Edit40Exit(QObject *)
{
    if (!hasHeader() || !Edit40)
        return;
    // Only the name is written and the code stays as it is, so a slip can carry a name that
    // differs from the one in the master.
    PostHeader([&] { slips::skipOnFailure([&] { header("MNA")->SetAsString(Edit40->Text()); }); });
}

void TInpFrm::Edit41Exit(QObject *)
{
    if (!hasHeader() || !Edit41)
        return;
    PostHeader([&] { slips::skipOnFailure([&] { header("NNA")->SetAsString(Edit41->Text()); }); });
}
