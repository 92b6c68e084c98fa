/*
 * Holds one process-wide folder and, while it is empty, asks programFolder() on each call, so a
 * later setProgramFolder() shows here too.
 */
#include "platform/sys/SystemFolder.h"

#include "platform/sys/ProgramFolder.h"

#include <QDir>

namespace zev::sys {
namespace {
QString &configuredSystemFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString systemFolder()
{
    if (!configuredSystemFolder().isEmpty())
        return configuredSystemFolder();
    return programFolder();
}

void setSystemFolder(const QString &folder)
{
    configuredSystemFolder() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

} // namespace zev::sys
