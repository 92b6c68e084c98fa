// The receipt pages of the billing window: new receipts, deleting, browsing, picks, the code,
// amount and column exits, the date and the number search. The site page works the same
// way on the site receipts, its codes being delivery places.
#include "closing/USeiFrm.h"

#include "closing/ClosingPeriod.h"
#include "closing/MoneyKinds.h"
#include "closing/USelSei.h"
#include "core/data/NewSlips.h"
#include "core/data/UDatSei.h"
#include "core/util/Func.h"
#include "core/util/FuncData.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/DateTime.h"
#include "platform/ui/Events.h"
#include "platform/ui/PostRefusal.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTimer>

#include <array>
#include <optional>
#include <utility>

using namespace zev;
using namespace zev::ui;
using db::TTable;

namespace {

const char *const kReceiptAmounts[4] = {"GNK", "TNK", "SNK", "NNK"};
const char *const kReceiptKindFields[4] = {"KCG", "KCT", "KCS", "KCN"};
const char *const kReceiptKindDefaultKeys[4] = {"入金現金No_Default", "入金手形No_Default", "入金相殺No_Default",
                                         "入金調整No_Default"};
const char *const kReceiptKindDefaults[4] = {"1", "5", "6", "8"};

QString kindRefusal(const QString &code) { return QStringLiteral("その金種ｺｰﾄﾞ（%1）は、ありません！").arg(code); }

int amountIndex(const QString &field)
{
    for (int i = 0; i < 4; ++i) {
        if (field.compare(QLatin1String(kReceiptAmounts[i]), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool anyAmount(const TTable *t)
{
    for (const char *f : kReceiptAmounts) {
        if (t->FieldByName(QLatin1String(f))->AsFloat() != 0)
            return true;
    }
    return false;
}

void sumAmounts(TTable *t)
{
    double total = 0;
    for (const char *f : kReceiptAmounts)
        total += t->FieldByName(QLatin1String(f))->AsFloat();
    t->FieldByName(QStringLiteral("NKK"))->SetAsFloat(total);
}

QString slashDate(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

// Puts the code the receipt had back (none: empty).
void restoreCode(TTable *h, const QString &code)
{
    h->Edit();
    if (code.isEmpty())
        h->FieldByName(QStringLiteral("STCD"))->Clear();
    else
        h->FieldByName(QStringLiteral("STCD"))->SetAsString(code);
    h->Post();
}

} // namespace

// Receipts are credited to billing customers only (on the site page to sites): a branch's own
// code (billed to its head) or a code nobody has would be credited nowhere. Why the code is
// refused, or nothing.
QString TSeiFrm::receiptCodeRefusal(const QString &code) const
{
    return data::receiptPartnerRefusal(*USeiFrm::HTable, code, OnSitePage());
}

bool TSeiFrm::receiptCodeRefused(const QString &code)
{
    const QString why = receiptCodeRefusal(code);
    if (why.isEmpty())
        return false;
    ui::Beep();
    ui::ShowMessage(why);
    return true;
}

QString TSeiFrm::storedReceiptValue(const TTable *h, const QString &field)
{
    const db::TField *f = h->FieldByName(field);
    return h->State() == db::dsBrowse ? f->AsString() : f->OldValue().toString();
}

void TSeiFrm::checkReceiptsAtPost(bool on)
{
    if (!DatSei)
        return;
    for (TTable *receipts : {DatSei->TNKN, DatSei->TKNKN}) {
        if (on) {
            receipts->BeforePost = [this, receipts](db::TDataSet *) { checkReceiptAtPost(receipts); };
            receipts->BeforeInsert = [this, receipts](db::TDataSet *) { receiptBegunByTyping(receipts); };
        } else {
            receipts->BeforePost = nullptr;
            receipts->BeforeInsert = nullptr;
        }
    }
}

void TSeiFrm::checkReceiptAtPost(TTable *h)
{
    const double id = h->FieldByName(QStringLiteral("DID"))->AsFloat();
    // The total and the amounts' kind codes, whatever way the amounts came in.
    sumAmounts(h);
    for (int i = 0; i < 4; ++i) {
        db::TField *kind = h->FieldByName(QLatin1String(kReceiptKindFields[i]));
        if (h->FieldByName(QLatin1String(kReceiptAmounts[i]))->AsFloat() != 0 && kind->IsNull())
            kind->SetAsString(settingText(QString::fromUtf8(kReceiptKindDefaultKeys[i]), QLatin1String(kReceiptKindDefaults[i])));
    }
    if (h != USeiFrm::HTable || !OnReceiptPage())
        return;
    const ReceiptControls c = receiptControls();
    for (int i = 0; i < 4; ++i) {
        const db::TField *kind = h->FieldByName(QLatin1String(kReceiptKindFields[i]));
        const QString typed = kind->AsString().trimmed();
        if (!typed.isEmpty() && typed != kind->OldValue().toString().trimmed() && !closing::moneyKindInClass(*h, typed, i))
            postRefusal_.refuse(id, [&] { ui::ShowMessage(kindRefusal(typed)); }, c.kinds[i]);
    }
    QString code = h->FieldByName(QStringLiteral("STCD"))->AsString();
    const QString stored = storedReceiptCode(h);
    if (code != stored) {
        // The code as leaving its field stores it: padded to the width of the customers' codes.
        code = paddedCustomerCode(code.trimmed());
        if (code.isEmpty())
            h->FieldByName(QStringLiteral("STCD"))->Clear();
        else
            h->FieldByName(QStringLiteral("STCD"))->SetAsString(code);
    }
    if (code != stored) {
        if (!stored.isEmpty() && anyAmount(h))
            postRefusal_.refuse(id, [] { ui::ShowMessage(QStringLiteral("金額が入っているので変更出来ません！")); }, c.code);
        if (const QString why = receiptCodeRefusal(code); !why.isEmpty())
            postRefusal_.refuse(id, [&] { ui::ShowMessage(why); }, c.code);
        // The receipt names its customer (site) as stored, whatever the page showed when it was posted.
        if (const std::optional<data::ReceiptPartner> partner =
                code.isEmpty() ? std::nullopt : data::receiptPartner(*h, code, h == DatSei->TKNKN))
            h->FieldByName(QStringLiteral("SNA"))->SetValue(partner->name);
    }
    if (!code.isEmpty() || !anyAmount(h))
        return;
    // Money from nobody is stored nowhere: the clerk's own new receipt may go, another
    // workstation's receipt waits for its code.
    if (!madeReceipts_.madeHere(*h))
        postRefusal_.refuse(id, [] { ui::ShowWarning(QStringLiteral("入金先を入れて下さい！")); }, c.code);
    const QString number = h->FieldByName(QStringLiteral("NNO"))->AsString();
    if (postRefusal_.ask(id, [&] {
            return ui::AskYesNo(QStringLiteral("入金No.%1 には入金先が入っていません。\rこの伝票を削除しますか？").arg(number),
                                QString(), true); // "No" first: Enter keeps the amount just typed
        }, c.code)
        == mrYes) {
        h->Cancel();
        h->Delete();
        receiptDeletedAtPost_ = true;
        QTimer::singleShot(0, this, [this] {
            if (OnReceiptPage())
                DispH();
        });
    }
    Abort();
}

bool TSeiFrm::receiptSettled()
{
    TTable *h = USeiFrm::HTable;
    if (!OnReceiptPage() || !h || !h->Active() || h->State() == db::dsBrowse)
        return true;
    receiptDeletedAtPost_ = false;
    try {
        h->Post();
    } catch (const EAbort &) {
        return std::exchange(receiptDeletedAtPost_, false);
    }
    return true;
}

TSeiFrm::ReceiptControls TSeiFrm::receiptControls() const
{
    ReceiptControls c;
    c.site = PageControl1->ActivePage() == SeiKnk;
    if (c.site) {
        c.number = DBEdit43;
        c.code = DBEdit44;
        c.bank = DBEdit53;
        c.kinds[0] = DBEdit45, c.kinds[1] = DBEdit46, c.kinds[2] = DBEdit47, c.kinds[3] = DBEdit48;
        c.amounts[0] = DBEdit49, c.amounts[1] = DBEdit50, c.amounts[2] = DBEdit51, c.amounts[3] = DBEdit52;
        c.date = DateTimePicker14;
        c.dateEdit = MaskEdit2;
        c.name = Edit4;
        c.search = Edit3;
        c.grid = DBGrid9;
    } else {
        c.number = DBEdit1;
        c.code = DBEdit2;
        c.bank = DBEdit11;
        c.kinds[0] = DBEdit3, c.kinds[1] = DBEdit4, c.kinds[2] = DBEdit5, c.kinds[3] = DBEdit6;
        c.amounts[0] = DBEdit7, c.amounts[1] = DBEdit8, c.amounts[2] = DBEdit9, c.amounts[3] = DBEdit10;
        c.date = DateTimePicker1;
        c.dateEdit = MaskEdit1;
        c.name = Edit1;
        c.search = Edit2;
        c.grid = DBGrid1;
    }
    return c;
}

void TSeiFrm::wireReceiptPage(bool site)
{
    TSpeedButton *newSlip = site ? SpeedButton39 : SpeedButton2;
    TSpeedButton *del = site ? SpeedButton40 : SpeedButton3;
    newSlip->OnClick = [this](QObject *) { SpeedButton2Click(); };
    del->OnClick = [this](QObject *) { SpeedButton3Click(); };
    const std::array<TDBNavigator *, 2> navigators = site ? std::array<TDBNavigator *, 2>{DBNavigator4, DBNavigator5}
                                                          : std::array<TDBNavigator *, 2>{DBNavigator1, DBNavigator2};
    for (TDBNavigator *n : navigators) {
        n->BeforeAction = [this](QObject *, TNavigateBtn b) { DBNavigator1BeforeAction(b); };
        n->OnClick = [this](QObject *, TNavigateBtn) { DBNavigator1Click(); };
    }
    TDBGrid *grid = site ? DBGrid9 : DBGrid1;
    grid->OnCellClick = [this](QObject *, TColumn *) { DispH(); };
    grid->OnKeyDown = [this](QObject *, int &key, TShiftState) { DBGrid1KeyDown(key); };
    grid->OnKeyUp = [this](QObject *, int &key, TShiftState) { DBGrid1KeyUp(key); };
    grid->OnColExit = [this, grid](QObject *) {
        DBGrid1ColExit(grid, grid->SelectedColumn() ? grid->SelectedColumn()->FieldName() : QString());
    };
    TSpeedButton *picks[6] = {site ? SpeedButton41 : SpeedButton4, site ? SpeedButton42 : SpeedButton5,
                              site ? SpeedButton43 : SpeedButton6, site ? SpeedButton44 : SpeedButton7,
                              site ? SpeedButton45 : SpeedButton8, site ? SpeedButton46 : SpeedButton9};
    for (TSpeedButton *b : picks)
        b->OnClick = [this, b](QObject *) { SpeedButton4Click(b); };
    TDBEdit *code = site ? DBEdit44 : DBEdit2;
    code->OnEnter = [this](QObject *) { DBEdit2Enter(); };
    code->OnExit = [this](QObject *) { DBEdit2Exit(); };
    TDBEdit *amounts[4] = {site ? DBEdit49 : DBEdit7, site ? DBEdit50 : DBEdit8, site ? DBEdit51 : DBEdit9,
                           site ? DBEdit52 : DBEdit10};
    for (int i = 0; i < 4; ++i)
        amounts[i]->OnExit = [this, i](QObject *) { AmountExit(QLatin1String(kReceiptAmounts[i])); };
    TDBEdit *kinds[4] = {site ? DBEdit45 : DBEdit3, site ? DBEdit46 : DBEdit4, site ? DBEdit47 : DBEdit5,
                         site ? DBEdit48 : DBEdit6};
    for (int i = 0; i < 4; ++i) {
        kinds[i]->OnExit = [this, i](QObject *) { KindCodeExit(i); };
    }
    (site ? MaskEdit2 : MaskEdit1)->OnExit = [this](QObject *) { MaskEdit1Exit(); };
    TDateTimePicker *date = site ? DateTimePicker14 : DateTimePicker1;
    date->OnCloseUp = [this](QObject *) { DateTimePicker1CloseUp(); };
    date->OnExit = [this](QObject *) { DateTimePicker1CloseUp(); };
    (site ? Edit3 : Edit2)->OnExit = [this](QObject *) { Edit2Exit(); };
    (site ? DBEdit53 : DBEdit11)->OnExit = [this](QObject *) { DBEdit11Exit(); };
}

void TSeiFrm::HTableNewRecord()
{
    TTable *h = USeiFrm::HTable;
    // What is being typed into the receipt shown is stored first; another workstation's
    // receipt the cursor stands on is no receipt of this window's to write.
    if (h->State() == db::dsEdit || h->State() == db::dsInsert)
        h->Post();
    const db::TField *dateField = h->IsEmpty() ? nullptr : h->FieldByName(QStringLiteral("DTE"));
    const QDate before = dateField && !dateField->IsNull() ? dateTimeToDate(dateField->AsDateTime()) : QDate();
    {
        const QScopedValueRollback quiet(quietWrites_, true); // an empty receipt changes no money
        const QScopedValueRollback numbering(numberingReceipt_, true);
        // The number (the highest stored + 1, whatever row the page stands on) and the new
        // receipt in one transaction: another workstation numbering at the same moment waits
        // and takes the next one.
        db::TTransaction tx({h});
        const double number = data::nextSlipNumber(*h, QStringLiteral("NNO"));
        h->Append();
        h->FieldByName(QStringLiteral("NNO"))->SetAsFloat(number);
        const bool keepDate = settingInt(QStringLiteral("入金伝票Date"), 0) == 1;
        const QDate d = keepDate && before.isValid() ? before : QDate::currentDate();
        h->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(d));
        for (const char *f : {"GNK", "TNK", "SNK", "NNK", "NKK"})
            h->FieldByName(QLatin1String(f))->SetAsFloat(0);
        h->Post();
        tx.Commit();
    }
    madeReceipts_.made(*h);
    DispH();
}

// A receipt begun by typing where the page shows none, or below the last one in the grid, is a
// new receipt as 新規伝票 makes it, numbered and dated: no receipt is stored without them.
void TSeiFrm::receiptBegunByTyping(TTable *h)
{
    if (numberingReceipt_ || h != USeiFrm::HTable || !OnReceiptPage())
        return;
    HTableNewRecord();
    Abort();
}

bool TSeiFrm::ownEmptyReceipt() const
{
    // Another workstation's new receipt is that one's to fill.
    const TTable *h = USeiFrm::HTable;
    return h->FieldByName(QStringLiteral("STCD"))->IsNull() && madeReceipts_.madeHere(*h);
}

void TSeiFrm::DenDelete()
{
    TTable *h = USeiFrm::HTable;
    if (!h || !h->Active() || h->IsEmpty())
        return;
    if (h->State() != db::dsBrowse)
        h->Post();
    if (ownEmptyReceipt()) {
        const QScopedValueRollback quiet(quietWrites_, true); // it counted nowhere
        h->Delete();
    }
}

void TSeiFrm::SpeedButton2Click()
{
    if (!receiptSettled())
        return;
    DenDelete();
    HTableNewRecord();
    if (USeiFrm::SlipDateEdit && USeiFrm::SlipDateEdit->CanFocus())
        USeiFrm::SlipDateEdit->SetFocus();
}

void TSeiFrm::SpeedButton3Click()
{
    TTable *h = USeiFrm::HTable;
    if (!h || h->IsEmpty())
        return;
    ui::Beep();
    if (ui::AskYesNo(QStringLiteral("表示されているﾃﾞｰﾀが消されます!\r良いですか？"), QString(), false,
                     ui::MessageKind::Warning) != mrYes)
        return;
    if (h->State() != db::dsBrowse)
        h->Cancel();
    h->Delete();
    DispH();
}

// A receipt left without a customer goes before the navigator moves, so that the receipt
// arrived at is never the one deleted. "Prior" from the last receipt then stays on the one
// the deletion already brought into view.
void TSeiFrm::DBNavigator1BeforeAction(TNavigateBtn button)
{
    TTable *h = USeiFrm::HTable;
    if (!h || !h->Active() || h->IsEmpty())
        return;
    if (h->State() != db::dsBrowse)
        h->Post();
    if (!ownEmptyReceipt())
        return;
    h->Delete();
    if (button == TNavigateBtn::nbPrior && h->Eof() && !h->IsEmpty()) {
        DispH();
        Abort();
    }
}

void TSeiFrm::DBNavigator1Click()
{
    DenDelete();
    DispH();
}

namespace {

bool movesRow(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

} // namespace

// A receipt left without a customer goes before the grid moves, as before a navigator move:
// the receipt left is the one checked, never the one arrived at. The deletion brings its
// neighbour into view, and the key moves no further.
void TSeiFrm::DBGrid1KeyDown(int &key)
{
    TTable *h = USeiFrm::HTable;
    if (!movesRow(key) || !OnReceiptPage() || !h || !h->Active() || h->IsEmpty())
        return;
    if (h->State() != db::dsBrowse) {
        try {
            h->Post();
        } catch (const EAbort &) {
            key = 0; // refused or asked about at its post: the grid stays on the receipt
            return;
        }
    }
    if (!ownEmptyReceipt())
        return;
    h->Delete();
    DispH();
    key = 0;
}

void TSeiFrm::DBGrid1KeyUp(int key)
{
    if (movesRow(key))
        DispH();
}

void TSeiFrm::dispReceiptPage()
{
    TTable *h = USeiFrm::HTable;
    const ReceiptControls c = receiptControls();
    USeiFrm::OldText = c.code->Text();
    if (!h->IsEmpty()) {
        const db::TField *d = h->FieldByName(QStringLiteral("DTE"));
        if (!d->IsNull()) {
            const QDate date = dateTimeToDate(d->AsDateTime());
            c.date->SetQDate(date);
            c.dateEdit->SetText(slashDate(date));
        }
    }
    USeiFrm::CountLabel->SetCaption(QString::number(h->RecordCount()));
    TTable *partner = USeiFrm::PartnerTable;
    const bool found = partner && partner->Active() && !partner->IsEmpty() && !h->IsEmpty()
                       && !h->FieldByName(QStringLiteral("STCD"))->IsNull();
    if (USeiFrm::CloseDayLabel && found) {
        const int sme = partner->FieldByName(QStringLiteral("SME"))->AsInteger();
        USeiFrm::CloseDayLabel->SetCaption(closing::closingDayCaption(sme));
    }
    if (found) {
        static const char *const units[4] = {"商品単位", "伝票単位", "請求単位", "非 課 税"};
        const int zkb = partner->FieldByName(QStringLiteral("ZKB"))->AsInteger();
        if (zkb >= 0 && zkb <= 3)
            USeiFrm::TaxUnitLabel->SetCaption(QString::fromUtf8(units[zkb]));
    } else {
        // A receipt without its customer shows no other customer's closing day or tax unit.
        for (TLabel *l : {USeiFrm::CloseDayLabel, USeiFrm::TaxUnitLabel})
            if (l)
                l->SetCaption(QString());
    }
    // A look writes nothing: the receipt took its customer's name where its code was stored, and a
    // name changed since in the master is no change of the money received.
    c.name->SetText(found ? partner->FieldByName(QStringLiteral("NAM"))->AsString() : QString());
    if (!c.site) {
        const bool bank = !h->IsEmpty() && !h->FieldByName(QStringLiteral("BKC"))->IsNull();
        DBEdit57->SetEnabled(!bank);
        if (Label81)
            Label81->SetEnabled(!bank);
    }
}

void TSeiFrm::SpeedButton4Click(TSpeedButton *Sender)
{
    TTable *h = USeiFrm::HTable;
    if (!SelSei || !h || h->IsEmpty())
        return;
    const ReceiptControls c = receiptControls();
    const bool partnerButton = Sender == SpeedButton4 || Sender == SpeedButton41;
    // A receipt's customer is fixed once it has amounts; one without a customer takes its first.
    if (partnerButton && anyAmount(h) && !storedReceiptCode(h).isEmpty()) {
        ui::Beep();
        ui::ShowMessage(QStringLiteral("金額が入っているので変更出来ません！"));
        return;
    }
    struct Pick {
        TTable *table;
        db::TDataSource *source;
        QString codeColumn, nameColumn;
        QStringList written; // code field, name field
        QString filter;
        QString startField; // the receipt's field the list starts on
    } pick;
    const TSpeedButton *kindButtons[4][2] = {{SpeedButton5, SpeedButton42}, {SpeedButton6, SpeedButton43},
                                             {SpeedButton7, SpeedButton44}, {SpeedButton8, SpeedButton45}};
    const char *kindNames[4] = {"KSG", "KST", "KSS", "KSN"};
    if (Sender == SpeedButton4) {
        pick = {SelSei->TTOK, SelSei->STOK, "STCD", "NAM", {"STCD", "SNA"}, QString(), QString()};
    } else if (Sender == SpeedButton41) {
        pick = {SelSei->TNHN, SelSei->SNHN, "STCD", "NAM", {"STCD", "SNA"}, QString(), "STCD"};
    } else if (Sender == SpeedButton9 || Sender == SpeedButton46) {
        pick = {SelSei->TBNK, SelSei->SBNK, "BKC", "BKN", {"BKC"}, QString(), "BKC"};
    } else {
        for (int k = 0; k < 4; ++k) {
            if (Sender == kindButtons[k][0] || Sender == kindButtons[k][1])
                pick = {SelSei->TKNS, SelSei->SKNS, "KNC", "KNS",
                        {QLatin1String(kReceiptKindFields[k]), QLatin1String(kindNames[k])}, QStringLiteral("KNB=%1").arg(k),
                        QLatin1String(kReceiptKindFields[k])};
        }
    }
    if (!pick.table)
        return;
    TTable *t = pick.table;
    if (!pick.filter.isEmpty()) {
        t->SetFilter(pick.filter);
        t->SetFiltered(true);
    }
    if (Sender == SpeedButton4) {
        // From the code typed, else by the name typed (its reading or its name).
        const QString code = c.code->Text();
        const QString name = c.name->Text();
        if (!code.isEmpty()) {
            t->SetIndexName(QStringLiteral("COD"));
            t->Locate(QStringLiteral("STCD"), code, db::loPartialKey);
        } else if (name.isEmpty()) {
            t->SetIndexName(QStringLiteral("COD"));
            t->First();
        } else if (ini::IniFile(QStringLiteral("Q7InpFrm.ini")).ReadInteger(QStringLiteral("入力ﾌｫｰﾑ"),
                                                                             QStringLiteral("相手先読みCall"), 0) == 1) {
            t->SetIndexName(QStringLiteral("YMI"));
            t->Locate(QStringLiteral("YMI"), name, db::loPartialKey);
        } else {
            t->SetIndexName(QStringLiteral("STR"));
            t->Locate(QStringLiteral("NAM"), name, db::loPartialKey);
        }
    } else {
        if (t != SelSei->TBNK && t != SelSei->TKNS)
            t->SetIndexName(QStringLiteral("COD"));
        const QString start = h->FieldByName(pick.startField)->AsString();
        if (start.isEmpty() || !t->Locate(pick.codeColumn, start))
            t->First();
    }
    SelSei->Configure(pick.source, {{QStringLiteral("ｺｰﾄﾞ"), 70, pick.codeColumn},
                                    {QStringLiteral("内容"), 300, pick.nameColumn}});
    if (SelSei->ShowModal() == mrOk && !t->IsEmpty()) {
        h->Edit();
        h->FieldByName(pick.written[0])->SetValue(t->FieldByName(pick.codeColumn)->Value());
        if (pick.written.size() > 1)
            h->FieldByName(pick.written[1])->SetValue(t->FieldByName(pick.nameColumn)->Value());
        h->Post();
    }
    t->SetFiltered(false);
    t->SetFilter(QString());
    DispH();
}

// A typed code beginning with a digit other than "0" padded with zeros to the width of the
// registration's first customer code.
QString TSeiFrm::paddedCustomerCode(const QString &text)
{
    if (text.isEmpty() || text[0] == QLatin1Char('0') || text[0] > QLatin1Char('9'))
        return text;
    const QString model = ini::IniFile(QStringLiteral("Q7TorFrm.ini"))
                              .ReadString(QStringLiteral("登録ﾌｫｰﾑ"), QStringLiteral("得意先ｺｰﾄﾞ_Default"), QString());
    return model.size() > 1 ? Func::ZeroPad(int(model.size()), text) : text;
}

void TSeiFrm::DBEdit2Enter()
{
    USeiFrm::OldText = receiptControls().code->Text();
}

void TSeiFrm::DBEdit2Exit()
{
    TTable *h = USeiFrm::HTable;
    if (!h || h->IsEmpty())
        return;
    const ReceiptControls c = receiptControls();
    // What the receipt has stored is the code the typing is measured against.
    const QString stored = storedReceiptCode(h);
    if (!anyAmount(h) || stored.isEmpty()) {
        const QString code = paddedCustomerCode(c.code->Text().trimmed());
        h->Edit();
        h->FieldByName(QStringLiteral("STCD"))->SetAsString(code);
        // A refused code stays typed for the clerk to mend, unposted: put back and posted, an
        // amount waiting for its customer would be asked about before the code is told.
        if (const QString why = code == stored ? QString() : receiptCodeRefusal(code); !why.isEmpty()) {
            postRefusal_.tell(h->FieldByName(QStringLiteral("DID"))->AsFloat(), [&] { ui::ShowMessage(why); }, c.code);
            return;
        }
        h->Post();
        DispH();
        return;
    }
    // A receipt with amounts keeps its customer.
    if (h->FieldByName(QStringLiteral("STCD"))->AsString() != stored) {
        h->Edit();
        h->FieldByName(QStringLiteral("STCD"))->SetAsString(stored);
        h->Post();
        h->Edit();
        USeiFrm::OldText.clear();
    }
}

void TSeiFrm::AmountExit(const QString &amountField)
{
    TTable *h = USeiFrm::HTable;
    if (!h || h->IsEmpty())
        return;
    const int i = amountIndex(amountField);
    h->Edit();
    sumAmounts(h);
    // Only an amount takes its kind: a field left empty (or abandoned by Esc) stores none.
    if (i >= 0 && h->FieldByName(QLatin1String(kReceiptKindFields[i]))->IsNull()
        && h->FieldByName(amountField)->AsFloat() != 0)
        h->FieldByName(QLatin1String(kReceiptKindFields[i]))
            ->SetAsString(settingText(QString::fromUtf8(kReceiptKindDefaultKeys[i]), QLatin1String(kReceiptKindDefaults[i])));
    h->Post();
}

void TSeiFrm::DBGrid1ColExit(TDBGrid *grid, const QString &field)
{
    TTable *h = USeiFrm::HTable;
    if (!h || h->IsEmpty() || !SelSei)
        return;
    // A site receipt's code is the code of its delivery place, as its pick button writes it.
    TTable *partners = grid == DBGrid9 ? SelSei->TNHN : SelSei->TTOK;
    partners->SetFiltered(false);
    if (!partners->Active())
        partners->Open();
    if (field.compare(QLatin1String("SNA"), Qt::CaseInsensitive) == 0) {
        if (partners->Locate(QStringLiteral("NAM"), h->FieldByName(QStringLiteral("SNA"))->AsString())
            && h->FieldByName(QStringLiteral("STCD"))->IsNull()) {
            h->Edit();
            h->FieldByName(QStringLiteral("STCD"))->SetAsString(partners->FieldByName(QStringLiteral("STCD"))->AsString());
            h->Post();
        }
    } else if (field.compare(QLatin1String("STCD"), Qt::CaseInsensitive) == 0) {
        const QString typed = h->FieldByName(QStringLiteral("STCD"))->AsString();
        if (typed != USeiFrm::OldText && receiptCodeRefused(typed))
            restoreCode(h, USeiFrm::OldText);
        else if (partners->Locate(QStringLiteral("STCD"), h->FieldByName(QStringLiteral("STCD"))->AsString())) {
            h->Edit();
            h->FieldByName(QStringLiteral("SNA"))->SetAsString(partners->FieldByName(QStringLiteral("NAM"))->AsString());
            h->Post();
        }
    } else if (const int i = amountIndex(field); i >= 0) {
        h->Edit();
        sumAmounts(h);
        if (h->FieldByName(QLatin1String(kReceiptKindFields[i]))->IsNull() && h->FieldByName(field)->AsFloat() != 0)
            h->FieldByName(QLatin1String(kReceiptKindFields[i]))
                ->SetAsString(settingText(QString::fromUtf8(kReceiptKindDefaultKeys[i]), QLatin1String(kReceiptKindDefaults[i])));
        h->Post();
    }
    DispH();
}

void TSeiFrm::MaskEdit1Exit()
{
    TTable *h = USeiFrm::HTable;
    if (!h || h->IsEmpty())
        return;
    const ReceiptControls c = receiptControls();
    const QDate d = QDate::fromString(c.dateEdit->Text(), QStringLiteral("yyyy/MM/dd"));
    if (!d.isValid())
        throw db::EDatabaseError(QStringLiteral("'%1' は正しい日付ではありません").arg(c.dateEdit->Text()));
    h->Edit();
    h->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(d));
    c.date->SetQDate(d);
    h->Post();
}

void TSeiFrm::DateTimePicker1CloseUp()
{
    TTable *h = USeiFrm::HTable;
    if (!h || h->IsEmpty())
        return;
    const ReceiptControls c = receiptControls();
    const QDate d = c.date->AsQDate();
    h->Edit();
    h->FieldByName(QStringLiteral("DTE"))->SetAsDateTime(dateToDateTime(d));
    c.dateEdit->SetText(slashDate(d));
    h->Post();
    if (c.dateEdit->CanFocus())
        c.dateEdit->SetFocus();
}

void TSeiFrm::Edit2Exit()
{
    TTable *h = USeiFrm::HTable;
    if (!h)
        return;
    const ReceiptControls c = receiptControls();
    bool ok = false;
    const double number = c.search->Text().trimmed().toDouble(&ok);
    if (ok)
        h->Locate(QStringLiteral("NNO"), number);
    DispH();
}

void TSeiFrm::DBEdit11Exit()
{
    DispH();
}

// A money kind outside the kind's list (the kinds of its class) is refused: the typing stays
// for the clerk to mend and the receipt keeps the code it had.
void TSeiFrm::KindCodeExit(int kind)
{
    TTable *h = USeiFrm::HTable;
    if (!h || !h->Active() || h->IsEmpty() || !SelSei)
        return;
    db::TField *code = h->FieldByName(QLatin1String(kReceiptKindFields[kind]));
    const QString typed = code->AsString().trimmed();
    // Measured against the code stored: a refused code kept typed is refused again when left again.
    if (typed.isEmpty() || typed == storedReceiptValue(h, code->FieldName()).trimmed())
        return;
    if (closing::moneyKindInClass(*h, typed, kind)) {
        DispH();
        return;
    }
    postRefusal_.tell(h->FieldByName(QStringLiteral("DID"))->AsFloat(), [&] { ui::ShowMessage(kindRefusal(typed)); },
                      receiptControls().kinds[kind]);
}
