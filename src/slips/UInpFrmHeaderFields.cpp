// The small handlers that complete the header: typed and picked dates with the order due
// dates, the names the header keeps as text, the ship-from code, the quick registration of a
// delivery place, the partner serial numbers, and the grid's enter, leave and tax toggle.
#include "slips/UInpFrm.h"

#include "core/data/SlipPartnerRule.h"
#include "core/data/UDatUri.h"
#include "core/util/Func.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/URadioGroup.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipFormHelpers.h"
#include "slips/SlipTabTables.h"
#include "slips/USelInp.h"

#include <QApplication>
#include <QDate>
#include <algorithm>
#include <vector>

using namespace zev;
using namespace UInpFrm;

namespace {

// The field of the slip shown, by name. The pointers are used unchecked, so the caller has to make
// sure first, with hasHeader(), that a header table is there and holds a record.
db::TField *header(const char *name) { return HTable->FieldByName(QString::fromLatin1(name)); }

// The kind of slip a tab holds.
data::SlipKind kindOfTab(int tab)
{
    // The order of this array is the order of the tabs: 0 orders, 1 sales, 2 purchases, 3
    // production. There is no range check, so the tab must be 0 to 3, and a change in the tab
    // order has to be made here too.
    const data::SlipKind kinds[] = {data::SlipKind::Orders, data::SlipKind::Sales, data::SlipKind::Purchases,
                                    data::SlipKind::Production};
    return kinds[tab];
}

// Writes the same yyyy/MM/dd form that TypedDate parses, so a date put into an edit by a picker is
// read back unchanged when the edit is left.
QString dateText(TDateTime d) { return dateTimeToDate(d).toString(QStringLiteral("yyyy/MM/dd")); }


// The order of the three tests matters: a null pointer ends the check before the table is asked,
// and a closed table before its records are. The handlers below return without doing anything when
// this is false.
bool hasHeader() { return HTable && HTable->Active() && !HTable->IsEmpty(); }

// Serial numbers compare as numbers when both are whole numbers ("99" < "100"), else as text.
bool serialLess(const QString &a, const QString &b)
{
    // An empty text does not parse as a number, so a pair with an empty side falls through to the
    // text comparison, where the empty one is the lesser.
    bool okA = false, okB = false;
    const qlonglong x = a.trimmed().toLongLong(&okA), y = b.trimmed().toLongLong(&okB);
    // Compared as text, "100" would come before "99", because '1' sorts before '9'. As numbers 99
    // < 100 holds, and leading zeros make no difference: "0099" equals "99".
    if (okA && okB)
        return x < y;
    // The text comparison goes character by character, so with a letter in front the length does
    // not count: "A99" is not less than "A100", because '9' is greater than '1'.
    return a < b;
}

} // namespace

// ---- dates -------------------------------------------------------------------------------

TDateTime TInpFrm::TypedDate(const ui::TMaskEdit *edit)
{
    // The text must be a full date of the calendar. An empty edit and a day that does not exist,
    // such as the 30th of February, both end in the EConvertError below, so callers get a valid
    // date or none at all.
    const QDate date = QDate::fromString(edit->Text().trimmed(), QStringLiteral("yyyy/MM/dd"));
    if (!date.isValid())
        throw Func::EConvertError(QStringLiteral("'%1' は正しい日付ではありません").arg(edit->Text()));
    return dateToDateTime(date);
}

// Stores the typed slip date and carries it on: on the orders tab into due dates that are still
// empty, on the sales tab into the completion date of the order named by PrevJNO. The other tabs
// store the date alone.
void TInpFrm::MaskEdit1Exit(QObject *)
{
    if (!hasHeader() || !SlipDateEdit)
        return;
    HTable->Edit();
    const TDateTime date = TypedDate(SlipDateEdit);
    header("DTE")->SetAsDateTime(date);
    // The picker follows the edit, so that it opens on the date just typed.
    if (SlipDateDtp)
        SlipDateDtp->SetDate(date);
    if (ActiveTab() == 0) {
        // Only an empty due date is filled, so one entered earlier survives a change of the slip
        // date. With the default of 7 days, a slip dated the 1st gets a JND of the 8th.
        if (header("JND")->IsNull())
            header("JND")->SetAsDateTime(date + IniGT1->ReadInteger(FormSection, QStringLiteral("得納期+"), 7));
        // HND counts from JND and not from the slip date, so this has to come after JND is filled.
        // With a JND of the 8th and the default of 0 days, HND becomes the 8th as well.
        if (header("HND")->IsNull())
            header("HND")->SetAsDateTime(header("JND")->AsDateTime()
                                         + IniGT1->ReadInteger(FormSection, QStringLiteral("発納期+"), 0));
    } else if (ActiveTab() == 1 && !PrevJNO.isEmpty()) {
        // The order this sale completed is completed no earlier than the sale.
        db::TTable *orders = SelInp->TJDH;
        // With a filter left on the table, Locate could miss the order.
        orders->SetFiltered(false);
        // Three conditions guard the write: the order exists, its KNS is 1, and its KND lies
        // before the sale. The date is therefore only ever moved later; a sale dated earlier than
        // the stored KND leaves the order alone.
        if (orders->Locate(QStringLiteral("JNO"), PrevJNO)
            && orders->FieldByName(QStringLiteral("KNS"))->AsInteger() == 1
            && orders->FieldByName(QStringLiteral("KND"))->AsDateTime() < date) {
            orders->Edit();
            orders->FieldByName(QStringLiteral("KND"))->SetAsDateTime(date);
            orders->Post();
        }
    }
    // Posted before DispH, so the slip is shown again from what is stored.
    HTable->Post();
    DispH();
}

// Stores a typed due date and derives HND from it. Unlike MaskEdit1Exit, which fills HND only when
// it is null, this replaces whatever HND held, so an HND typed by hand has to be entered after the
// due date.
void TInpFrm::MaskEdit2Exit(QObject *)
{
    if (!hasHeader() || !JndEdit)
        return;
    HTable->Edit();
    const TDateTime due = TypedDate(JndEdit);
    header("JND")->SetAsDateTime(due);
    if (JndDtp)
        JndDtp->SetDate(due);
    header("HND")->SetAsDateTime(due + IniGT1->ReadInteger(FormSection, QStringLiteral("発納期+"), 7));
    HTable->Post();
    DispH();
}

// The last link in the chain of dates: HND is stored as typed and no other date is derived from
// it, so JND and the slip date stay as they are.
void TInpFrm::MaskEdit3Exit(QObject *)
{
    if (!hasHeader() || !HndEdit)
        return;
    HTable->Edit();
    const TDateTime date = TypedDate(HndEdit);
    header("HND")->SetAsDateTime(date);
    if (HndDtp)
        HndDtp->SetDate(date);
    HTable->Post();
}

namespace {
// Shared by the three pickers. The date goes into the header and, as text, into the edit beside
// the picker. Dates that depend on it are not derived here; that is left to the edit's own exit
// handler.
void takePickedDate(const char *field, ui::TDateTimePicker *picker, ui::TMaskEdit *box)
{
    if (!hasHeader() || !picker)
        return;
    const TDateTime date = picker->Date();
    HTable->Edit();
    header(field)->SetAsDateTime(date);
    if (box)
        box->SetText(dateText(date));
    HTable->Post();
    // The focus goes to the edit after its text is set. When the user moves on, the edit's exit
    // handler reads that same text, stores it again and derives the dates that hang on it, just as
    // for a typed date.
    if (box)
        box->SetFocus();
}
} // namespace

void TInpFrm::DateTimePicker1CloseUp(QObject *) { takePickedDate("DTE", SlipDateDtp, SlipDateEdit); }

// Stores the picked due date in the order and then copies it to the JND of the sales slips that
// carry the order's JNO. Outside the orders tab, or for an order without a number, only the header
// changes.
void TInpFrm::DateTimePicker2CloseUp(QObject *)
{
    takePickedDate("JND", JndDtp, JndEdit);
    // takePickedDate returns silently when it has no header or picker, so the same conditions are
    // tested again before the sales slips are touched.
    if (!hasHeader() || ActiveTab() != 0 || !JndDtp)
        return;
    const QString jno = header("JNO")->AsString();
    // An empty number would match the sales slips that belong to no order and give them all this
    // date.
    if (jno.isEmpty())
        return;
    // A picked due date follows the order onto its sales slips.
    const TDateTime due = JndDtp->Date();
    db::TTable *sales = SelInp->TUDH;
    // The scan has to see the sales slips a filter would hide, otherwise some slips of the order
    // would keep the old date.
    sales->SetFiltered(false);
    // The slips are first collected by DID and edited afterwards, so posting and locating cannot
    // disturb the position of the scan over the same table.
    std::vector<double> carrying;
    for (sales->First(); !sales->Eof(); sales->Next())
        if (sales->FieldByName(QStringLiteral("JNO"))->AsString() == jno)
            carrying.push_back(sales->FieldByName(QStringLiteral("DID"))->AsFloat());
    for (double did : carrying) {
        // A slip that can no longer be found since the scan is passed over, and the others still
        // get the date.
        if (!sales->Locate(QStringLiteral("DID"), did))
            continue;
        sales->Edit();
        sales->FieldByName(QStringLiteral("JND"))->SetAsDateTime(due);
        sales->Post();
    }
    // The slips were written through the tables of SelInp. The sales tables of DatUri are separate
    // objects and are refreshed to pick up the change, but only if they are open.
    for (db::TTable *t : {DatUri->TUDH, DatUri->TUDM})
        if (t->Active())
            t->Refresh();
}

void TInpFrm::DateTimePicker3CloseUp(QObject *) { takePickedDate("HND", HndDtp, HndEdit); }

// ---- names and codes -----------------------------------------------------------------------

namespace {
// Stores a name as free text in the header. The post runs whether or not the field took the text,
// so the header does not stay in edit state because of a refused name.
void takeName(const char *field, const QString &text)
{
    if (!hasHeader())
        return;
    HTable->Edit();
    // A name the database refuses (a record held elsewhere) is left out; the post reports it.
    slips::skipOnFailure([&] { header(field)->SetAsString(text); });
    HTable->Post();
}
} // namespace

void TInpFrm::Edit13Exit(QObject *)
{
    if (PartnerNameEdit)
        takeName("TNA", PartnerNameEdit->Text());
}

// Serves Edit34 and Edit42, which both write MNA; the sender tells whose text is taken. A call
// without an edit as sender falls back to Edit34.
void TInpFrm::Edit34Exit(QObject *Sender)
{
    auto *edit = qobject_cast<ui::TEdit *>(Sender);
    takeName("MNA", (edit ? edit : Edit34)->Text());
}

// Stores the delivery place's name in NNA, and before that offers to register the place. The offer
// needs a code, a name and the setting at 1. The name is stored even when the user declines, so a
// slip can carry a place that is not in the master.
void TInpFrm::Edit14Exit(QObject *Sender)
{
    if (!hasHeader())
        return;
    const bool orders = ActiveTab() == 0;
    // The orders tab has its own pair of edits for code and name. The other tabs share DBEdit30
    // and the name edit of the current tab.
    ui::TDBEdit *codeEdit = orders ? DBEdit78 : DBEdit30;
    auto *nameEdit = qobject_cast<ui::TEdit *>(Sender);
    if (!nameEdit)
        nameEdit = orders ? Edit43 : SubPartnerNameEdit;
    const QString code = codeEdit ? codeEdit->Text() : QString();
    const QString name = nameEdit ? nameEdit->Text() : QString();
    // An empty code counts as unknown without a search. Unknown alone does not bring up the
    // question, since the condition below also asks for a code that is not empty.
    const bool known = !code.isEmpty() && SelInp->TNHN->Locate(QStringLiteral("NCD"), code);
    if ((!known || header("NCD")->AsString().isEmpty())
        && IniGT1->ReadInteger(FormSection, QStringLiteral("出荷先自動登録"), 1) == 1 && !code.isEmpty()
        && !name.isEmpty())
        NHNAutoRegist(code, name);
    takeName("NNA", name);
}

// Asks first, then adds a delivery place that belongs to the header's partner. Anything but a yes
// leaves the table untouched. It reads the header without checking it, so it may be called only
// while a slip is shown, as Edit14Exit ensures.
void TInpFrm::NHNAutoRegist(QString Code, const QString &Name)
{
    const QString caption = IniGT1->ReadString(HeaderSection, QStringLiteral("出荷先_Caption"), QStringLiteral("出荷先"));
    if (ui::AskYesNo(QStringLiteral("この") + caption + QStringLiteral("を登録しますか？\r\r[ 詳細は、ﾏｽﾀｰ登録にて行って下さい ]"))
        != ui::mrYes)
        return;
    db::TTable *places = SelInp->TNHN;
    places->SetFiltered(false);
    places->Last();
    // Without a code the next one is made from the code of the last record, so the filter must be
    // off and the cursor on that record by now. Edit14Exit calls only with a code, so this serves
    // other callers.
    if (Code.isEmpty())
        Code = Func::IncCode(places->FieldByName(QStringLiteral("NCD"))->AsString());
    places->Append();
    try {
        places->FieldByName(QStringLiteral("NCD"))->SetAsString(Code);
        places->FieldByName(QStringLiteral("STCD"))->SetAsString(Code);
        places->FieldByName(QStringLiteral("NAM"))->SetAsString(Name);
        // The partner's code goes into both KTCD and KSTCD, and its name as the header has it into
        // KTNA. These tie the new place to the partner of the slip.
        places->FieldByName(QStringLiteral("KTCD"))->SetAsString(header("TCD")->AsString());
        places->FieldByName(QStringLiteral("KSTCD"))->SetAsString(header("TCD")->AsString());
        places->FieldByName(QStringLiteral("KTNA"))->SetAsString(header("TNA")->AsString());
        places->Post();
    } catch (...) {
        // The half-filled record is dropped before the error goes on; otherwise the table would
        // stay in insert state and the next use of it would meet the pending record.
        places->Cancel();
        throw;
    }
}

void TInpFrm::DBEdit57Exit(QObject *)
{
    if (!hasHeader() || !DBEdit57)
        return;
    const QString text = DBEdit57->Text().trimmed();
    const QChar first = text.isEmpty() ? QChar() : text.at(0);
    // The flag is true for a text such as "12". It is false for an empty text, for one that
    // already starts with a zero such as "012", and for one that starts with a letter such as
    // "A12".
    zeroFill(DBEdit57, QStringLiteral("出荷ｺｰﾄﾞ_Default"), !first.isNull() && first != QLatin1Char('0') && first <= QLatin1Char('9'));
    SpeedButton61->SetTag(1);
    ReplaceNHN2();
    SpeedButton61->SetTag(0);
    DispH();
}

// Passes the focus on when the partner must not be retyped. An empty code always lets the user in,
// so that a missing partner can be entered.
void TInpFrm::DBEdit3Enter(QObject *)
{
    if (PartnerCodeEdit && !PartnerCodeEdit->Text().isEmpty() && partnerFrozen())
        focusNextChild();
}

// Takes a snapshot of the slip shown and its partner code. keepPartnerOfSlipWithLines and
// checkHeaderAtPost compare against it, so it has to be taken again whenever another slip is shown
// or the partner is changed by a take-over.
void TInpFrm::rememberShownPartner()
{
    // -1 stands for no slip; the code is then left empty.
    partnerSlipShown_ = hasHeader() ? HTable->FieldByName(QStringLiteral("DID"))->AsFloat() : -1;
    partnerCodeShown_ = partnerSlipShown_ >= 0 && PartnerCodeEdit
                            ? HTable->FieldByName(PartnerCodeEdit->DataField())->AsString()
                            : QString();
}

// Tells whether the slip's partner code leads to an existing partner. DP2 and DP3 together with
// the kind of slip decide which field holds that code, so those two are read the same way as the
// code itself.
bool TInpFrm::namesPartner(bool stored) const
{
    if (!hasHeader())
        return false;
    const auto value = [stored](const char *f) {
        const db::TField *field = HTable->FieldByName(QString::fromLatin1(f));
        // With stored set, a header being edited answers with the values from before the edit, so
        // a code just typed does not count. In any other state, an insert included, the current
        // value is used.
        return stored && HTable->State() == db::dsEdit ? field->OldValue() : field->Value();
    };
    const data::SlipPartner partner = data::slipPartner(kindOfTab(ActiveTab()), value("DP2").toInt(), value("DP3").toInt());
    return data::partnerExists(*HTable, partner, value(partner.field.toLatin1().constData()).toString());
}

bool TInpFrm::namesSite() const
{
    // FindField is used because a header table need not have NCD; without the field, or without a
    // slip, the answer is no.
    const db::TField *site = hasHeader() ? HTable->FindField(QStringLiteral("NCD")) : nullptr;
    return site && data::siteNamed(*HTable, kindOfTab(ActiveTab()), site->AsString());
}

bool TInpFrm::partnerFrozen() const
{
    // A line being added counts: the partner it goes to is the one taken over.
    return hasHeader() && PartnerCodeEdit && SlipHasLines() && namesPartner(true);
}

// A slip with lines changes its partner only through the picker. A code typed into the edit
// anyway (the focus was there when the slip was shown, or a click put it there) would be
// stored without its partner, so the slip would be billed to no one: the code goes back.
bool TInpFrm::keepPartnerOfSlipWithLines()
{
    if (!hasHeader() || !PartnerCodeEdit || !partnerFrozen())
        return false;
    // The snapshot belongs to another slip, so there is no known code to put back. The partner is
    // still frozen, and the result says so.
    if (HTable->FieldByName(QStringLiteral("DID"))->AsFloat() != partnerSlipShown_)
        return true;
    db::TField *code = HTable->FieldByName(PartnerCodeEdit->DataField());
    // Only what the user typed goes back (a take-over sets the code and shows the slip again).
    if (PartnerCodeEdit->isModified() && code->AsString() != partnerCodeShown_) {
        // The old code is stored before the warning opens, so the header is already right again
        // while the message waits. The result is true whether or not anything had to be put back:
        // it means that the partner is fixed, not that a change was undone.
        PostHeader([&] { code->SetAsString(partnerCodeShown_); });
        ui::Beep();
        ui::ShowWarning(partnerKeptMessage());
    }
    return true;
}

QString TInpFrm::partnerKeptMessage() const
{
    // Captions may be spaced out to fill the button. The blanks are taken out for the sentence, so
    // "得 意 先" reads "得意先".
    return QStringLiteral("明細があるので%1は変更出来ません！").arg(PartnerButton->Caption().remove(QLatin1Char(' ')));
}

// Puts the partner checks on the header and line tables of the four tabs, or takes them off. Old
// handlers are removed first in either case, so switching on twice does no harm. The handlers hold
// this window's pointer, so they must be switched off before the window goes while the tables live
// on.
void TInpFrm::checkHeadersAtPost(bool on)
{
    // The data modules may be gone before this window.
    for (const QPointer<db::TTable> &table : checkedHeaders_)
        if (table) {
            // Entries whose table has been destroyed read as null through QPointer and are
            // skipped.
            table->BeforePost = nullptr;
            table->OnPostRefused = nullptr;
        }
    checkedHeaders_.clear();
    if (!on)
        return;
    for (int tab = 0; tab < 4; ++tab) {
        const SlipTabTables tables = slipTabTables(tab);
        if (!tables.header || !tables.lines)
            continue;
        // Only the header gets the check before a post, as the partner code sits there. The
        // refusal handler goes on the lines too, because posting a line can be refused for the
        // same reason.
        tables.header->BeforePost = [this, header = tables.header](db::TDataSet *) { checkHeaderAtPost(header); };
        for (db::TTable *t : {tables.header, tables.lines}) {
            t->OnPostRefused = [this, tab](db::TDataSet *, const db::EPostRefused &e) { tellPartnerRefused(tab, e); };
            checkedHeaders_ << t;
        }
    }
}

// Turns a refused post into a message and leads the user to the edit at fault. The tab is the one
// the table belongs to and need not be the one shown, which is why its controls come from Tabs and
// not from the current members.
void TInpFrm::tellPartnerRefused(int tab, const db::EPostRefused &refused)
{
    db::TTable *header = slipTabTables(tab).header;
    // A step stored as one unit tells after its transaction is undone (the import in its
    // report): the refusal goes on as it is.
    if (importRun_ || db::InTransaction(*header))
        return;
    const SlipTabControls &c = Tabs[size_t(tab)];
    // A refusal that names NCD concerns the delivery place; any other field is put down to the
    // partner code.
    ui::TDBEdit *field = refused.FieldName() == QLatin1String("NCD") ? c.SubPartnerCodeEdit : c.PartnerCodeEdit;
    QString text = refused.Message();
    // No partner chosen: told in the words of the checks where lines are typed.
    if (field == c.PartnerCodeEdit && c.PartnerButton && header->FieldByName(refused.FieldName())->AsString().isEmpty())
        text = c.PartnerButton->Caption() + QStringLiteral("を選んで下さい！");
    postRefusal_.refuse(header->FieldByName(QStringLiteral("DID"))->AsFloat(), [&text] { ui::ShowWarning(text); }, field);
}

void TInpFrm::checkHeaderAtPost(db::TTable *header)
{
    // Only the slip shown, and only a code the clerk typed (a pick or a take-over sets it).
    if (header != HTable || !PartnerCodeEdit || !PartnerCodeEdit->isModified() || !partnerFrozen())
        return;
    // The same comparison as in keepPartnerOfSlipWithLines, but at the moment of posting: here the
    // post itself is refused instead of the code being put back. A snapshot of another slip, or a
    // code equal to the one shown, lets the post through.
    const double id = HTable->FieldByName(QStringLiteral("DID"))->AsFloat();
    if (id != partnerSlipShown_ || HTable->FieldByName(PartnerCodeEdit->DataField())->AsString() == partnerCodeShown_)
        return;
    postRefusal_.refuse(id, [this] { ui::ShowWarning(partnerKeptMessage()); }, PartnerCodeEdit);
}

void TInpFrm::DBEdit25Exit(QObject *) { HRep(); }

void TInpFrm::DBEdit13Exit(QObject *) { HCalc(); }

// ---- serial numbers --------------------------------------------------------------------------

void TInpFrm::serialLoop(const std::function<QString(const QString &kept, const QString &slip)> &rule)
{
    if (!hasHeader() || !PartnerCodeEdit || PartnerCodeEdit->Text().isEmpty() || !PartnerTable
        || !PartnerTable->Active() || PartnerTable->IsEmpty())
        return;
    std::vector<std::pair<db::TField *, db::TField *>> serials; // the partner's field, the slip's
    for (int n = 1; n <= 5; ++n) {
        // A setting such as "SerialABC" for Fs1 pairs the partner's field ABC with the slip's FS1:
        // the first six characters are the mark, the rest is the field name. Other settings, and
        // empty ones, have no serial to keep.
        const QString from = IniGT1->ReadString(FreeSection, QStringLiteral("Fs%1_FromField").arg(n), QString());
        if (!from.startsWith(QLatin1String("Serial")))
            continue;
        // A name that does not exist in either table drops the pair without a message, so a wrong
        // setting does not stop the slip.
        db::TField *partner = PartnerTable->FindField(from.mid(6));
        db::TField *slip = HTable->FindField(QStringLiteral("FS%1").arg(n));
        if (partner && slip)
            serials.emplace_back(partner, slip);
    }
    // A rule signals "leave it" by returning the kept value. It is called several times for one
    // pair, so it must depend on its two arguments alone and have no side effects.
    const auto changes = [&](db::TField *partner, db::TField *slip) {
        return rule(partner->AsString(), slip->AsString()) != partner->AsString();
    };
    // The partner's record is written only when a serial it keeps changes: another workstation
    // posting a slip of the same partner at that moment finds it free.
    if (std::none_of(serials.begin(), serials.end(), [&](const auto &s) { return changes(s.first, s.second); }))
        return;
    PartnerTable->Edit();
    // A serial the partner's field cannot hold (a code in a number field) is passed over, as the
    // take-over passes over what the slip's field cannot hold.
    for (const auto &[partner, slip] : serials)
        slips::skipOnFailure([&] {
            if (changes(partner, slip))
                partner->SetAsString(rule(partner->AsString(), slip->AsString()));
        });
    PartnerTable->Post();
}

// Keeps the highest serial used so far. With 99 kept and 100 on the slip the partner gets 100;
// with 100 kept and 99 on the slip nothing is written.
void TInpFrm::SerialLastWrite()
{
    serialLoop([](const QString &kept, const QString &slip) { return serialLess(kept, slip) ? slip : kept; });
}

// Takes the slip's serial as it is, even when it is lower than the one kept or empty.
void TInpFrm::SerialDataWrite()
{
    serialLoop([](const QString &, const QString &slip) { return slip; });
}

// Gives a serial back, but only if it is the last one: with 100 kept and 100 on the slip the
// partner goes back by one through DecCode. With 101 kept, a later slip has already moved on and
// the value stays.
void TInpFrm::SerialDataBWrite()
{
    serialLoop([](const QString &kept, const QString &slip) { return kept == slip ? Func::DecCode(slip) : kept; });
}

// ---- line grid -------------------------------------------------------------------------------

void TInpFrm::DBGrid1Enter(QObject *Sender)
{
    auto *grid = qobject_cast<ui::TDBGrid *>(Sender);
    if (!grid)
        grid = CurGrid;
    if (!grid)
        return;
    // On the orders tab with this setting at 1, entry starts in the second column; everywhere else
    // it starts in the first.
    const bool numbered = ActiveTab() == 0
                          && IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注type"), 0) == 1;
    grid->SetSelectedIndex(numbered ? 1 : 0);
}

void TInpFrm::DBGrid1Exit(QObject *Sender)
{
    auto *grid = qobject_cast<ui::TDBGrid *>(Sender);
    if (!grid)
        grid = CurGrid;
    if (grid)
        grid->SetSelectedIndex(1);
    // Runs even when no grid was found, after the column has been set back.
    UDMGYODelete();
}

// Turns the application's focus changes into enter and leave of a whole grid. Each grid is looked
// at on its own, so a move from one grid straight to another runs the exit of the first and the
// enter of the second.
void TInpFrm::gridFocusMoved(QWidget *from, QWidget *to)
{
    // Only moves inside this window: a picker opening or the window losing activation is none.
    if (!from || !to || from->window() != this || to->window() != this)
        return;
    for (const SlipTabControls &c : Tabs) {
        ui::TDBGrid *grid = c.CurGrid;
        if (!grid)
            continue;
        // The cell editor is a child of the grid, so a move between the two has both ends inside
        // and counts as neither enter nor leave.
        const auto inside = [grid](QWidget *w) { return w == grid || grid->isAncestorOf(w); };
        // The call comes from a Qt signal, and an exception must not pass through Qt's signal
        // delivery; guarded keeps it on this side.
        if (!inside(from) && inside(to))
            ui::guarded([&] { DBGrid1Enter(grid); });
        else if (inside(from) && !inside(to))
            ui::guarded([&] { DBGrid1Exit(grid); });
    }
}

void TInpFrm::DBGrid1DblClick(QObject *Sender)
{
    auto *grid = qobject_cast<ui::TDBGrid *>(Sender);
    if (!grid)
        grid = CurGrid;
    if (!grid || !SlipHasLines())
        return;
    // Only the ZKB column reacts. A double click elsewhere in the grid changes nothing.
    if (grid->SelectedFieldName() != QStringLiteral("ZKB"))
        return;
    // A line already being edited or added keeps its state, and its other pending values are
    // posted together with the mark.
    if (MTable->State() == db::dsBrowse)
        MTable->Edit();
    db::TField *zkb = MTable->FieldByName(QStringLiteral("ZKB"));
    // Switches between "非" and empty. Any other content counts as not set and becomes "非".
    zkb->SetAsString(zkb->AsString() == QStringLiteral("非") ? QString() : QStringLiteral("非"));
    MTable->Post();
    // Runs after the post, so that it meets the line with its new mark.
    SaiKeisan();
}

// ---- wiring of the handlers above and of the order, series and aid handlers -----------------

void TInpFrm::wireEntryAids()
{
    // The take-over buttons of the sales and purchase pages sit in their take-over rows.
    const char *takeOverNames[2] = {"SpeedButton26", "SpeedButton36"};
    // Tabs 1 and 2 are sales and purchases, and the names array starts at 0, hence tab - 1. Both
    // buttons run the same handler.
    for (int tab = 1; tab <= 2; ++tab) {
        SlipTabControls &c = Tabs[size_t(tab)];
        if (!c.OrderLoadPanel)
            continue;
        if (auto *button = Find<ui::TSpeedButton>(QString::fromLatin1(takeOverNames[tab - 1])))
            button->OnClick = [this](QObject *s) { SpeedButton26Click(s); };
        if (c.OrderLoadEdit)
            c.OrderLoadEdit->OnExit = [this](QObject *s) { Edit15Exit(s); };
    }
    for (ui::TDBEdit *e : {DBEdit2, DBEdit77}) {
        e->OnEnter = [this](QObject *s) { DBEdit2Enter(s); };
        e->OnExit = [this](QObject *s) { DBEdit2Exit(s); };
    }
    for (SlipTabControls &c : Tabs) {
        if (c.SlipDateEdit) {
            // The handlers work on the members of the current tab and not on the sender, so one
            // handler serves the date edits of all tabs.
            c.SlipDateEdit->OnExit = [this](QObject *s) { MaskEdit1Exit(s); };
            c.SlipDateEdit->OnEnter = [this](QObject *s) { MaskEdit1Enter(s); };
            // Esc puts the slip's stored date back over what was typed.
            c.SlipDateEdit->OnKeyDown = [this](QObject *, int &key, ui::TShiftState shift) {
                if (key != Qt::Key_Escape || shift != Qt::NoModifier || !hasHeader() || !SlipDateEdit)
                    return;
                // The key is used up here, so Esc does not go on to do something else in the
                // window.
                key = 0;
                const db::TField *date = header("DTE");
                // A slip without a date gets an empty edit, not the text of a zero date.
                SlipDateEdit->SetText(date->IsNull() ? QString()
                                                     : dateTimeToDate(date->AsDateTime()).toString(QStringLiteral("yyyy/MM/dd")));
                SlipDateEdit->selectAll();
            };
        }
        if (c.SlipDateDtp)
            c.SlipDateDtp->OnCloseUp = [this](QObject *s) { DateTimePicker1CloseUp(s); };
        if (c.PartnerCodeEdit)
            c.PartnerCodeEdit->OnEnter = [this](QObject *s) { DBEdit3Enter(s); };
        // The index runs from 1 to 5 to match the numbers of the fields FS1 to FS5; slot 0 is not
        // used.
        for (int n = 1; n <= 5; ++n) {
            if (c.FsEdit[size_t(n)])
                c.FsEdit[size_t(n)]->OnExit = [this](QObject *s) { DBEdit25Exit(s); };
            if (c.FfEdit[size_t(n)])
                c.FfEdit[size_t(n)]->OnExit = [this](QObject *s) { DBEdit13Exit(s); };
        }
        if (c.CurGrid) {
            c.CurGrid->OnDblClick = [this](QObject *s) { DBGrid1DblClick(s); };
            c.CurGrid->OnColEnter = [this](QObject *s) { DBGrid1ColEnter(s); };
            c.CurGrid->OnTitleClick = [this](QObject *s, ui::TColumn *col) { DBGrid1TitleClick(s, col); };
        }
    }
    // Enter and exit of a grid as a whole: its cell editor belongs to it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *from, QWidget *to) { gridFocusMoved(from, to); });
    if (Tabs[1].CurGrid)
        Tabs[1].CurGrid->OnDrawColumnCell = [this](QObject *s, const ui::TDBGridRow &row, ui::TColumn *c,
                                                   ui::TCellStyle &style, bool sel) {
            DBGrid2DrawColumnCell(s, row, c, style, sel);
        };
    // The due date edits and pickers are wired on the orders tab alone, the only one whose JND and
    // HND the handlers derive.
    if (Tabs[0].JndEdit)
        Tabs[0].JndEdit->OnExit = [this](QObject *s) { MaskEdit2Exit(s); };
    if (Tabs[0].HndEdit)
        Tabs[0].HndEdit->OnExit = [this](QObject *s) { MaskEdit3Exit(s); };
    if (Tabs[0].JndDtp)
        Tabs[0].JndDtp->OnCloseUp = [this](QObject *s) { DateTimePicker2CloseUp(s); };
    if (Tabs[0].HndDtp)
        Tabs[0].HndDtp->OnCloseUp = [this](QObject *s) { DateTimePicker3CloseUp(s); };
    if (Tabs[1].PartnerNameEdit)
        Tabs[1].PartnerNameEdit->OnExit = [this](QObject *s) { Edit13Exit(s); };
    if (Tabs[1].SubPartnerNameEdit)
        Tabs[1].SubPartnerNameEdit->OnExit = [this](QObject *s) { Edit14Exit(s); };
    Edit43->OnExit = [this](QObject *s) { Edit14Exit(s); };
    Edit34->OnExit = [this](QObject *s) { Edit34Exit(s); };
    Edit42->OnExit = [this](QObject *s) { Edit34Exit(s); };
    DBEdit57->OnExit = [this](QObject *s) { DBEdit57Exit(s); };
    RadioGroup1->OnClick = [this](QObject *s) { RadioGroup1Click(s); };
    InpSir->OnExit = [this](QObject *s) { InpSirExit(s); };
    MaskEdit8->OnExit = [this](QObject *s) { MaskEdit8Exit(s); };
    DateTimePicker12->OnCloseUp = [this](QObject *s) { DateTimePicker12CloseUp(s); };
    for (const char *name : {"SpeedButton69", "SpeedButton70"})
        if (auto *b = Find<ui::TSpeedButton>(QString::fromLatin1(name)))
            b->OnClick = [this](QObject *s) { SpeedButton69Click(s); };
    for (const char *name : {"SpeedButton75", "SpeedButton76"})
        if (auto *b = Find<ui::TSpeedButton>(QString::fromLatin1(name)))
            b->OnClick = [this](QObject *s) { SpeedButton75Click(s); };
    if (auto *e = Find<ui::TDBEdit>(QStringLiteral("DBEdit75")))
        e->OnExit = [this](QObject *s) { DBEdit75Exit(s); };
    if (auto *e = Find<ui::TDBEdit>(QStringLiteral("DBEdit76")))
        e->OnExit = [this](QObject *s) { DBEdit76Exit(s); };
    // Both code edits share one exit handler, which gets the sender to tell them apart.
    DBEdit78->OnExit = [this](QObject *s) { DBEdit79Exit(s); };
    DBEdit79->OnExit = [this](QObject *s) { DBEdit79Exit(s); };
    Edit40->OnExit = [this](QObject *s) { Edit40Exit(s); };
    Edit41->OnExit = [this](QObject *s) { Edit41Exit(s); };
    DateTimePicker11->OnCloseUp = [this](QObject *s) { DateTimePicker11CloseUp(s); };
    MaskEdit7->OnExit = [this](QObject *s) { MaskEdit7Exit(s); };
    MaskEdit7->OnEnter = [this](QObject *s) { MaskEdit1Enter(s); };
    Panel51->OnDblClick = [this](QObject *s) { Panel51DblClick(s); };
    SpeedButton71->OnClick = [this](QObject *s) { SpeedButton71Click(s); };
    SpeedButton72->OnClick = [this](QObject *s) { SpeedButton72Click(s); };
    SpeedButton74->OnClick = [this](QObject *s) { SpeedButton74Click(s); };
}
