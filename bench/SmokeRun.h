#pragma once
// A smoke run of a bench: with ZEV_BENCH_SMOKE=1 in its environment (as the test suite starts
// every bench, so that none stops running unseen) a bench takes every step of a measuring run
// on data a thousandth of the size, one round each. Its figures mean nothing.
#include <QtGlobal>

#include <algorithm>

namespace zev::bench {

inline bool smokeRun() { return qEnvironmentVariableIntValue("ZEV_BENCH_SMOKE") == 1; }

// `n` records (lines, slips) of a measuring run; a thousandth of them, at least `least`, in a
// smoke run.
inline qint64 sized(qint64 n, qint64 least = 1) { return smokeRun() ? std::max(least, n / 1000) : n; }

// `n` rounds of a measuring run; one in a smoke run.
inline int rounds(int n) { return smokeRun() ? 1 : n; }

} // namespace zev::bench
