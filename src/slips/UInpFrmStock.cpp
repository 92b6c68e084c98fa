// Stock bookings of slip lines on the product and material masters (the selection dialog's
// own copies), with the bill of materials, cumulative quantities and reorder figures.
#include "slips/UInpFrm.h"

#include "core/util/Func.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/UIniGT.h"
#include "slips/CurrentLine.h"
#include "slips/USelInp.h"

#include <cmath>
#include <vector>

using namespace zev;
using namespace UInpFrm;

namespace {

enum Routine { Book, BookFull, GiveBack, Reverse };

// The elementary operations of each routine by calculation state 1..10 (state 9 adds the
// bill of materials).
const std::vector<int> &operationsOf(int state, Routine r)
{
    static const std::vector<int> none;
    // Rows go by state and the lists in a row by Routine, so their order must match the enum. The
    // tens digit of a code is the group and the units digit the kind, as apply reads them. State 2
    // books a whole quantity with 12 and 42, taking QTY from ZKQ and adding it to AZQ; its
    // Reverse, 22 and 32, does the opposite.
    static const std::vector<std::vector<int>> table[11] = {
        {{}, {}, {}, {}},
        {{11}, {12}, {13}, {22}},
        {{11, 41}, {12, 42}, {13, 43}, {22, 32}},
        {{31}, {32}, {33}, {42}},
        {{21}, {22}, {23}, {12}},
        {{21, 44}, {22, 45}, {23, 46}, {12, 35}},
        {{24}, {25}, {26}, {15}},
        {{34}, {35}, {36}, {45}},
        {{21}, {22}, {23}, {12}},
        {{21}, {22}, {23}, {12}},
        {{14}, {15}, {16}, {25}},
    };
    return state >= 0 && state <= 10 ? table[state][r] : none;
}

db::TField *line(const char *f) { return CurrentLine::field(f); }
db::TField *of(db::TTable *t, const char *f) { return t->FieldByName(QString::fromLatin1(f)); }
long double value(db::TTable *t, const char *f) { return of(t, f)->AsFloat(); }

bool locate(db::TTable *t, const QString &code)
{
    return t && t->Active() && !code.isEmpty() && t->Locate(QStringLiteral("HCD"), code);
}

// One field of the located master record moved by an operation: field − QTY + TQT and the
// like, the terms in the order the operation names them.
void apply(db::TTable *t, int op, long double qty, long double tqt)
{
    const auto set = [&](const char *f, long double v) { of(t, f)->SetAsFloat(double(v)); };
    const int kind = op % 10; // 1 field ∓ QTY ± TQT, 2 field ∓ QTY, 3 field ± TQT (and 4..6 alike)
    const int group = op / 10;
    const char *field = "ZKQ";
    if (group == 3 || group == 4)
        field = (kind <= 3) ? "AZQ" : "ANQ";
    const long double f = value(t, field);
    // Groups 1 and 3 take QTY out and TQT back; 2 and 4 the other way round.
    const bool out = group == 1 || group == 3;
    // Kinds 4 to 6 fold onto 1 to 3. Operation 11 with a stock of 100, QTY 5 and TQT 3 gives 100 -
    // 5 + 3 = 98; operation 45 adds QTY to ANQ.
    switch ((kind - 1) % 3) {
    case 0: set(field, out ? (f - qty) + tqt : (f + qty) - tqt); break;
    case 1: set(field, out ? f - qty : f + qty); break;
    case 2: set(field, out ? f + tqt : f - tqt); break;
    }
}

// Kinds 4 to 6 go to the material master only in groups 1 and 2; 34 to 36 and 44 to 46 move ANQ on
// the product master.
bool materialOperation(int op)
{
    const int kind = op % 10;
    return op == 52 || op == 54 || ((op / 10 == 1 || op / 10 == 2) && kind >= 4);
}

// 51 and 52 fill TMQ up to MXQ once ZKQ is below HTQ: with HTQ 10, MXQ 50 and ZKQ 8 it is 42, with
// ZKQ 10 it is 0. 53 and 54 divide ZKQ by IRI, and leave ZKH as it is when IRI is not positive.
void reorderFigures(db::TTable *t, int op)
{
    if (op == 51 || op == 52) {
        const long double zkq = value(t, "ZKQ");
        of(t, "TMQ")->SetAsFloat(value(t, "HTQ") > zkq ? double(value(t, "MXQ") - zkq) : 0.0);
    } else if (value(t, "IRI") > 0) {
        of(t, "ZKH")->SetAsFloat(double(Func::RoundByMode(2, value(t, "ZKQ") / value(t, "IRI"))));
    }
}

void runOperation(db::TTable *t, int op, long double qty, long double tqt)
{
    t->Edit();
    if (op >= 51)
        reorderFigures(t, op);
    else
        apply(t, op, qty, tqt);
    t->Post();
}

} // namespace

bool TInpFrm::returnsNegative() const
{
    return IniGT1->ReadInteger(FormSection, QStringLiteral("返品値引ﾏｲﾅｽ計算"), 0) == 1;
}

// With the setting on and DP4 2, a typed 5 and a typed -5 both come out as -5.
long double TInpFrm::stockQuantity(long double typed) const
{
    if (HTable && HTable->FieldByName(QStringLiteral("DP4"))->AsInteger() == 2 && returnsNegative())
        return -std::fabs(typed);
    return typed;
}

bool TInpFrm::stockOnProductMaster() const
{
    return !ProductTable || !ProductTable->TableName().contains(QStringLiteral("zir"), Qt::CaseInsensitive);
}

// Each operation belongs to one master, which materialOperation decides, so a code found in both
// is not booked twice. HCD, QTY and TQT are read from the current line and must be set before the
// call.
void TInpFrm::ZCalc(int Op)
{
    const QString code = line("HCD")->AsString();
    const long double qty = stockQuantity(line("QTY")->AsFloat()), tqt = stockQuantity(line("TQT")->AsFloat());
    if (locate(SelInp->TSHN, code) && !materialOperation(Op))
        runOperation(SelInp->TSHN, Op, qty, tqt);
    if (locate(SelInp->TZIR, code) && materialOperation(Op))
        runOperation(SelInp->TZIR, Op, qty, tqt);
    if (ProductTable && ProductTable->Active())
        ProductTable->Refresh();
}

namespace {

// The materials of the product's bill: n = 1..10, HCn used HQn times per unit.
void billOfMaterials(const TInpFrm &form, Routine r)
{
    const QString code = line("HCD")->AsString();
    if (!locate(SelInp->TSHN, code))
        return;
    const long double qty = form.stockQuantity(line("QTY")->AsFloat()), tqt = form.stockQuantity(line("TQT")->AsFloat());
    std::vector<std::pair<QString, long double>> bill;
    for (int n = 1; n <= 10; ++n)
        bill.emplace_back(SelInp->TSHN->FieldByName(QStringLiteral("HC%1").arg(n))->AsString(),
                          SelInp->TSHN->FieldByName(QStringLiteral("HQ%1").arg(n))->AsFloat());
    // A blank slot or an unknown code is passed over. A material listed twice is booked twice, as
    // ZKQ is read afresh each time. With per 2, QTY 5 and TQT 3, Book takes 10 and gives back 6.
    for (const auto &[material, per] : bill) {
        if (!locate(SelInp->TZIR, material))
            continue;
        db::TTable *t = SelInp->TZIR;
        const long double zkq = value(t, "ZKQ");
        long double next = zkq;
        switch (r) {
        case Book: next = zkq - per * qty + per * tqt; break;
        case BookFull: next = zkq - per * qty; break;
        case GiveBack: next = zkq + per * tqt; break;
        case Reverse: next = zkq + per * qty; break;
        }
        t->Edit();
        of(t, "ZKQ")->SetAsFloat(double(next));
        t->Post();
    }
}

} // namespace

double TInpFrm::FZKQRep()
{
    db::TTable *t = stockOnProductMaster() ? SelInp->TSHN : SelInp->TZIR;
    return locate(t, line("HCD")->AsString()) ? of(t, "ZKQ")->AsFloat() : 0.0;
}

double TInpFrm::TZKQRep() { return FZKQRep(); }

// Adds the stock movement just booked to the running total. On tab 1 a fall counts as positive:
// 100 to 95 adds 5 to URQ; on other tabs a rise counts as positive, in SRQ.
void TInpFrm::USRKCalc(double After, double Before)
{
    if (After == Before)
        return;
    db::TTable *t = stockOnProductMaster() ? SelInp->TSHN : SelInp->TZIR;
    if (!locate(t, line("HCD")->AsString()))
        return;
    const bool sales = ActiveTab() == 1;
    const char *qtyField = sales ? "URQ" : "SRQ";
    const char *caseField = sales ? "URH" : "SRH";
    const long double change = sales ? (long double)Before - After : (long double)After - Before;
    t->Edit();
    const long double total = value(t, qtyField) + change;
    of(t, qtyField)->SetAsFloat(double(total));
    if (value(t, "IRI") > 0)
        of(t, caseField)->SetAsFloat(double(Func::RoundByMode(2, total / value(t, "IRI"))));
    t->Post();
}

// States 3 and 7 are left out because their operations move AZQ or ANQ and not ZKQ, from which
// these figures are worked out.
void TInpFrm::ZHTQCalc()
{
    switch (CalcState) {
    case 1: case 2: case 4: case 5: case 8: case 9:
        ZCalc(51);
        ZCalc(53);
        break;
    case 6: case 10:
        ZCalc(52);
        ZCalc(54);
        break;
    default: break;
    }
}

namespace {

// The stock is read before and after the operations and the difference feeds USRKCalc, so the
// first reading must stay ahead of any ZCalc. ZHTQCalc comes last, since it needs the final ZKQ.
void runRoutine(TInpFrm &form, Routine r)
{
    if (!CurrentLine::present())
        return;
    const double before = form.FZKQRep();
    form.CalStaConf();
    if (CalcState == 0)
        return;
    for (int op : operationsOf(CalcState, r))
        form.ZCalc(op);
    if (CalcState == 9)
        billOfMaterials(form, r);
    const double after = form.TZKQRep();
    form.USRKCalc(after, before);
    form.ZHTQCalc();
}

} // namespace

void TInpFrm::ZKQCalc() { runRoutine(*this, Book); }
void TInpFrm::BZKQCalc() { runRoutine(*this, BookFull); }
void TInpFrm::BRZKQCalc() { runRoutine(*this, GiveBack); }
void TInpFrm::RZKQCalc() { runRoutine(*this, Reverse); }

// Sets the stock to the counted figure instead of moving it. With 在庫Type 1 the count is in cases:
// 3 with an IRI of 12 becomes 36.
void TInpFrm::ZASZKQCalc()
{
    const QString fieldName = IniGT1->ReadString(QStringLiteral("在庫計算"), QStringLiteral("在庫Field"), QString());
    if (fieldName.isEmpty() || !MTable->FindField(fieldName))
        return;
    long double count = MTable->FieldByName(fieldName)->AsFloat();
    if (IniGT1->ReadInteger(QStringLiteral("Type"), QStringLiteral("在庫Type"), 0) == 1) {
        const long double perCase = line("IRI")->AsFloat();
        if (!(perCase > 0))
            return; // no case size on the line: the stock stays as it is
        count = (long double)Func::RoundByMode(2, count * perCase);
    }
    db::TTable *t = SelInp->TSHN;
    if (!locate(t, line("HCD")->AsString()))
        return;
    t->Edit();
    of(t, "ZKQ")->SetAsFloat(double(count));
    if (value(t, "IRI") > 0)
        of(t, "ZKH")->SetAsFloat(double(Func::RoundByMode(2, count / value(t, "IRI"))));
    t->Post();
    if (ProductTable && ProductTable->Active())
        ProductTable->Refresh();
}

std::vector<db::TTable *> TInpFrm::bookingTables() const
{
    std::vector<db::TTable *> tables;
    for (db::TTable *t : {SelInp->TSHN, SelInp->TZIR, MTable})
        if (t && t->Active())
            tables.push_back(t);
    return tables;
}

// Commits only when step returns. Any exception rolls the tables back and goes on to the caller;
// ProductTable is refreshed so it does not show stock that was undone.
void TInpFrm::inOneUnit(const std::vector<db::TTable *> &tables, const std::function<void()> &step)
{
    db::TTransaction tx(tables);
    try {
        step();
        tx.Commit();
    } catch (...) {
        CurrentLine::rollBack(tx, tables);
        if (ProductTable && ProductTable->Active())
            ProductTable->Refresh();
        throw;
    }
}

// TQT takes over QTY in the same unit as the bookings, so it tells how much of the line is booked.
// A line changed from 5 to 8 then has TQT 5, and ZKQCalc moves only 3.
void TInpFrm::BookLine(const std::function<void()> &bookings)
{
    inOneUnit(bookingTables(), [&] {
        bookings();
        if (MTable->State() == db::dsBrowse)
            MTable->Edit();
        line("TQT")->SetAsFloat(line("QTY")->AsFloat());
        MTable->Post();
    });
}

// The booking routines find the product through HCD, so the old code from THC is put there for the
// return of TQT and the new one restored after it. TQT 0 then makes ZKQCalc book the whole QTY,
// and THC keeps the code for the next change.
void TInpFrm::RebookChangedProduct()
{
    BookLine([this] {
        if (MTable->State() == db::dsBrowse)
            MTable->Edit();
        const QString code = line("HCD")->AsString();
        line("HCD")->SetAsString(line("THC")->AsString());
        BRZKQCalc();
        line("HCD")->SetAsString(code);
        line("TQT")->SetAsFloat(0);
        ZKQCalc();
        line("THC")->SetAsString(code);
    });
}
