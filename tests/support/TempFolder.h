#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace zev::test {

// A fresh folder per test, removed afterwards.
class TempFolder {
public:
    TempFolder();
    QString path() const { return dir_.path(); }
    QString file(const QString &name) const { return dir_.filePath(name); }
    // Writes raw bytes (already encoded) to a file in the folder and returns its path.
    QString write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;
    // Copies the files of `folder` whose names match `patterns` into this folder, each writable by
    // its owner; false when one could not be copied.
    bool copyFiles(const QString &folder, const QStringList &patterns) const;

private:
    QTemporaryDir dir_;
};

} // namespace zev::test
