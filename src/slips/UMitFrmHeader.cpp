// The estimate header: new estimates (numbers, date, free-item defaults), the customer with
// its serial numbers, staff, remark and description phrases, the date, deleting blank lines
// and estimates, and master registration. Every pick follows one protocol on the selection
// dialog (see pick()).
#include "slips/UMitFrm.h"

#include "core/data/UDatMit.h"
#include "core/util/Func.h"
#include "core/util/FuncData.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UMaskEdit.h"
#include "slips/MasterRegistration.h"
#include "slips/UInpFrm.h"
#include "slips/SlipFormHelpers.h"
#include "slips/USelInp.h"

#include <algorithm>
#include <vector>

using namespace zev;
using namespace zev::ui;
using namespace UMitFrm;

namespace {

db::TField *header(const QString &name) { return HTable->FieldByName(name); }

using slips::skipOnFailure;

const QString kCannotDeleteMessage =
    QStringLiteral("伝票明細がすでにあるので消せません！\r明細を消すか、新規の伝票に入力して下さい!");

// The customer field a free item's "Serial" source names, or empty.
QString serialSource(const QString &fromField)
{
    // "Serial" is six characters long, so a source of "SerialNO2" yields the field name "NO2",
    // while a plain field name or the bare word "Serial" yields an empty string. The comparison is
    // case-sensitive.
    return fromField.startsWith(QLatin1String("Serial")) ? fromField.mid(6) : QString();
}

// Where a master pick starts: the first record whose code begins with the code shown (index
// "COD"), else whose name begins with the name shown (index "STR"), else the first by code.
void startByCodeOrName(db::TTable *master, const QString &codeField, const QString &code, const QString &nameField,
                       const QString &name)
{
    // The code wins whenever there is one. The name is searched only when the code is empty, and
    // with both empty the pick starts at the first code.
    const bool byName = code.isEmpty() && !name.isEmpty();
    // The index is set before the search, because "first record" in Locate and First means first
    // in the order of the current index.
    master->SetIndexName(byName ? QStringLiteral("STR") : QStringLiteral("COD"));
    if (!code.isEmpty())
        master->Locate(codeField, code, db::loPartialKey);
    else if (byName)
        master->Locate(nameField, name, db::loPartialKey);
    else
        master->First();
}

// Serial numbers compare as numbers when both read as numbers, else as codes.
bool lessThan(const QString &a, const QString &b)
{
    // "9" comes before "10" as a number but after it as text, so a purely textual comparison would
    // treat 10 as older than 9. An empty value does not read as a number, so it compares as text
    // and sorts before any filled one.
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    if (okA && okB)
        return x < y;
    return a < b;
}

// The next value of a field of the estimate headers, from a cursor of its own: a range on the
// screen's header table must not hide the last estimate from the numbering.
double nextHeaderValue(db::TTable *cursor, const char *field)
{
    QVariant v;
    Func::NextFieldValue(cursor, QString::fromLatin1(field), v);
    bool ok = false;
    const double value = v.toDouble(&ok);
    // A value that cannot be read, or zero or less, stops the new estimate here. HTableNewRecord
    // calls this before its Append, so the failure leaves no half-numbered record behind.
    if (!ok || value <= 0)
        throw ERecError(QStringLiteral("見積の番号を決められません。もう一度「新規伝票」を押して下さい。"));
    return value;
}

} // namespace

// Shows the shared selection dialog over the given source and returns true only on OK. The caller
// then reads the chosen record from the dialog's own table, which still stands on it. The position
// callback runs after Configure and before the dialog opens, so the list appears at the matching
// record. It goes through skipOnFailure because a starting position is only a convenience.
bool TMitFrm::pick(db::TDataSource *source, const std::vector<std::tuple<QString, int, QString>> &columns,
                   const std::function<void()> &position)
{
    // "取込み" would write into slip entry's current slip: estimates take a pick over on OK only.
    struct PickMode {
        PickMode()
        {
            SelInp->SetTag(1);
            SelInp->BitBtn3->Hide();
        }
        // The destructor undoes the mode on each way out, including an exception from Configure or
        // ShowModal. Without it the other users of the shared dialog would find the tag still set
        // and the button hidden.
        ~PickMode()
        {
            SelInp->SetTag(0);
            SelInp->BitBtn3->Show();
        }
    } mode;
    SelInp->Configure(source, columns);
    if (position)
        skipOnFailure(position);
    return SelInp->ShowModal() == mrOk;
}

// Finishes the estimate shown before starting another. The pending line is dealt with first, then
// blank lines at the end go, and only an estimate that still has lines passes its serials on to
// the customer. SerialLastWrite reads the current header record, so it has to run before
// HTableNewRecord appends a new one.
void TMitFrm::SpeedButton7Click(QObject *)
{
    leaveLineGrid();
    UDMGYODelete();
    if (EstimateHasLines())
        SerialLastWrite();
    HTableNewRecord();
    DateME1Focus();
}

// Stores what is pending, works out both numbers, and only then appends the header and fills its
// defaults. Everything that can refuse the new estimate because of its numbers therefore happens
// while the old one is still current.
void TMitFrm::HTableNewRecord()
{
    TIniGT *ini = IniGT1;
    // Zero stands for "no date to carry over" and is tested again where the new date is chosen.
    TDateTime keptDate = 0;
    if (HTable->Active() && !HTable->IsEmpty()) {
        // The header is posted before its date is read, so a date still being edited is the one
        // carried over.
        postHeader();
        keptDate = header(QStringLiteral("DTE"))->AsDateTime();
    }
    postLine();

    // This second cursor opens the same table through the same session and database but has no
    // filter of its own, so numbering counts estimates that the screen's range hides.
    db::TTable numbers;
    numbers.SetSessionName(HTable->SessionName());
    numbers.SetDatabaseName(HTable->DatabaseName());
    numbers.SetTableName(HTable->TableName());
    numbers.Open();
    const double did = nextHeaderValue(&numbers, "DID");
    // With the setting at 1 the visible number DNO simply equals the internal DID. Otherwise DNO
    // is counted on its own, and the two may drift apart.
    const double dno = ini->ReadInteger(FormSection, QStringLiteral("伝票NextNo"), 0) == 1 ? did
                                                                                        : nextHeaderValue(&numbers, "DNO");
    numbers.Close();

    forgetEstimateCount();
    HTable->Append();
    header(QStringLiteral("DNO"))->SetAsFloat(dno);
    header(QStringLiteral("DID"))->SetAsFloat(did);
    // The previous estimate's date is reused only when the setting asks for it and there was one.
    // The first estimate in an empty table gets today's date even with the setting on.
    const bool keepDate = ini->ReadInteger(FormSection, QStringLiteral("伝票Date"), 0) == 1 && keptDate != 0;
    const TDateTime date = keepDate ? keptDate : Date();
    header(QStringLiteral("DTE"))->SetAsDateTime(date);
    DateTimePicker2->SetDate(date);
    // The amount fields start at zero instead of null.
    for (const char *f : {"DUK", "DSZ", "DGK", "DU2", "DZ2", "DG2"})
        header(QString::fromLatin1(f))->SetAsFloat(0);
    if (settingsFileExists() && ini->ReadInteger(FreeSection, QStringLiteral("Custom"), 0) == 1) {
        for (int n = 1; n <= 5; ++n) {
            const QString fs = QStringLiteral("FS%1").arg(n), ff = QStringLiteral("FF%1").arg(n);
            // A visible text item is written even when its default is empty. Items count as
            // visible unless the settings say otherwise.
            if (ini->ReadInteger(FreeSection, fs + QStringLiteral("_Visible"), 1) == 1)
                header(fs)->SetAsString(ini->ReadString(FreeSection, fs + QStringLiteral("_Default"), QString()));
            const QString ffDefault = ini->ReadString(FreeSection, ff + QStringLiteral("_Default"), QString());
            // A numeric item is written only when a default is given, so without one it stays
            // unset instead of becoming 0.
            if (ini->ReadInteger(FreeSection, ff + QStringLiteral("_Visible"), 1) == 1 && !ffDefault.isEmpty())
                header(ff)->SetAsFloat(ffDefault.toDouble());
        }
    }
    // Posting stores the record with its numbers at once. Edit then reopens it, so the user's
    // input continues on the same record.
    HTable->Post();
    HTable->Edit();
    DispH();
}

// Carries the serial numbers used on the estimate back to the customer's record, so that the next
// estimate for that customer counts on from them. It works on the record on which DatMit->TTOK
// stands and does not look the customer up itself.
void TMitFrm::SerialLastWrite()
{
    if (!HTable || HTable->IsEmpty() || header(QStringLiteral("TCD"))->AsString().isEmpty())
        return;
    db::TTable *customer = DatMit->TTOK;
    if (!customer->Active() || customer->IsEmpty())
        return;
    std::vector<std::pair<QString, QString>> serials; // the customer's field, the estimate's
    for (int n = 0; n <= 5; ++n) {
        // Only items whose source begins with "Serial" count. Items copied from ordinary customer
        // fields are not written back.
        const QString source = serialSource(IniGT1->ReadString(FreeSection, QStringLiteral("Fs%1_FromField").arg(n), QString()));
        if (!source.isEmpty())
            serials.emplace_back(source, QStringLiteral("FS%1").arg(n));
    }
    // True when the estimate's number is ahead of the one the customer keeps. Kept "99" against
    // "100" on the estimate is behind; kept "105" is not, so reopening an older estimate does not
    // turn the count back. A field missing on either side counts as not behind.
    const auto behind = [&](const QString &source, const QString &shown) {
        db::TField *kept = customer->FindField(source);
        db::TField *estimate = HTable->FindField(shown);
        return kept && estimate && lessThan(kept->AsString(), estimate->AsString());
    };
    // The customer's record is written only when a serial it keeps moves on: another
    // workstation posting for the same customer at that moment finds it free.
    if (std::none_of(serials.begin(), serials.end(), [&](const auto &s) { return behind(s.first, s.second); }))
        return;
    customer->Edit();
    for (const auto &[source, shown] : serials) {
        skipOnFailure([&] {
            // The check above shows only that at least one serial moves on. Each is tested again
            // here so that the others are not lowered.
            if (behind(source, shown))
                customer->FieldByName(source)->SetAsString(HTable->FieldByName(shown)->AsString());
        });
    }
    customer->Post();
}

// Picks a customer from the dialog. A header without a customer code may take one at any time, but
// once a code is set customerFrozen can refuse the change. The check comes before the dialog
// opens, so the user does not choose in vain.
void TMitFrm::SpeedButton8Click(QObject *)
{
    if (!header(QStringLiteral("TCD"))->AsString().isEmpty() && customerFrozen())
        throw ERecError(kSlipHasLinesMessage);
    db::TTable *customers = SelInp->TTOK;
    const bool ok = pick(SelInp->STOK,
                         {{QStringLiteral("ｺｰﾄﾞ"), 70, QStringLiteral("TCD")},
                          {QStringLiteral("名称"), 250, QStringLiteral("NAM")},
                          {QStringLiteral("部署"), 250, QStringLiteral("BUS")},
                          {QStringLiteral("担当"), 70, QStringLiteral("TAN")}},
                         [&] { startByCodeOrName(customers, QStringLiteral("TCD"), DBEdit2->Text(), QStringLiteral("NAM"), Edit3->Text()); });
    if (ok)
        ReplaceTOK(false);
    DispH();
}

// Copies the customer into the header. With typed set, the code in the entry box must match a
// customer exactly, and an unknown code returns early, leaving the header as the caller posted it.
// Otherwise the record the dialog left current is taken. Free items are filled first, then name,
// BUS and SME.
void TMitFrm::ReplaceTOK(bool typed)
{
    db::TTable *customer = SelInp->TTOK;
    if (typed) {
        customer->SetIndexName(QStringLiteral("COD"));
        if (!customer->Locate(QStringLiteral("TCD"), DBEdit2->Text()))
            return;
    }
    if (!customer->Active() || customer->IsEmpty())
        return;
    HTable->Edit();
    // The code is written before the free items because the serial test below compares this new
    // value with ShownTCD.
    header(QStringLiteral("TCD"))->SetAsString(customer->FieldByName(QStringLiteral("TCD"))->AsString());
    for (int n = 0; n <= 5; ++n) {
        const QString from = IniGT1->ReadString(FreeSection, QStringLiteral("Fs%1_FromField").arg(n), QString());
        db::TField *item = HTable->FindField(QStringLiteral("FS%1").arg(n));
        if (from.isEmpty() || !item)
            continue;
        skipOnFailure([&] {
            const QString serial = serialSource(from);
            // An ordinary source field is copied on every call, so choosing the same customer
            // again refreshes the item.
            if (!from.startsWith(QLatin1String("Serial")))
                item->SetAsString(customer->FieldByName(from)->AsString());
            else if (header(QStringLiteral("TCD"))->AsString() != ShownTCD)
                item->SetAsString(slips::nextSerial(customer->FieldByName(serial)->AsString()));
        });
    }
    // ShownTCD moves on only after the loop. Set any earlier, it would equal the new code and no
    // serial would be drawn.
    ShownTCD = header(QStringLiteral("TCD"))->AsString();
    // Each of these copies is guarded by itself, so one that fails does not keep the others from
    // being written.
    skipOnFailure([&] { header(QStringLiteral("TNA"))->SetAsString(customer->FieldByName(QStringLiteral("NAM"))->AsString()); });
    skipOnFailure([&] { header(QStringLiteral("ZEV"))->SetAsString(customer->FieldByName(QStringLiteral("BUS"))->AsString()); });
    skipOnFailure([&] { header(QStringLiteral("TSM"))->SetAsInteger(customer->FieldByName(QStringLiteral("SME"))->AsInteger()); });
    HTable->Post();
}

// Remembers the code on entry. DBEdit2Exit compares against it and restores it when the change is
// refused.
void TMitFrm::DBEdit2Enter(QObject *) { OldText = header(QStringLiteral("TCD"))->AsString(); }

// Takes over a typed customer code. An emptied box skips both the write and the lookup here. An
// unchanged code still goes through ReplaceTOK, which refreshes the name but draws no new serial
// while ShownTCD is the same.
void TMitFrm::DBEdit2Exit(QObject *)
{
    if (!HTable || HTable->IsEmpty())
        return;
    const QString typed = DBEdit2->Text();
    if (typed != OldText && customerFrozen()) {
        // Both the record and the box go back to the old code before the error is thrown, so that
        // screen and data agree once the message is closed.
        postHeader([] { header(QStringLiteral("TCD"))->SetAsString(OldText); });
        DBEdit2->SetText(OldText);
        throw ERecError(kSlipHasLinesMessage);
    }
    if (!typed.isEmpty()) {
        // The typed code is posted before the lookup, so a code that matches no customer stays on
        // the header.
        postHeader([&] { header(QStringLiteral("TCD"))->SetAsString(typed); });
        ReplaceTOK(true);
    }
    DispH();
}

// The customer's name is free text on the estimate. Changing it touches neither the customer
// record nor the code, and customerFrozen is not asked.
void TMitFrm::Edit3Exit(QObject *)
{
    skipOnFailure([&] { postHeader([&] { header(QStringLiteral("TNA"))->SetAsString(Edit3->Text()); }); });
}

void TMitFrm::SpeedButton9Click(QObject *)
{
    DBEdit3->SetFocus();
    db::TTable *staff = SelInp->TJTN;
    if (pick(SelInp->SJTN, {{QStringLiteral("ｺｰﾄﾞ"), 70, QStringLiteral("JTC")}, {QStringLiteral("名称"), 300, QStringLiteral("JTN")}},
             [&] { startByCodeOrName(staff, QStringLiteral("JTC"), DBEdit3->Text(), QStringLiteral("JTN"), Edit4->Text()); }))
        ReplaceJTN();
    DispH();
}

// Stores only the staff code. The caller's DispH then refreshes the screen.
void TMitFrm::ReplaceJTN()
{
    const QString code = SelInp->TJTN->FieldByName(QStringLiteral("JTC"))->AsString();
    postHeader([&] { header(QStringLiteral("JTC"))->SetAsString(code); });
}

void TMitFrm::DBEdit3Exit(QObject *) { DispH(); }

// Opens the phrase list for the header field the edit is bound to. The edit's DataField serves as
// list column and search field alike, so the phrase table must have a field of the same name as
// the header.
bool TMitFrm::pickPhrase(TDBEdit *edit, db::TDataSource *source)
{
    edit->SetFocus();
    db::TDataSet *phrases = source->DataSet();
    const QString field = edit->DataField();
    return pick(source, {{QStringLiteral("内容"), 300, field}}, [&] {
        // The list opens at the first phrase beginning with the text already entered, or at the
        // top when there is no text or no match.
        if (edit->Text().isEmpty() || !phrases->Locate(field, edit->Text(), db::loPartialKey))
            phrases->First();
    });
}

void TMitFrm::takePhrase(db::TDataSet *phrases, const QString &field)
{
    const QString text = phrases->FieldByName(field)->AsString();
    postHeader([&] { header(field)->SetAsString(text); });
}

void TMitFrm::SpeedButton10Click(QObject *)
{
    if (pickPhrase(DBEdit4, SelInp->SBIK))
        ReplaceBIK();
}

void TMitFrm::ReplaceBIK() { takePhrase(SelInp->TBIK, QStringLiteral("BIK")); }

void TMitFrm::SpeedButton11Click(QObject *)
{
    if (pickPhrase(DBEdit5, SelInp->STEK))
        ReplaceTEK();
}

void TMitFrm::ReplaceTEK() { takePhrase(SelInp->TTEK, QStringLiteral("TEK")); }

// Takes the typed date over into the picker and the header. The text must be a real date as
// yyyy/MM/dd: "2023/02/29" or an empty mask raises the error before anything is changed, and the
// header keeps its old date.
void TMitFrm::MaskEdit1Exit(QObject *)
{
    if (!HTable || HTable->IsEmpty())
        return;
    const QDate date = QDate::fromString(MaskEdit1->Text().trimmed(), QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        throw Func::EConvertError(QStringLiteral("'%1' は正しい日付ではありません").arg(MaskEdit1->Text()));
    DateTimePicker2->SetDate(dateToDateTime(date));
    postHeader([&] { header(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(date)); });
    DispH();
}

// The opposite direction of MaskEdit1Exit: the picked date goes to the text box and the header. It
// needs no check, since the picker supplies a date and not text.
void TMitFrm::DateTimePicker2CloseUp(QObject *)
{
    if (!HTable || HTable->IsEmpty())
        return;
    const TDateTime date = DateTimePicker2->Date();
    MaskEdit1->SetText(dateTimeToDate(date).toString(QStringLiteral("yyyy/MM/dd")));
    postHeader([&] { header(QStringLiteral("DTE"))->SetAsDateTime(date); });
    DateME1Focus();
}

// Removes blank lines from the end of the estimate only. With lines A, blank, B, blank, blank the
// last two go, and the blank between A and B stays.
void TMitFrm::UDMGYODelete()
{
    if (!EstimateHasLines())
        return;
    // A line is blank when code, name and KIK are all empty. Quantity and price are not looked at,
    // so a line holding nothing but a price is removed too.
    const auto blank = [] {
        for (const char *f : {"HCD", "NAM", "KIK"})
            if (!MTable->FieldByName(QString::fromLatin1(f))->AsString().isEmpty())
                return false;
        return true;
    };
    MTable->Last();
    // IsEmpty is tested first, because after the last line is gone there is no record whose fields
    // blank could read.
    while (!MTable->IsEmpty() && blank()) {
        MTable->Delete();
        // Goes back to the end after each deletion, so the next test looks at the line that is now
        // last.
        MTable->Last();
    }
}

void TMitFrm::SpeedButton5Click(QObject *)
{
    // Only an estimate without lines may be deleted, as deleting the header alone would leave its
    // lines without one.
    if (EstimateHasLines())
        throw ERecError(kCannotDeleteMessage);
    if (HTable && !HTable->IsEmpty())
        HTable->Delete();
    forgetEstimateCount();
    DispH();
}

void TMitFrm::SpeedButton2Click(QObject *) { openMasterRegistration(); }
