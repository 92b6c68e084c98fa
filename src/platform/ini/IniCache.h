#pragma once
// The parsed settings files of the process, one entry per path, reused while the file on disk
// keeps its identity (device and inode), size and modification and change times. Every write
// goes through here too, so all readers of a path see it at once. Thread-safe.
#include "platform/ini/IniDocument.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QString>
#include <functional>
#include <memory>

namespace zev::ini {

class IniCache {
public:
    static IniCache &instance();

    // The file's current content; null when there is no readable file at path.
    std::shared_ptr<const IniDocument> load(const QString &path);
    // Applies `change` to a copy of the current content (empty for a missing file) and, when it
    // reports a change, writes the result atomically. Throws IniError when writing fails.
    void update(const QString &path, const std::function<bool(IniDocument &)> &change);
    // Replaces the whole file atomically. Throws IniError when writing fails.
    void replace(const QString &path, const QByteArray &bytes);

private:
    struct Stamp {
        unsigned long long device = 0, inode = 0;
        long long size = 0, mtimeSec = 0, mtimeNsec = 0, ctimeSec = 0, ctimeNsec = 0;
        bool operator==(const Stamp &) const = default;
    };
    struct Entry {
        Stamp stamp;
        std::shared_ptr<const IniDocument> document;
    };
    std::shared_ptr<const IniDocument> loadLocked(const QString &path);
    void writeLocked(const QString &path, const QByteArray &bytes);
    static bool stampOf(const QString &path, Stamp &stamp);

    QMutex mutex_;
    QHash<QString, Entry> entries_;
};

} // namespace zev::ini
