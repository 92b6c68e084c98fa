#pragma once
// The rounding of line and slip amounts by a partner's rounding unit (SSU0/SSU1) and rounding
// mode (HSR0/HSR1). Shared by slip lines, slip totals and estimates.
#include <QString>
#include <stdexcept>

namespace zev {

// A scaled amount beyond what a whole number of 64 bits holds: the caller posts nothing.
class AmountOutOfRange : public std::runtime_error {
public:
    AmountOutOfRange();
    QString message() const { return QString::fromUtf8(what()); }
};

// The RoundByMode mode for a rounding mode and the sign of the amount that decides it:
// 0 (切り捨て) rounds toward zero, 2 (切り上げ) away from zero, 1 and anything else half
// away from zero.
int amountRoundingMode(int roundingMode, long double signAmount);

// The value rounded to the unit: 1/10 one decimal, 2/20 two, 3/30 three, 4/40 four (below 10)
// or tens, hundreds, thousands, ten-thousands (from 10 on); any other unit whole numbers.
// Throws AmountOutOfRange when the scaled value leaves the 64-bit range.
long double roundAmountByUnit(long double value, int roundingUnit, int mode);

} // namespace zev
