#pragma once
// The parsed content of one settings file, kept line by line as the file's own bytes, so that
// an edit rewrites only the line it touches and every other line, comment, blank line and the
// order stay byte for byte as they were.
//
// Syntax: "[Section]" headers, "Key=Value" lines, comments beginning with ";". Section and key
// names are matched without regard to ASCII case (other characters, half-width katakana
// included, must match exactly). A value is trimmed of blanks and loses one pair of enclosing
// single or double quotes. Where a section or key occurs twice, the first one counts.
//
// Encoding: code page 932 unless the file starts with a UTF-8 byte-order mark; an edited file
// keeps its encoding and line-end style (CRLF for new files).
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace zev::ini {

enum class TextEncoding { Cp932, Utf8Bom };

// Name as compared: ASCII letters in lower case, everything else unchanged.
QString foldName(QStringView name);

class IniDocument {
public:
    IniDocument() = default;
    static IniDocument parse(const QByteArray &bytes);
    QByteArray serialize() const;
    TextEncoding encoding() const { return encoding_; }

    std::optional<QString> value(const QString &section, const QString &key) const;
    bool hasSection(const QString &section) const;
    // Section names as written, in file order, each once.
    QStringList sections() const;
    // Key names of a section as written, in file order, each once.
    QStringList keys(const QString &section) const;
    // Key and value of each key of a section, in file order, each key once (its first value).
    QList<QPair<QString, QString>> entries(const QString &section) const;

    // Edits; each returns whether the document changed. Line breaks in a value become blanks
    // (a value can never start a line of its own). Names must be valid (see isValid...Name).
    bool setValue(const QString &section, const QString &key, const QString &value);
    bool removeKey(const QString &section, const QString &key);
    bool removeSection(const QString &section);

    static bool isValidSectionName(const QString &name);
    static bool isValidKeyName(const QString &name);

private:
    enum class Kind { Blank, Comment, Section, Key, Other };
    struct Line {
        QByteArray raw; // the line's bytes without its line end
        QByteArray eol; // "\r\n", "\n" or "" (last line without a line end)
        Kind kind = Kind::Blank;
        QString name;   // section or key name as written (trimmed)
        QString value;  // key value, trimmed and unquoted
    };
    struct Section {
        QString name;
        int header = 0;  // line of "[name]"
        int end = 0;     // one past its last line (the next header or the end of the file)
        QHash<QString, int> keyLines; // folded key name -> first line
        QStringList keyOrder;         // key names as written, each once
    };

    QString decodeLine(const QByteArray &raw) const;
    QByteArray encodeText(const QString &text) const;
    void classify(Line &line, QStringView text) const;
    void reindex();
    const Section *findSection(const QString &section) const;
    void insertLine(int at, const QString &text);
    void removeLines(int from, int to);

    TextEncoding encoding_ = TextEncoding::Cp932;
    QByteArray style_ = "\r\n"; // line end for new lines
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    QHash<QString, int> sectionIndex_; // folded name -> first section
};

} // namespace zev::ini
