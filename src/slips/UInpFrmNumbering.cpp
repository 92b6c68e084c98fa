// New slips: the numbers from the last slip, the defaults of the settings, and the post of
// the new header in the same write transaction that read the last slip.
#include "slips/UInpFrm.h"

#include "core/UMenFrm.h"
#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Events.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/USpeedButton.h"

using namespace zev;
using namespace UInpFrm;

// Works on values alone and touches no table: HTableNewRecord reads the last slip inside its write
// transaction and writes the result back there. With nextNoRule 0, a last slip with DID 41 and DNO
// 17 gives DID 42 and DNO 18.
NewSlipNumbers newSlipNumbers(const LastSlip *last, bool lastKept, const NumberingSettings &s)
{
    NewSlipNumbers n;
    // The setting for HNO holds either a first number or this word, which makes HNO a copy of JNO.
    const QString sameAsOrder = QStringLiteral("受注No");
    // Without a last slip DID and DNO are 1 whatever nextNoRule says; the rules apply from the
    // second slip on.
    if (!last) {
        n.DID = 1;
        n.DNO = 1;
        n.JNO = s.firstJno;
        // Only a missing key falls back to H0001. A key that is there but empty gives an empty
        // HNO.
        const QString hnoKey = s.hnoKeySet ? s.hnoKey : QStringLiteral("H0001");
        n.HNO = hnoKey == sameAsOrder ? n.JNO : hnoKey;
        return n;
    }
    n.DID = last->DID + 1;
    // After DID 41 and DNO 17, rule 1 gives DNO 42, rule 2 gives 0 and other values give 18. A DNO
    // of 0 also makes the slip a candidate for the take-over below when the next one is made.
    if (s.nextNoRule == 1)
        n.DNO = n.DID;
    else if (s.nextNoRule == 2)
        n.DNO = 0;
    else
        n.DNO = last->DNO + 1;
    n.JNO = Func::IncCode(last->JNO);
    n.HNO = Func::IncCode(last->HNO);
    // A first number in the setting counts for the first slip only. Here just the special word
    // matters; otherwise HNO counts on from the last slip.
    if ((s.hnoKeySet ? s.hnoKey : n.HNO) == sameAsOrder)
        n.HNO = n.JNO;
    // A slip that never got a number is taken over, but only while it has no lines (they would
    // lose their header) and no other workstation holds it.
    if (last->DNO <= 0 && !lastKept) {
        n.reuseLast = true;
        // The caller edits the last record instead of appending one, so the id stays: a last slip
        // with DID 41 and DNO 0 becomes the new slip 41, not 42.
        n.DID = last->DID;
    }
    return n;
}

namespace {

db::TField *field(const char *name) { return HTable->FieldByName(QString::fromLatin1(name)); }

// Shows one date in a picker and in its text field without writing to the table. Either pointer
// may be null and is then skipped.
void showDate(ui::TDateTimePicker *picker, ui::TMaskEdit *edit, TDateTime d)
{
    if (picker)
        picker->SetDate(d);
    if (edit)
        edit->SetText(dateTimeToDate(d).toString(QStringLiteral("yyyy/MM/dd")));
}

} // namespace

// Stores what is shown, notes what the new slip inherits, then numbers, fills and posts the header
// in one transaction, and reopens it for typing. A failure inside the transaction cancels the
// record, drops the hold and is thrown on to the caller.
void TInpFrm::HTableNewRecord()
{
    if (!HTable || !HTable->Active())
        return;
    // 1. The slip shown is stored; a line that cannot be stored stops here, with its message.
    // A slip the cursor stands on without showing it (the one shown was removed) is no slip of
    // this window's to write: it may be another workstation's.
    if (HTable->State() == db::dsEdit || HTable->State() == db::dsInsert)
        PostHeader();
    if (MTable && MTable->Active()) {
        const auto storeLine = [] {
            if (MTable->State() == db::dsEdit || MTable->State() == db::dsInsert)
                MTable->Post();
            // The post closed the line, so it is opened again; an empty table has no record to
            // open.
            if (!MTable->IsEmpty())
                MTable->Edit();
        };
        // Inside a caller's transaction (an import) the failure is the caller's to undo and
        // report: no message box while that transaction is open.
        if (db::InTransaction(*MTable))
            storeLine();
        else if (!ui::guarded(storeLine))
            return;
    }

    // 2. What the slip shown before gives the new one.
    TDateTime shownDate = Date();
    int shownDp3 = 0, shownTkn = 0;
    // Read now, because Refresh and Last below move the cursor away from the slip shown.
    if (!HTable->IsEmpty()) {
        // A null or zero date leaves shownDate at today.
        if (!field("DTE")->IsNull() && field("DTE")->AsDateTime() != 0)
            shownDate = field("DTE")->AsDateTime();
        shownDp3 = field("DP3")->AsInteger();
        shownTkn = field("TKN")->AsInteger();
    }

    const int tab = ActiveTab();
    // These keys are Japanese text in UTF-8; fromLatin1, used for the field names, would garble
    // them.
    const auto formInt = [this](const char *key, int def) {
        return IniGT1->ReadInteger(FormSection, QString::fromUtf8(key), def);
    };
    const auto headerText = [this](const char *key, const QString &def = {}) {
        return IniGT1->ReadString(HeaderSection, QString::fromUtf8(key), def);
    };
    NumberingSettings settings;
    settings.nextNoRule = formInt("伝票NextNo", 0);
    settings.firstJno = IniGT1->ReadString(FormSection, QStringLiteral("受注No"), QStringLiteral("J0001"));
    // Kept apart from the text, since newSlipNumbers treats a missing key and an empty one
    // differently.
    settings.hnoKeySet = IniGT1->ValueExists(FormSection, QStringLiteral("発注No"));
    settings.hnoKey = IniGT1->ReadString(FormSection, QStringLiteral("発注No"), QString());
    // Besides the date, this also decides on the purchase tab whether DP3 is carried over from the
    // slip shown.
    const bool dateOfShown = formInt("伝票Date", 0) == 1;
    const TDateTime slipDate = dateOfShown ? shownDate : Date();

    // 3.-9. One write transaction from reading the last slip to posting the new one: two
    // sessions never number two slips alike.
    HTable->CheckBrowseMode();
    db::TTransaction tx({HTable});
    // Slips posted by other sessions must be seen before the last one is read, or a number already
    // given out would be given again.
    HTable->Refresh();
    LastSlip last;
    QString lastGcd;
    const bool any = !HTable->IsEmpty();
    bool lastHasLines = false;
    if (any) {
        // The numbers count on from the record this lands on, so the table's order in force must
        // put the newest slip last.
        HTable->Last();
        last = {field("DID")->AsFloat(), field("DNO")->AsFloat(), field("JNO")->AsString(), field("HNO")->AsString()};
        lastGcd = field("GCD")->AsString();
        // Relies on MTable following the header cursor: after Last it stands for the lines of the
        // last slip, no longer those of the slip shown.
        lastHasLines = MTable && MTable->Active() && !MTable->IsEmpty();
    }
    // Another workstation's new slip, held while it shows it, is never taken over.
    const bool lastKept = lastHasLines || (any && HTable->RecordLockedElsewhere());
    const NewSlipNumbers numbers = newSlipNumbers(any ? &last : nullptr, lastKept, settings);
    if (numbers.reuseLast)
        HTable->Edit();
    else
        HTable->Append();
    // Turns true only once the hold is taken, so the catch block releases nothing this call did
    // not lock.
    bool heldNew = false;
    try {
        field("DNO")->SetAsFloat(numbers.DNO);
        field("DID")->SetAsFloat(numbers.DID);
        field("DTE")->SetAsDateTime(slipDate);
        if (SlipDateDtp)
            SlipDateDtp->SetDate(slipDate);
        // A 0 in this setting completes the slip at once on tabs 1 to 3, whatever their own
        // setting says; the default 1 leaves the choice to that setting.
        const bool sameMoment = IniGT1->ReadInteger(HeaderSection, QStringLiteral("同時_Visible"), 1) == 0;
        // DP4 gets the number and DKB the text of the radio item at that index. A number outside
        // the group is still stored in DP4, but DKB is left as it was.
        const auto setDp4 = [this](const char *key) {
            const int dp4 = IniGT1->ReadInteger(FormSection, QString::fromUtf8(key), 1);
            field("DP4")->SetAsInteger(dp4);
            if (Dp4RadioGroup && dp4 >= 0 && dp4 < Dp4RadioGroup->ItemCount())
                field("DKB")->SetAsString(Dp4RadioGroup->Item(dp4));
        };
        // Completes the slip as of its own date, so DTE must be set before this runs.
        const auto shippedNow = [&] {
            if (Dp2Button1)
                field("DAZ")->SetAsString(Dp2Button1->Caption());
            field("KNS")->SetAsInteger(1);
            field("KND")->SetAsDateTime(field("DTE")->AsDateTime());
        };
        switch (tab) {
        case 0: {
            field("DP1")->SetAsInteger(0);
            field("DP2")->SetAsInteger(1);
            field("DP3")->SetAsInteger(0);
            field("JNO")->SetAsString(numbers.JNO);
            field("HNO")->SetAsString(numbers.HNO);
            // HND counts from JND, not from the slip date. With the defaults 7 and 0, a slip of 1
            // March gets 8 March for both.
            const TDateTime jnd = slipDate + formInt("得納期+", 7);
            field("JND")->SetAsDateTime(jnd);
            field("HND")->SetAsDateTime(jnd + formInt("発納期+", 0));
            break;
        }
        case 1: {
            if (VariantOn(3))
                field("DP5")->SetAsInteger(
                    IniGT1->ReadString(QStringLiteral("Type"), QStringLiteral("伝票種類"), QStringLiteral("納品"))
                            == QStringLiteral("納品")
                        ? 0
                        : 1);
            if (!headerText("日付2_Caption").isEmpty()) {
                field("DT2")->SetAsDateTime(slipDate);
                showDate(DateTimePicker11, MaskEdit7, slipDate);
            }
            setDp4("売上区分");
            field("DP1")->SetAsInteger(1);
            // When this is false only DP2 is set to 0; KNS, KND and DAZ are not written.
            const bool now = formInt("同時出荷", 1) == 1 || sameMoment;
            field("DP2")->SetAsInteger(now ? 1 : 0);
            if (now) {
                shippedNow();
                field("TKN")->SetAsInteger(shownTkn);
                field("TKS")->Clear();
            }
            field("DP3")->SetAsInteger(0);
            break;
        }
        case 2: {
            setDp4("仕入区分");
            field("DP1")->SetAsInteger(2);
            const bool now = formInt("同時入荷", 1) == 1 || sameMoment;
            field("DP2")->SetAsInteger(now ? 1 : 0);
            if (now)
                shippedNow();
            // A word other than these three leaves DP3 unwritten.
            const QString kind = IniGT1->ReadString(FormSection, QStringLiteral("仕入_NewRecord"), QStringLiteral("外注"));
            if (kind == QStringLiteral("外注"))
                field("DP3")->SetAsInteger(2);
            else if (kind == QStringLiteral("商品"))
                field("DP3")->SetAsInteger(0);
            else if (kind == QStringLiteral("材料"))
                field("DP3")->SetAsInteger(1);
            // Comes after the configured kind so that the value of the slip shown wins; it is 0
            // when no slip was shown.
            if (dateOfShown)
                field("DP3")->SetAsInteger(shownDp3);
            if (VariantOn(2))
                field("JND")->SetAsDateTime(shownDate);
            break;
        }
        default:
            field("DP1")->SetAsInteger(3);
            // Unlike the sales and purchase settings, this one defaults to 0, so the slip starts
            // open unless a setting says otherwise.
            field("DP2")->SetAsInteger(formInt("同時材料", 0) == 1 || sameMoment ? 1 : 0);
            field("DP3")->SetAsInteger(0);
            break;
        }
        // Written out because a slip that is taken over keeps its old values in every field not
        // set here.
        for (const char *f : {"DUK", "DSZ", "DGK", "DU2", "DZ2", "DG2"})
            field(f)->SetAsFloat(0);

        // Free items.
        if (IniGT1->ReadInteger(FreeSection, QStringLiteral("Custom"), 0) == 1) {
            for (int n = 1; n <= 5; ++n) {
                const QString fs = QStringLiteral("FS%1").arg(n), ff = QStringLiteral("FF%1").arg(n);
                // A visible FS field is written even when its default is empty, which clears it;
                // an FF field is written only when a default is given.
                if (IniGT1->ReadBool(FreeSection, fs + QStringLiteral("_Visible"), true))
                    HTable->FieldByName(fs)->SetAsString(IniGT1->ReadString(FreeSection, fs + QStringLiteral("_Default"), QString()));
                const QString ffDefault = IniGT1->ReadString(FreeSection, ff + QStringLiteral("_Default"), QString());
                if (IniGT1->ReadBool(FreeSection, ff + QStringLiteral("_Visible"), true) && !ffDefault.isEmpty())
                    HTable->FieldByName(ff)->SetAsFloat(IniGT1->ReadFloat(FreeSection, ff + QStringLiteral("_Default"), 0));
            }
        }

        // Partner defaults.
        const auto setIf = [](const char *f, const QString &v) {
            // An empty default writes nothing, so it never blanks a code the record already has.
            if (!v.isEmpty())
                field(f)->SetAsString(v);
        };
        switch (tab) {
        case 0:
            // The last slip's GCD goes before the setting, and 000000 is used only when the
            // setting is missing too.
            setIf("GCD", !lastGcd.isEmpty() ? lastGcd : headerText("発注先_Default", QStringLiteral("000000")));
            setIf("TCD", headerText("得意先_Default"));
            if (IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注出荷元/先"), 0) == 1) {
                setIf("MCD", headerText("出荷元_Default"));
                setIf("NCD", headerText("出荷先_Default"));
            }
            break;
        case 1:
            setIf("TCD", headerText("得意先_Default"));
            setIf("MCD", headerText("出荷元_Default"));
            setIf("NCD", headerText("出荷先_Default"));
            break;
        case 2:
            setIf("SCD", headerText("仕入先_Default"));
            setIf("GCD", headerText("発注先_Default"));
            setIf("TCD", headerText("得意先_Default"));
            setIf("NCD", headerText("出荷先_Default"));
            break;
        default:
            setIf("TCD", headerText("得意先_Default"));
            break;
        }
        HTable->Post();
        // Held before the commit shows it: no other session can take the new slip over.
        HTable->HoldCurrentRecord();
        heldNew = true;
        tx.Commit();
        forgetSlipCounts();
        // Recorded only after the commit, so a slip that was rolled back is never listed as one
        // this window made.
        newSlips_[HTable] = numbers.DID;
    } catch (...) {
        if (HTable->State() == db::dsInsert || HTable->State() == db::dsEdit)
            HTable->Cancel();
        if (heldNew)
            HTable->ReleaseHeldRecord(); // a slip rolled back leaves no lock on its id
        throw;
    }
    if (tab == 0 && IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注出荷元/先"), 0) == 1) {
        // The codes were set in the fields without passing through the edits, so their exit
        // handler is run by hand for both.
        DBEdit79Exit(DBEdit79);
        DBEdit79Exit(DBEdit78);
    }
    // The post closed the record; it is opened again for the user to type in.
    HTable->Edit();
    DispH();
}
