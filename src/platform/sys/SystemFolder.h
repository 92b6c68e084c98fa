#pragma once
// The system folder: home of the per-computer settings ("ZEVPRT.INI", the printer map of
// this PC). It is the program folder unless the program or a test sets another.
#include <QString>

namespace zev::sys {

QString systemFolder();
// An empty folder returns to the default (the program folder).
void setSystemFolder(const QString &folder);

} // namespace zev::sys
