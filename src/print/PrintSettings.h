#pragma once
// The print engine's settings file "PrtDlg.INI" in the program folder, the application title
// its back-side registrations and job titles use, and the file picker of comma-separated output.
#include "platform/ini/IniFile.h"

#include <QString>

namespace zev::print {

inline const QString kApplicationTitle = QStringLiteral("ZEV");

ini::IniFile printSettingsFile();

// Points the PDF printer at its folder: "PdfDir" of [PSET], by default "PDF" in the program
// folder (the one "--home" names). Every print reads it again, so an edited setting holds.
void usePdfFolderSetting();

// The save dialog for a comma-separated file starting in `folder` with `fileName`; the chosen
// path, or an empty text when cancelled.
QString chooseCsvFile(const QString &folder, const QString &fileName);

} // namespace zev::print
