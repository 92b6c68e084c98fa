/*
 * Opens the print settings file, points the PDF printer at its folder and asks for a save path.
 * The file object is built anew on each call, and nothing read from it is kept here.
 */
#include "print/PrintSettings.h"

#include "platform/printer/UPrinter.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/WindowsPath.h"
#include "platform/ui/Messages.h"

namespace zev::print {

ini::IniFile printSettingsFile() { return ini::IniFile(sys::inProgramFolder(QStringLiteral("PrtDlg.INI"))); }

void usePdfFolderSetting()
{
    printer::Printer().SetPdfFolder(
        sys::localPath(printSettingsFile().ReadString(QStringLiteral("PSET"), QStringLiteral("PdfDir"), QStringLiteral("PDF"))));
}

QString chooseCsvFile(const QString &folder, const QString &fileName)
{
    ui::FileDialogRequest r;
    r.kind = ui::FileDialogKind::Save;
    r.initialDir = folder;
    r.fileName = fileName;
    r.filter = QStringLiteral("CSV (*.csv)|*.csv|All (*.*)|*.*");
    r.defaultExt = QStringLiteral("CSV");
    QStringList files;
    // Cancelling and accepting without a file give the same empty text, so callers need just one
    // test.
    if (!ui::messageBackend().chooseFiles(r, files) || files.isEmpty())
        return {};
    return files.first();
}

} // namespace zev::print
