// The hidden maintenance key: the settings file in the editor, the layout mode and its dialog.
#include "MenuHarness.h"

#include "core/DesignInspector.h"
#include "core/MaintenanceKey.h"
#include "core/ModuleWindow.h"
#include "core/USLDDlg.h"
#include "platform/ini/IniFile.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRegularExpression>

using namespace zev;
using zev::test::MenuHarness;

namespace {

constexpr Qt::KeyboardModifiers kChord = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

// sendEvent hands the events straight to the widget and returns after its handlers have run, so a
// test can check the outcome at once. Answers for the password dialog must be scripted before this
// call.
void releaseKey(QWidget &target, int key, Qt::KeyboardModifiers mods)
{
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(&target, &release);
}

// Records what a module window is told: how often its settings were edited and which typed texts
// reached it.
class SettingsWindow : public ModuleWindow {
public:
    SettingsWindow(QWidget *owner, const QString &file) : ModuleWindow(owner, "TstFrm", file) {}
    int edited = 0;
    QStringList further;

protected:
    QString MaintenanceSection() const override { return QStringLiteral("[テスト]"); }
    void SettingsEdited() override { ++edited; }
    void FurtherCode(const QString &typed) override { further << typed; }
};

// Swaps the settings editor for a recorder. Each call adds path and section, joined by "|", to
// `opened` and returns editorAnswer: true for saved, false for closed without saving.
class MaintenanceKey : public MenuHarness {
protected:
    void SetUp() override
    {
        MenuHarness::SetUp();
        previousEditor = setSettingsEditor([this](const QString &path, const QString &section) {
            opened << path + "|" + section;
            return editorAnswer;
        });
    }
    void TearDown() override
    {
        // Put back before the harness is torn down, as the installed callback captures this
        // fixture and must not outlive it.
        setSettingsEditor(previousEditor);
        MenuHarness::TearDown();
    }
    TMenFrm &startedMenu()
    {
        // "Pass=Pass" means no start password. Button 1 gets the event Close so that the layout
        // test can show that a press does not run it. The dialog created below is reached through
        // SLDDlg.
        writeMenu("Pass=Pass", "[Menu_Function]\nButton1_Event=Close\nButton1_Visible=1\n");
        TMenFrm &m = createMenu();
        new TSLDDlg(&m);
        return m;
    }

    QStringList opened;
    bool editorAnswer = true;
    SettingsEditorRun previousEditor;
};

} // namespace

TEST_F(MaintenanceKey, TheChordOnKeyReleaseOnly)
{
    // The modifiers must match exactly except for the keypad flag, which is ignored; an additional
    // Meta key breaks the chord.
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        bool matches;
    } cases[] = {
        {Qt::Key_F12, kChord, true},
        {Qt::Key_F12, kChord | Qt::KeypadModifier, true},
        {Qt::Key_F12, Qt::ControlModifier | Qt::ShiftModifier, false},
        {Qt::Key_F12, kChord | Qt::MetaModifier, false},
        {Qt::Key_F11, kChord, false},
    };
    writeMenu("Pass=Pass");
    for (const Case &c : cases)
        EXPECT_EQ(isMaintenanceKey(c.key, c.mods), c.matches) << c.key << " " << c.mods;
}

TEST_F(MaintenanceKey, SecondBindingFromTheMenuSettings)
{
    writeMenu("Pass=Pass\nMaintenanceKey=Ctrl+Alt+F11");
    EXPECT_TRUE(isMaintenanceKey(Qt::Key_F11, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(isMaintenanceKey(Qt::Key_F11, Qt::ControlModifier));
    // The binding from the settings comes on top of the built-in chord and does not replace it.
    EXPECT_TRUE(isMaintenanceKey(Qt::Key_F12, kChord));
}

TEST_F(MaintenanceKey, OnTheMenuTheSettingsCodeOpensTheMenuSettingsFile)
{
    TMenFrm &m = startedMenu();
    modal.typePassword("KQV");
    releaseKey(m, Qt::Key_F12, kChord);
    EXPECT_EQ(modal.forms, QStringList{"PasDlg"});
    // The menu passes an empty section, hence nothing behind the "|".
    EXPECT_EQ(opened, QStringList{folder.file("Q7MenFrm.ini") + "|"});
    // isVisibleTo tells whether the label would show if the dialog did, so the check does not need
    // an open dialog.
    EXPECT_TRUE(PasDlg->LabelSerial->isVisibleTo(PasDlg));
    EXPECT_FALSE(m.LayoutMode());
}

TEST_F(MaintenanceKey, OtherTextsAndOtherKeysDoNothing)
{
    TMenFrm &m = startedMenu();
    modal.typePassword("Kqv"); // only its first letter in upper case
    releaseKey(m, Qt::Key_F12, kChord);
    releaseKey(m, Qt::Key_F12, Qt::ControlModifier | Qt::AltModifier);
    // One entry for two keys: the first opened the dialog but its text matched no code, the second
    // lacks Shift and opened nothing.
    EXPECT_EQ(modal.forms, QStringList{"PasDlg"});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(m.LayoutMode());
}

TEST_F(MaintenanceKey, CodesKeepTheirDefaultsWithoutTheirFileAndADamagedFileIsReported)
{
    // Kept here because the loop removes and rewrites the file. The last row works on a copy, as
    // replace changes its string in place: it keeps 30 characters behind "Layout=" and drops the
    // rest of the value.
    const QString shipped = QString::fromLatin1(folder.read("AccessCodes.ini"));
    struct Case {
        const char *name;
        QString file; // empty: no file
        bool reported;
    } cases[] = {
        {"no file", QString(), false},
        {"no section", "[Other]\r\nLayout=x\r\n", true},
        {"a cut hash", QString(shipped).replace(QRegularExpression("(Layout=\\S{30})\\S*"), "\\1"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder.file("AccessCodes.ini"));
        if (!c.file.isEmpty())
            folder.write("AccessCodes.ini", c.file.toLatin1());
        messages.shown.clear();
        TMenFrm &m = startedMenu();
        modal.typePassword("kulmor");
        releaseKey(m, Qt::Key_F12, kChord);
        // The layout code must work in all three rows: a missing file falls back silently, a
        // damaged one with a message.
        EXPECT_TRUE(m.LayoutMode());
        EXPECT_EQ(messages.shown.size(), c.reported ? 1 : 0);
        // EXPECT_EQ does not end the test, so the list is checked again before front() is called.
        if (c.reported && !messages.shown.isEmpty()) {
            EXPECT_TRUE(messages.shown.front().startsWith("AccessCodes.ini が壊れています"));
        }
        menu.reset();
    }
}

TEST_F(MaintenanceKey, LayoutCodeSwitchesTheLayoutModeOnAndEscapeOff)
{
    TMenFrm &m = startedMenu();
    modal.typePassword("kulmor");
    releaseKey(m, Qt::Key_F12, kChord);
    ASSERT_TRUE(m.LayoutMode());
    EXPECT_TRUE(SLDDlg->isVisible());
    EXPECT_EQ(SLDDlg->pos(), QPoint(5, 15));

    // A press only selects the button, even "Close".
    m.Show();
    // This button carries the event Close. The window was shown first, so running the event would
    // be noticed.
    m.CuteButtonClick(m.CuteButton[1]);
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(m.DsnInspector1->Selected(), m.CuteButton[1]);
    m.MultiLineLabelClick(m.MultiLineLabel1);
    EXPECT_EQ(m.DsnInspector1->Selected(), m.MultiLineLabel1);

    releaseKey(m, Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(m.LayoutMode());
    EXPECT_FALSE(SLDDlg->isVisible());
    m.MultiLineLabelClick(m.MultiLineLabel1);
    // Leaving the mode drops the selection, and the same click no longer makes a new one.
    EXPECT_EQ(m.DsnInspector1->Selected(), nullptr);
}

TEST_F(MaintenanceKey, CancelOnTheMenuEndsTheLayoutMode)
{
    TMenFrm &m = startedMenu();
    m.SetLayoutMode(true);
    modal.cancel();
    releaseKey(m, Qt::Key_F12, kChord);
    EXPECT_FALSE(m.LayoutMode());
}

TEST_F(MaintenanceKey, SaveAndRestoreTheMenuLayout)
{
    TMenFrm &m = startedMenu();
    m.SetLayoutMode(true);
    m.DsnInspector1->Select(m.CuteButton[1]);
    m.DsnInspector1->SetCaptionText("新しい表題");
    // Button1 switches between two states. The first click stores the new caption in Q7MenFrm.ini,
    // leaves Q7MenZEN.ini equal to it and changes its own label; the second brings the first label
    // back, with both files equal again.
    SLDDlg->Button1Click();
    EXPECT_TRUE(SLDDlg->SavedLook());
    EXPECT_EQ(SLDDlg->Button1->text(), "登   録");
    EXPECT_EQ(folder.read("Q7MenZEN.ini"), folder.read("Q7MenFrm.ini"));
    EXPECT_TRUE(ini::IniFile("Q7MenFrm.ini").ReadString("Menu_Display", "Button1_Caption", "") == "新しい表題");
    SLDDlg->Button1Click();
    EXPECT_FALSE(SLDDlg->SavedLook());
    EXPECT_EQ(SLDDlg->Button1->text(), "保   存");
    EXPECT_EQ(folder.read("Q7MenZEN.ini"), folder.read("Q7MenFrm.ini"));

    // The initial state: a missing copy changes nothing; a present one comes back.
    const QByteArray saved = folder.read("Q7MenFrm.ini");
    // Q7MenORG.ini does not exist yet, so there is nothing to restore and the current settings
    // must survive byte for byte.
    SLDDlg->Button3Click();
    EXPECT_EQ(folder.read("Q7MenFrm.ini"), saved);
    writeFile("Q7MenORG.ini", "[NETDIR]\nPass=Pass\n[Menu_Display]\nMenu_ButtonYQty=10\nMenu_ButtonXQty=1\n"
                              "Button1_Caption=初期\n");
    SLDDlg->Button3Click();
    EXPECT_EQ(folder.read("Q7MenFrm.ini"), folder.read("Q7MenORG.ini"));
    // The restored file takes effect at once: the button shows its caption without a new start of
    // the menu.
    EXPECT_EQ(m.CuteButton[1]->text(), "初期");

    SLDDlg->Close();
    EXPECT_FALSE(m.LayoutMode());
}

TEST_F(MaintenanceKey, ModuleWindowOpensItsSettingsFileAtItsSection)
{
    writeMenu("Pass=Pass");
    TMenFrm &m = createMenu();
    writeFile("Q7TstFrm.ini", "[テスト]\nA=1\n");
    SettingsWindow w(&m, "Q7TstFrm.ini");
    modal.typePassword("kqv");
    releaseKey(w, Qt::Key_F12, kChord);
    EXPECT_EQ(opened, QStringList{folder.file("Q7TstFrm.ini") + "|[テスト]"});
    EXPECT_EQ(w.edited, 1);
    // The typed text goes on to FurtherCode even when it was the settings code.
    EXPECT_EQ(w.further, QStringList{"kqv"});

    // Closed without saving: nothing is re-applied.
    editorAnswer = false;
    modal.typePassword("kqv");
    releaseKey(w, Qt::Key_F12, kChord);
    EXPECT_EQ(w.edited, 1);

    // A window's own further code reaches it; a cancelled dialog ends the gate.
    modal.typePassword("vdkru");
    releaseKey(w, Qt::Key_F12, kChord);
    EXPECT_EQ(w.further.last(), "vdkru");
    modal.cancel();
    releaseKey(w, Qt::Key_F12, kChord);
    // Three texts reached the window, the settings code twice and its own code once; the cancelled
    // dialog adds none.
    EXPECT_EQ(w.further.size(), 3);
}

TEST_F(MaintenanceKey, MissingSettingsFileMakesTheSettingsCodeDoNothing)
{
    writeMenu("Pass=Pass");
    TMenFrm &m = createMenu();
    SettingsWindow w(&m, "Q7Missing.ini");
    modal.typePassword("kqv");
    // The file was not written in this test. editorAnswer is still true, so calling the editor
    // would have raised `edited` as well.
    releaseKey(w, Qt::Key_F12, kChord);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(w.edited, 0);
}
