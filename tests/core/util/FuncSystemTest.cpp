/*
 * Exercises the functions that reach beyond plain values: colours tied to the palette, child
 * processes, file copies and the system folder. Launch tests run real shell commands and catch the
 * messages meant for the user with ShownMessages; copy tests work on files in a temporary folder.
 * The notice sink and the file size limit belong to the whole process, so the code that changes
 * them keeps the former value and puts it back.
 */
#include "core/util/Func.h"
#include "core/util/UserNotice.h"
#include "platform/sys/SystemFolder.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

using namespace zev;
using namespace zev::Func;

namespace {

// Collects the error texts shown while it lives.
class ShownMessages {
public:
    // The sink holds a pointer to this object, so the object must stay where it was built.
    // setNoticeSink returns the sink in use until now, which is kept for the destructor.
    ShownMessages()
    {
        previous_ = util::setNoticeSink([this](const util::Notice &n) { texts << n.text; });
    }
    // This body runs before texts is destroyed, so the sink is replaced while the list it fills
    // still exists. Collectors that overlap must end in reverse order, or a sink of a dead object
    // would be put back.
    ~ShownMessages() { util::setNoticeSink(previous_); }
    QStringList texts;

private:
    util::NoticeSink previous_;
};

} // namespace

TEST(FuncColors, NamesAndValues)
{
    // Blue is the high byte and red the low one: clRed is 0x0000FF, clNavy 0x800000. System
    // colours are an index added to systemColor. An unknown name gives black, but an empty one
    // gives the button face.
    const struct {
        const char *name;
        TColor value;
    } fromName[] = {
        {"clRed", 0x0000FF},
        {"clred", 0x000000},              // names match exactly
        {"", systemColor + 15},           // no name: the button face
        {"clNoSuchColour", 0x000000},
        {"clNavy", 0x800000},
        {"clBtnFace", systemColor + 15},
        {"clInfoBk", systemColor + 24},
        {"clWindowText", systemColor + 8},
    };
    for (const auto &c : fromName) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ColorFromName(QString::fromLatin1(c.name)), c.value);
    }
    // A value without a name of its own gives clBtnFace, so turning a value into a name and back
    // can change it: 0x123456 ends as systemColor + 15.
    const struct {
        TColor value;
        const char *name;
    } fromValue[] = {
        {0x808080, "clGray"},
        {0xC0C0C0, "clSilver"},
        {0x123456, "clBtnFace"},
        {systemColor + 6, "clBtnFace"},
        {systemColor + 13, "clHighlight"},
        {0x00FFFF, "clYellow"},
    };
    for (const auto &c : fromValue) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NameFromColor(c.value), QString::fromLatin1(c.name));
    }
}

TEST(FuncColors, PaintColours)
{
    EXPECT_EQ(ColorToQColor(ColorFromName(QStringLiteral("clRed"))), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(ColorFromName(QStringLiteral("clNavy"))), QColor(0, 0, 128));
    // A system colour has no fixed value; the expectation is read from the palette the application
    // has now.
    EXPECT_EQ(ColorToQColor(systemColor + 15), QApplication::palette().color(QPalette::Button));
}

TEST(FuncLaunch, RunsAndWaits)
{
    ShownMessages shown;
    EXPECT_TRUE(LaunchProgram(QStringLiteral("/bin/true")));
    // The result tells only whether the program started. Exit code 3 still counts as success and
    // shows no message.
    EXPECT_TRUE(LaunchProgram(QStringLiteral("/bin/sh -c \"exit 3\"")));
    EXPECT_TRUE(shown.texts.isEmpty());
}

TEST(FuncLaunch, ProgramThatCannotStartShowsTheCommandLine)
{
    test::TempFolder dir;
    // The blank in the path and the argument after it check that the message carries the command
    // line whole.
    const QString missing = dir.file(QStringLiteral("no such.exe")) + QStringLiteral(" /x");
    const QString notExecutable = dir.write(QStringLiteral("plain.txt"), "text");
    ShownMessages shown;
    EXPECT_FALSE(LaunchProgram(missing));
    EXPECT_FALSE(LaunchProgram(notExecutable));
    // An empty command fails as well and adds the third message; its wording is left open below.
    EXPECT_FALSE(LaunchProgram(QString()));
    ASSERT_EQ(shown.texts.size(), 3);
    EXPECT_EQ(shown.texts[0], missing + QString::fromUtf8("を 起動出来ません!"));
    EXPECT_EQ(shown.texts[1], notExecutable + QString::fromUtf8("を 起動出来ません!"));
}

TEST(FuncLaunch, PressDuringTheWaitRunsNested)
{
    // The outer program ends only once the nested one has run, so the wait must keep
    // handling events (a timer here, a menu press in the program). It gives up after ten
    // minutes at the least, far beyond a busy machine's time.
    test::TempFolder dir;
    const QString flag = dir.file(QStringLiteral("flag"));
    // arg puts the same path into both places. 60000 rounds of 0.01 seconds make the 600 seconds
    // after which the loop gives up.
    const QString outer = QStringLiteral("/bin/sh -c \"i=0; while [ ! -e '%1' ] && [ $i -lt 60000 ]; do sleep 0.01; "
                                         "i=$((i+1)); done; [ -e '%1' ]\"").arg(flag);
    bool nestedDone = false;
    bool outerDone = false;
    // A timer of 0 ms fires when events are next handled, which is inside the wait of
    // LaunchProgram(outer) below. That is why outerDone must still be false in it.
    QTimer::singleShot(0, [&] {
        EXPECT_FALSE(outerDone);
        nestedDone = LaunchProgram(QStringLiteral("/bin/sh -c \"touch '%1'\"").arg(flag));
    });
    ShownMessages shown;
    outerDone = LaunchProgram(outer);
    EXPECT_TRUE(outerDone);
    EXPECT_TRUE(nestedDone);
    // LaunchProgram returns true whatever the exit code, so the two results do not prove that the
    // touch worked; the file does.
    EXPECT_TRUE(QFile::exists(flag));
}

TEST(FuncCopy, CopiesWholeFile)
{
    test::TempFolder dir;
    // i * 7 cut to a byte runs through all 256 values, so a copy that stopped at a zero byte or
    // changed line ends would show.
    QByteArray bytes(300000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7);
    const QString source = dir.write(QStringLiteral("Q7MenFrm.ini"), bytes);
    dir.write(QStringLiteral("Q7MenZEN.ini"), "old");
    EXPECT_TRUE(CopyFileLZ(source, dir.file(QStringLiteral("Q7MenZEN.ini"))));
    EXPECT_EQ(dir.read(QStringLiteral("Q7MenZEN.ini")), bytes);
}

TEST(FuncCopy, MissingSourceTouchesNothing)
{
    test::TempFolder dir;
    dir.write(QStringLiteral("target"), "old");
    // A source that is not there is answered with false and must be noticed before the target is
    // opened for writing, or "old" would be lost. A target that cannot be created throws instead.
    EXPECT_FALSE(CopyFileLZ(dir.file(QStringLiteral("missing")), dir.file(QStringLiteral("target"))));
    EXPECT_EQ(dir.read(QStringLiteral("target")), QByteArray("old"));
}

TEST(FuncCopy, TargetThatCannotBeCreated)
{
    test::TempFolder dir;
    const QString source = dir.write(QStringLiteral("source"), "data");
    EXPECT_THROW(CopyFileLZ(source, dir.file(QStringLiteral("no/such/folder/target"))), EFCreateError);
}

TEST(FuncCopy, FailedCopyLeavesNoHalfFile)
{
    test::TempFolder dir;
    const QString source = dir.write(QStringLiteral("source"), QByteArray(200000, 'x'));
    dir.write(QStringLiteral("target"), "old");

    // A file size limit makes writing fail as a full disk would.
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Once it is ignored
    // the write fails with an error instead, so this has to come before the limit is lowered.
    const auto savedHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit goes down; with the hard limit untouched the process may raise it again.
    // 4096 bytes stop the copy of 200000 early on.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString message;
    try {
        CopyFileLZ(source, dir.file(QStringLiteral("target")));
    } catch (const ELZCopyError &e) {
        message = e.message();
    }
    // The limit holds for whatever the process writes to files, so it is lifted before the checks
    // below report anything.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, savedHandler);

    EXPECT_EQ(message, QString::fromUtf8("ｺﾋﾟｰ先の容量が足りません!"));
    EXPECT_EQ(dir.read(QStringLiteral("target")), QByteArray("old"));
    // The two files are source and target. Hidden files are counted too, so a temporary file left
    // by the failed copy would be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST(FuncSystemDir, IsTheConfiguredSystemFolder)
{
    test::TempFolder dir;
    // The setting is not bound to the scope of this test, hence the second call after the check.
    sys::setSystemFolder(dir.path());
    EXPECT_EQ(GetSystemDir(), QDir(dir.path()).absolutePath());
    sys::setSystemFolder(QString());
}
