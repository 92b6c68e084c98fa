#pragma once
// The plain pick of slip entry's selection dialog TSelInp, reached from the label dialogs
// below it. Slip entry installs the pick when it creates the dialog; the dialog itself is
// found in the registry of named objects as "SelInp" (its tables are opened and closed with
// the table helpers by whoever needs them).
#include <QString>

#include <functional>

namespace zev::db {
class TDataSource;
}

namespace zev {

// One plain pick (Tag 2): the dialog's grid and navigator bound to `list`, three columns
// (the code field, "NAM" and "TAN"; widths 70, 300 and 100; titles "ｺｰﾄﾞ", "名称", "担当"),
// width the sum of the widths + 50 and height 400, shown modally, and Tag back to 0.
// True when it closed with OK: the current record of `list` is then the picked one.
using PlainPick = std::function<bool(db::TDataSource *list, const QString &codeField)>;

// Installs the pick (an empty one removes it); returns the previous one.
PlainPick setPlainPick(PlainPick pick);
// Runs the installed pick; false (nothing picked) when none is installed.
bool runPlainPick(db::TDataSource *list, const QString &codeField);

} // namespace zev
