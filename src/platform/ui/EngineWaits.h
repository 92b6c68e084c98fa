#pragma once
// The screens' side of the engine's waits and write transactions.
#include <QString>

namespace zev::ui {

// A write transaction held across user input stops every other workstation's posts until the
// user answers. Message boxes, common dialogs and modal forms call this before they wait for
// the user: an open write transaction then is a fault of the screen, reported on stderr and,
// when the environment names a file in ZEV_WRITE_AUDIT, appended to it (tests collect them).
void checkNoWriteAcrossInput(const QString &what);

} // namespace zev::ui
