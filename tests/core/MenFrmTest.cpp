// The main menu's start: the missing settings file, the variant digits, the start-up password.
#include "MenuHarness.h"

#include "core/SecretHash.h"
#include "core/USplFrm.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/testing/KeyInput.h"

using namespace zev;
using zev::test::MenuHarness;

using MenFrmStart = MenuHarness;

TEST_F(MenFrmStart, MissingMenuSettingsFileEndsTheStart)
{
    TMenFrm &m = createMenu();
    // The refusal is already set when the menu has been created, before FormShow.
    EXPECT_TRUE(m.StartRefused());
    EXPECT_EQ(messages.shown, QStringList{"ZEV設定ﾌｧｲﾙが、ありません！"});
    EXPECT_FALSE(m.isVisible());
}

TEST_F(MenFrmStart, SplashGivesWayToStartUpMessages)
{
    // Whether the splash was still on screen when each message came.
    struct SeenOverSplash : test::RecordedMessages {
        std::vector<bool> splashShown;
        int showMessage(const ui::MessageRequest &r) override
        {
            // Noted before the message is passed on. The null test comes first because SplFrm is
            // null once the splash is gone.
            splashShown.push_back(SplFrm && SplFrm->isVisible());
            return RecordedMessages::showMessage(r);
        }
    };
    const QString missing = "ZEV設定ﾌｧｲﾙが、ありません！";
    // The round without a file has to come first: the second writes one, and it stays in the
    // folder.
    for (const QString &netdir : {QString(), QString("Path=" + folder.path() + "\nSession=")}) {
        if (!netdir.isEmpty())
            writeMenu(netdir); // a shared folder without a session name: a warning
        SeenOverSplash seen;
        ui::setMessageBackend(&seen);
        (new TSplFrm)->ShowNow();
        ASSERT_TRUE(SplFrm->isVisible());
        createMenu();
        // `seen` ends with this round, so the fixture's recorder takes over again first.
        ui::setMessageBackend(&messages);
        ASSERT_EQ(seen.shown.size(), 1u);
        // The missing-file text must come exactly in the round without a file, and another message
        // in the other round.
        EXPECT_EQ(seen.shown.front() == missing, netdir.isEmpty());
        EXPECT_EQ(seen.splashShown, std::vector<bool>{false});
        // The splash is already hidden when the message comes, but SplFrm is expected to be null
        // just after the pending events have run.
        ui::testing::processEvents();
        EXPECT_EQ(SplFrm, nullptr);
        menu.reset();
    }
}

TEST_F(MenFrmStart, UnreachableSharedFolderIsReportedAtStart)
{
    // The folder "gone" is never created. Unlike a missing settings file, this is reported and the
    // start goes on.
    writeMenu("Pass=Pass\nPath=" + folder.file("gone") + "\nSession=S1");
    TMenFrm &m = createMenu();
    EXPECT_FALSE(m.StartRefused());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.front().contains("にｱｸｾｽできません")) << messages.shown.front().toStdString();
}

// TypeNo holds two digits, with 0 and 9 as the defaults: "24" gives 2 and 4, "7" gives 7 and 9. A
// two-character value with a letter is refused as a whole, so "2b" is reported and gives 0 and 9,
// not 2. A single "x" gives the defaults without a message. The start succeeds in all rows.
TEST_F(MenFrmStart, VariantDigitsFromTypeNo)
{
    struct Case {
        const char *inpFrm; // content of "Q7InpFrm.ini"; nullptr: no file
        int typeNo1, typeNo2;
        bool reported;
    } cases[] = {
        {nullptr, 0, 9, false},
        {"[Type]\n", 0, 9, false},
        {"[Type]\nTypeNo=09\n", 0, 9, false},
        {"[Type]\nTypeNo=24\n", 2, 4, false},
        {"[Type]\nTypeNo=12\n", 1, 2, false},
        {"[Type]\nTypeNo=7\n", 7, 9, false},
        {"[Type]\nTypeNo=4\n", 4, 9, false},
        {"[Type]\nTypeNo=x\n", 0, 9, false},
        {"[Type]\nTypeNo=123\n", 1, 2, false}, // further characters are ignored
        {"[Type]\nTypeNo=\n", 0, 9, true},     // empty: reported, no variant
        {"[Type]\nTypeNo=a4\n", 0, 9, true},
        {"[Type]\nTypeNo=2b\n", 0, 9, true},
    };
    writeMenu("Pass=Pass");
    for (const Case &c : cases) {
        // Removed first, so that a row without content really runs without the file.
        QFile::remove(folder.file("Q7InpFrm.ini"));
        if (c.inpFrm)
            writeFile("Q7InpFrm.ini", QString::fromUtf8(c.inpFrm));
        messages.shown.clear();
        TMenFrm &m = createMenu();
        EXPECT_TRUE(m.FormShow()) << c.inpFrm;
        EXPECT_EQ(m.TypeNo1, c.typeNo1) << (c.inpFrm ? c.inpFrm : "none");
        EXPECT_EQ(m.TypeNo2, c.typeNo2) << (c.inpFrm ? c.inpFrm : "none");
        EXPECT_EQ(!messages.shown.isEmpty(), c.reported) << (c.inpFrm ? c.inpFrm : "none");
        menu.reset();
    }
}

TEST_F(MenFrmStart, BadTypeNoStillAsksForThePassword)
{
    writeMenu("Pass=secret");
    writeFile("Q7InpFrm.ini", "[Type]\nTypeNo=zz\n");
    modal.typePassword("wrong");
    TMenFrm &m = createMenu();
    EXPECT_FALSE(m.FormShow());
    EXPECT_EQ(modal.forms, QStringList{"PasDlg"});
    // The one message is about TypeNo; the wrong password adds none.
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(MenFrmStart, ShowClearsTheRunState)
{
    writeMenu("Pass=Pass\nDefaultGraphic_Path=pictures\nDefaultGraphic_Ext=JPG");
    TMenFrm &m = createMenu();
    m.StartPageNo = 3;
    m.CorrectionDID = 12;
    m.PrintResult = 2;
    m.ContinueJob = m.KeepJobOpen = m.RebuildManual = 1;
    m.OffsetX = m.OffsetY = 5;
    ASSERT_TRUE(m.FormShow());
    EXPECT_EQ(m.StartPageNo, 0);
    EXPECT_EQ(m.CorrectionDID, 0);
    // The values set above are all positive, so one that was not cleared would lift the sum above
    // 0.
    EXPECT_EQ(m.PrintResult + m.ContinueJob + m.KeepJobOpen + m.RebuildManual, 0);
    EXPECT_EQ(m.OffsetX + m.OffsetY, 0);
    // A relative picture path is taken from the settings folder and gets a closing slash.
    EXPECT_EQ(m.GraphicPath, folder.path() + "/pictures/");
    EXPECT_EQ(m.GraphicExt, "JPG");
    EXPECT_TRUE(modal.forms.isEmpty()); // "Pass" means no password
}

TEST_F(MenFrmStart, StartupPassword)
{
    const QString hashed = hashSecret("secret", 1000);
    // The comparison is exact, so upper case and a leading blank count. The stored value may be
    // clear or hashed, with the same answers to the same entries.
    struct Case {
        QString stored;
        const char *typed; // nullptr: the dialog is cancelled
        bool started;
    } cases[] = {
        {"secret", "secret", true},
        {"secret", "plotbirch", true}, // the master word
        {"secret", "Secret", false},
        {"secret", " secret", false},
        {"secret", nullptr, false},
        {hashed, "secret", true},
        {hashed, "plotbirch", true},
        {hashed, "wrong", false},
        {"", "", true}, // no password set: the prompt, then an empty entry starts
        {"", "x", false},
    };
    for (const Case &c : cases) {
        // Written anew for each row, since a successful start replaces a clear password by its
        // hash.
        writeMenu("Pass=" + c.stored);
        modal.forms.clear();
        if (c.typed)
            modal.typePassword(c.typed);
        else
            modal.cancel();
        TMenFrm &m = createMenu();
        EXPECT_EQ(m.FormShow(), c.started) << c.stored.toStdString() << " / " << (c.typed ? c.typed : "cancel");
        EXPECT_EQ(modal.forms, QStringList{"PasDlg"});
        EXPECT_EQ(m.StartRefused(), !c.started);
        menu.reset();
    }
}

TEST_F(MenFrmStart, PasswordDialogAnswersEnterAndEscape)
{
    struct Case {
        int key;
        bool started;
    } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Enter, true}, {Qt::Key_Escape, false}};
    for (const Case &c : cases) {
        writeMenu("Pass=secret");
        modal.steps.push_back([&](ui::TForm &f) {
            auto &dlg = dynamic_cast<TPasDlg &>(f);
            // The right password is typed in all rows, so the key alone decides: Escape refuses
            // the start in spite of it.
            ui::testing::typeText(dlg.Password, "secret");
            ui::testing::pressKey(dlg.Password, c.key);
            // A key without effect leaves the result at mrNone. The failure is noted and mrAbort
            // gives the dialog a result to end with.
            if (f.ModalResult() == ui::mrNone) {
                ADD_FAILURE() << "the key left the dialog open";
                f.SetModalResult(ui::mrAbort);
            }
        });
        TMenFrm &m = createMenu();
        EXPECT_EQ(m.FormShow(), c.started) << c.key;
        menu.reset();
    }
}

TEST_F(MenFrmStart, ClearPasswordIsKeptAsItsHashAfterTheFirstStart)
{
    writeMenu("Pass=secret");
    modal.typePassword("secret");
    ASSERT_TRUE(createMenu().FormShow());
    const QString kept = ini::IniFile("Q7MenFrm.ini").ReadString("NETDIR", "Pass", "");
    EXPECT_TRUE(isHashedSecret(kept));
    // The whole file is searched, so the clear word may not remain in another place either.
    EXPECT_FALSE(folder.read("Q7MenFrm.ini").contains("secret"));
    menu.reset();

    // The word that was typed before must also match the stored hash, or the second start would
    // fail.
    modal.typePassword("secret");
    EXPECT_TRUE(createMenu().FormShow());
}

TEST_F(MenFrmStart, RefusedPasswordLeavesAClearValueAsItWas)
{
    writeMenu("Pass=secret");
    modal.typePassword("nope");
    EXPECT_FALSE(createMenu().FormShow());
    // Reading a clear value is not enough to replace it; that takes an accepted password.
    EXPECT_EQ(ini::IniFile("Q7MenFrm.ini").ReadString("NETDIR", "Pass", ""), "secret");
}

TEST_F(MenFrmStart, PasswordEditIsClearedEveryTimeTheDialogShows)
{
    writeMenu("Pass=secret");
    // Differs from the empty text expected below, so the check also fails if the step never ran.
    QString seen = "unset";
    modal.steps.push_back([&](ui::TForm &f) {
        auto &dlg = dynamic_cast<TPasDlg &>(f);
        seen = dlg.Password->text();
        f.SetModalResult(ui::mrCancel);
    });
    TMenFrm &m = createMenu();
    // Put in before FormShow opens the dialog, so the clearing has to happen on showing, not on
    // creation.
    PasDlg->Password->setText("left over");
    EXPECT_FALSE(m.FormShow());
    EXPECT_EQ(seen, "");
}

TEST_F(MenFrmStart, LockFilesAreRemovedOnlyInAConfiguredFolder)
{
    writeMenu("Pass=Pass");
    QDir(folder.path()).mkdir("PGFrm");
    // The last file has a lock file's name but lies beside the settings, outside PGFrm, and must
    // survive.
    for (const char *f : {"PGFrm/PDOXUSRS.NET", "PGFrm/PARADOX.LCK", "PGFrm/PDOXUSRS.LCK", "PARADOX.LCK"})
        folder.write(f, "x");
    writeFile("PrtDlg.INI", "[RPR]\nPGFDir=PGFrm\n");
    // Creating the menu is enough for the removal; FormShow is not called here.
    createMenu();
    for (const char *f : {"PGFrm/PDOXUSRS.NET", "PGFrm/PARADOX.LCK", "PGFrm/PDOXUSRS.LCK"})
        EXPECT_FALSE(QFile::exists(folder.file(f))) << f;
    EXPECT_TRUE(QFile::exists(folder.file("PARADOX.LCK")));
    menu.reset();

    folder.write("PGFrm/PARADOX.LCK", "x");
    // An empty PGFDir means no folder is configured: neither the settings folder nor the one used
    // before is searched.
    writeFile("PrtDlg.INI", "[RPR]\nPGFDir=\n");
    createMenu();
    EXPECT_TRUE(QFile::exists(folder.file("PGFrm/PARADOX.LCK")));
}
