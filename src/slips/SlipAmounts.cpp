/*
 * Works out the amounts of one slip line, adds lines up and turns the sums into slip totals,
 * calculating in long double and rounding late. The path is lineAmounts for a line, SlipSums::add
 * once per line, then slipTotals on the finished sums. Two scope guards at the end suspend a
 * table's controls and bring its cursor back.
 */
#include "slips/SlipAmounts.h"

#include "core/util/Func.h"
#include "slips/AmountRounding.h"

#include <cmath>

namespace zev {

LineAmounts lineAmounts(const LineAmountInputs &in)
{
    // A zero rate field keeps the usual 5 percent on a line.
    const long double rate = in.ratePercent != 0 ? in.ratePercent / 100 : 0.05L;
    long double kin = in.utk * in.qty;
    long double kn2 = in.uk2 * in.qty;
    // Negative whatever sign the quantity was typed with: a return is never billed as a sale.
    if (in.negate) {
        kin = -std::fabs(kin);
        kn2 = -std::fabs(kn2);
    }
    // The totals start as the goods amounts, so an exempt line or a tax class above 0 has no line
    // tax and sgk equals kin.
    long double shz = 0, sh2 = 0, sgk = kin, sg2 = kn2;
    if (in.taxClass <= 0 && !in.lineExempt) {
        shz = kin * rate;
        sh2 = kn2 * rate;
        sgk = kin + shz;
        sg2 = kn2 + sh2;
    }
    // One direction for all six, from the goods amount before rounding.
    const int mode = amountRoundingMode(in.roundingMode, kin);
    // Each value is rounded from its unrounded figure, so the parts need not add up: in whole
    // numbers toward zero, goods of 109.6 at 5 percent give 109, tax 5 and a total of 115.
    const auto r = [&](long double v) { return roundAmountByUnit(v, in.roundingUnit, mode); };
    LineAmounts a;
    a.kin = r(kin);
    a.kn2 = r(kn2);
    a.shz = r(shz);
    a.sh2 = r(sh2);
    a.sgk = r(sgk);
    a.sg2 = r(sg2);
    a.cost = in.stk * in.qty;
    // Profit is taken on magnitudes and then given the sign of kin: a return with kin -1000 and a
    // cost of 600 gives profit -400 and margin 40.
    a.profit = std::fabs(a.kin) - std::fabs(in.stk * in.qty);
    if (a.kin < 0)
        a.profit = -a.profit;
    if (a.kin != 0)
        a.margin = a.profit / a.kin * 100;
    return a;
}

void SlipSums::add(const SlipLineFigures &l)
{
    kin += l.kin;
    kn2 += l.kn2;
    shz += l.shz;
    sh2 += l.sh2;
    sgk += l.sgk;
    sg2 += l.sg2;
    gkn += l.gkn;
    ark += l.ark;
    // Exempt lines count in the goods sums but stay out of the base on which slipTotals works out
    // a slip-level tax.
    if (!l.exempt) {
        taxableKin += l.kin;
        taxableKn2 += l.kn2;
    }
    if (l.knd > latestKnd)
        latestKnd = l.knd;
    // Halves to even: a line of 0.5 left open does not keep the slip open.
    if (!l.complete && std::nearbyint(l.qty) > 0)
        allComplete = false;
}

SlipTotals slipTotals(const SlipSums &s, long double ratePercent, int taxClass, int roundingUnit, int roundingMode)
{
    const long double rate = ratePercent / 100;
    // A tax class of 0 or less starts from the tax summed over the lines; above 0 the tax is
    // worked out once on the taxable sums.
    long double tax = s.shz, tax2 = s.sh2;
    if (taxClass > 0) {
        tax = s.taxableKin * rate;
        tax2 = s.taxableKn2 * rate;
    }
    const int mode = amountRoundingMode(roundingMode, s.kin);
    const auto r = [&](long double v) { return roundAmountByUnit(v, roundingUnit, mode); };
    const long double goods = r(s.kin), goods2 = r(s.kn2), taxR = r(tax), tax2R = r(tax2);
    const long double withTax = r(s.sgk), withTax2 = r(s.sg2);
    SlipTotals t;
    t.duk = goods;
    t.du2 = goods2;
    if (taxClass == 0) {
        t.dsz = taxR;
        t.dgk = withTax;
        t.dz2 = tax2R;
        t.dg2 = withTax2;
    } else if (taxClass == 1) {
        // Here the total is the sum of two rounded figures, so goods and tax add up to it exactly,
        // which class 0 does not promise.
        t.dsz = taxR;
        t.dgk = t.duk + t.dsz;
        t.dz2 = tax2R;
        t.dg2 = t.du2 + t.dz2;
    } else {
        t.dgk = t.duk;
        t.dg2 = t.du2;
    }
    t.ggk = Func::RoundByMode(1, s.gkn);
    t.agk = Func::RoundByMode(1, s.ark);
    if (t.duk != 0) {
        t.hasMargin = true;
        const long double margin = (long double)Func::RoundByMode(1, s.ark) / t.duk * 100;
        t.agr = (long double)Func::RoundByMode(1, margin * 100) / 100;
    }
    return t;
}

ControlsSuspended::ControlsSuspended(db::TDataSet *t) : t_(t)
{
    if (t_)
        t_->DisableControls();
}
ControlsSuspended::~ControlsSuspended()
{
    if (t_)
        t_->EnableControls();
}

LinePositionKept::LinePositionKept(db::TDataSet *t) : t_(t), mark_(t ? t->GetBookmark() : db::TBookmark{}) {}
LinePositionKept::~LinePositionKept()
{
    if (!t_ || !mark_.IsValid())
        return;
    // An exception must not leave a destructor, least of all while another one is unwinding the
    // stack.
    try {
        if (t_->BookmarkValid(mark_))
            t_->GotoBookmark(mark_);
    } catch (...) {
        // The line went away meanwhile: the cursor stays where it is.
    }
}

} // namespace zev
