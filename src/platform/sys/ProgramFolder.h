#pragma once
// The program folder: home of the settings files ("Q7MenFrm.ini" …). It is the executable's
// folder unless the program was started with another (--home DIR) or a test sets one.
#include <QString>

namespace zev::sys {

QString programFolder();
void setProgramFolder(const QString &folder);
// A file name of the program folder ("Q7InpFrm.ini"); an absolute path stays as it is.
QString inProgramFolder(const QString &fileName);

} // namespace zev::sys
