// The page "出  金": payment slips in "q72skndt.DB", one per payment, split by money kind,
// with the payee's bank data copied in. Every change is posted at once; a slip without a
// payee is dropped again when the user moves on.
#include "closing/USihFrm.h"

#include "closing/ClosingPeriod.h"
#include "closing/MoneyKinds.h"
#include "closing/PartnerCopies.h"
#include "closing/USelSih.h"
#include "core/data/UDatSih.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/EditVisits.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"

#include <QDate>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

const QString kSlipSettingsFile = QStringLiteral("Q7SihFrm.ini");
const QString kDateFormat = QStringLiteral("yyyy/MM/dd");

TTable &slips() { return *DatSih->TSKN; }
db::TField *slipField(const char *name) { return slips().FieldByName(QString::fromLatin1(name)); }

QString formSetting(const char *key, const QString &def)
{
    return ini::IniFile(kSlipSettingsFile).ReadString(USihFrm::FormSection, QString::fromUtf8(key), def);
}

int formInteger(const char *key, int def)
{
    return ini::IniFile(kSlipSettingsFile).ReadInteger(USihFrm::FormSection, QString::fromUtf8(key), def);
}

bool hasAmounts()
{
    for (const char *f : {"GNK", "TNK", "SNK", "NNK"})
        if (slipField(f)->AsFloat() != 0)
            return true;
    return false;
}

void setTotal()
{
    slipField("NKK")->SetAsFloat(slipField("GNK")->AsFloat() + slipField("TNK")->AsFloat()
                                 + slipField("SNK")->AsFloat() + slipField("NNK")->AsFloat());
}

// One money kind of a slip: its amount, its kind code and the settings key of that code.
struct MoneyKind {
    const char *amount, *code, *defaultKey, *builtIn;
};
constexpr MoneyKind kKinds[] = {{"GNK", "KCG", "出金現金No_Default", "1"},
                                {"TNK", "KCT", "出金手形No_Default", "5"},
                                {"SNK", "KCS", "出金相殺No_Default", "6"},
                                {"NNK", "KCN", "出金調整No_Default", "8"}};

const MoneyKind *kindOfAmount(const QString &field)
{
    for (const MoneyKind &k : kKinds)
        if (field == QLatin1String(k.amount))
            return &k;
    return nullptr;
}

const MoneyKind *kindOfCode(const QString &field)
{
    for (const MoneyKind &k : kKinds)
        if (field == QLatin1String(k.code))
            return &k;
    return nullptr;
}

// A slip stored with amounts but not their total or kind codes (stored before its posts were
// checked).
bool totalOrKindCodeMissing()
{
    double total = 0;
    for (const MoneyKind &k : kKinds) {
        const double amount = slipField(k.amount)->AsFloat();
        if (amount != 0 && slipField(k.code)->AsString().isEmpty())
            return true;
        total += amount;
    }
    return slipField("NKK")->AsFloat() != total;
}

void fillKindCode(const MoneyKind &k)
{
    if (slipField(k.code)->AsString().isEmpty())
        slipField(k.code)->SetAsString(formSetting(k.defaultKey, QString::fromLatin1(k.builtIn)));
}

// True when the money kinds hold the code in the class of the kind's list.
bool moneyKindInList(const QString &code, const MoneyKind &kind)
{
    return closing::moneyKindInClass(slips(), code, int(&kind - kKinds));
}

QString kindRefusal(const QString &code) { return QStringLiteral("金種ｺｰﾄﾞ '%1' が、ありません！").arg(code); }

// What a clerk types into a payment slip besides its number, date and kind. A slip with none
// of it is empty and is dropped without a word; any other slip is kept, or asked about.
constexpr const char *kTypedTexts[] = {"STCD", "BIK"};
constexpr const char *kTypedNumbers[] = {"GNK", "TNK", "SNK", "NNK", "FTR", "BKC"};

bool nothingTyped()
{
    for (const char *f : kTypedTexts)
        if (!slipField(f)->AsString().trimmed().isEmpty())
            return false;
    for (const char *f : kTypedNumbers)
        if (slipField(f)->AsFloat() != 0)
            return false;
    return true;
}

// nothingTyped as a condition of a statement on "q72skndt.DB".
QString nothingTypedCondition()
{
    QStringList parts;
    for (const char *f : kTypedTexts)
        parts << QStringLiteral("((%1 IS NULL) OR (%1 = ''))").arg(QLatin1String(f));
    for (const char *f : kTypedNumbers)
        parts << QStringLiteral("((%1 IS NULL) OR (%1 = 0))").arg(QLatin1String(f));
    return parts.join(QStringLiteral(" AND "));
}

// Whether a payee master ("q71gaidt.DB", "q71sisdt.DB") holds the payee code.
bool payeeIn(const QString &masterFile, const QString &code)
{
    db::TQuery q;
    q.SetSessionName(slips().SessionName());
    q.SetDatabaseName(slips().DatabaseName());
    q.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE STCD = :STCD").arg(masterFile));
    q.ParamByName(QStringLiteral("STCD"))->SetAsString(code);
    q.Open();
    const bool found = q.Fields(0)->AsInteger() > 0;
    q.Close();
    return found;
}

// The paying party of the payee whose own code ("GCD", "SCD") is `code` when that is another
// code (a branch paid through its head office); empty otherwise.
QString headOfficeOf(const QString &masterFile, const QString &ownCodeField, const QString &code)
{
    db::TQuery q;
    q.SetSessionName(slips().SessionName());
    q.SetDatabaseName(slips().DatabaseName());
    q.SQL().Add(QStringLiteral("SELECT STCD FROM \"%1\" WHERE (%2 = :CODE) AND (STCD <> :CODE)").arg(masterFile, ownCodeField));
    q.ParamByName(QStringLiteral("CODE"))->SetAsString(code);
    q.Open();
    const QString head = q.Eof() ? QString() : q.Fields(0)->AsString();
    q.Close();
    return head;
}

// Why a typed payee code is refused on a slip of the kind (outsourcers or suppliers), or an
// empty text when it is a payee of that kind. A branch is named its head office, which the
// slip is paid to.
QString payeeRefusal(const QString &code, bool outsourcers)
{
    const QString own = outsourcers ? QStringLiteral("q71gaidt.DB") : QStringLiteral("q71sisdt.DB");
    const QString other = outsourcers ? QStringLiteral("q71sisdt.DB") : QStringLiteral("q71gaidt.DB");
    if (payeeIn(own, code))
        return {};
    if (const QString head = headOfficeOf(own, outsourcers ? QStringLiteral("GCD") : QStringLiteral("SCD"), code);
        !head.isEmpty())
        return QStringLiteral("ｺｰﾄﾞ %1 の支払先は %2 です。\r出金は支払先ｺｰﾄﾞ %2 で入力して下さい！").arg(code, head);
    if (payeeIn(other, code))
        return QStringLiteral("支払先ｺｰﾄﾞ '%1' は%2の支払先です！").arg(code, outsourcers ? QStringLiteral("仕入")
                                                                                       : QStringLiteral("外注"));
    return QStringLiteral("支払先ｺｰﾄﾞ '%1' が、ありません！").arg(code);
}

// Copies into the slip the payee's name and what the transfer request needs of it: its bank,
// branch, account and area, and its fee when the slip has none of its own. The payee is the
// paying party's own record, before a branch paid through it.
void linkPayee(const QString &code, bool outsourcers)
{
    const QString master = outsourcers ? QStringLiteral("q71gaidt.DB") : QStringLiteral("q71sisdt.DB");
    const QString ownCode = outsourcers ? QStringLiteral("GCD") : QStringLiteral("SCD");
    for (const bool ownRecord : {true, false}) {
        db::TQuery q;
        q.SetSessionName(slips().SessionName());
        q.SetDatabaseName(slips().DatabaseName());
        q.SQL().Add(QStringLiteral("SELECT NAM, BA1, BST, BYS, BKZ, CBC, CBN, FTR FROM \"%1\" WHERE (STCD = :STCD)")
                        .arg(master)
                    + (ownRecord ? QStringLiteral(" AND (%1 = :STCD)").arg(ownCode) : QString()));
        q.ParamByName(QStringLiteral("STCD"))->SetAsString(code);
        q.Open();
        if (q.Eof())
            continue;
        slipField("SNA")->SetValue(q.FieldByName(QStringLiteral("NAM"))->Value());
        for (const char *f : {"BA1", "BST", "BYS", "BKZ", "CBC", "CBN"})
            slipField(f)->SetValue(q.FieldByName(QString::fromLatin1(f))->Value());
        if (slipField("FTR")->AsFloat() == 0)
            slipField("FTR")->SetValue(q.FieldByName(QStringLiteral("FTR"))->Value());
        return;
    }
}

} // namespace

void TSihFrm::HTableNewRecord()
{
    TTable &t = slips();
    // What is being typed into the slip shown is stored first; a slip of another workstation's
    // the cursor stands on is no slip of this window's to write.
    if (t.State() == db::dsEdit || t.State() == db::dsInsert)
        t.Post();
    QDate previous;
    if (!t.IsEmpty())
        previous = dateTimeToDate(slipField("DTE")->AsDateTime());
    {
        const QScopedValueRollback quiet(quietWrites_, true); // an empty slip changes no money
        const QScopedValueRollback numbering(numberingSlip_, true);
        // The number (the highest stored + 1, whatever the page shows) and the new slip in one
        // transaction: another workstation numbering at the same moment waits and takes the
        // next one.
        db::TTransaction tx({&t});
        const double number = data::nextSlipNumber(t, QStringLiteral("NNO"));
        t.Append();
        slipField("NNO")->SetAsFloat(number);
        const QDate date = formInteger("出金伝票Date", 0) == 1 && previous.isValid() ? previous
                                                                                    : dateTimeToDate(zev::Date());
        slipField("DTE")->SetAsDateTime(dateToDateTime(date));
        for (const char *f : {"GNK", "TNK", "SNK", "NNK", "NKK"})
            slipField(f)->SetAsFloat(0);
        slipField("DP3")->SetAsInteger(SpeedButton19->Down() ? 2 : 0);
        t.Post();
        tx.Commit();
        madeSlips_.made(t);
    }
    DispH();
}

bool TSihFrm::startPaymentPage()
{
    if (formInteger("出金伝票MakeNew", 1) != 1)
        return false;
    TTable &t = slips();
    t.Last();
    // A last slip without payee is another workstation's new slip (or one left behind): this
    // window starts one of its own all the same.
    if (t.IsEmpty())
        return false;
    HTableNewRecord();
    const QScopedValueRollback quiet(quietWrites_, true);
    t.Edit();
    slipField("SNA")->Clear();
    t.Post();
    return true;
}

bool TSihFrm::DenDelete()
{
    // Only a slip this window made: another workstation's new slip is that one's to fill.
    TTable &t = slips();
    if (!t.Active() || t.IsEmpty() || !nothingTyped() || !madeSlips_.madeHere(t))
        return false;
    const QScopedValueRollback quiet(quietWrites_, true); // it counted nowhere
    t.Delete();
    return true;
}

bool TSihFrm::UnpaidSlipSettled()
{
    TTable &t = slips();
    if (!t.Active() || t.IsEmpty())
        return true;
    // The post checks the slip: a refused value keeps the clerk on it, a slip with amounts but
    // no payee is asked about there (and, deleted, lets the clerk go on).
    if (t.State() == db::dsEdit || t.State() == db::dsInsert) {
        slipDeletedAtPost_ = false;
        try {
            t.Post();
        } catch (const EAbort &) {
            return std::exchange(slipDeletedAtPost_, false);
        }
    }
    // Another workstation's slip being typed is that one's to settle.
    if (!slipField("STCD")->AsString().isEmpty() || nothingTyped() || !madeSlips_.madeHere(t))
        return true;
    Beep();
    // "No" first: Enter keeps the amount just typed.
    if (AskYesNo(QStringLiteral("出金No.%1 には支払先が入っていません。\rこの伝票を削除しますか？")
                     .arg(slipField("NNO")->AsString()),
                 QString(), true)
        == mrYes) {
        t.Delete();
        return true;
    }
    DBEdit2->SetFocus();
    return false;
}

void TSihFrm::LeavePaymentSlips()
{
    TTable &t = slips();
    if (!t.Active()) {
        madeSlips_.clear();
        return;
    }
    if (shownPage_ == 2) {
        // The text still in the focused edit reaches the slip with the post, which gives a slip
        // stored before without them its total and kind codes too.
        if (t.State() == db::dsEdit || t.State() == db::dsInsert)
            t.Post();
        if (!t.IsEmpty() && totalOrKindCodeMissing()) {
            t.Edit();
            t.Post();
        }
        DenDelete();
    }
    // The slips this window made and left without payee, wherever the table stands now.
    if (!madeSlips_.ids().isEmpty()) {
        for (const double id : madeSlips_.ids()) {
            db::TQuery q;
            q.SetSessionName(t.SessionName());
            q.SetDatabaseName(t.DatabaseName());
            q.SQL().Add(QStringLiteral("DELETE FROM \"q72skndt.DB\" WHERE (DID = :DID) AND ") + nothingTypedCondition());
            q.ParamByName(QStringLiteral("DID"))->SetAsFloat(id);
            q.ExecSQL();
        }
        madeSlips_.clear();
        t.Refresh();
    }
}

void TSihFrm::KindCodeExit(TDBEdit *edit)
{
    TTable &t = slips();
    const QString code = edit->Text().trimmed();
    const MoneyKind *kind = kindOfCode(edit->DataField());
    // Measured against the code stored: a refused code kept typed is refused again when left again.
    if (t.IsEmpty() || !kind || code.isEmpty() || code == storedSlipValue(kind->code).trimmed()
        || moneyKindInList(code, *kind))
        return;
    // The typing stays for the clerk to mend; the slip keeps the code it had.
    postRefusal_.tell(slipField("DID")->AsFloat(), [&] { ShowWarning(kindRefusal(code)); }, edit);
    edit->SetFocus();
}

void TSihFrm::followGridSlip()
{
    if (followQueued_)
        return;
    followQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        followQueued_ = false;
        TTable &t = slips();
        if (onPaymentPage() && t.Active() && !t.IsEmpty() && t.State() == db::dsBrowse
            && slipField("DID")->AsFloat() != headerSlip_)
            guarded([this] { DispH(); });
    });
}

void TSihFrm::showPaymentSlip()
{
    TTable &t = slips();
    headerSlip_ = t.IsEmpty() ? -1 : slipField("DID")->AsFloat();
    USihFrm::OldText = DBEdit2->Text();
    // With no slip shown there is no kind to follow.
    if (formInteger("外注仕入_Button", 0) == 0 && !t.IsEmpty()) {
        (slipField("DP3")->AsInteger() == 2 ? SpeedButton19 : SpeedButton20)->SetDown(true);
        TableChange();
    }
    if (!slipField("DTE")->IsNull()) {
        const QDate d = dateTimeToDate(slipField("DTE")->AsDateTime());
        DateTimePicker1->SetQDate(d);
        MaskEdit1->SetText(d.toString(kDateFormat));
    }
    Label4->SetCaption(QString::number(t.RecordCount()));

    TTable *payee = USihFrm::PartnerTable;
    const bool linked = payee && payee->Active() && !payee->IsEmpty() && !slipField("STCD")->AsString().isEmpty();
    const auto payeeField = [&](const char *f) { return payee->FieldByName(QString::fromLatin1(f)); };
    if (linked) {
        Label13->SetCaption(closing::closingDayCaption(payeeField("SME")->AsInteger()));
        static const QStringList units{QStringLiteral("商品単位"), QStringLiteral("伝票単位"), QStringLiteral("請求単位"),
                                       QStringLiteral("非 課 税")};
        const int unit = payeeField("ZKB")->AsInteger();
        if (unit >= 0 && unit < units.size())
            Label14->SetCaption(units[unit]);
    } else {
        // No payee, no payee's closing day or tax unit (never the slip shown before).
        Label13->SetCaption(QString());
        Label14->SetCaption(QString());
    }
    Edit1->SetText(linked ? payeeField("NAM")->AsString() : QString());
    if (t.IsEmpty())
        return;
    std::vector<closing::PartnerCopy> copies{{"SNA", Edit1->Text()}};
    for (const char *f : {"BA1", "BST", "BYS", "BKZ", "CBC", "CBN"})
        copies.push_back({f, linked ? payeeField(f)->Value() : QVariant()});
    if (linked && slipField("FTR")->AsFloat() == 0)
        copies.push_back({"FTR", payeeField("FTR")->Value()});
    closing::storeChangedCopies(t, copies);
    const int kind = slipField("BYS")->AsInteger();
    Label40->SetCaption(slipField("BYS")->IsNull() ? QString()
                        : kind == 0                ? QStringLiteral("普通")
                        : kind == 1                ? QStringLiteral("当座")
                                                   : QString());
}

void TSihFrm::SpeedButton2Click()
{
    if (!UnpaidSlipSettled())
        return;
    DenDelete();
    HTableNewRecord();
    MaskEdit1->SetFocus();
}

void TSihFrm::SpeedButton3Click()
{
    Beep();
    if (AskYesNo(QStringLiteral("表示されているﾃﾞｰﾀが消されます!\r良いですか？")) != mrYes)
        return;
    if (!slips().IsEmpty())
        slips().Delete();
    DispH();
}

void TSihFrm::SpeedButton4Click(QObject *Sender)
{
    TTable &t = slips();
    if (!SelSih)
        return;
    if (Sender == SpeedButton4) {
        // A slip's payee is fixed once it has amounts; a slip without one takes its first.
        if (hasAmounts() && !storedPayee().isEmpty()) {
            Beep();
            ShowMessage(QStringLiteral("金額が入っているので変更出来ません！"));
            return;
        }
        TTable *payees = USihFrm::PayeeTable;
        const QString code = DBEdit2->Text().trimmed();
        const QString name = Edit1->Text().trimmed();
        const bool byReading = ini::IniFile(QStringLiteral("Q7InpFrm.ini"))
                                   .ReadInteger(QStringLiteral("入力ﾌｫｰﾑ"), QStringLiteral("相手先読みCall"), 0) == 1;
        if (!code.isEmpty() || name.isEmpty()) {
            payees->SetIndexName(QStringLiteral("COD"));
            payees->First();
            if (!code.isEmpty())
                payees->Locate(QStringLiteral("STCD"), code, db::loPartialKey);
        } else {
            payees->SetIndexName(byReading ? QStringLiteral("YMI") : QStringLiteral("STR"));
            payees->First();
            payees->Locate(byReading ? QStringLiteral("YMI") : QStringLiteral("NAM"), name, db::loPartialKey);
        }
        const bool chosen = SelSih->Pick(USihFrm::PayeeSource, {{"STCD", "ｺｰﾄﾞ", 70}, {"NAM", "内容", 300}});
        if (chosen) {
            t.Edit();
            slipField("STCD")->SetAsString(payees->FieldByName(QStringLiteral("STCD"))->AsString());
            slipField("SNA")->SetAsString(payees->FieldByName(QStringLiteral("NAM"))->AsString());
            t.Post();
        }
        payees->SetFiltered(false);
        DispH();
        return;
    }
    // Money kinds by their class, and banks.
    struct Picker {
        TSpeedButton *button;
        TDBEdit *edit;
        const char *filter, *codeField, *nameField, *target;
    };
    const Picker pickers[] = {{SpeedButton5, DBEdit3, "KNB=0", "KNC", "KNS", "KCG"},
                              {SpeedButton6, DBEdit4, "KNB=1", "KNC", "KNS", "KCT"},
                              {SpeedButton7, DBEdit5, "KNB=2", "KNC", "KNS", "KCS"},
                              {SpeedButton8, DBEdit6, "KNB=3", "KNC", "KNS", "KCN"},
                              {SpeedButton9, DBEdit11, nullptr, "BKC", "BKN", "BKC"}};
    for (const Picker &p : pickers) {
        if (p.button != Sender)
            continue;
        TTable *list = p.filter ? SelSih->TKNS : SelSih->TBNK;
        db::TDataSource *source = p.filter ? SelSih->SKNS : SelSih->SBNK;
        if (p.filter) {
            list->SetFilter(QString::fromLatin1(p.filter));
            list->SetFiltered(true);
        }
        list->SetIndexName(QStringLiteral("COD"));
        if (!list->Locate(QString::fromLatin1(p.codeField), p.edit->Text()))
            list->First();
        const bool chosen = SelSih->Pick(source, {{p.codeField, "ｺｰﾄﾞ", 70}, {p.nameField, "内容", 300}});
        if (chosen && !list->IsEmpty()) {
            t.Edit();
            slipField(p.target)->SetValue(list->FieldByName(QString::fromLatin1(p.codeField))->Value());
            t.Post();
        }
        list->SetFiltered(false);
        list->SetFilter(QString());
        DispH();
        return;
    }
}

void TSihFrm::DBEdit2Enter() { USihFrm::OldText = DBEdit2->Text(); }

void TSihFrm::DBEdit2Exit()
{
    TTable &t = slips();
    if (t.IsEmpty())
        return;
    const QString typed = slipField("STCD")->AsString();
    const QString stored = storedPayee();
    if (typed != stored && hasAmounts() && !stored.isEmpty()) {
        // A slip with amounts keeps its payee.
        t.Edit();
        slipField("STCD")->SetAsString(stored);
        t.Post();
        Beep();
        ShowMessage(QStringLiteral("金額が入っているので変更出来ません！"));
        DBEdit2->SetFocus();
        return;
    }
    const QString padded = paddedCode(typed);
    // A refused code stays typed for the clerk to mend: put back and posted, an amount waiting
    // for its payee would be asked about before the code is told.
    if (const QString why = typed == stored || padded.isEmpty() ? QString() : payeeRefusal(padded, SpeedButton19->Down());
        !why.isEmpty()) {
        postRefusal_.tell(slipField("DID")->AsFloat(), [&] { ShowWarning(why); }, DBEdit2);
        DBEdit2->SetFocus();
        return;
    }
    if (padded != typed) {
        t.Edit();
        slipField("STCD")->SetAsString(padded);
        t.Post();
    }
    DispH();
}

QString TSihFrm::storedSlipValue(const char *field) const
{
    const db::TField *f = slipField(field);
    return DatSih->TSKN->State() == db::dsBrowse ? f->AsString() : f->OldValue().toString();
}

void TSihFrm::AmountExit(QObject *Sender)
{
    TTable &t = slips();
    if (t.IsEmpty())
        return;
    const MoneyKind *kind = &kKinds[0];
    if (Sender == DBEdit8)
        kind = &kKinds[1];
    else if (Sender == DBEdit9)
        kind = &kKinds[2];
    else if (Sender == DBEdit10)
        kind = &kKinds[3];
    t.Edit();
    setTotal();
    fillKindCode(*kind);
    t.Post();
}

void TSihFrm::checkSlipsAtPost(bool on)
{
    if (!DatSih)
        return;
    if (on) {
        DatSih->TSKN->BeforePost = [this](db::TDataSet *) { checkSlipAtPost(); };
        DatSih->TSKN->BeforeInsert = [this](db::TDataSet *) { slipBegunByTyping(); };
    } else {
        DatSih->TSKN->BeforePost = nullptr;
        DatSih->TSKN->BeforeInsert = nullptr;
    }
}

// A slip begun by typing where the page shows none, or below the last one in the grid, is a
// new slip as 新規伝票 makes it, numbered and dated: no payment is stored without them.
void TSihFrm::slipBegunByTyping()
{
    if (numberingSlip_ || !onPaymentPage())
        return;
    HTableNewRecord();
    Abort();
}

void TSihFrm::checkSlipAtPost()
{
    TTable &t = slips();
    const double id = slipField("DID")->AsFloat();
    // The total and the amounts' kind codes, whatever way the amounts came in.
    setTotal();
    for (const MoneyKind &k : kKinds)
        if (slipField(k.amount)->AsFloat() != 0)
            fillKindCode(k);
    TDBEdit *const kindEdits[] = {DBEdit3, DBEdit4, DBEdit5, DBEdit6};
    for (int i = 0; i < 4; ++i) {
        const db::TField *f = slipField(kKinds[i].code);
        const QString code = f->AsString().trimmed();
        if (!code.isEmpty() && code != f->OldValue().toString().trimmed() && !moneyKindInList(code, kKinds[i]))
            postRefusal_.refuse(id, [&] { ShowWarning(kindRefusal(code)); }, kindEdits[i]);
    }
    QString payee = slipField("STCD")->AsString();
    const QString stored = storedPayee();
    const bool outsourcers = slipField("DP3")->AsInteger() == 2;
    if (payee != stored) {
        // The code as leaving its field stores it: padded to the width of the payees' codes.
        payee = paddedCode(payee);
        slipField("STCD")->SetAsString(payee);
    }
    if (payee != stored || slipField("DP3")->AsInteger() != slipField("DP3")->OldValue().toInt()) {
        if (!stored.isEmpty() && payee != stored && hasAmounts())
            postRefusal_.refuse(id, [] { ShowMessage(QStringLiteral("金額が入っているので変更出来ません！")); }, DBEdit2);
        if (!payee.isEmpty()) {
            if (const QString why = payeeRefusal(payee, outsourcers); !why.isEmpty())
                postRefusal_.refuse(id, [&] { ShowWarning(why); }, DBEdit2);
            linkPayee(payee, outsourcers);
        }
    }
    if (!payee.isEmpty() || !hasAmounts())
        return;
    // Money paid to nobody is stored nowhere: the clerk's own new slip may go, another
    // workstation's slip waits for its payee.
    if (!madeSlips_.madeHere(t))
        postRefusal_.refuse(id, [] { ShowWarning(QStringLiteral("支払先を入れて下さい！")); }, DBEdit2);
    const QString number = slipField("NNO")->AsString();
    if (postRefusal_.ask(id, [&] {
            return AskYesNo(QStringLiteral("出金No.%1 には支払先が入っていません。\rこの伝票を削除しますか？").arg(number),
                            QString(), true); // "No" first: Enter keeps the amount just typed
        }, DBEdit2)
        == mrYes) {
        t.Cancel();
        t.Delete();
        slipDeletedAtPost_ = true;
        QTimer::singleShot(0, this, [this] {
            if (onPaymentPage())
                DispH();
        });
    }
    Abort();
}

void TSihFrm::DBGrid1ColExit()
{
    TTable &t = slips();
    if (t.IsEmpty())
        return;
    const QString column = DBGrid1->SelectedFieldName();
    TTable *payees = USihFrm::PayeeTable;
    if (column == QLatin1String("SNA") && payees) {
        if (slipField("STCD")->AsString().isEmpty()
            && payees->Locate(QStringLiteral("NAM"), slipField("SNA")->AsString())) {
            t.Edit();
            slipField("STCD")->SetAsString(payees->FieldByName(QStringLiteral("STCD"))->AsString());
            t.Post();
        }
    } else if (column == QLatin1String("STCD") && payees) {
        // A refused code stays typed in its cell for the clerk to mend, as in the payee field;
        // nothing is stored with it.
        const QString typed = slipField("STCD")->AsString();
        const QString why = typed == storedPayee() || typed.isEmpty() ? QString() : payeeRefusal(paddedCode(typed), SpeedButton19->Down());
        if (!why.isEmpty()) {
            postRefusal_.tell(slipField("DID")->AsFloat(), [&] { ShowWarning(why); }, DBGrid1);
            return;
        }
        if (payees->Locate(QStringLiteral("STCD"), slipField("STCD")->AsString())) {
            t.Edit();
            for (const char *f : {"BA1", "BST", "BYS", "BKZ"})
                slipField(f)->SetValue(payees->FieldByName(QString::fromLatin1(f))->Value());
            slipField("SNA")->SetValue(payees->FieldByName(QStringLiteral("NAM"))->Value());
            t.Post();
        }
    } else if (const MoneyKind *kind = kindOfAmount(column)) {
        t.Edit();
        setTotal();
        if (slipField(kind->amount)->AsFloat() != 0)
            fillKindCode(*kind);
        t.Post();
    }
    DispH();
}

namespace {

bool movesSlip(int key)
{
    return key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

} // namespace

// An empty slip this window made goes before the grid moves off it: the slip left is the one
// checked, never the one arrived at. The deletion brings its neighbour into view, and the key
// moves no further.
void TSihFrm::DBGrid1KeyDown(int &key)
{
    if (!movesSlip(key))
        return;
    TTable &t = slips();
    if (t.Active() && (t.State() == db::dsEdit || t.State() == db::dsInsert)) {
        try {
            t.Post();
        } catch (const EAbort &) {
            key = 0; // refused or asked about at its post: the grid stays on the slip
            return;
        }
    }
    if (!DenDelete())
        return;
    DispH();
    key = 0;
}

void TSihFrm::DBGrid1KeyUp(int key)
{
    if (movesSlip(key))
        DispH();
}

void TSihFrm::DBGrid1CellClick() { DispH(); }

void TSihFrm::DBNavigator1Click()
{
    DenDelete();
    DispH();
}

void TSihFrm::Edit2Exit()
{
    // Only a number the user typed in this visit moves to another slip.
    if (!typedInVisit(Edit2))
        return;
    bool ok = false;
    const double number = Edit2->Text().trimmed().toDouble(&ok);
    if (ok)
        slips().Locate(QStringLiteral("NNO"), number);
    DispH();
}

void TSihFrm::MaskEdit1Exit()
{
    TTable &t = slips();
    if (t.IsEmpty())
        return;
    const QString typed = MaskEdit1->Text();
    const QDate d = QDate::fromString(typed, kDateFormat);
    if (!d.isValid()) {
        ShowError(QStringLiteral("'%1' は正しい日付ではありません").arg(typed));
        MaskEdit1->SetFocus();
        return;
    }
    t.Edit();
    slipField("DTE")->SetAsDateTime(dateToDateTime(d));
    t.Post();
    DateTimePicker1->SetQDate(d);
}

void TSihFrm::DateTimePicker1CloseUp()
{
    TTable &t = slips();
    if (t.IsEmpty())
        return;
    const QDate d = DateTimePicker1->date();
    t.Edit();
    slipField("DTE")->SetAsDateTime(dateToDateTime(d));
    t.Post();
    MaskEdit1->SetText(d.toString(kDateFormat));
    MaskEdit1->SetFocus();
}

namespace {

// A kind button clicked while it was not the active kind; false when the slip's stored payee
// keeps the kind (the other button is pressed again).
bool kindMayChange(TSpeedButton *other, bool wasActive, const QString &storedPayee)
{
    if (wasActive)
        return false;
    if (!storedPayee.isEmpty()) {
        other->SetDown(true);
        Beep();
        ShowMessage(QStringLiteral("相手先が入っているので変更出来ません!"));
        return false;
    }
    return true;
}

} // namespace

void TSihFrm::SpeedButton19Click()
{
    // The active kind's caption is blue; the click has already pressed the button.
    const bool wasActive = SpeedButton19->FontColor() == clBlue;
    if (slips().IsEmpty() || !kindMayChange(SpeedButton20, wasActive, storedPayee())) {
        if (slips().IsEmpty())
            TableChange();
        return;
    }
    changeSlipKind(true);
}

void TSihFrm::SpeedButton20Click()
{
    const bool wasActive = SpeedButton20->FontColor() == clBlue;
    if (slips().IsEmpty() || !kindMayChange(SpeedButton19, wasActive, storedPayee())) {
        if (slips().IsEmpty())
            TableChange();
        return;
    }
    changeSlipKind(false);
}

void TSihFrm::changeSlipKind(bool outsourcers)
{
    TTable &t = slips();
    // The payee as the field shows it, whether or not the field was left: a code the new kind
    // lacks is abandoned as Esc abandons it (the slip has no payee stored to keep).
    const QString typed = DBEdit2->Text().trimmed();
    if (!typed.isEmpty() && !payeeRefusal(paddedCode(typed), outsourcers).isEmpty())
        DBEdit2->EscapePressed();
    t.Edit();
    if (outsourcers)
        slipField("DP3")->SetAsInteger(2);
    else if (slipField("DP3")->AsInteger() == 2)
        slipField("DP3")->SetAsInteger(0);
    // The buttons, the payee lookups and the checks follow the kind now, even when the post is
    // refused or asked about (an amount still without its payee) and the slip stays in edit.
    TableChange();
    t.Post();
    t.Edit();
    DispH();
}
