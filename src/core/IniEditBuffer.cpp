#include "core/IniEditBuffer.h"

#include <algorithm>

namespace zev {

namespace {

const QString kSectionListTitle = QStringLiteral("【 Section 】");

bool isWordChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// A match counts as a whole word when it does not continue a word on either side.
bool isWholeWord(const QString &text, int pos, int length)
{
    if (isWordChar(text.at(pos)) && pos > 0 && isWordChar(text.at(pos - 1)))
        return false;
    const int end = pos + length;
    if (isWordChar(text.at(end - 1)) && end < text.size() && isWordChar(text.at(end)))
        return false;
    return true;
}

// The leading integer of a column key ("12" of "12_Field"); blanks around it are allowed.
std::optional<int> readInteger(const QString &s)
{
    bool ok = false;
    const int value = s.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

void IniEditBuffer::setText(const QString &text)
{
    text_ = text;
    text_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text_.replace(u'\r', u'\n');
    selStart_ = 0;
    selLength_ = 0;
    modified_ = false;
}

void IniEditBuffer::select(int start, int length)
{
    const int size = static_cast<int>(text_.size());
    selStart_ = std::clamp(start, 0, size);
    selLength_ = std::clamp(length, 0, size - selStart_);
}

void IniEditBuffer::replaceSelection(const QString &replacement)
{
    text_.replace(selStart_, selLength_, replacement);
    selStart_ += static_cast<int>(replacement.size());
    selLength_ = 0;
    modified_ = true;
}

int IniEditBuffer::find(const QString &what, int from, const IniSearchOptions &options) const
{
    if (what.isEmpty() || from < 0)
        return -1;
    const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype pos = text_.indexOf(what, from, cs); pos >= 0;
         pos = text_.indexOf(what, pos + 1, cs)) {
        if (!options.wholeWord || isWholeWord(text_, static_cast<int>(pos), static_cast<int>(what.size())))
            return static_cast<int>(pos);
    }
    return -1;
}

bool IniEditBuffer::searchFrom(int from, int caretIfNotFound)
{
    const int pos = find(searchText, from, searchOptions);
    found = pos >= 0;
    if (!found) {
        setCaret(caretIfNotFound);
        return false;
    }
    int length = static_cast<int>(searchText.size());
    if (searchText == QStringLiteral("[")) {
        // A lone "[" stands for a section header: take it whole, up to its "]" on that line.
        const qsizetype close = text_.indexOf(u']', pos);
        const qsizetype lineEnd = text_.indexOf(u'\n', pos);
        if (close >= 0 && (lineEnd < 0 || close < lineEnd))
            length = static_cast<int>(close) - pos + 1;
    }
    select(pos, length);
    return true;
}

bool IniEditBuffer::findNext() { return searchFrom(selEnd(), selEnd()); }

bool IniEditBuffer::findFromCaret() { return searchFrom(selStart_, selEnd()); }

bool IniEditBuffer::nextSection()
{
    searchText = QStringLiteral("[");
    return findNext();
}

void IniEditBuffer::replaceMarked()
{
    if (!searchText.isEmpty() && selectedText() == searchText)
        replaceSelection(replaceText);
    findNext();
}

void IniEditBuffer::replaceAll()
{
    if (searchText.isEmpty()) {
        found = false;
        return;
    }
    // Each round searches on after the previous match or replacement, so this ends at the
    // end of the text even when the replacement contains the search text.
    do
        replaceMarked();
    while (found);
}

QStringList IniEditBuffer::sections() const
{
    QStringList list{kSectionListTitle, QString()};
    for (const QString &line : text_.split(u'\n')) {
        if (line.startsWith(u'['))
            list << line;
    }
    return list;
}

bool IniEditBuffer::selectSection(const QString &entry, const QString &lastEntry)
{
    if (!entry.startsWith(u'['))
        return false;
    searchText = lastEntry;
    searchFrom(0, selEnd());
    searchText = entry;
    searchFrom(0, selEnd());
    return true;
}

RenumberResult IniEditBuffer::renumber(const std::optional<QString> &entry)
{
    if (!entry)
        return RenumberResult::NoEntry;
    searchText = *entry;

    QStringList lines = text_.split(u'\n');
    const int lineCount = static_cast<int>(lines.size());
    // The empty list entry names no section (it must not pick the first blank line).
    int start = entry->isEmpty() ? -1 : static_cast<int>(lines.indexOf(*entry));
    if (start < 0)
        start = 0;
    int end = start + 1;
    while (end < lineCount && !lines.at(end).startsWith(u'['))
        ++end;
    end = std::min(end, lineCount);

    std::optional<int> count;
    int firstKey = -1;
    for (int i = start; i < end; ++i) {
        const QString &line = lines.at(i);
        if (!count && line.left(10) == QStringLiteral("FieldCount")) {
            const qsizetype eq = line.indexOf(u'=');
            const QString value = eq >= 0 ? line.mid(eq + 1) : line;
            count = readInteger(value);
            if (!count)
                throw IniRenumberError(QStringLiteral("'%1' は整数ではありません。").arg(value.trimmed()));
        }
        if (firstKey < 0 && line.contains(u'_') && !line.startsWith(u';'))
            firstKey = i;
    }
    if (!count || *count == 0)
        return RenumberResult::NoFieldCount;
    if (firstKey < 0)
        return RenumberResult::NoKeyLines;

    int group = -1;
    int previous = -1;
    bool rewritten = false;
    for (int i = firstKey; i < end; ++i) {
        QString &line = lines[i];
        if (line.startsWith(u';'))
            continue; // a comment keeps the group going
        const qsizetype underscore = line.indexOf(u'_');
        if (underscore < 0) {
            previous = -1; // any other line, blank ones included, ends the group
            continue;
        }
        const std::optional<int> old = readInteger(line.left(underscore));
        if (!old)
            continue; // "Form_Width", a header: not a column key, left as it is
        if (*old != previous) {
            if (group + 1 == *count)
                break;
            ++group;
            previous = *old;
        }
        line = QString::number(group) + line.mid(underscore);
        rewritten = true;
    }
    if (rewritten) {
        const int start0 = selStart_;
        const int length0 = selLength_;
        text_ = lines.join(u'\n');
        select(start0, length0);
        modified_ = true;
    }
    return RenumberResult::Done;
}

} // namespace zev
