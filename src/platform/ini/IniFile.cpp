/*
 * Gives typed access to a settings file by section and key, and reads and writes whole files as
 * text. Each read fetches the parsed document from the shared cache, looks the value up and
 * converts it; a missing file, a missing key or text that does not convert yields the caller's
 * default. Writes check the names, then pass a change function through edit to the cache, which
 * applies it to a copy and stores the file. Failures to write are thrown as IniError, unlike
 * failed reads of single values.
 */
#include "platform/ini/IniFile.h"

#include "platform/ini/IniCache.h"
#include "platform/ini/IniDocument.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/WindowsPath.h"
#include "platform/text/Sjis.h"

#include <QFile>
#include <cmath>
#include <limits>

namespace zev::ini {
namespace {

// QChar's own digit test would also accept digits of other scripts, such as full-width ones, which
// the arithmetic in parseInteger cannot handle.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Strict decimal integer: optional sign, ASCII digits only.
std::optional<int> parseInteger(QStringView s)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    // Empty text and a lone sign end here.
    if (i == s.size())
        return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (!isDigit(s[i]))
            return std::nullopt;
        v = v * 10 + (s[i].unicode() - u'0');
        // The limit is one above the largest int so that "-2147483648" gets through; without the
        // sign, 2147483648 is refused by the range check below. Testing after each digit keeps a
        // long run of digits from overflowing v.
        if (v > 1LL + std::numeric_limits<int>::max())
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(v);
}

// Decimal number: sign, digits with at most one ".", optional exponent.
std::optional<double> parseFloat(QStringView s)
{
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    int digits = 0;
    while (i < s.size() && isDigit(s[i]))
        ++i, ++digits;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            ++i, ++digits;
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." pass while "." does
    // not.
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        const qsizetype expStart = i;
        while (i < s.size() && isDigit(s[i]))
            ++i;
        if (i == expStart)
            return std::nullopt;
    }
    // Anything left over, such as the unit in "1.5mm", refuses the whole text instead of reading
    // the front part.
    if (i != s.size())
        return std::nullopt;
    bool ok = false;
    const double v = s.toString().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// Numbers are tried first, and any nonzero one is true, "-1" included. The words match in either
// ASCII case; other text gives no result, so ReadBool falls back to its default.
std::optional<bool> parseBool(const QString &s)
{
    if (const auto i = parseInteger(s))
        return *i != 0;
    const QString f = foldName(s);
    if (f == u"true" || f == u"yes" || f == u"on")
        return true;
    if (f == u"false" || f == u"no" || f == u"off")
        return false;
    return std::nullopt;
}

// Returns the path in the spelling found on disk, while the error names the path as the caller
// gave it.
QString existingFile(const QString &path)
{
    const QString resolved = sys::resolveCaseInsensitive(path);
    if (!QFile::exists(resolved))
        throw IniError(QStringLiteral("設定ﾌｧｲﾙがありません: %1").arg(path));
    return resolved;
}

} // namespace

// The message is held as UTF-8, so what() must be decoded as such.
IniError::IniError(const QString &message) : std::runtime_error(message.toStdString()) {}

// A blank file name gives an empty path, which document() treats as no file and edit() refuses.
QString IniFile::path() const
{
    if (fileName_.trimmed().isEmpty())
        return {};
    return sys::localPath(fileName_, sys::programFolder());
}

std::shared_ptr<const IniDocument> IniFile::document() const
{
    const QString folder = sys::programFolder();
    // The path found earlier is reused while the program folder is the same and the file still
    // loads; otherwise the name is resolved again. The result may be null. Holding the returned
    // pointer keeps that content alive even if the cache replaces its entry meanwhile.
    if (!resolvedPath_.isEmpty() && resolvedIn_ == folder)
        if (auto doc = IniCache::instance().load(resolvedPath_))
            return doc;
    resolvedPath_ = path();
    resolvedIn_ = folder;
    return resolvedPath_.isEmpty() ? nullptr : IniCache::instance().load(resolvedPath_);
}

// A file that is there but cannot be opened counts as absent.
bool IniFile::exists() const
{
    return document() != nullptr;
}

// A key with an empty value returns the empty string, not the default.
QString IniFile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    if (const auto doc = document())
        if (const auto v = doc->value(section, key))
            return *v;
    return def;
}

int IniFile::ReadInteger(const QString &section, const QString &key, int def) const
{
    if (const auto doc = document())
        if (const auto v = doc->value(section, key))
            if (const auto i = parseInteger(*v))
                return *i;
    return def;
}

double IniFile::ReadFloat(const QString &section, const QString &key, double def) const
{
    if (const auto doc = document())
        if (const auto v = doc->value(section, key))
            if (const auto d = parseFloat(*v))
                return *d;
    return def;
}

bool IniFile::ReadBool(const QString &section, const QString &key, bool def) const
{
    if (const auto doc = document())
        if (const auto v = doc->value(section, key))
            if (const auto b = parseBool(*v))
                return *b;
    return def;
}

QStringList IniFile::ReadSections() const
{
    const auto doc = document();
    return doc ? doc->sections() : QStringList();
}

QStringList IniFile::ReadSection(const QString &section) const
{
    const auto doc = document();
    return doc ? doc->keys(section) : QStringList();
}

QStringList IniFile::ReadSectionValues(const QString &section) const
{
    QStringList out;
    // The lines are rebuilt from the trimmed and unquoted parts: Name = "x" in the file comes out
    // as Name=x.
    if (const auto doc = document())
        for (const auto &[k, v] : doc->entries(section))
            out.append(k + u'=' + v);
    return out;
}

bool IniFile::SectionExists(const QString &section) const
{
    const auto doc = document();
    return doc && doc->hasSection(section);
}

bool IniFile::ValueExists(const QString &section, const QString &key) const
{
    const auto doc = document();
    return doc && doc->value(section, key).has_value();
}

// The change function runs while the cache holds its mutex, which is not recursive, so it must
// work on the document passed in; calling a Read method from it would deadlock. If it throws, the
// file is left untouched.
void IniFile::edit(const std::function<bool(IniDocument &)> &change)
{
    const QString p = path();
    if (p.isEmpty())
        throw IniError(QStringLiteral("設定ﾌｧｲﾙ名がありません"));
    IniCache::instance().update(p, change);
}

void IniFile::WriteString(const QString &section, const QString &key, const QString &value)
{
    if (!IniDocument::isValidSectionName(section) || !IniDocument::isValidKeyName(key))
        throw IniError(QStringLiteral("設定の名前が正しくありません: [%1] %2").arg(section, key));
    edit([&](IniDocument &d) { return d.setValue(section, key, value); });
}

void IniFile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteFloat(const QString &section, const QString &key, double value)
{
    // Fifteen significant digits keep 0.1 as "0.1", but a value needing more digits reads back
    // slightly rounded.
    WriteString(section, key, QString::number(value, 'g', 15));
}

void IniFile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Reading and writing happen within one update, under the cache's folder lock where it can be had,
// so two programs counting on the same key do not receive the same number. A missing key counts as
// 0 and gives 1; "41" gives 42.
int IniFile::IncrementInteger(const QString &section, const QString &key)
{
    if (!IniDocument::isValidSectionName(section) || !IniDocument::isValidKeyName(key))
        throw IniError(QStringLiteral("設定の名前が正しくありません: [%1] %2").arg(section, key));
    int next = 0;
    edit([&](IniDocument &d) {
        int current = 0;
        if (const auto v = d.value(section, key)) {
            const auto i = parseInteger(*v);
            // Text that is not a number, an empty value included, stops the count instead of
            // restarting it at 1, and the largest int is refused because adding 1 would overflow.
            if (!i || *i == std::numeric_limits<int>::max())
                throw IniError(QStringLiteral("設定値が数値ではありません: [%1] %2=%3").arg(section, key, *v));
            current = *i;
        }
        next = current + 1;
        return d.setValue(section, key, QString::number(next));
    });
    return next;
}

void IniFile::EraseSection(const QString &section)
{
    // Without this test a blank file name would make edit throw; here it means there is nothing to
    // erase.
    if (exists())
        edit([&](IniDocument &d) { return d.removeSection(section); });
}

void IniFile::DeleteKey(const QString &section, const QString &key)
{
    if (exists())
        edit([&](IniDocument &d) { return d.removeKey(section, key); });
}

// Reads the disk directly, not through the cache, and throws where the Read methods would return a
// default.
QString readText(const QString &path)
{
    const QString resolved = existingFile(path);
    QFile f(resolved);
    if (!f.open(QIODevice::ReadOnly))
        throw IniError(QStringLiteral("設定ﾌｧｲﾙを読めません: %1 (%2)").arg(resolved, f.errorString()));
    const QByteArray bytes = f.readAll();
    // Half a two-byte character at the very end is left out: it would read as a replacement
    // character and be written back as "?" by the next edit.
    QString text = bytes.startsWith("\xEF\xBB\xBF") ? QString::fromUtf8(bytes.mid(3))
                                                   : sjis::decode(sjis::withoutHalfCharAtEnd(bytes));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

void writeText(const QString &path, const QString &text)
{
    const QString resolved = sys::resolveCaseInsensitive(path);
    // The existing file's first three bytes decide the encoding, so a file with the UTF-8 mark
    // keeps it; a new file gets code page 932.
    bool utf8 = false;
    {
        QFile f(resolved);
        if (f.open(QIODevice::ReadOnly))
            utf8 = f.read(3) == "\xEF\xBB\xBF";
    }
    QString t = text;
    // Pairs are reduced first, or the "\r" of each would become a second line break. "a\r\nb\rc"
    // turns into "a\nb\nc" and then "a\r\nb\r\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const QByteArray bytes = utf8 ? QByteArray("\xEF\xBB\xBF") + t.toUtf8() : sjis::encode(t);
    IniCache::instance().replace(resolved, bytes);
}

} // namespace zev::ini
