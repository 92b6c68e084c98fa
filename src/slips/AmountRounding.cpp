/*
 * Rounds amounts to a decimal place or to a power of ten by scaling, rounding to a whole number
 * and scaling back. The mode can first be adapted to the amount's sign with amountRoundingMode.
 */
#include "slips/AmountRounding.h"

#include "core/util/Func.h"

#include <cmath>

namespace zev {
namespace {

long double unitFactor(int unit)
{
    switch (unit) {
    case 1: case 10: return 10;
    case 2: case 20: return 100;
    case 3: case 30: return 1000;
    case 4: case 40: return 10000;
    default: return 1;
    }
}

// Below 2^63 with room for the rounding step itself.
constexpr long double kLimit = 9.2e18L;

} // namespace

AmountOutOfRange::AmountOutOfRange()
    : std::runtime_error(QStringLiteral("金額が大きすぎて計算出来ません!\r数量か単価を確認して下さい。").toStdString())
{
}

// Modes 0 and 2 change places when the amount is zero or negative: 0 becomes 2 for -5. Anything
// else gives 1.
int amountRoundingMode(int roundingMode, long double signAmount)
{
    switch (roundingMode) {
    case 0: return signAmount > 0 ? 0 : 2;
    case 2: return signAmount > 0 ? 2 : 0;
    default: return 1;
    }
}

long double roundAmountByUnit(long double value, int roundingUnit, int mode)
{
    const long double f = unitFactor(roundingUnit);
    const bool decimals = roundingUnit < 10;
    // Unit 2 scales 1.234 to 123.4; unit 20 scales 12345 to 123.45, and a whole of 123 returns as
    // 12300.
    const long double scaled = decimals ? value * f : value / f;
    // Checked before the cast; NaN and infinity also throw.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= kLimit)
        throw AmountOutOfRange();
    const long double whole = static_cast<long double>(Func::RoundByMode(mode, scaled));
    return decimals ? whole / f : whole * f;
}

} // namespace zev
