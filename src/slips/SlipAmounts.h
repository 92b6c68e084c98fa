#pragma once
// The money arithmetic of slip lines and slip totals, apart from the tables: a line's amounts,
// tax and profit from its quantity and prices, and the slip's totals from its lines, by the
// partner's tax class and rounding. Rounding goes through roundAmountByUnit, which refuses a
// value beyond the 64-bit range (AmountOutOfRange) before anything is stored.
#include "platform/db/UDataSet.h"
#include "platform/sys/DateTime.h"

#include <utility>
#include <vector>

namespace zev {

struct LineAmountInputs {
    long double qty = 0, utk = 0, uk2 = 0, stk = 0;
    bool lineExempt = false;  // the line's ZKB begins with "非"
    bool negate = false;      // a return or discount with "返品値引ﾏｲﾅｽ計算" = 1: the amounts are negative
    long double ratePercent = 0; // the company's rate for the slip date; 0 means 5 percent here
    int taxClass = 0, roundingUnit = 0, roundingMode = 0; // ZKB, SSU0, HSR0 of the partner
};

struct LineAmounts {
    long double kin = 0, kn2 = 0, shz = 0, sh2 = 0, sgk = 0, sg2 = 0; // rounded
    long double cost = 0, profit = 0, margin = 0;                     // GKN, ARK, ARR (ARR only when kin != 0)
    // The six rounded values by field name.
    std::vector<std::pair<const char *, long double>> rounded() const
    {
        return {{"KIN", kin}, {"KN2", kn2}, {"SHZ", shz}, {"SH2", sh2}, {"SGK", sgk}, {"SG2", sg2}};
    }
};

LineAmounts lineAmounts(const LineAmountInputs &in);

struct SlipLineFigures {
    long double kin = 0, kn2 = 0, shz = 0, sh2 = 0, sgk = 0, sg2 = 0, gkn = 0, ark = 0, qty = 0;
    bool exempt = false, complete = false;
    TDateTime knd = 0;
};

// The running sums over a slip's lines.
struct SlipSums {
    long double kin = 0, kn2 = 0, shz = 0, sh2 = 0, sgk = 0, sg2 = 0, gkn = 0, ark = 0;
    long double taxableKin = 0, taxableKn2 = 0;
    TDateTime latestKnd = 0;
    bool allComplete = true;
    void add(const SlipLineFigures &l);
};

struct SlipTotals {
    long double duk = 0, dsz = 0, dgk = 0, du2 = 0, dz2 = 0, dg2 = 0, ggk = 0, agk = 0, agr = 0;
    bool hasMargin = false; // AGR is set only when DUK is not 0
};

// ratePercent is used as it is (0 gives no slip tax); taxClass, roundingUnit and roundingMode
// are the partner's ZKB, SSU1 and HSR1.
SlipTotals slipTotals(const SlipSums &s, long double ratePercent, int taxClass, int roundingUnit, int roundingMode);

// A table's controls suspended for a scope.
class ControlsSuspended {
public:
    explicit ControlsSuspended(db::TDataSet *t);
    ~ControlsSuspended();
    ControlsSuspended(const ControlsSuspended &) = delete;
    ControlsSuspended &operator=(const ControlsSuspended &) = delete;

private:
    db::TDataSet *t_;
};

// A table's current record remembered and gone back to at the end of a scope.
class LinePositionKept {
public:
    explicit LinePositionKept(db::TDataSet *t);
    ~LinePositionKept();
    LinePositionKept(const LinePositionKept &) = delete;
    LinePositionKept &operator=(const LinePositionKept &) = delete;

private:
    db::TDataSet *t_;
    db::TBookmark mark_;
};

} // namespace zev
