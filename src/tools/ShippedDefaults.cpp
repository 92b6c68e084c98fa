/*
 * Installs a tree of shipped files into a program folder without overwriting what was edited
 * there. installShippedDefaults reads the whole source into memory, then compares SHA-1s for each
 * file: the target's copy, the shipped bytes, and the versions listed in the target's record or
 * passed in by the caller. That decides between copying, leaving alone and, for ".ini" files,
 * adding missing keys through IniDocument. The record is read before the files are handled and
 * rewritten after them, so the next run can tell edited copies from untouched ones.
 */
#include "tools/ShippedDefaults.h"

#include "platform/ini/IniDocument.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSaveFile>

namespace zev::tools {

namespace {

// The flag tells an empty file from one that could not be opened, since both return empty bytes.
QByteArray readAll(const QString &path, bool *ok = nullptr)
{
    QFile f(path);
    const bool opened = f.open(QIODevice::ReadOnly);
    if (ok)
        *ok = opened;
    return opened ? f.readAll() : QByteArray();
}

QString sha1Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// Writes the bytes whole or not at all; gives the reason of a failure, or "".
QString writeAll(const QString &path, const QByteArray &bytes)
{
    // The shipped tree has subfolders, and QSaveFile does not create them. If this fails, the open
    // below reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return f.errorString();
    return {};
}

bool isSettingsFile(const QString &path) { return path.endsWith(QLatin1String(".ini"), Qt::CaseInsensitive); }

// A grid section's column keys ("3_Caption", "3_Width") belong to the column's field ("3_Field"):
// where the user's column shows another field than the shipped one, none of the shipped column's
// keys fits it (a caption "日付" over customer codes).
bool columnKeyOfAnotherField(const ini::IniDocument &mine, const ini::IniDocument &shipped, const QString &section,
                             const QString &key)
{
    // For "3_Caption" the part before the first underscore is "3", a number, so "3_Field" is
    // compared. "Font_Size" is no column key, and a key that starts with an underscore has no
    // prefix to test.
    const qsizetype underscore = key.indexOf(u'_');
    if (underscore <= 0)
        return false;
    bool numbered = false;
    key.left(underscore).toInt(&numbered);
    if (!numbered)
        return false;
    const QString fieldKey = key.left(underscore) + QStringLiteral("_Field");
    const std::optional<QString> myField = mine.value(section, fieldKey);
    // Without a field of the user's own there is no conflict, so the whole shipped column can be
    // added. A user's "3_Field" that the shipped section lacks counts as different.
    return myField.has_value() && myField != shipped.value(section, fieldKey);
}

// The shipped file's keys that the user's lacks, added; gives whether any was.
bool addMissingKeys(ini::IniDocument &mine, const ini::IniDocument &shipped)
{
    bool changed = false;
    for (const QString &section : shipped.sections()) {
        if (!ini::IniDocument::isValidSectionName(section))
            continue;
        for (const auto &[key, value] : shipped.entries(section)) {
            if (!ini::IniDocument::isValidKeyName(key) || mine.value(section, key).has_value()
                || columnKeyOfAnotherField(mine, shipped, section, key))
                continue;
            // setValue stands first so that it still runs once `changed` is true; the other way
            // round, || would stop after the first key added.
            changed = mine.setValue(section, key, value) || changed;
        }
    }
    return changed;
}

} // namespace

QString fileSha1(const QString &path)
{
    bool ok = false;
    const QByteArray bytes = readAll(path, &ok);
    return ok ? sha1Of(bytes) : QString();
}

QHash<QString, QSet<QString>> readShippedVersions(const QString &file)
{
    QHash<QString, QSet<QString>> out;
    for (const QByteArray &raw : readAll(file).split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // The last blank is the separator, so a path may itself contain blanks: "a b.ini 12ab"
        // gives "a b.ini" and "12ab". Empty lines and lines without a blank are skipped.
        const qsizetype blank = line.lastIndexOf(QLatin1Char(' '));
        if (blank <= 0)
            continue;
        // Several lines for one path collect in its set. Lower case matches what sha1Of produces.
        out[line.left(blank)].insert(line.mid(blank + 1).toLower());
    }
    return out;
}

QString notTheShippedFiles(const QString &sourceFolder, const QStringList &shipped)
{
    const QString source = QFileInfo(sourceFolder).absoluteFilePath();
    QStringList lacked;
    for (const QString &f : shipped)
        if (!QFileInfo(QDir(source).filePath(f)).isFile())
            lacked << f;
    if (lacked.isEmpty())
        return {};
    if (lacked.size() == shipped.size())
        return source + QStringLiteral(": no shipped settings files or layouts there");
    // With 12 files lacking, ten are named and " and 2 more" follows.
    constexpr int kNamed = 10;
    QString why = source + QStringLiteral(": not all the shipped settings files and layouts there, it lacks ")
                  + lacked.mid(0, kNamed).join(QStringLiteral(", "));
    if (lacked.size() > kNamed)
        why += QStringLiteral(" and %1 more").arg(lacked.size() - kNamed);
    return why;
}

DefaultsInstall installShippedDefaults(const QString &sourceFolder, const QString &targetFolder,
                                       const QHash<QString, QSet<QString>> &earlierVersions)
{
    DefaultsInstall result;
    // Relative folders are taken from the current folder, as every command-line tool does.
    const QString source = QFileInfo(sourceFolder).absoluteFilePath();
    const QString target = QFileInfo(targetFolder).absoluteFilePath();
    // Every shipped file read before anything is written: a source without them changes nothing.
    QMap<QString, QByteArray> shipped;
    QDirIterator it(source, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        bool read = false;
        shipped.insert(QDir(source).relativeFilePath(path), readAll(path, &read));
        if (!read)
            result.failed << path + QStringLiteral(": cannot be read");
    }
    if (shipped.isEmpty())
        result.failed << source + QStringLiteral(": no shipped settings files or layouts there");
    // A single unreadable file stops the run here, with the target and its record still as they
    // were.
    if (!result.failed.isEmpty())
        return result;
    const QString recordPath = QDir(target).filePath(QString::fromLatin1(kDefaultsRecord));
    const QHash<QString, QSet<QString>> made = readShippedVersions(recordPath);
    QStringList record;
    // The new record gets lines for shipped files only, so a path that is no longer shipped drops
    // out of it.
    for (auto file = shipped.cbegin(); file != shipped.cend(); ++file) {
        const QString &f = file.key();
        const QString to = QDir(target).filePath(f);
        const QByteArray &wanted = file.value();
        const QString wantedSha = sha1Of(wanted);
        bool present = false;
        const QByteArray mine = readAll(to, &present);
        const QString mineSha = present ? sha1Of(mine) : QString();
        // With A recorded and B shipped, a copy hashing to A is replaced and recorded as B, while
        // one hashing to C counts as edited and keeps A in the record.
        const bool untouched = present && (made.value(f).contains(mineSha) || earlierVersions.value(f).contains(mineSha));
        if (!present || (mineSha != wantedSha && untouched)) {
            if (const QString why = writeAll(to, wanted); !why.isEmpty()) {
                result.failed << f + QStringLiteral(": ") + why;
                // The old hashes stay recorded, so the next run still sees the copy as untouched
                // and tries again.
                for (const QString &sha : made.value(f))
                    record << f + QLatin1Char(' ') + sha;
                continue;
            }
            result.copied << f;
            record << f + QLatin1Char(' ') + wantedSha;
            continue;
        }
        // Already the shipped version, perhaps without a record line; recording it lets a later
        // shipped version replace it.
        if (mineSha == wantedSha) {
            record << f + QLatin1Char(' ') + wantedSha;
            continue;
        }
        // Edited here: kept, with what the copy was made as (so it never passes for untouched),
        // and a settings file gets the keys it lacks.
        for (const QString &sha : made.value(f))
            record << f + QLatin1Char(' ') + sha;
        if (!isSettingsFile(f))
            continue;
        ini::IniDocument doc = ini::IniDocument::parse(mine);
        // With no key to add the file is not rewritten, so its bytes stay exactly as the user left
        // them.
        if (!addMissingKeys(doc, ini::IniDocument::parse(wanted)))
            continue;
        if (const QString why = writeAll(to, doc.serialize()); !why.isEmpty())
            result.failed << f + QStringLiteral(": ") + why;
        else
            result.extended << f;
    }
    QByteArray text = record.join(QLatin1Char('\n')).toUtf8();
    text += '\n';
    if (const QString why = writeAll(recordPath, text); !why.isEmpty())
        result.failed << QString::fromLatin1(kDefaultsRecord) + QStringLiteral(": ") + why;
    return result;
}

} // namespace zev::tools
