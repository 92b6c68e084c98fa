// The program's start as a process: a start that fails or is refused ends with a non-zero
// exit status, so scripts and session managers see it.
#include "support/TempFolder.h"

#include <QFile>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int status = -1;
    QStringList messages;
};

// Starts the program in the folder, answering the password dialog with `password` (nullptr:
// the dialog is cancelled).
ProgramRun startProgram(const zev::test::TempFolder &home, const char *password)
{
    QStringList args = {"--home", home.path(), "--guard",
                        "zev-start-test-" + QUuid::createUuid().toString(QUuid::Id128).left(12)};
    if (password)
        args << "--password" << QString::fromUtf8(password);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZEV_START_PROBE), args);
    ProgramRun r;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith("message: "))
            r.messages << line.mid(9);
    return r;
}

} // namespace

TEST(ProgramStart, ExitStatusTellsWhetherTheProgramStarted)
{
    struct Case {
        const char *name;
        const char *pass; // "Pass" of "NETDIR"; nullptr: no menu settings file
        const char *typed;
        int status;
        QStringList messages;
    } cases[] = {
        {"no menu settings file", nullptr, nullptr, 1, {"ZEV設定ﾌｧｲﾙが、ありません！"}},
        {"wrong password", "secret", "wrong", 1, {}},
        {"password dialog cancelled", "secret", nullptr, 1, {}},
        {"right password", "secret", "secret", 0, {}},
        {"no password", "Pass", nullptr, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zev::test::TempFolder home;
        QFile::copy(ZEV_DATA_DIR "/AccessCodes.ini", home.file("AccessCodes.ini"));
        if (c.pass)
            home.write("Q7MenFrm.ini", QByteArray("[NETDIR]\r\nPass=") + c.pass +
                                           "\r\n[Menu_Display]\r\nMenu_Width=600\r\nMenu_Height=439\r\n");
        const ProgramRun r = startProgram(home, c.typed);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.messages, c.messages);
    }
}
