/*
 * Splits the bytes of a settings file into lines, derives each line's meaning from its decoded
 * text, and answers lookups and edits on the result. The lines are the data; the section list and
 * the name index hold line numbers into them and are rebuilt by reindex. A lookup goes from the
 * folded section name to its key table, and from there to the stored value of one line. Edits
 * change the lines first, and whoever inserts or removes lines must reindex before the next
 * lookup, because the stored numbers are stale until then.
 */
#include "platform/ini/IniDocument.h"

#include "platform/text/Sjis.h"

namespace zev::ini {
namespace {

constexpr char utf8Bom[] = "\xEF\xBB\xBF";

// A carriage return counts as blank because parse strips just one before a newline: in "k=1\r\r\n"
// the other stays in the raw bytes and must not become part of the value.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r';
}

// The result is a view into the caller's text, which must outlive it. Text made of blanks alone
// gives an empty view.
QStringView trimBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// Both ends must carry the same quote character and be two separate characters, so a lone quote or
// a mixed pair stays as written. Blanks inside the quotes survive, since trimming happens before
// this.
QString unquote(QStringView v)
{
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.mid(1, v.size() - 2).toString();
    return v.toString();
}

// Line breaks inside a value would start a line of their own in the file.
QString singleLine(const QString &value)
{
    QString v = value;
    v.replace(u'\r', u' ');
    v.replace(u'\n', u' ');
    return v;
}

} // namespace

// Index entries and lookups must both pass through this, or a stored name is not found again.
QString foldName(QStringView name)
{
    QString out = name.toString();
    for (QChar &c : out)
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    return out;
}

IniDocument IniDocument::parse(const QByteArray &bytes)
{
    IniDocument doc;
    QByteArrayView body(bytes);
    // The mark is taken off before splitting, so it never becomes part of the first line, where it
    // would hide a "[" from classify. serialize puts it back.
    if (body.startsWith(utf8Bom)) {
        doc.encoding_ = TextEncoding::Utf8Bom;
        body = body.sliced(3);
    }
    // The first line end found sets the style for inserted lines; lines already there keep their
    // own, even in a file that mixes both. Without a line end the default style stays.
    bool styleSeen = false;
    qsizetype start = 0;
    // A final newline adds no empty line: "a\nb\n" gives two lines, and "a\nb" gives two with the
    // second lacking a line end.
    while (start < body.size()) {
        qsizetype nl = body.indexOf('\n', start);
        Line line;
        if (nl < 0) {
            line.raw = body.sliced(start).toByteArray();
            start = body.size();
        } else {
            // The test nl > start keeps an empty line from looking at the byte before its own
            // start. For "k=1\r\n", nl is 4 and the raw part is the 3 bytes "k=1".
            const bool crlf = nl > start && body[nl - 1] == '\r';
            line.raw = body.sliced(start, nl - start - (crlf ? 1 : 0)).toByteArray();
            line.eol = crlf ? QByteArray("\r\n") : QByteArray("\n");
            if (!styleSeen) {
                doc.style_ = line.eol;
                styleSeen = true;
            }
            start = nl + 1;
        }
        doc.lines_.push_back(std::move(line));
    }
    // Each line is decoded from its own bytes, exactly as an edit decodes the line it writes:
    // a broken character (half of one at a line's end) then reads the same before and after
    // any edit, whatever the bytes around it.
    for (Line &line : doc.lines_)
        doc.classify(line, doc.decodeLine(line.raw));
    doc.reindex();
    return doc;
}

QByteArray IniDocument::serialize() const
{
    QByteArray out;
    if (encoding_ == TextEncoding::Utf8Bom)
        out.append(utf8Bom);
    for (const Line &l : lines_) {
        out.append(l.raw);
        out.append(l.eol);
    }
    return out;
}

QString IniDocument::decodeLine(const QByteArray &raw) const
{
    return encoding_ == TextEncoding::Utf8Bom ? QString::fromUtf8(raw) : sjis::decode(raw);
}

QByteArray IniDocument::encodeText(const QString &text) const
{
    return encoding_ == TextEncoding::Utf8Bom ? text.toUtf8() : sjis::encode(text);
}

// Sets kind, name and value from the line's decoded text.
void IniDocument::classify(Line &line, QStringView text) const
{
    // An edited line is classified again, so what it held before must go first.
    line.name.clear();
    line.value.clear();
    const QStringView t = trimBlanks(text);
    if (t.isEmpty()) {
        line.kind = Kind::Blank;
    } else if (t.front() == u';') {
        line.kind = Kind::Comment;
    } else if (t.front() == u'[') {
        line.kind = Kind::Section;
        qsizetype close = t.indexOf(u']');
        // In "[AB] x" the bracket is at 3 and two characters are taken, "AB"; the rest is ignored.
        // Without a closing bracket the length -1 takes everything after "[".
        line.name = trimBlanks(t.mid(1, close < 0 ? -1 : close - 1)).toString();
    } else {
        // The first "=" splits the line, so a value may itself contain "=".
        const qsizetype eq = t.indexOf(u'=');
        const QStringView key = eq < 0 ? QStringView() : trimBlanks(t.left(eq));
        if (key.isEmpty()) {
            line.kind = Kind::Other;
        } else {
            line.kind = Kind::Key;
            line.name = key.toString();
            line.value = unquote(trimBlanks(t.mid(eq + 1)));
        }
    }
}

// Rebuilds the index from nothing, which invalidates pointers obtained from findSection. For
// "[A]", "x=1", "[B]", "y=2", A has header 0 and end 2, B has header 2 and end 4. Keys ahead of
// the first header are kept as lines but not indexed.
void IniDocument::reindex()
{
    sections_.clear();
    sectionIndex_.clear();
    for (int i = 0; i < int(lines_.size()); ++i) {
        const Line &l = lines_[i];
        if (l.kind == Kind::Section) {
            if (!sections_.empty())
                sections_.back().end = i;
            Section s;
            s.name = l.name;
            s.header = i;
            sections_.push_back(std::move(s));
            const QString folded = foldName(l.name);
            if (!sectionIndex_.contains(folded))
                sectionIndex_.insert(folded, int(sections_.size()) - 1);
        } else if (l.kind == Kind::Key && !sections_.empty()) {
            Section &s = sections_.back();
            const QString folded = foldName(l.name);
            if (!s.keyLines.contains(folded)) {
                s.keyLines.insert(folded, i);
                s.keyOrder.append(l.name);
            }
        }
    }
    if (!sections_.empty())
        sections_.back().end = int(lines_.size());
}

// The pointer is good until the next reindex; null means no such section.
const IniDocument::Section *IniDocument::findSection(const QString &section) const
{
    const auto it = sectionIndex_.constFind(foldName(trimBlanks(section)));
    return it == sectionIndex_.cend() ? nullptr : &sections_[*it];
}

// A key present with nothing after "=" gives an empty string, which is distinct from no value.
std::optional<QString> IniDocument::value(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return std::nullopt;
    const auto it = s->keyLines.constFind(foldName(trimBlanks(key)));
    if (it == s->keyLines.cend())
        return std::nullopt;
    return lines_[*it].value;
}

bool IniDocument::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

QStringList IniDocument::sections() const
{
    QStringList out;
    // The index names the first section of each folded name, so comparing addresses drops later
    // repeats.
    for (const Section &s : sections_)
        if (&sections_[sectionIndex_.value(foldName(s.name))] == &s)
            out.append(s.name);
    return out;
}

QStringList IniDocument::keys(const QString &section) const
{
    const Section *s = findSection(section);
    return s ? s->keyOrder : QStringList();
}

QList<QPair<QString, QString>> IniDocument::entries(const QString &section) const
{
    QList<QPair<QString, QString>> out;
    if (const Section *s = findSection(section))
        for (const QString &k : s->keyOrder)
            out.append({k, lines_[s->keyLines.value(foldName(k))].value});
    return out;
}

// A "]" would end the name early when the line is read back, and a line break would split the
// header in two.
bool IniDocument::isValidSectionName(const QString &name)
{
    const QStringView n = trimBlanks(name);
    return !n.isEmpty() && !n.contains(u']') && !n.contains(u'\r') && !n.contains(u'\n');
}

// A leading "[" or ";" would make classify take the line for a header or a comment, and a "="
// would cut the key short.
bool IniDocument::isValidKeyName(const QString &name)
{
    const QStringView n = trimBlanks(name);
    return !n.isEmpty() && !n.contains(u'=') && !n.contains(u'\r') && !n.contains(u'\n')
        && n.front() != u'[' && n.front() != u';';
}

void IniDocument::insertLine(int at, const QString &text)
{
    // The line before gets a line end if it was the file's unterminated last line.
    if (at > 0 && lines_[at - 1].eol.isEmpty())
        lines_[at - 1].eol = style_;
    Line line;
    line.raw = encodeText(text);
    line.eol = style_;
    // Classifying the encoded bytes rather than the text passed in keeps the stored value equal to
    // what a later parse would read.
    classify(line, decodeLine(line.raw));
    lines_.insert(lines_.begin() + at, std::move(line));
}

// Removes the half-open range from..to and leaves the index stale, so callers can remove several
// ranges before one reindex.
void IniDocument::removeLines(int from, int to)
{
    lines_.erase(lines_.begin() + from, lines_.begin() + to);
}

bool IniDocument::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString v = singleLine(value);
    const Section *s = findSection(section);
    if (!s) {
        insertLine(int(lines_.size()), u'[' + trimBlanks(section).toString() + u']');
        insertLine(int(lines_.size()), trimBlanks(key).toString() + u'=' + v);
        reindex();
        return true;
    }
    const auto it = s->keyLines.constFind(foldName(trimBlanks(key)));
    if (it == s->keyLines.cend()) {
        // After the section's last key line, ahead of the blank lines and comments that
        // usually introduce the next section.
        int at = s->header + 1;
        // With neither key nor unclassified lines in the section, the new line goes directly under
        // the header.
        for (int i = s->end - 1; i > s->header; --i)
            if (lines_[i].kind == Kind::Key || lines_[i].kind == Kind::Other) {
                at = i + 1;
                break;
            }
        insertLine(at, trimBlanks(key).toString() + u'=' + v);
        reindex();
        return true;
    }
    // Only the value changes: the key as written, the "=" and the blanks after it stay.
    // Neither "=" nor a blank is ever the second byte of a two-byte character.
    Line &line = lines_[*it];
    // For "Port = 80" the "=" is at 5 and the blank is skipped, so cut is 7 and "Port = " is kept
    // ahead of the new value.
    qsizetype cut = line.raw.indexOf('=') + 1;
    while (cut < line.raw.size() && (line.raw[cut] == ' ' || line.raw[cut] == '\t'))
        ++cut;
    const QByteArray raw = line.raw.left(cut) + encodeText(v);
    if (raw == line.raw)
        return false;
    // No reindex is needed: the key and the number of lines are unchanged.
    line.raw = raw;
    classify(line, decodeLine(raw));
    return true;
}

bool IniDocument::removeKey(const QString &section, const QString &key)
{
    const Section *s = findSection(section);
    if (!s)
        return false;
    const QString folded = foldName(trimBlanks(key));
    bool changed = false;
    // All repeats of the key go, since a later one left behind would become the value. Going
    // backwards keeps the numbers of lines still to be visited valid.
    for (int i = s->end - 1; i > s->header; --i)
        if (lines_[i].kind == Kind::Key && foldName(lines_[i].name) == folded) {
            removeLines(i, i + 1);
            changed = true;
        }
    if (changed)
        reindex();
    return changed;
}

bool IniDocument::removeSection(const QString &section)
{
    const QString folded = foldName(trimBlanks(section));
    bool changed = false;
    // Every occurrence, last first so earlier line numbers stay valid.
    for (int k = int(sections_.size()) - 1; k >= 0; --k) {
        const Section &s = sections_[k];
        if (foldName(s.name) != folded)
            continue;
        // The header, its keys and what lies between them, and the blank lines after the last
        // key; comments ahead of the next section belong to it and stay.
        int last = s.header;
        for (int i = s.end - 1; i > s.header; --i)
            if (lines_[i].kind == Kind::Key || lines_[i].kind == Kind::Other) {
                last = i;
                break;
            }
        // With "[A]", "x=1", a blank, ";note" and "[B]", last is 1 and to is 3, so the first three
        // lines go and the note stays.
        int to = last + 1;
        while (to < s.end && lines_[to].kind == Kind::Blank)
            ++to;
        removeLines(s.header, to);
        changed = true;
    }
    if (changed)
        reindex();
    return changed;
}

} // namespace zev::ini
