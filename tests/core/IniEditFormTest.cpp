/*
 * Drives the settings editor as a user would, with scripted answers in place of real dialogs. In
 * the modal tests an INI file is written to a temporary folder, a handler is registered for the
 * modal run, and then OpenSettingsAt is called; the handler works the open form, and the call
 * returns once the form closes, true only after a save. Checks on caret, selection and list
 * therefore sit in the handler, those on the file's bytes after the call. The last test shows the
 * form directly and looks at its find and replace dialogs.
 */
#include "core/UIniEdit.h"
#include "platform/text/Sjis.h"
#include "platform/ui/UListBox.h"
#include "platform/ui/UMemo.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace zev;
using zev::ui::testing::ScriptedUi;

namespace {

// The grid section's field numbers 3 and 5 leave gaps for the renumbering to close, and the first
// section has no FieldCount, which one of the warnings needs.
const char16_t kFile[] = u"[入力ﾌｫｰﾑ]\r\nCustom=1\r\n[明細Grid]\r\nFieldCount=2\r\n3_Field=TCD\r\n5_Field=NAM\r\n";

// The editor shows a section or text it has found by selecting it, so the tests read the
// selection.
QString selected(TIniEdit &e) { return e.RichEdit1->textCursor().selectedText(); }

} // namespace

TEST(TIniEdit, OpensAtTheSectionAndClosesWithOkOnlyAfterASave)
{
    test::TempFolder dir;
    const QString path = dir.write("Q7InpFrm.ini", sjis::encode(kFile));
    TIniEdit editor;
    ScriptedUi ui;
    ui.onModal("IniEdit", [&](ui::TForm &) {
        EXPECT_EQ(editor.Caption(), QStringLiteral("Q7InpFrm.ini"));
        EXPECT_EQ(editor.width(), 400);
        EXPECT_TRUE(editor.Found());
        EXPECT_EQ(selected(editor), QStringLiteral("[明細Grid]"));
        // A heading and a blank entry come first, so the sections start at index 2 and [明細Grid]
        // has index 3.
        EXPECT_EQ(editor.ListBox1->Items(),
                  (QStringList{"【 Section 】", "", "[入力ﾌｫｰﾑ]", "[明細Grid]"}));
        EXPECT_FALSE(editor.Modified());
        // Renumber the grid section chosen in the list, then save.
        editor.ListBox1->SetItemIndex(3);
        editor.ListBox1Click();
        EXPECT_EQ(selected(editor), QStringLiteral("[明細Grid]"));
        // Fields are numbered from 0 in their present order: 3_Field and 5_Field become 0_Field
        // and 1_Field, and FieldCount stays 2.
        editor.Renumber1Click();
        EXPECT_TRUE(editor.Modified());
        editor.Save1Click();
    });
    EXPECT_TRUE(editor.OpenSettingsAt(path, QStringLiteral("[明細Grid]")));
    EXPECT_EQ(dir.read("Q7InpFrm.ini"),
              sjis::encode(u"[入力ﾌｫｰﾑ]\r\nCustom=1\r\n[明細Grid]\r\nFieldCount=2\r\n0_Field=TCD\r\n1_Field=NAM\r\n"));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();

    // A missing section: caret at the start, nothing selected; Exit reports Cancel.
    ui.onModal("IniEdit", [&](ui::TForm &) {
        EXPECT_FALSE(editor.Found());
        EXPECT_EQ(editor.RichEdit1->textCursor().position(), 0);
        EXPECT_TRUE(selected(editor).isEmpty());
        // Nothing was changed in this run, so Exit closes without the save question.
        editor.Exit1Click();
    });
    EXPECT_FALSE(editor.OpenSettingsAt(path, QStringLiteral("[ありません]")));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST(TIniEdit, CloseBoxAfterAChangeAsksTheSaveQuestion)
{
    const struct {
        const char *name;
        int answer;
        bool ok;
        bool saved;
    } cases[] = {
        {"yes saves and reports OK", ui::mrYes, true, true},
        {"no closes without saving", ui::mrNo, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        const QString path = dir.write("a.ini", "x=1\r\n");
        TIniEdit editor;
        ScriptedUi ui;
        ui.answer(c.answer);
        ui.onModal("IniEdit", [&](ui::TForm &form) {
            editor.RichEdit1->moveCursor(QTextCursor::End);
            editor.RichEdit1->insertPlainText(QStringLiteral("y=2"));
            EXPECT_EQ(editor.StatusBar1->findChildren<QLabel *>().value(0)->text(), QStringLiteral("変更"));
            // Closing with changed text brings up the save question, which takes the answer set
            // above.
            form.close();
        });
        EXPECT_EQ(editor.OpenSettingsAt(path, {}), c.ok);
        // The typed line has no line end of its own, and saving adds none.
        EXPECT_EQ(dir.read("a.ini"), c.saved ? QByteArray("x=1\r\ny=2") : QByteArray("x=1\r\n"));
        EXPECT_EQ(ui.lastText(), path + QStringLiteral("を保存しますか?"));
        EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
    }
}

TEST(TIniEdit, CancelledSaveAsKeepsTheEditorOpen)
{
    test::TempFolder dir;
    TIniEdit editor;
    ScriptedUi ui;
    ui.answerFile(QString()); // the save dialog is cancelled
    ui.onModal("IniEdit", [&](ui::TForm &form) {
        // A new text has only the placeholder name 無題.ini, so Save has to ask for a file name and
        // meets the cancelled dialog.
        editor.New1Click();
        EXPECT_EQ(editor.CurFile(), QStringLiteral("無題.ini"));
        editor.RichEdit1->insertPlainText(QStringLiteral("a=1"));
        editor.Save1Click();
        // Gives a queued close the chance to take effect, so that the visibility check would
        // notice it.
        ui::testing::processEvents();
        EXPECT_TRUE(form.isVisible());
        EXPECT_TRUE(editor.Modified());
        EXPECT_EQ(form.ModalResult(), ui::mrNone);
        // Clears the change mark, or Exit would bring up the save question, for which no answer is
        // scripted.
        editor.SetChange(false);
        editor.Exit1Click();
    });
    EXPECT_FALSE(editor.OpenSettingsAt(dir.write("b.ini", "[B]\r\n"), {}));
    // The placeholder must not end up as a file in the working directory either.
    EXPECT_FALSE(QFile::exists(QStringLiteral("無題.ini")));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST(TIniEdit, RenumberWarnings)
{
    // Index -1 is no choice at all; index 2 is [入力ﾌｫｰﾑ], after the heading and the blank entry.
    // Neither run changes the text, so Exit adds no question and the warning stays the only
    // message.
    const struct {
        const char *name;
        int listIndex;
        const char *warning;
    } cases[] = {
        {"no entry chosen", -1, "[ Section ]を左ﾍﾟｲﾝで、選んで下さい！"},
        {"no FieldCount", 2, "FieldCountが、指定されていません！"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder dir;
        TIniEdit editor;
        ScriptedUi ui;
        ui.onModal("IniEdit", [&](ui::TForm &) {
            editor.ListBox1->SetItemIndex(c.listIndex);
            editor.Renumber1Click();
            editor.Exit1Click();
        });
        editor.OpenSettingsAt(dir.write("c.ini", sjis::encode(kFile)), {});
        EXPECT_EQ(ui.texts(), QStringList{QString::fromUtf8(c.warning)});
        EXPECT_EQ(ui.beeps(), 1);
    }
}

TEST(TIniEdit, FindReplaceAndNextSectionThroughTheForm)
{
    test::TempFolder dir;
    TIniEdit editor;
    ScriptedUi ui;
    ui.onModal("IniEdit", [&](ui::TForm &) {
        editor.NextSection1Click();
        EXPECT_EQ(selected(editor), QStringLiteral("[入力ﾌｫｰﾑ]"));
        editor.NextSection1Click();
        EXPECT_EQ(selected(editor), QStringLiteral("[明細Grid]"));
        editor.ReplaceFindText->setText(QStringLiteral("_Field"));
        editor.ReplaceText->setText(QStringLiteral("_Caption"));
        editor.ReplaceDialog1Find();
        EXPECT_EQ(selected(editor), QStringLiteral("_Field"));
        editor.ReplaceAll1Click();
        // Found ends as false here although both fields were replaced, so it cannot be used to
        // tell whether Replace All changed something.
        EXPECT_FALSE(editor.Found());
        EXPECT_TRUE(editor.RichEdit1->toPlainText().contains(QStringLiteral("3_Caption=TCD\n5_Caption=NAM")));
        editor.FindText->setText(QStringLiteral("custom"));
        // The search runs forward from the caret, so the caret goes back to the start before each
        // find. Without match case "custom" finds "Custom"; with it, nothing.
        editor.RichEdit1->moveCursor(QTextCursor::Start);
        editor.FindDialog1Find();
        EXPECT_EQ(selected(editor), QStringLiteral("Custom"));
        editor.FindMatchCase->setChecked(true);
        editor.RichEdit1->moveCursor(QTextCursor::Start);
        editor.FindDialog1Find();
        EXPECT_FALSE(editor.Found());
        editor.SetChange(false);
        editor.Exit1Click();
    });
    editor.OpenSettingsAt(dir.write("d.ini", sjis::encode(kFile)), {});
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST(TIniEdit, FindAndReplaceDialogsLabelTheirFieldsAndStartAtTheSearchText)
{
    TIniEdit editor;
    // The focus checks further down need an active window.
    ui::testing::showActive(editor);
    for (QDialog *dialog : {editor.FindDialog1, editor.ReplaceDialog1}) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        for (QLabel *label : dialog->findChildren<QLabel *>()) {
            // The mnemonic marks a key to the field beside it, not text to show.
            EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
        }
    }
    // The replace dialog, reopened after typing in its second field, starts at its search text.
    QAction *replace = nullptr;
    // Looks the action up by its shortcut, so the test opens the dialog the way Ctrl+R does.
    for (QAction *a : editor.actions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_R))
            replace = a;
    ASSERT_NE(replace, nullptr);
    replace->trigger();
    editor.ReplaceFindText->setText(QStringLiteral("_Field"));
    editor.ReplaceText->setFocus();
    // Hidden while the second field has the focus; a Qt dialog remembers its focus widget, so the
    // action has to move it back on reopening.
    editor.ReplaceDialog1->hide();
    replace->trigger();
    ui::testing::processEvents();
    EXPECT_EQ(editor.ReplaceDialog1->focusWidget(), editor.ReplaceFindText);
    EXPECT_EQ(editor.ReplaceFindText->selectedText(), QStringLiteral("_Field"));
    editor.ReplaceDialog1->hide();
}
