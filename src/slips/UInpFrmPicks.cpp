// Lines taken over from order lines (into sales and production) and from sales lines (into
// production), with their stock booked and the order line marked shipped.
#include "slips/UInpFrm.h"

#include "core/data/UDatJty.h"
#include "core/util/DatasetText.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipAmounts.h"
#include "slips/CurrentLine.h"
#include "slips/USelInp.h"

using namespace zev;
using namespace UInpFrm;

namespace {

db::TField *line(const char *f) { return CurrentLine::field(f); }
db::TField *of(db::TDataSet *t, const char *f) { return t->FieldByName(QString::fromLatin1(f)); }
using CurrentLine::edit;

// A filter on the picker's table for the scope.
struct ScopedFilter {
    ScopedFilter(db::TTable *t, const QString &text) : t(t)
    {
        t->SetFilter(text);
        t->SetFiltered(true);
    }
    ~ScopedFilter() { t->SetFiltered(false); }
    db::TTable *t;
};

QString customerFilter()
{
    return QStringLiteral("MJT=") + util::filterQuoted(HTable->FieldByName(QStringLiteral("TCD"))->AsString());
}

// The order line's fields a sales line takes over.
void copyOrderFields(db::TTable *order, bool withListPrice)
{
    line("JMID")->SetAsFloat(of(order, "MID")->AsFloat());
    for (const char *f : {"MJN", "MJT", "HCD", "NAM", "KIK", "TNI", "BIK", "ZKB", "FS1", "FS2", "FS3", "FS4", "FS5"})
        line(f)->SetAsString(of(order, f)->AsString());
    line("THC")->SetAsString(of(order, "HCD")->AsString());
    for (const char *f : {"IRI", "UTK", "STK", "FF1", "FF2", "FF3", "FF4", "FF5"})
        line(f)->SetAsFloat(of(order, f)->AsFloat());
    if (withListPrice)
        line("TTK")->SetAsFloat(of(order, "TTK")->AsFloat());
}

// The order line shipped in full on the slip's date.
void shipOrderLine(db::TTable *order)
{
    order->Edit();
    of(order, "SKQ")->SetAsFloat(of(order, "QTY")->AsFloat());
    of(order, "MNQ")->SetAsFloat(0);
    of(order, "KND")->SetAsDateTime(HTable->FieldByName(QStringLiteral("DTE"))->AsDateTime());
    of(order, "KNS")->SetAsInteger(1);
    order->Post();
}

void refreshOrdersModule()
{
    for (db::TTable *t : {DatJty->TJDH, DatJty->TJDM})
        if (t->Active())
            t->Refresh();
}

// A line the picker may fill: one being typed, not yet taken from an order and without quantity.
bool currentLineFresh()
{
    return CurrentLine::present() && line("JMID")->AsFloat() == 0 && line("QTY")->AsFloat() == 0;
}

} // namespace

// The sales line, its stock and the order line it ships change together or not at all: an
// order line held elsewhere leaves the slip and the stock as they were.
void TInpFrm::takeOrderLine(db::TTable *order, const std::function<void()> &take)
{
    std::vector<db::TTable *> unit = bookingTables();
    unit.push_back(order);
    inOneUnit(unit, take);
    refreshOrdersModule();
}

// An order line already on the slip gets the order's remainder added; booked in full again.
bool TInpFrm::addToTakenLine(double orderLineId, double remaining)
{
    if (!MTable->Locate(QStringLiteral("JMID"), orderLineId))
        return false;
    addToCurrentLine(remaining);
    return true;
}

void TInpFrm::addToCurrentLine(double remaining)
{
    BookLine([&] {
        edit();
        if (!line("THC")->AsString().isEmpty() && StockCalcOn == 1)
            BRZKQCalc();
        line("QTY")->SetAsFloat(line("QTY")->AsFloat() + remaining);
        line("TQT")->SetAsFloat(line("TQT")->AsFloat() + remaining);
        if (StockCalcOn == 1)
            BZKQCalc();
    });
}

// The pick works on the line it was opened for: that line grows when it came from the same
// order line, a line being typed is filled, and otherwise a new line is appended; no other
// line of the slip changes.
void TInpFrm::ReplaceJSHN()
{
    db::TTable *order = SelInp->TJDM;
    const double remaining = of(order, "MNQ")->AsFloat();
    if (!(remaining > 0))
        return;
    const double orderLineId = of(order, "MID")->AsFloat();
    takeOrderLine(order, [&] {
        if (CurrentLine::present() && line("JMID")->AsFloat() == orderLineId) {
            addToCurrentLine(remaining);
        } else {
            if (!currentLineFresh())
                MTable->Append();
            edit();
            copyOrderFields(order, false);
            line("QTY")->SetAsFloat(remaining);
            line("TQT")->SetAsFloat(remaining);
            BookLine([this] {
                if (StockCalcOn == 1)
                    BZKQCalc();
            });
        }
        shipOrderLine(order);
    });
}

void TInpFrm::ReplaceJSHN2(int Mode)
{
    db::TTable *order = SelInp->TJDM2;
    const double remaining = of(order, "MNQ")->AsFloat();
    const bool anyRemainder = IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("明細受注Call制限ﾅｼ"), 0) == 1;
    if (!anyRemainder && !(remaining > 0))
        return;
    if (MTable->State() != db::dsBrowse || Mode == 0) {
        edit();
        if (Mode == 0)
            line("MJN")->SetAsString(QString());
        MTable->Post();
    }
    takeOrderLine(order, [&] { takeIntoSalesLine(order, remaining); });
}

void TInpFrm::takeIntoSalesLine(db::TTable *order, double remaining)
{
    const db::TBookmark remembered = MTable->GetBookmark();
    bool found = false;
    {
        ControlsSuspended suspended(MTable);
        found = remaining > 0 && addToTakenLine(of(order, "MID")->AsFloat(), remaining);
        if (!found && MTable->Locate(QStringLiteral("JMID"), of(order, "MID")->AsFloat()))
            found = true; // on the slip already with nothing left to add
        if (!found && remembered.IsValid())
            MTable->GotoBookmark(remembered);
    }
    if (!found) {
        if (MTable->IsEmpty() || (line("JMID")->AsFloat() > 0 && line("QTY")->AsFloat() > 0))
            MTable->Append();
        edit();
        copyOrderFields(order, true);
        line("DTE")->SetAsDateTime(HTable->FieldByName(QStringLiteral("DTE"))->AsDateTime());
        if (remaining > 0) {
            line("QTY")->SetAsFloat(remaining);
            line("TQT")->SetAsFloat(remaining);
            line("HKO")->SetAsFloat(of(order, "HKO")->AsFloat());
        }
        BookLine([this] {
            if (StockCalcOn == 1)
                BZKQCalc();
        });
    }
    if (remaining > 0)
        shipOrderLine(order);
}

// An order or sales line taken into the current production line.
void TInpFrm::takeIntoProductionLine(db::TTable *source, bool fromSales)
{
    try {
        if (MTable->IsEmpty())
            MTable->Append();
        else if (MTable->State() != db::dsBrowse)
            MTable->Post();
    } catch (const std::exception &) {
        MTable->Cancel();
        MTable->Append();
    }
    edit();
    for (const char *f : {"MJN", "MJT", "HCD", "NAM", "KIK"})
        line(f)->SetAsString(of(source, f)->AsString());
    line("JMID")->SetAsFloat(of(source, "MID")->AsFloat());
    line("THC")->SetAsString(of(source, "HCD")->AsString());
    line("UTK")->SetAsFloat(of(source, "UTK")->AsFloat());
    db::TTable *products = SelInp->TSHN;
    if (products->Locate(QStringLiteral("HCD"), of(source, "HCD")->AsString())) {
        line("TNI")->SetAsString(of(products, "TNI")->AsString());
        for (const char *f : {"TTK", "STK", "IRI"})
            line(f)->SetAsFloat(of(products, f)->AsFloat());
        line("FF1")->SetAsFloat(of(products, "TRI")->AsFloat());
        line("FF3")->SetAsFloat(of(products, "ZKH")->AsFloat());
    }
    line("FF2")->SetAsFloat(0);
    line("HKO")->SetAsFloat(0);
    line("FF4")->SetAsFloat(fromSales ? of(source, "HKO")->AsFloat() : 0.0);
    BookLine([this] {
        if (StockCalcOn == 1)
            BZKQCalc();
    });
}

void TInpFrm::ReplaceJSHN3() { takeIntoProductionLine(SelInp->TJDM2, false); }

void TInpFrm::ReplaceUSHN()
{
    db::TTable *sales = SelInp->TUDM2;
    takeIntoProductionLine(sales, true);
    // The cases of the same order line sold on the production date.
    const QString number = line("MJN")->AsString();
    const TDateTime date = HTable->FieldByName(QStringLiteral("DTE"))->AsDateTime();
    long double cases = 0;
    {
        LinePositionKept kept(sales);
        for (sales->First(); !sales->Eof(); sales->Next())
            if (of(sales, "DTE")->AsDateTime() == date && of(sales, "MJN")->AsString() == number)
                cases += of(sales, "HKO")->AsFloat();
    }
    if (cases > 0) {
        edit();
        line("FF4")->SetAsFloat(double(cases));
        MTable->Post();
    }
}

void TInpFrm::JSHNSelect()
{
    TakeOverScope mode;
    SelInp->DBGrid1->SetDataSource(SelInp->SJDM);
    SelInp->TJDH->SetFiltered(false);
    if (SelInp->TJDH->Locate(QStringLiteral("JNO"), HTable->FieldByName(QStringLiteral("JNO"))->AsString())
        && !MTable->IsEmpty())
        SelInp->TJDM->Locate(QStringLiteral("HCD"), line("HCD")->AsString());
    SHNSearchGridSet(QStringLiteral("J商品検索GridSet"));
    if (SelInp->ShowModal() == ui::mrOk) {
        ReplaceJSHN();
        SaiKeisan();
    }
}

namespace {

// Starts on the first line whose number begins with the typed one, else on the last line.
void startOnNumber(db::TTable *t, const QString &number)
{
    if (number.isEmpty() || !t->Locate(QStringLiteral("MJN"), number, db::loPartialKey))
        t->Last();
}

void refuseWithoutOrders()
{
    ui::Beep();
    ui::ShowWarning(QStringLiteral("受注データが、ありません！"));
    edit();
    line("MJN")->SetAsString(QString());
    MTable->Post();
}

} // namespace

void TInpFrm::JSHNSelect2(int Mode) { pickOrderLine(Mode, [this](int m) { ReplaceJSHN2(m); }); }

void TInpFrm::JSHNSelect3(int Mode) { pickOrderLine(Mode, [this](int) { ReplaceJSHN3(); }); }

void TInpFrm::pickOrderLine(int Mode, const std::function<void(int)> &takeOver)
{
    TakeOverScope mode;
    db::TTable *orders = SelInp->TJDM2;
    SelInp->DBGrid1->SetDataSource(SelInp->SJDM2);
    const QString number = MTable->IsEmpty() ? QString() : line("MJN")->AsString();
    if (!number.isEmpty() && Mode == 0 && orders->Locate(QStringLiteral("MJN"), number)) {
        takeOver(0);
        return;
    }
    ScopedFilter filter(orders, customerFilter());
    if (orders->IsEmpty()) {
        refuseWithoutOrders();
        return;
    }
    startOnNumber(orders, number);
    SHNSearchGridSet(QStringLiteral("J商品検索GridSet"));
    if (SelInp->ShowModal() == ui::mrOk && Mode == 1)
        takeOver(1);
    SaiKeisan();
}

void TInpFrm::USHNSelect(int Mode)
{
    bool tryOrders = false;
    {
        TakeOverScope mode;
        db::TTable *sales = SelInp->TUDM2;
        SelInp->DBGrid1->SetDataSource(SelInp->SUDM2);
        const QString number = MTable->IsEmpty() ? QString() : line("MJN")->AsString();
        if (!number.isEmpty()) {
            if (sales->Locate(QStringLiteral("MJN"), number)) {
                if (Mode == 0) {
                    ReplaceUSHN();
                    return;
                }
            } else {
                tryOrders = true;
            }
        }
        ScopedFilter filter(sales, customerFilter());
        if (sales->IsEmpty()) {
            tryOrders = true;
        } else {
            startOnNumber(sales, number);
            SHNSearchGridSet(QStringLiteral("U商品検索GridSet"));
            if (SelInp->ShowModal() == ui::mrOk && Mode == 1)
                ReplaceUSHN();
            SaiKeisan();
        }
    }
    if (tryOrders)
        JSHNSelect3(0);
}

namespace {

bool partnerChosen(TInpFrm &f)
{
    if (PartnerCodeEdit && !PartnerCodeEdit->Text().isEmpty())
        return true;
    ui::Beep();
    ui::ShowWarning(PartnerButton->Caption() + QStringLiteral("を選んで下さい！"));
    f.FirstFocus();
    return false;
}

} // namespace

void TInpFrm::SpeedButton77Click(QObject *)
{
    if (partnerChosen(*this))
        JSHNSelect2(1);
}

void TInpFrm::SpeedButton78Click(QObject *)
{
    if (partnerChosen(*this))
        USHNSelect(1);
}

void TInpFrm::SpeedButton79Click(QObject *)
{
    if (partnerChosen(*this))
        JSHNSelect3(1);
}
