/*
 * Turns Windows-style paths from settings into local paths and finds existing entries whatever
 * their case. localPath() picks a root from the form of the path: drive letter, share, leading
 * backslash, leading slash or relative name. cleanComponents() splits the rest, and resolveUnder()
 * joins it below that root, trying the exact spelling first and the cached folder listings after
 * that. The drive table and the listing cache are shared by the whole process, each behind its own
 * mutex.
 */
#include "platform/sys/WindowsPath.h"

#include "platform/sys/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringList>
#include <array>
#include <sys/stat.h>

namespace zev::sys {
namespace {

// Index 0 is drive A and 25 is drive Z. An empty folder means the drive is not mapped, and
// driveFolder() then supplies a default. The mutex guards both the folders and the program drive.
struct DriveTable {
    QMutex mutex;
    std::array<QString, 26> folders;
    QChar programDrive = u'C';
};

DriveTable &drives()
{
    static DriveTable t;
    return t;
}

int driveIndex(QChar drive)
{
    const char16_t c = drive.unicode();
    if (c >= u'A' && c <= u'Z')
        return c - u'A';
    if (c >= u'a' && c <= u'z')
        return c - u'a';
    return -1;
}

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

QString joinPath(const QString &folder, const QString &name)
{
    // The root "/" already ends in a slash; a second one would give "//name".
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

bool pathExists(const QString &path)
{
    struct stat st;
    // lstat does not follow links, so a symbolic link counts as present even when its target is
    // missing.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Directory listings by folded name, kept while the directory's modification time stays the
// same (creating, removing or renaming an entry changes it), so repeated look-ups of a missing
// or differently cased name do not list the folder every time.
class ListingCache {
public:
    // Gives the entry's real spelling, or an empty string when dir is not a folder or has no such
    // entry.
    QString find(const QString &dir, const QString &name)
    {
        struct stat st;
        if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return {};
        // Taken before the folder is read: if its modification time moves during the reading, the
        // stamps differ at the next look-up and the folder is listed again.
        const Stamp stamp{st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
        QMutexLocker lock(&mutex_);
        Listing &l = listings_[dir];
        if (!l.valid || !(l.stamp == stamp)) {
            l.byFoldedName.clear();
            // Sorted, so the first of several names that fold alike wins, every time.
            const QStringList names = QDir(dir).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString &n : names) {
                const QString key = n.toCaseFolded();
                if (!l.byFoldedName.contains(key))
                    l.byFoldedName.insert(key, n);
            }
            l.stamp = stamp;
            l.valid = true;
        }
        return l.byFoldedName.value(name.toCaseFolded());
    }

private:
    // The inode tells apart a different folder that has taken the same path, even if the times
    // agree.
    struct Stamp {
        ino_t inode;
        time_t sec;
        long nsec;
        bool operator==(const Stamp &o) const { return inode == o.inode && sec == o.sec && nsec == o.nsec; }
    };
    struct Listing {
        bool valid = false;
        Stamp stamp{};
        QHash<QString, QString> byFoldedName;
    };
    QMutex mutex_;
    QHash<QString, Listing> listings_;
};

ListingCache &listingCache()
{
    static ListingCache c;
    return c;
}

// Components of a path with "." and empty ones dropped and ".." applied; ".." at the top is
// dropped, so the result never leaves the root it is joined to.
QStringList cleanComponents(QStringView path)
{
    QStringList out;
    qsizetype start = 0;
    // Runs one step past the end so that the last component is closed too: in "a\b" the separator
    // closes "a" and i = 3 closes "b".
    for (qsizetype i = 0; i <= path.size(); ++i) {
        if (i < path.size() && !isSeparator(path[i]))
            continue;
        const QStringView comp = path.mid(start, i - start);
        start = i + 1;
        if (comp.isEmpty() || comp == u".")
            continue;
        if (comp == u"..") {
            // "x\..\..\y" gives just "y": the second ".." finds nothing left to remove.
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out.append(comp.toString());
    }
    return out;
}

// root joined with the components, each looked up without regard to case.
QString resolveUnder(const QString &root, const QStringList &components)
{
    QString exact = root;
    for (const QString &c : components)
        exact = joinPath(exact, c);
    // The usual case costs one look-up and no listing. Without components the root is returned
    // whether it exists or not.
    if (components.isEmpty() || pathExists(exact))
        return exact;
    QString current = root;
    // Asked for DATA and LIST.TXT where Data/list.txt exists, the first step finds Data and the
    // second searches inside it for list.txt. At each level an exact match wins over names that
    // differ in case.
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString &c = components[i];
        const QString candidate = joinPath(current, c);
        if (pathExists(candidate)) {
            current = candidate;
            continue;
        }
        const QString found = listingCache().find(current, c);
        if (found.isEmpty()) {
            // Missing from here on: keep the asked spelling.
            for (qsizetype j = i; j < components.size(); ++j)
                current = joinPath(current, components[j]);
            return current;
        }
        current = joinPath(current, found);
    }
    return current;
}

QString cleanRoot(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

} // namespace

void setDriveFolder(QChar drive, const QString &folder)
{
    const int i = driveIndex(drive);
    if (i < 0)
        return;
    QMutexLocker lock(&drives().mutex);
    // The folder is stored in absolute form; an empty one unmaps the drive.
    drives().folders[i] = folder.isEmpty() ? QString() : cleanRoot(folder);
}

QString driveFolder(QChar drive)
{
    const int i = driveIndex(drive);
    if (i < 0)
        return {};
    {
        // The lock covers only the table and ends with this block, so the disk look-up below does
        // not hold up other threads.
        QMutexLocker lock(&drives().mutex);
        if (!drives().folders[i].isEmpty())
            return drives().folders[i];
    }
    // An unmapped drive d is the folder drives/D below the program folder, or an existing spelling
    // such as drives/d.
    return resolveUnder(cleanRoot(programFolder()), {QStringLiteral("drives"), QString(QChar(u'A' + i))});
}

bool isDriveMapped(QChar drive)
{
    const int i = driveIndex(drive);
    if (i < 0)
        return false;
    // Only folders set explicitly count; the default folder of driveFolder() does not, even if it
    // exists.
    QMutexLocker lock(&drives().mutex);
    return !drives().folders[i].isEmpty();
}

void clearDriveFolders()
{
    QMutexLocker lock(&drives().mutex);
    for (QString &f : drives().folders)
        f.clear();
}

void setProgramDrive(QChar drive)
{
    if (driveIndex(drive) < 0)
        return;
    QMutexLocker lock(&drives().mutex);
    drives().programDrive = drive.toUpper();
}

QChar programDrive()
{
    QMutexLocker lock(&drives().mutex);
    return drives().programDrive;
}

// Needs only the letter and the colon, so "c:" alone gives C. A null QChar means there is no drive
// prefix.
QChar driveLetterOf(const QString &settingsPath)
{
    if (settingsPath.size() >= 2 && settingsPath[1] == u':' && driveIndex(settingsPath[0]) >= 0)
        return settingsPath[0].toUpper();
    return {};
}

QString localPath(const QString &settingsPath, const QString &baseFolder)
{
    const QStringView p(settingsPath);
    const QChar drive = driveLetterOf(settingsPath);
    // "C:\Data\a.ini" leaves Data and a.ini below the folder of C. "C:a.ini" also starts at the
    // drive's top, as no current folder is kept per drive.
    if (!drive.isNull())
        return resolveUnder(driveFolder(drive), cleanComponents(p.mid(2)));
    // Must come before the single-separator tests, which would match a share as well.
    // "\\srv\docs\f" ends at drives/unc/srv/docs/f.
    if (p.startsWith(u"\\\\") || p.startsWith(u"//")) {
        // A network share: its server and share names become two folders under "unc".
        const QString shares = resolveUnder(cleanRoot(programFolder()), {QStringLiteral("drives"), QStringLiteral("unc")});
        return resolveUnder(shares, cleanComponents(p));
    }
    // A path from the top of a drive that is not named belongs to the program drive.
    if (p.startsWith(u'\\'))
        return resolveUnder(driveFolder(programDrive()), cleanComponents(p));
    if (p.startsWith(u'/'))
        return resolveUnder(QStringLiteral("/"), cleanComponents(p));
    return pathUnder(baseFolder.isEmpty() ? programFolder() : baseFolder, settingsPath);
}

QString pathUnder(const QString &baseFolder, const QString &relativePath)
{
    QStringView p(relativePath);
    // A drive prefix is dropped, so "D:\x\y" becomes x/y below baseFolder.
    if (!driveLetterOf(relativePath).isNull())
        p = p.mid(2);
    return resolveUnder(cleanRoot(baseFolder), cleanComponents(p));
}

QString resolveCaseInsensitive(const QString &path)
{
    // A relative path is taken from the current folder.
    const QString absolute = QDir(path).absolutePath();
    return resolveUnder(QStringLiteral("/"), cleanComponents(absolute));
}

} // namespace zev::sys
