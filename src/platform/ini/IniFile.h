#pragma once
// A settings file ("Q7InpFrm.ini" …): plain INI in code page 932 (a UTF-8 file with a
// byte-order mark is read and kept as UTF-8), names matched without regard to ASCII case
// (syntax and edit rules: IniDocument.h).
//
// - The file name may be a bare name (resolved in the program folder), a relative or absolute
//   path, or a path as written on Windows (sys::localPath). The file itself is found without
//   regard to case: "Q7INPFRM.INI" finds "Q7InpFrm.ini"; a file written anew gets the asked name.
// - Reads are cheap: the parsed content is shared by every IniFile of the process and reused
//   while the file's identity, size and modification time stay the same, so a write through
//   one object is seen at once by every other object on the same file, and a change made by
//   another program is seen on the next read.
// - A missing file reads as empty: every read gives its default; exists() tells.
// - A write rewrites only the line it changes and replaces the file atomically (a crash leaves
//   either the old or the new file, never half of one), holding a lock on the file's folder
//   while it reads and replaces, so no write of another program is lost. A write that fails
//   throws IniError.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

namespace zev::ini {

class IniDocument;

// A settings file that cannot be written or read; what() is a Japanese message (UTF-8).
class IniError : public std::runtime_error {
public:
    explicit IniError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString &fileName) : fileName_(fileName) {}

    QString FileName() const { return fileName_; }
    void setFileName(const QString &fileName)
    {
        fileName_ = fileName;
        resolvedPath_.clear();
    }
    // The local path the file name stands for: the existing file's own name when one matches
    // without regard to case, else the asked name. Empty when no file name is set.
    QString path() const;
    // Whether a readable file is there.
    bool exists() const;

    // Values: blanks around them dropped, one pair of enclosing quotes removed. A key that is
    // present with an empty value reads as "" (ReadString) or the default (typed reads).
    QString ReadString(const QString &section, const QString &key, const QString &def) const;
    // Decimal 32-bit integer with optional sign; anything else (or out of range) gives def.
    int ReadInteger(const QString &section, const QString &key, int def) const;
    // Decimal number ("12", "-1.5", "2e3"); anything else gives def.
    double ReadFloat(const QString &section, const QString &key, double def) const;
    // An integer (0 false, any other true) or true/false, yes/no, on/off in any case; else def.
    bool ReadBool(const QString &section, const QString &key, bool def) const;

    QStringList ReadSections() const;
    // Key names of the section as written, in file order.
    QStringList ReadSection(const QString &section) const;
    // "key=value" for each key of the section, in file order (values as read).
    QStringList ReadSectionValues(const QString &section) const;
    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &key) const;

    // The value is written as given (no quotes added); line breaks in it become blanks.
    // Writing into a missing file creates it.
    void WriteString(const QString &section, const QString &key, const QString &value);
    void WriteInteger(const QString &section, const QString &key, int value);
    // Shortest form up to 15 significant digits ("1.5", "100").
    void WriteFloat(const QString &section, const QString &key, double value);
    // "1" or "0".
    void WriteBool(const QString &section, const QString &key, bool value);
    // A counter ("SequenceNo."): reads the key (missing counts as 0), adds one and writes the
    // result back in one step, so two programs counting in the same file never get the same
    // number. A value that is not an integer throws IniError and leaves the file unchanged.
    int IncrementInteger(const QString &section, const QString &key);
    // Removes every occurrence of the section with its keys.
    void EraseSection(const QString &section);
    // Removes the key (every occurrence of it in the section).
    void DeleteKey(const QString &section, const QString &key);

private:
    std::shared_ptr<const IniDocument> document() const;
    void edit(const std::function<bool(IniDocument &)> &change);

    QString fileName_;
    // The last path the file name resolved to, and the program folder it was resolved in:
    // reused while a file is there, so a read costs one look at the file.
    mutable QString resolvedPath_, resolvedIn_;
};

// The whole text of a settings file, for an editor: decoded as above, line ends as "\n".
// The path is a local path, found without regard to case. Throws IniError when the file
// cannot be read (a missing file included).
QString readText(const QString &path);
// Writes an editor's text: line ends become CRLF; encoded in code page 932, or in UTF-8 with a
// byte-order mark when the existing file has one. Atomic like every write; throws IniError.
void writeText(const QString &path, const QString &text);

} // namespace zev::ini
