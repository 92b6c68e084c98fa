/*
 * Resolves file names against one process-wide folder, falling back to the executable's folder
 * while none is set.
 */
#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>

namespace zev::sys {
namespace {
QString &configuredFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString programFolder()
{
    if (!configuredFolder().isEmpty())
        return configuredFolder();
    return QCoreApplication::applicationDirPath();
}

void setProgramFolder(const QString &folder)
{
    // Made absolute now, so a later change of the current folder does not move it.
    configuredFolder() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString inProgramFolder(const QString &fileName)
{
    if (QDir::isAbsolutePath(fileName))
        return fileName;
    return QDir(programFolder()).filePath(fileName);
}

} // namespace zev::sys
