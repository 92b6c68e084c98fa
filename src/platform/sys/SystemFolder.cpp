#include "platform/sys/SystemFolder.h"

#include "platform/sys/ProgramFolder.h"

#include <QDir>

namespace zev::sys {
namespace {
QString &configuredFolder()
{
    static QString folder;
    return folder;
}
} // namespace

QString systemFolder()
{
    if (!configuredFolder().isEmpty())
        return configuredFolder();
    return programFolder();
}

void setSystemFolder(const QString &folder)
{
    configuredFolder() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

} // namespace zev::sys
