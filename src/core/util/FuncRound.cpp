#include "core/util/Func.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace zev::Func {
namespace {

// True when the amount's general decimal text (15 significant digits) has no ".": such an
// amount is whole as far as anyone can see, even when its binary value is a hair off.
bool looksWhole(long double x)
{
    char text[64];
    const auto r = std::to_chars(text, text + sizeof text, x, std::chars_format::general, 15);
    return std::find(text, r.ptr, '.') == r.ptr;
}

qint64 toInt64(long double v)
{
    constexpr long double lo = static_cast<long double>(std::numeric_limits<qint64>::min());
    constexpr long double hi = static_cast<long double>(std::numeric_limits<qint64>::max());
    if (std::isnan(v))
        return 0;
    if (v <= lo)
        return std::numeric_limits<qint64>::min();
    if (v >= hi)
        return std::numeric_limits<qint64>::max();
    return static_cast<qint64>(v);
}

} // namespace

qint64 RoundByMode(int mode, long double x)
{
    constexpr long double nudge = 1e-10L;
    if (!std::isfinite(x))
        return toInt64(std::isnan(x) ? 0.0L : x);
    if (looksWhole(x))
        return toInt64(std::nearbyint(x)); // the default rounding mode: ties to even
    switch (mode) {
    case 0:
        return toInt64(std::floor(x + nudge));
    case 1:
        return toInt64(x >= 0 ? std::trunc(x + 0.5L) : std::trunc(x - 0.5L));
    case 2:
        // Up (the ceiling, also below zero); an amount within 1e-10 above a whole number
        // counts as that number, so 2.99999999995 gives 3 and 3.00000000005 stays 3.
        return toInt64(std::ceil(x - nudge));
    default:
        return toInt64(std::nearbyint(x));
    }
}

} // namespace zev::Func
