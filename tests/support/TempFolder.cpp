#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

namespace zev::test {

TempFolder::TempFolder()
{
    if (!dir_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
}

QString TempFolder::write(const QString &name, const QByteArray &bytes) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file");
    return f.fileName();
}

QByteArray TempFolder::read(const QString &name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool TempFolder::copyFiles(const QString &folder, const QStringList &patterns) const
{
    for (const QString &f : QDir(folder).entryList(patterns, QDir::Files)) {
        const QString target = file(f);
        if (!QFile::copy(QDir(folder).filePath(f), target))
            return false;
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

} // namespace zev::test
