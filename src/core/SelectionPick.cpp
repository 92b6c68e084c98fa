/*
 * Keeps one pick function for the whole program, in a function-local static that is ready whenever
 * the first caller installs or runs it.
 */
#include "core/SelectionPick.h"

#include <utility>

namespace zev {

namespace {
PlainPick &installedPick()
{
    static PlainPick pick;
    return pick;
}
} // namespace

PlainPick setPlainPick(PlainPick pick)
{
    return std::exchange(installedPick(), std::move(pick));
}

bool runPlainPick(db::TDataSource *list, const QString &codeField)
{
    const PlainPick &pick = installedPick();
    return pick && list && pick(list, codeField);
}

} // namespace zev
