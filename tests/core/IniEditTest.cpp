/*
 * Tests the text buffer of a settings file editor and the document that loads and saves it. The
 * buffer tests stay in memory: they set a text, run searches, replacements or a renumbering, and
 * compare text, selection and change mark, so a later check often rests on the selection an
 * earlier step left. The document tests add files and questions to the user, which a scripted
 * class answers from queues filled before the call that asks. Offsets count characters, with one
 * line feed per line.
 */
#include "core/IniEditBuffer.h"
#include "core/IniEditDocument.h"
#include "platform/text/Sjis.h"
#include "support/TempFolder.h"

#include <QFile>
#include <deque>
#include <gtest/gtest.h>

using namespace zev;

namespace {

// Adds no line feed after the last line, so a sample ends right behind its last character. The
// literals are read as UTF-8 because some names and captions are Japanese.
QString lines(std::initializer_list<const char *> ls)
{
    QStringList out;
    for (const char *l : ls)
        out << QString::fromUtf8(l);
    return out.join(u'\n');
}

std::string s(const QString &q) { return q.toStdString(); }

// The numbers are the offsets of the line starts: "[Menu]" takes 0 to 5 and its line feed 6, so
// "Width=400" starts at 7. Changing a line shifts all offsets below it, and
// ListClickSelectsTheChosenHeader expects "[Grid]" at 17.
const QString kSample = lines({
    "[Menu]",        // 0
    "Width=400",     // 7
    "[Grid]",        // 17
    "FieldCount=2",  // 24
    "0_Field=TCD",   // 37
    "[明細_Grid]",   // 49
    "0_Caption=ｺｰﾄﾞ", //
});

} // namespace

TEST(IniEditBuffer, SectionList)
{
    IniEditBuffer b;
    b.setText(kSample);
    EXPECT_EQ(b.sections(), (QStringList{"【 Section 】", "", "[Menu]", "[Grid]", "[明細_Grid]"}));
    // CR LF input must not leave a carriage return on the entry, and the headers of the first text
    // must be gone.
    b.setText(QStringLiteral("a=1\r\n[X]\r\n"));
    EXPECT_EQ(b.sections(), (QStringList{"【 Section 】", "", "[X]"}));
}

// The result is the offset of the first matching character, or -1. In this text "Field" is at 0,
// "FIELD" at 6, "field_x" at 12, "xfield" at 20 and the last "field" at 27.
TEST(IniEditBuffer, FindWithOptions)
{
    const QString text = QStringLiteral("Field FIELD field_x xfield field");
    const struct {
        const char *what;
        int from;
        bool wholeWord, matchCase;
        int expected;
    } cases[] = {
        {"field", 0, false, false, 0},
        {"field", 0, false, true, 12},
        {"FIELD", 1, false, false, 6},
        {"field", 0, true, true, 27},  // "field_x" and "xfield" are parts of words
        {"field", 7, true, false, 27},
        {"field", 28, false, false, -1},
        {"", 0, false, false, -1},     // an empty text is never found
        {"ield", 0, true, false, -1},
    };
    IniEditBuffer b;
    b.setText(text);
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(c.from));
        // From 7 the "FIELD" at 6 is already passed, and from 28 nothing is left: the search does
        // not wrap round to the beginning.
        EXPECT_EQ(b.find(QString::fromUtf8(c.what), c.from, {c.wholeWord, c.matchCase}), c.expected);
    }
}

TEST(IniEditBuffer, FindNextMovesOnAndLeavesCaretWhenNotFound)
{
    IniEditBuffer b;
    b.setText(QStringLiteral("ab ab ab"));
    b.searchText = QStringLiteral("ab");
    // The matches lie at 0, 3 and 6. Each search starts behind the match selected before it. After
    // the third, the search from 8 fails and leaves the caret there with nothing selected, and a
    // further call fails the same way instead of starting over.
    const struct {
        bool found;
        int selStart, selLength;
    } steps[] = {{true, 0, 2}, {true, 3, 2}, {true, 6, 2}, {false, 8, 0}, {false, 8, 0}};
    for (const auto &st : steps) {
        EXPECT_EQ(b.findNext(), st.found);
        EXPECT_EQ(b.found, st.found);
        EXPECT_EQ(b.selStart(), st.selStart);
        EXPECT_EQ(b.selLength(), st.selLength);
    }
    // The find dialog's Find stops at the first match from the start of the selection.
    b.select(3, 2);
    // The selected text at 3 is itself a match, so findFromCaret returns it again, where findNext
    // would move on to 6.
    EXPECT_TRUE(b.findFromCaret());
    EXPECT_EQ(b.selStart(), 3);
    // Not found: the caret goes to the end of the previous selection.
    b.searchText = QStringLiteral("zz");
    b.select(1, 3);
    EXPECT_FALSE(b.findFromCaret());
    EXPECT_EQ(b.selStart(), 4);
    EXPECT_EQ(b.selLength(), 0);
}

TEST(IniEditBuffer, FindsTextAtTheVeryEnd)
{
    // "last" covers 4 to 7 of a text of 8 characters with no line feed behind it, so a search
    // bound that is one too small would miss it.
    IniEditBuffer b;
    b.setText(QStringLiteral("x=1\nlast"));
    b.searchText = QStringLiteral("last");
    EXPECT_TRUE(b.findNext());
    EXPECT_EQ(b.selectedText(), QStringLiteral("last"));
}

// nextSection makes "[" the search text and stretches the selection to the closing bracket on the
// same line. After the last header it fails and does not return to the first.
TEST(IniEditBuffer, NextSectionSelectsWholeHeaders)
{
    IniEditBuffer b;
    b.setText(kSample);
    const char *expected[] = {"[Menu]", "[Grid]", "[明細_Grid]"};
    for (const char *header : expected) {
        EXPECT_TRUE(b.nextSection());
        EXPECT_EQ(s(b.selectedText()), header);
    }
    EXPECT_FALSE(b.nextSection());
    EXPECT_EQ(b.selLength(), 0);
    EXPECT_EQ(b.searchText, QStringLiteral("["));
    // A header without its "]" gives only the "[": the selection never runs into the next line.
    b.setText(QStringLiteral("[Open\nx=]"));
    // This relies on setText putting the search back to the start: the walk above ended far behind
    // offset 0, where this "[" stands.
    EXPECT_TRUE(b.nextSection());
    EXPECT_EQ(b.selectedText(), QStringLiteral("["));
}

TEST(IniEditBuffer, ListClickSelectsTheChosenHeader)
{
    IniEditBuffer b;
    b.setText(kSample);
    const QStringList list = b.sections();
    EXPECT_TRUE(b.selectSection(QStringLiteral("[Grid]"), list.last()));
    EXPECT_TRUE(b.found);
    EXPECT_EQ(b.selStart(), 17);
    EXPECT_EQ(b.selectedText(), QStringLiteral("[Grid]"));
    EXPECT_EQ(b.searchText, QStringLiteral("[Grid]"));
    // The title and the empty entry are not headers: nothing happens.
    b.setCaret(3);
    // The caret was put at 3 as a marker, so a call that selected something would show.
    EXPECT_FALSE(b.selectSection(list.at(0), list.last()));
    EXPECT_FALSE(b.selectSection(list.at(1), list.last()));
    EXPECT_EQ(b.selStart(), 3);
}

// The rows start with a bare caret and no selection. In the three-line text "a" stands at 0, 4 and
// 8, so replacing from caret 5 reaches just the one at 8.
TEST(IniEditBuffer, ReplaceMarkedAndReplaceAll)
{
    const struct {
        const char *name;
        const char *text;
        const char *search;
        const char *replace;
        bool matchCase;
        int caret;
        bool all;
        const char *expected;
    } cases[] = {
        // Replace marked: only a selection equal to the search text is replaced.
        {"marked, selection is no match", "aXa", "X", "Y", false, 0, false, "aXa"},
        {"all from the start", "a=1\na=2\na=3", "a", "bb", true, 0, true, "bb=1\nbb=2\nbb=3"},
        {"all from the caret on", "a=1\na=2\na=3", "a", "b", true, 5, true, "a=1\na=2\nb=3"},
        {"all, replacement contains the search", "aa", "a", "aa", true, 0, true, "aaaa"},
        {"all, other case found but not replaced", "A a", "a", "b", false, 0, true, "A b"},
        {"all, empty search ends at once", "abc", "", "x", false, 0, true, "abc"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IniEditBuffer b;
        b.setText(QString::fromUtf8(c.text));
        b.searchText = QString::fromUtf8(c.search);
        b.replaceText = QString::fromUtf8(c.replace);
        // Match case steers the finding alone. Replacing compares the selection with the search
        // text exactly, so with the option off "A" is found, left as it is and passed.
        b.searchOptions.matchCase = c.matchCase;
        b.setCaret(c.caret);
        // The search goes on behind the inserted text: replacing "a" by "aa" in "aa" gives "aaaa"
        // and ends, while searching inside the insertion would find a new "a" for ever.
        if (c.all)
            b.replaceAll();
        else
            b.replaceMarked();
        EXPECT_EQ(s(b.text()), c.expected);
    }
}

TEST(IniEditBuffer, ReplaceMarkedReplacesTheSelectionThenFindsNext)
{
    IniEditBuffer b;
    b.setText(QStringLiteral("aXbXc"));
    b.searchText = QStringLiteral("X");
    b.replaceText = QStringLiteral("YY");
    EXPECT_TRUE(b.findNext());
    // One call replaces and moves on: the X at 1 becomes "YY", which shifts the second X from 3 to
    // 4.
    b.replaceMarked();
    EXPECT_EQ(b.text(), QStringLiteral("aYYbXc"));
    EXPECT_TRUE(b.modified());
    EXPECT_EQ(b.selStart(), 4); // the next X is selected
    EXPECT_EQ(b.selectedText(), QStringLiteral("X"));
    // With match case off an "x" is found, but not replaced.
    b.setText(QStringLiteral("x X"));
    // The search text is still "X" and the replacement "YY". The first call leaves the "x" and
    // moves to the X at 2, the second replaces that one.
    b.select(0, 1);
    b.replaceMarked();
    EXPECT_EQ(b.text(), QStringLiteral("x X"));
    EXPECT_EQ(b.selStart(), 2);
    b.replaceMarked();
    EXPECT_EQ(b.text(), QStringLiteral("x YY"));
}

// Groups of number-prefixed keys get new numbers from 0 up to FieldCount - 1; a change of the old
// number starts a new group. With FieldCount=3 the old numbers 0, 2 and 5 become 0, 1 and 2, while
// the fourth group keeps its 7. The next header ends the work, so "9_Field" under [H] stays.
TEST(IniEditBuffer, Renumber)
{
    // Lines without a number, such as "Form_Height" or a comment, neither get one nor end a group.
    // A blank line does end it: two groups that both had 1 become 0 and 1.
    const struct {
        const char *name;
        const char *entry;
        QString text;
        RenumberResult result;
        QString expected;
    } cases[] = {
        {"groups counted up to FieldCount", "[G]",
         lines({"[G]", "FieldCount=3", "0_Field=A", "0_Caption=a", "2_Field=B", "2_Caption=b",
                "5_Field=C", "5_Caption=c", "7_Field=D", "[H]", "9_Field=X"}),
         RenumberResult::Done,
         lines({"[G]", "FieldCount=3", "0_Field=A", "0_Caption=a", "1_Field=B", "1_Caption=b",
                "2_Field=C", "2_Caption=c", "7_Field=D", "[H]", "9_Field=X"})},
        {"a blank line splits a group", "[G]",
         lines({"[G]", "FieldCount=5", "1_Field=A", "1_Width=9", "", "1_Field=B", "1_Width=8"}),
         RenumberResult::Done,
         lines({"[G]", "FieldCount=5", "0_Field=A", "0_Width=9", "", "1_Field=B", "1_Width=8"})},
        {"a comment does not split a group", "[G]",
         lines({"[G]", "FieldCount=5", "1_Field=A", ";note_x", "1_Width=8"}),
         RenumberResult::Done,
         lines({"[G]", "FieldCount=5", "0_Field=A", ";note_x", "0_Width=8"})},
        {"the title entry works after the first line", "【 Section 】",
         lines({"[G]", "FieldCount=2", "4_Field=A", "6_Field=B", "[H]", "8_Field=C"}),
         RenumberResult::Done,
         lines({"[G]", "FieldCount=2", "0_Field=A", "1_Field=B", "[H]", "8_Field=C"})},
        {"the empty entry names no section", "",
         lines({"[G]", "FieldCount=2", "", "4_Field=A", "[H]"}),
         RenumberResult::Done,
         lines({"[G]", "FieldCount=2", "", "0_Field=A", "[H]"})},
        {"a header and named keys are no column keys", "[明細_Grid]",
         lines({"[明細_Grid]", "Form_Width=700", "FieldCount=2", "3_Field=A", "Form_Height=5",
                "3_Width=1", "4_Field=B"}),
         RenumberResult::Done,
         lines({"[明細_Grid]", "Form_Width=700", "FieldCount=2", "0_Field=A", "Form_Height=5",
                "0_Width=1", "1_Field=B"})},
        {"no FieldCount", "[G]", lines({"[G]", "0_Field=A"}), RenumberResult::NoFieldCount,
         lines({"[G]", "0_Field=A"})},
        {"FieldCount 0", "[G]", lines({"[G]", "FieldCount=0", "3_Field=A"}),
         RenumberResult::NoFieldCount, lines({"[G]", "FieldCount=0", "3_Field=A"})},
        {"FieldCount of another section", "[G]", lines({"[G]", "3_Field=A", "[H]", "FieldCount=2"}),
         RenumberResult::NoFieldCount, lines({"[G]", "3_Field=A", "[H]", "FieldCount=2"})},
        {"no key lines", "[G]", lines({"[G]", "FieldCount=2", ";1_x"}), RenumberResult::NoKeyLines,
         lines({"[G]", "FieldCount=2", ";1_x"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IniEditBuffer b;
        b.setText(c.text);
        // The title and the empty entry are the two non-headers that sections() lists. With them
        // the numbering still works on the section at the top of the sample and stops at [H].
        EXPECT_EQ(b.renumber(QString::fromUtf8(c.entry)), c.result);
        EXPECT_EQ(s(b.text()), s(c.expected));
        // The change mark follows real changes, so a refused row must leave it clear, and setText
        // must not raise it either.
        EXPECT_EQ(b.modified(), c.text != c.expected);
        EXPECT_EQ(s(b.searchText), c.entry);
    }
}

TEST(IniEditBuffer, RenumberErrors)
{
    IniEditBuffer b;
    const QString text = lines({"[G]", "FieldCount=abc", "3_Field=A"});
    b.setText(text);
    // No entry at all is a case of its own, unlike the empty entry, which does renumber.
    EXPECT_EQ(b.renumber(std::nullopt), RenumberResult::NoEntry);
    try {
        b.renumber(QStringLiteral("[G]"));
        FAIL() << "a FieldCount that is no integer must be refused";
    } catch (const IniRenumberError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("abc")));
    }
    // The bad count is refused before a line is touched: "3_Field" keeps its number.
    EXPECT_EQ(b.text(), text);
    EXPECT_FALSE(b.modified());
}

// ---- File handling ---------------------------------------------------------------------

namespace {

// Plays the user: answers come from the front of a queue, and the texts shown are kept for
// comparison. An empty queue gives the refusing answer: Cancel, no overwrite, or an empty file
// name, which counts as a cancelled dialog.
class ScriptedPrompts : public IniEditPrompts {
public:
    std::deque<Answer> saveAnswers;
    std::deque<bool> overwriteAnswers;
    std::deque<QString> saveFiles, openFiles;
    QStringList asked, errors;

    Answer askSave(const QString &q) override { asked << q; return pop(saveAnswers, Answer::Cancel); }
    bool askOverwrite(const QString &q) override { asked << q; return pop(overwriteAnswers, false); }
    QString chooseSaveFile() override { return pop(saveFiles, QString()); }
    QString chooseOpenFile() override { return pop(openFiles, QString()); }
    void showError(const QString &t) override { errors << t; }

private:
    template <class T> static T pop(std::deque<T> &q, T def)
    {
        // front and pop_front need a filled deque, so the default is returned first.
        if (q.empty())
            return def;
        T v = q.front();
        q.pop_front();
        return v;
    }
};

} // namespace

TEST(IniEditDocument, SaveNamedFileWritesCp932WithCrLfAndAsksToClose)
{
    test::TempFolder dir;
    const QString path = dir.write("Q7MenFrm.ini", sjis::encode(u"[Menu]\r\nTitle=ﾒﾆｭｰ\r\n"));
    ScriptedPrompts p;
    IniEditDocument d(p);
    ASSERT_TRUE(d.load(path));
    EXPECT_EQ(d.buffer.text(), QStringLiteral("[Menu]\nTitle=ﾒﾆｭｰ\n"));
    EXPECT_FALSE(d.buffer.modified());
    d.buffer.setCaret(static_cast<int>(d.buffer.text().size()));
    d.buffer.replaceSelection(QStringLiteral("Width=400"));
    EXPECT_TRUE(d.save());
    EXPECT_TRUE(d.acceptRequested);
    EXPECT_FALSE(d.buffer.modified());
    // Saving turns the line feeds back into CR LF and adds no line end behind the last line.
    // Writing over the file that was loaded asks nothing.
    EXPECT_EQ(dir.read("Q7MenFrm.ini"), sjis::encode(u"[Menu]\r\nTitle=ﾒﾆｭｰ\r\nWidth=400"));
    EXPECT_TRUE(p.asked.isEmpty());
}

TEST(IniEditDocument, SaveUntitledAndSaveAs)
{
    const struct {
        const char *name;
        bool chooseFile;
        bool fileExists;
        bool overwrite;
        bool saved;
    } cases[] = {
        {"name chosen", true, false, false, true},
        {"dialog cancelled", false, false, false, false},
        {"overwrite agreed", true, true, true, true},
        {"overwrite refused", true, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        const QString target = dir.file("new.txt");
        if (c.fileExists)
            dir.write("new.txt", "old");
        ScriptedPrompts p;
        if (c.chooseFile)
            p.saveFiles.push_back(target);
        // Queued in each row but used just when the chosen file exists.
        p.overwriteAnswers.push_back(c.overwrite);
        IniEditDocument d(p);
        d.newFile();
        d.buffer.replaceSelection(QStringLiteral("a=1"));
        EXPECT_EQ(d.curFile(), QStringLiteral("無題.ini"));

        EXPECT_EQ(d.save(), c.saved);
        EXPECT_EQ(d.acceptRequested, c.saved);
        EXPECT_EQ(d.buffer.modified(), !c.saved);
        EXPECT_EQ(d.curFile(), c.saved ? target : QStringLiteral("無題.ini"));
        EXPECT_EQ(dir.read("new.txt"), c.saved ? QByteArray("a=1") : c.fileExists ? QByteArray("old") : QByteArray());
        // The untitled name is a placeholder: saving it has to go through the file dialog and must
        // not create a file of that name in the working folder.
        EXPECT_FALSE(QFile::exists(QStringLiteral("無題.ini")));
        EXPECT_EQ(p.asked.size(), c.chooseFile && c.fileExists ? 1 : 0);
    }
    // Save as keeps the editor open.
    test::TempFolder dir;
    ScriptedPrompts p;
    p.saveFiles.push_back(dir.file("b.rtf"));
    IniEditDocument d(p);
    d.buffer.setText(QStringLiteral("{\\rtf1 x}"));
    EXPECT_TRUE(d.saveAs());
    EXPECT_FALSE(d.acceptRequested);
    EXPECT_EQ(dir.read("b.rtf"), QByteArray("{\\rtf1 x}")); // rich text is kept as plain text
}

TEST(IniEditDocument, ConfirmSaveAnswers)
{
    const struct {
        const char *name;
        bool modified;
        IniEditPrompts::Answer answer;
        bool mayAbandon, written, asked;
    } cases[] = {
        {"unchanged", false, IniEditPrompts::Answer::Cancel, true, false, false},
        {"yes saves", true, IniEditPrompts::Answer::Yes, true, true, true},
        {"no abandons", true, IniEditPrompts::Answer::No, true, false, true},
        {"cancel keeps", true, IniEditPrompts::Answer::Cancel, false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        const QString path = dir.write("a.ini", "x=1\r\n");
        ScriptedPrompts p;
        p.saveAnswers.push_back(c.answer);
        IniEditDocument d(p);
        ASSERT_TRUE(d.load(path));
        d.buffer.setCaret(0);
        d.buffer.replaceSelection(QStringLiteral("y=2\n"));
        // Set by hand after the edit, so in the row "unchanged" the text differs from the file
        // while the mark is clear: the mark decides whether to ask, not a comparison of texts.
        d.buffer.setModified(c.modified);
        EXPECT_EQ(d.confirmSave(), c.mayAbandon);
        EXPECT_EQ(d.acceptRequested, c.written);
        EXPECT_EQ(dir.read("a.ini"), c.written ? QByteArray("y=2\r\nx=1\r\n") : QByteArray("x=1\r\n"));
        EXPECT_EQ(p.asked, c.asked ? QStringList{path + QStringLiteral("を保存しますか?")} : QStringList{});
    }
}

TEST(IniEditDocument, YesOnAnUntitledTextWhoseSaveIsCancelledKeepsTheText)
{
    // saveFiles stays empty, so chooseSaveFile returns an empty name. newFile must then stop
    // before it clears the buffer, as the unsaved text exists nowhere else.
    ScriptedPrompts p;
    p.saveAnswers.push_back(IniEditPrompts::Answer::Yes);
    IniEditDocument d(p);
    d.buffer.replaceSelection(QStringLiteral("keep me"));
    d.newFile(); // Yes, then the save dialog is cancelled
    EXPECT_EQ(d.buffer.text(), QStringLiteral("keep me"));
    EXPECT_TRUE(d.buffer.modified());
    EXPECT_FALSE(d.acceptRequested);
}

TEST(IniEditDocument, OpenAndFileErrors)
{
    test::TempFolder dir;
    const QString other = dir.write("other.txt", sjis::encode(u"[ｾｸｼｮﾝ]\r\n"));
    ScriptedPrompts p;
    p.openFiles = {dir.file("missing.ini"), other};
    IniEditDocument d(p);
    QStringList captions;
    d.curFileChanged = [&](const QString &f) { captions << f; };
    d.buffer.setText(QStringLiteral("before"));

    EXPECT_FALSE(d.open()); // missing: reported, nothing changes
    EXPECT_EQ(p.errors.size(), 1);
    EXPECT_EQ(d.buffer.text(), QStringLiteral("before"));
    EXPECT_EQ(d.curFile(), QStringLiteral("無題.ini"));

    EXPECT_TRUE(d.open());
    EXPECT_EQ(d.buffer.text(), QStringLiteral("[ｾｸｼｮﾝ]\n"));
    EXPECT_EQ(d.curFile(), other);
    // A single entry: the failed open must not announce a name.
    EXPECT_EQ(captions, QStringList{other});

    // A file that cannot be written: reported, the change mark stays, no OK.
    d.setCurFile(dir.file("no/such/folder/x.ini"));
    d.buffer.replaceSelection(QStringLiteral("z"));
    // The parent folders do not exist, so the write fails. With the mark kept, confirmSave would
    // still ask about this text.
    EXPECT_FALSE(d.save());
    EXPECT_EQ(p.errors.size(), 2);
    EXPECT_TRUE(d.buffer.modified());
    EXPECT_FALSE(d.acceptRequested);
}
