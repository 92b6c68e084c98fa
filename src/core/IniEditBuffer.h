#pragma once
// The settings editor's text without a window: the text with its caret and selection, the
// search state (text, options, whether the last search found it), find next, next section,
// replacing, the section list and the renumbering of a grid section's column keys. The
// editor form keeps one of these in step with its text control.
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace zev {

// Options of every search, as ticked in the find or replace dialog.
struct IniSearchOptions {
    bool wholeWord = false;
    bool matchCase = false;
};

// How a renumbering ended (the editor shows the warning that goes with each).
enum class RenumberResult {
    Done,         // the section's column keys were renumbered (possibly none changed)
    NoEntry,      // no section chosen in the list
    NoFieldCount, // the section has no "FieldCount" or it is 0
    NoKeyLines,   // the section has no column key line
};

// A "FieldCount" value that is not an integer; what() is the Japanese message (UTF-8).
class IniRenumberError : public std::runtime_error {
public:
    explicit IniRenumberError(const QString &message)
        : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

class IniEditBuffer {
public:
    // Line ends are "\n"; a "\r\n" or lone "\r" given here becomes "\n". Puts the caret at
    // the start and clears the change mark (loading is not an edit).
    void setText(const QString &text);
    const QString &text() const { return text_; }

    int selStart() const { return selStart_; }
    int selLength() const { return selLength_; }
    int selEnd() const { return selStart_ + selLength_; }
    QString selectedText() const { return text_.mid(selStart_, selLength_); }
    // Clamped to the text.
    void select(int start, int length);
    void setCaret(int position) { select(position, 0); }
    // Replaces the selection; the caret goes after the inserted text. Sets the change mark.
    void replaceSelection(const QString &replacement);

    bool modified() const { return modified_; }
    void setModified(bool value) { modified_ = value; }

    // Search state kept between uses of the editor.
    QString searchText;
    QString replaceText;
    IniSearchOptions searchOptions;
    bool found = false;

    // Where `what` first occurs at or after `from` under `options`; -1 when nowhere or empty.
    int find(const QString &what, int from, const IniSearchOptions &options) const;
    // Searches searchText from `from` to the end of the text; on a match selects it (a lone
    // "[" selects the whole section header up to its "]"), otherwise puts the caret at
    // `caretIfNotFound` with nothing selected. Sets and returns `found`.
    bool searchFrom(int from, int caretIfNotFound);
    // F3: search on from the end of the selection.
    bool findNext();
    // The find dialog's Find: search from the start of the selection and stop at the first
    // match.
    bool findFromCaret();
    // Selects the next section header ("[" … "]") after the selection.
    bool nextSection();
    // F4: when the selection is exactly the search text, replace it with replaceText; then
    // find next.
    void replaceMarked();
    // Replace marked, repeated while the last search found its text. An empty search text
    // ends at once.
    void replaceAll();

    // The section list: "【 Section 】", an empty entry, then every line beginning with "["
    // in text order.
    QStringList sections() const;
    // A click on a list entry beginning with "[": selects the last header first and then
    // the chosen one, so the chosen header ends up near the top of the view. False (nothing
    // done) for any other entry.
    bool selectSection(const QString &entry, const QString &lastEntry);

    // "No.振り": renumbers the column keys ("3_Field") of the section named by the list entry
    // so that the groups count 0, 1, 2 … up to its FieldCount; no entry means none is
    // chosen in the list. Throws IniRenumberError when FieldCount is not an integer (then
    // nothing changes). Sets searchText to the entry.
    RenumberResult renumber(const std::optional<QString> &entry);

private:
    QString text_;
    int selStart_ = 0;
    int selLength_ = 0;
    bool modified_ = false;
};

} // namespace zev
