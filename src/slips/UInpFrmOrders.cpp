// Order take-over into sales and purchase slips, the order balances that sales lines move,
// and the renumbering of an order with the sales slips that carry its number.
#include "slips/UInpFrm.h"

#include "core/UMenFrm.h"
#include "core/data/UDatJty.h"
#include "core/data/UDatUri.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UEdit.h"
#include "slips/PickerColumns.h"
#include "slips/USelInp.h"

#include <algorithm>

using namespace zev;
using namespace UInpFrm;

namespace UInpFrm {
// The order number as it stood when its edit was entered. DBEdit2Enter fills it; DBEdit2Exit
// compares the typed number with it and puts it back when that number is refused, so the enter
// handler has to run first.
QString OldJNO;
}

namespace {

db::TField *fld(db::TDataSet *t, const char *name) { return t->FieldByName(QString::fromLatin1(name)); }
QString str(db::TDataSet *t, const char *name) { return fld(t, name)->AsString(); }
double num(db::TDataSet *t, const char *name) { return fld(t, name)->AsFloat(); }

// Copies a field when both records have it (line layouts differ a little between slip kinds).
void copyField(db::TDataSet *from, const QString &source, db::TDataSet *to, const QString &target)
{
    db::TField *s = from->FindField(source);
    db::TField *t = to->FindField(target);
    if (s && t)
        t->SetValue(s->Value());
}
void copySame(db::TDataSet *from, db::TDataSet *to, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        copyField(from, QString::fromLatin1(n), to, QString::fromLatin1(n));
}
void copyFreeItems(db::TDataSet *from, db::TDataSet *to)
{
    for (int i = 1; i <= 5; ++i) {
        copyField(from, QStringLiteral("FS%1").arg(i), to, QStringLiteral("FS%1").arg(i));
        copyField(from, QStringLiteral("FF%1").arg(i), to, QStringLiteral("FF%1").arg(i));
    }
}

// For catch blocks: drops unposted changes. Null tables and tables that are only browsing are
// skipped.
void cancelEdits(std::initializer_list<db::TTable *> tables)
{
    for (db::TTable *t : tables)
        if (t && (t->State() == db::dsEdit || t->State() == db::dsInsert))
            t->Cancel();
}

// The balances are written through the SelInp tables; these are separate table objects and show
// the change only after a refresh.
void refreshOrdersModule()
{
    for (db::TTable *t : {DatJty->TJDM, DatJty->TJDH})
        if (t && t->Active())
            t->Refresh();
}

void refreshSalesModule()
{
    for (db::TTable *t : {DatUri->TUDH, DatUri->TUDM})
        if (t && t->Active())
            t->Refresh();
}

// The order header with the internal id, whatever filter the open-order list left on.
bool locateOrderById(double did)
{
    // The list filter hides completed orders (KNS 1), so with it on, an order that has to be
    // reopened would not be found.
    SelInp->TJDH->SetFiltered(false);
    return SelInp->TJDH->Locate(QStringLiteral("DID"), did);
}

// The order header ends complete when none of its lines is open, dated by its latest line.
void completeOrderWhenDone()
{
    // Works on the order SelInp->TJDH stands on and expects TJDM to hold that order's lines.
    db::TTable *order = SelInp->TJDH;
    db::TTable *lines = SelInp->TJDM;
    // The line may have been posted through TJDM2, and TJDM has to be read again to see it.
    lines->Refresh();
    // An order without lines does not count as complete.
    if (lines->IsEmpty())
        return;
    const db::TBookmark mark = lines->GetBookmark();
    TDateTime latest = 0;
    bool open = false;
    for (lines->First(); !lines->Eof(); lines->Next()) {
        if (fld(lines, "KNS")->AsInteger() != 1) {
            // One open line settles it. The date gathered so far is incomplete, but it is not used
            // for an open order.
            open = true;
            break;
        }
        latest = std::max(latest, fld(lines, "KND")->AsDateTime());
    }
    // Put back before either way out, so callers find TJDM on the line they left it on.
    if (lines->BookmarkValid(mark))
        lines->GotoBookmark(mark);
    if (open)
        return;
    // The header already says so, and no write is made.
    if (fld(order, "KNS")->AsInteger() == 1 && fld(order, "KND")->AsDateTime() == latest)
        return;
    order->Edit();
    // Lines completed on 3 and 10 March give 10 March; the date stays 0 only when no line has one,
    // and KND is then cleared.
    if (latest > 0)
        fld(order, "KND")->SetAsDateTime(latest);
    else
        fld(order, "KND")->Clear();
    fld(order, "KNS")->SetAsInteger(1);
    order->Post();
}

// The line's completion by its remaining quantity; an open line reopens its order header.
void completeLine(db::TTable *line)
{
    // The line must already be in edit state with its new MNQ, and SelInp->TJDH must stand on its
    // order. The line is left for the caller to post, while the header is posted here.
    if (num(line, "MNQ") > 0) {
        fld(line, "KND")->Clear();
        fld(line, "KNS")->SetAsInteger(0);
        db::TTable *order = SelInp->TJDH;
        order->Edit();
        fld(order, "KND")->Clear();
        fld(order, "KNS")->SetAsInteger(0);
        order->Post();
    } else {
        // The date only moves forward: a line completed on 10 March keeps that date when a slip of
        // 3 March completes it again.
        const TDateTime sold = fld(HTable, "DTE")->AsDateTime();
        if (sold > fld(line, "KND")->AsDateTime())
            fld(line, "KND")->SetAsDateTime(sold);
        fld(line, "KNS")->SetAsInteger(1);
    }
}

// ByOrderNumber goes through the slip's JNO and uses TJDM. ByLineId needs only the sales line's
// JMID and uses TJDM2, so it also works when the slip's JNO is empty.
enum class OrderLineWay { ByOrderNumber, ByLineId };
// Change books the current QTY in place of the booked TQT; GiveBack returns TQT and ignores QTY.
enum class QuantityRule { Change, GiveBack };

// Positions the picker's order tables on the order line the current sales line came from.
db::TTable *findOrderLine(OrderLineWay way)
{
    if (!MTable || !MTable->Active() || MTable->IsEmpty() || !HTable || HTable->IsEmpty())
        return nullptr;
    const double jmid = num(MTable, "JMID");
    // A line that was not taken from an order has no balance to move.
    if (jmid == 0)
        return nullptr;
    if (way == OrderLineWay::ByOrderNumber) {
        const QString jno = str(HTable, "JNO");
        SelInp->TJDH->SetFiltered(false);
        if (jno.isEmpty() || !SelInp->TJDH->Locate(QStringLiteral("JNO"), jno))
            return nullptr;
        return SelInp->TJDM->Locate(QStringLiteral("MID"), jmid) ? SelInp->TJDM : nullptr;
    }
    if (!SelInp->TJDM2->Locate(QStringLiteral("MID"), jmid))
        return nullptr;
    // The header has to be positioned as well, because completeLine and completeOrderWhenDone
    // write to it.
    return locateOrderById(num(SelInp->TJDM2, "DID")) ? SelInp->TJDM2 : nullptr;
}

// One balance step: the order line's remaining quantity, its completion and the order's,
// the copies on the sales line, as one unit; then the orders tab shows the new balances.
void moveOrderBalance(TInpFrm &form, OrderLineWay way, QuantityRule rule)
{
    db::TTable *line = findOrderLine(way);
    if (!line)
        return;
    const double booked = num(MTable, "TQT");
    // With MNQ 4 left and TQT 6 booked, a change of QTY to 8 leaves 4 - 8 + 6 = 2, while giving
    // the line back leaves 4 + 6 = 10. More sold than ordered makes the rest negative, which
    // counts as complete.
    const double remaining = rule == QuantityRule::Change ? num(line, "MNQ") - num(MTable, "QTY") + booked
                                                          : num(line, "MNQ") + booked;
    db::TTransaction tx({line, SelInp->TJDH, MTable});
    try {
        line->Edit();
        fld(line, "MNQ")->SetAsFloat(remaining);
        fld(line, "SKQ")->SetAsFloat(num(line, "QTY") - remaining);
        // Has to run between Edit and Post: it reads the MNQ just set and writes KND and KNS into
        // the same open record.
        if (way == OrderLineWay::ByOrderNumber)
            form.JKNSCalc();
        else
            form.JKNSCalc2();
        // Kept in variables because completeOrderWhenDone refreshes and walks TJDM, which may be
        // this very table.
        const double mnq = num(line, "MNQ"), skq = num(line, "SKQ");
        line->Post();
        completeOrderWhenDone();
        // The line may still be open with typed values; a second Edit is needed only when it was
        // already posted.
        if (MTable->State() == db::dsBrowse)
            MTable->Edit();
        fld(MTable, "MNQ")->SetAsFloat(mnq);
        fld(MTable, "SKQ")->SetAsFloat(skq);
        MTable->Post();
        tx.Commit();
    } catch (...) {
        // MTable is left out on purpose of the list: what was typed in the sales line is not
        // cancelled here.
        cancelEdits({line, SelInp->TJDH});
        throw;
    }
    refreshOrdersModule();
}

// MTable holds the lines of whichever tab is active, so the balance methods do nothing unless
// these are sales lines.
bool onSalesTab(const TInpFrm &form) { return form.ActiveTab() == 1; }

} // namespace

// ---- balances ---------------------------------------------------------------------------

void TInpFrm::JZKQCalc()
{
    if (onSalesTab(*this))
        moveOrderBalance(*this, OrderLineWay::ByOrderNumber, QuantityRule::Change);
}

void TInpFrm::JZKQCalc2()
{
    if (onSalesTab(*this))
        moveOrderBalance(*this, OrderLineWay::ByLineId, QuantityRule::Change);
}

// A deleted line gives back what was booked against the order (TQT), not a quantity typed
// and never booked.
void TInpFrm::JRZKQCalc()
{
    if (onSalesTab(*this))
        moveOrderBalance(*this, OrderLineWay::ByOrderNumber, QuantityRule::GiveBack);
}

void TInpFrm::JRZKQCalc2()
{
    if (onSalesTab(*this))
        moveOrderBalance(*this, OrderLineWay::ByLineId, QuantityRule::GiveBack);
}

void TInpFrm::JBRZKQCalc() { JRZKQCalc(); }
void TInpFrm::JBRZKQCalc2() { JRZKQCalc2(); }

// Called from moveOrderBalance, after findOrderLine has positioned both the line and its order
// header.
void TInpFrm::JKNSCalc() { completeLine(SelInp->TJDM); }

void TInpFrm::JKNSCalc2()
{
    // The header of the line's own order (JZKQCalc2 positioned it by the line's DID).
    completeLine(SelInp->TJDM2);
}

// ---- take-over ---------------------------------------------------------------------------

namespace {

// An order goes only into a slip without lines, and never moves the slip to another customer.
bool refuseOrderTakeOver(db::TTable *order)
{
    // Called twice on the way to a take-over: with null before the picker opens, when only the
    // lines can be checked, and with the chosen order in ReplaceJTY. A slip that has no customer
    // yet accepts any order.
    QString refusal;
    const QString customer = str(HTable, "TCD");
    if (InpFrm->SlipHasLines())
        refusal = QStringLiteral("明細があるので読み込めません!\r新規伝票にして下さい。");
    else if (order && !customer.isEmpty() && str(order, "TCD") != customer)
        refusal = QStringLiteral("得意先が違うので読み込めません!\r新規伝票にして下さい。");
    if (refusal.isEmpty())
        return false;
    ui::Beep();
    ui::ShowWarning(refusal);
    return true;
}

} // namespace

void TInpFrm::SpeedButton26Click(QObject *)
{
    if (!HTable || HTable->IsEmpty())
        return;
    // The grid is left before the check for lines, so the check does not run in the middle of a
    // cell edit.
    leaveLineGrid();
    if (refuseOrderTakeOver(nullptr))
        return;
    CallJTY();
    DispH();
    SaiKeisan();
}

void TInpFrm::Edit15Exit(QObject *Sender)
{
    if (!HTable || HTable->IsEmpty() || !OrderLoadEdit)
        return;
    // The picker opens only when the text differs from the slip's own number, so passing through
    // the field unchanged does nothing. Purchases compare HNO, the other tabs JNO.
    const QString shown = str(HTable, ActiveTab() == 2 ? "HNO" : "JNO");
    if (OrderLoadEdit->Text() == shown)
        return;
    SpeedButton26Click(Sender);
}

void TInpFrm::JTYSearchGridSet()
{
    slips::PickerColumns columns =
        slips::pickerColumns(*IniGT1, QStringLiteral("受注検索GridSet"), slips::VisibleKey::OneShows);
    const bool purchases = ActiveTab() == 2;
    // The first column is the number the slip is taken over by.
    if (columns.empty())
        columns.emplace_back(QString(), 80, QString());
    // This reference must not be used after the emplace_back below, which may move the vector's
    // storage.
    auto &first = columns.front();
    std::get<2>(first) = purchases ? QStringLiteral("HNO") : QStringLiteral("JNO");
    if (purchases) {
        std::get<0>(first) = QStringLiteral("発注No");
        columns.emplace_back(QStringLiteral("発"), 18, QStringLiteral("HTS"));
    }
    SelInp->Configure(SelInp->SJDH, columns, slips::columnsWidth(columns) + 50);
}

// Filters the order list for the slip's partner, places the cursor on the typed number, shows the
// picker and takes the order over on OK. On cancel the typed number is cleared.
void TInpFrm::CallJTY()
{
    // The tag is 1 only while the picker serves a take-over; the destructor resets it on the early
    // return and on an exception too.
    struct TakeOver {
        TakeOver() { SelInp->SetTag(1); }
        ~TakeOver() { SelInp->SetTag(0); }
    } mode;
    db::TTable *orders = SelInp->TJDH;
    const QString tcd = str(HTable, "TCD");
    const QString ncd = HTable->FindField(QStringLiteral("NCD")) ? str(HTable, "NCD") : QString();
    // The partner's code binds the list as it is: a quote in it never widens the filter.
    orders->SetFiltered(false);
    orders->SetFilter(QStringLiteral("(KNS<>1)"));
    // TCD goes before NCD, and with neither the null drops the condition of an earlier call. The
    // code is captured by value because the handler stays on the table after this method returns.
    if (!tcd.isEmpty())
        orders->OnFilterRecord = [tcd](db::TDataSet *ds, bool &accept) { accept = str(ds, "TCD") == tcd; };
    else if (!ncd.isEmpty())
        orders->OnFilterRecord = [ncd](db::TDataSet *ds, bool &accept) { accept = str(ds, "NCD") == ncd; };
    else
        orders->OnFilterRecord = nullptr;
    orders->SetFiltered(true);
    JTYSearchGridSet();
    const QString typed = OrderLoadEdit ? OrderLoadEdit->Text() : QString();
    const QString numberField = ActiveTab() == 2 ? QStringLiteral("HNO") : QStringLiteral("JNO");
    // A number that is not in the filtered list, such as that of a completed order, puts the
    // cursor on the last order instead.
    if (typed.isEmpty() || !orders->Locate(numberField, typed))
        orders->Last();
    const int result = SelInp->ShowModal();
    // Tested before the result, since a second take-over would be refused with a warning about
    // existing lines.
    if (SlipHasLines())
        return; // "取込み" took the order in the list
    if (result == ui::mrOk)
        ReplaceJTY();
    else if (OrderLoadEdit)
        OrderLoadEdit->SetText(QString());
}

// Takes the order SelInp->TJDH stands on into the current slip: the header is copied and posted
// first, then each open line goes in its own transaction, and last the order header is marked.
// When a line fails, the exception is thrown on and that last step is not reached.
void TInpFrm::ReplaceJTY()
{
    if (!HTable || HTable->IsEmpty() || SelInp->TJDH->IsEmpty())
        return;
    const int tab = ActiveTab();
    if (tab != 1 && tab != 2)
        return;
    const bool sales = tab == 1;
    db::TTable *order = SelInp->TJDH;
    db::TTable *lines = SelInp->TJDM;
    if (refuseOrderTakeOver(order))
        return;

    HTable->Edit();
    if (sales) {
        copySame(order, HTable, {"JNO", "JND", "TCD", "JTC"});
        copyField(order, QStringLiteral("DTE"), HTable, QStringLiteral("HND"));
        if (VariantOn(1))
            copySame(order, HTable, {"NCD", "NNA"});
        if (IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("受注出荷元/先"), 0) == 1)
            copySame(order, HTable, {"NCD", "NNA", "MCD", "MNA"});
    } else {
        copySame(order, HTable, {"HNO", "HND", "GCD", "TCD", "JND", "JTC"});
    }
    copySame(order, HTable, {"TEK", "BIK"});
    copyFreeItems(order, HTable);
    // Posted outside the line transactions, so the copied header stays even when a line fails.
    HTable->Post();

    const TDateTime sold = fld(HTable, "DTE")->AsDateTime();
    bool refused = false;
    for (lines->First(); !lines->Eof(); lines->Next()) {
        // Only what is still open is taken: nothing is left to take from a line with MNQ 0.
        if (num(lines, "MNQ") <= 0)
            continue;
        // The new line, the order line closed and the stock booked stand or fall together.
        std::vector<db::TTable *> unit{MTable, lines, order};
        // The stock tables join the transaction only when stock is booked and they are open.
        if (StockCalcOn == 1)
            for (db::TTable *t : {SelInp->TSHN, SelInp->TZIR})
                if (t && t->Active())
                    unit.push_back(t);
        db::TTransaction tx(unit);
        try {
            MTable->Append();
            // The link back to the order line, by which findOrderLine later moves its balance.
            fld(MTable, "JMID")->SetAsFloat(num(lines, "MID"));
            copyField(lines, QStringLiteral("HCD"), MTable, QStringLiteral("HCD"));
            copyField(lines, QStringLiteral("HCD"), MTable, QStringLiteral("THC"));
            copySame(lines, MTable, {"NAM", "KIK", "IRI", "HKO", "TNI", "TTK", "BIK", "ZKB", "STK"});
            copyFreeItems(lines, MTable);
            fld(MTable, "QTY")->SetAsFloat(num(lines, "MNQ"));
            // THC and TQT start equal to HCD and QTY, so the line counts as booked. A line taken
            // with 4 and later changed to 3 moves the order's MNQ from 0 to 0 - 3 + 4 = 1.
            fld(MTable, "TQT")->SetAsFloat(num(lines, "MNQ"));
            copyField(lines, sales ? QStringLiteral("UTK") : QStringLiteral("UK2"), MTable, QStringLiteral("UTK"));
            MTable->Post();
            // Only a sale uses up the order line. With QTY 10 and MNQ 4, the sales line gets 4,
            // SKQ goes to 10 and MNQ to 0.
            if (sales) {
                lines->Edit();
                fld(lines, "SKQ")->SetAsFloat(num(lines, "QTY"));
                fld(lines, "MNQ")->SetAsFloat(0);
                fld(lines, "KND")->SetAsDateTime(sold);
                fld(lines, "KNS")->SetAsInteger(1);
                lines->Post();
            }
            if (StockCalcOn == 1)
                BZKQCalc();
            tx.Commit();
        } catch (...) {
            // The line limit (or a lock) ends the take-over; the lines taken stay taken.
            cancelEdits({MTable, lines, order});
            tx.Rollback();
            // After the rollback the table is read again, so the grid does not show the line that
            // was undone.
            if (MTable->State() == db::dsBrowse)
                MTable->Refresh();
            refused = true;
            // The lines are counted again from the table, and the header stays open while one of
            // them is.
            if (sales)
                completeOrderWhenDone();
            refreshOrdersModule();
            throw;
        }
    }
    if (!refused) {
        order->Edit();
        if (sales) {
            fld(order, "KND")->SetAsDateTime(sold);
            fld(order, "KNS")->SetAsInteger(1);
        } else {
            // Marks that a purchase was made from this order; deleting that purchase slip sets it
            // back to 0.
            fld(order, "HTS")->SetAsInteger(1);
        }
        order->Post();
    }
    refreshOrdersModule();
    if (!MTable->IsEmpty()) {
        MTable->Edit();
        MTable->Post();
    }
}

// ---- order number ------------------------------------------------------------------------

void TInpFrm::DBEdit2Enter(QObject *Sender)
{
    if (auto *edit = qobject_cast<ui::TDBEdit *>(Sender))
        OldJNO = edit->Text();
    else if (DBEdit2)
        OldJNO = DBEdit2->Text();
}

namespace {

// Another order (not `self`) that already holds the number.
bool numberTakenElsewhere(db::TTable *orders, const QString &number, double self)
{
    // Every record is compared because Locate stops at its first match, which may be the order
    // itself. The cursor is put back where it was.
    bool taken = false;
    const db::TBookmark mark = orders->GetBookmark();
    for (orders->First(); !orders->Eof() && !taken; orders->Next())
        taken = str(orders, "JNO") == number && num(orders, "DID") != self;
    if (orders->BookmarkValid(mark))
        orders->GotoBookmark(mark);
    return taken;
}

} // namespace

// Refuses a number another order already has, or carries the new number to the sales slips. The
// handler moves HTable's cursor, so it notes the order's DID first and returns to it on every
// path.
void TInpFrm::DBEdit2Exit(QObject *Sender)
{
    if (ActiveTab() != 0 || !HTable || HTable->IsEmpty())
        return;
    auto *edit = qobject_cast<ui::TDBEdit *>(Sender);
    if (!edit)
        edit = DBEdit2;
    // Posted first, so that JNO read below is the number just typed and the search does not start
    // with an open edit.
    if (HTable->State() == db::dsEdit || HTable->State() == db::dsInsert)
        HTable->Post();
    const double self = num(HTable, "DID");
    const QString typed = str(HTable, "JNO");
    auto backToSelf = [&] {
        HTable->Locate(QStringLiteral("DID"), self);
    };
    // Keeps the screen from following the cursor during the search; the destructor turns the
    // controls on again even after an exception.
    HTable->DisableControls();
    struct Enable {
        db::TTable *t;
        ~Enable() { t->EnableControls(); }
    } enable{HTable};
    try {
        if (!typed.isEmpty() && numberTakenElsewhere(HTable, typed, self)) {
            backToSelf();
            ui::Beep();
            ui::ShowWarning(QStringLiteral("同じ受注Noは、使用出来ません!"));
            PostHeader([&] { fld(HTable, "JNO")->SetAsString(OldJNO); });
            if (edit)
                edit->SetText(OldJNO);
        } else if (!typed.isEmpty() && !OldJNO.isEmpty() && typed != OldJNO) {
            // Reached only with a non-empty old number: an empty one would match every sales slip
            // that carries no order number.
            backToSelf();
            renameOrderOnSales(OldJNO, typed);
        }
    } catch (...) {
        backToSelf();
        throw;
    }
    backToSelf();
    // Where HNO is set to follow JNO, it is copied again here, also after a refused number was put
    // back.
    if (IniGT1->ReadString(FormSection, QStringLiteral("発注No"), QStringLiteral("H0001")) == QStringLiteral("受注No"))
        PostHeader([] { fld(HTable, "HNO")->SetAsString(str(HTable, "JNO")); });
}

// The new number on the order and on every sales header that carried the old one, as one
// transaction: a sales slip held elsewhere refuses it all and the old number comes back.
void TInpFrm::renameOrderOnSales(const QString &from, const QString &to)
{
    db::TTable *sales = SelInp->TUDH;
    std::vector<db::TTable *> unit{HTable, sales};
    db::TTransaction tx(unit);
    try {
        // With a filter left on, sales slips outside it would keep the old number.
        sales->SetFiltered(false);
        // Ids first: a renamed header may move in the table's order.
        std::vector<double> carrying;
        for (sales->First(); !sales->Eof(); sales->Next())
            if (str(sales, "JNO") == from)
                carrying.push_back(num(sales, "DID"));
        for (double did : carrying) {
            // A header that is gone since the ids were collected is passed over.
            if (!sales->Locate(QStringLiteral("DID"), did))
                continue;
            sales->Edit();
            fld(sales, "JNO")->SetAsString(to);
            sales->Post();
        }
        tx.Commit();
    } catch (...) {
        cancelEdits({sales});
        tx.Rollback();
        sales->Refresh();
        // DBEdit2Exit posted the new number before this transaction began, so the rollback does
        // not undo it and the old one is written back separately.
        PostHeader([&] { fld(HTable, "JNO")->SetAsString(from); });
        if (DBEdit2)
            DBEdit2->SetText(from);
        refreshSalesModule();
        throw;
    }
    refreshSalesModule();
}
