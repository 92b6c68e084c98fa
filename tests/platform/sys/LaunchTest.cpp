/*
 * Splits command lines into words and runs real programs from /bin, checking whether they started
 * and how they ended. A program that can't be started is reported through `started`, separately
 * from the exit code.
 */
#include "platform/sys/ProgramLaunch.h"

#include <gtest/gtest.h>

using namespace zev::sys;

TEST(ProgramLaunch, SplitsCommandLines)
{
    // Runs of blanks and tabs separate words. Quotes keep blanks, are dropped themselves and may
    // open inside a word, so x"y z"w becomes the single word "xy zw". An empty pair of quotes
    // still makes a word, but a blank line makes none.
    const struct {
        const char *line;
        QStringList words;
    } cases[] = {
        {"prog.exe", {"prog.exe"}},
        {"prog.exe a  b\tc", {"prog.exe", "a", "b", "c"}},
        {"\"C:\\Program Files\\a.exe\" /x", {"C:\\Program Files\\a.exe", "/x"}},
        {"sh -c \"exit 3\"", {"sh", "-c", "exit 3"}},
        {"a \"\" b", {"a", "", "b"}},
        {"a x\"y z\"w", {"a", "xy zw"}},
        {"  ", {}},
        {"", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(splitCommandLine(QString::fromUtf8(c.line)), c.words);
    }
}

TEST(ProgramLaunch, RunsWithArgumentsAndNoShell)
{
    const ProgramRun ok = runProgramAndWait(QStringLiteral("/bin/true"), {});
    EXPECT_TRUE(ok.started);
    EXPECT_EQ(ok.exitCode, 0);

    const ProgramRun three = runProgramAndWait(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    EXPECT_TRUE(three.started);
    EXPECT_EQ(three.exitCode, 3);

    // Arguments reach the program as they are: no shell expands them.
    const ProgramRun literal = runProgramAndWait(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("[ \"$1\" = '$HOME;*' ]"), QStringLiteral("x"),
                                    QStringLiteral("$HOME;*")});
    // sh takes "x" as $0 and the last argument as $1, so it ends with 0 only if that text arrived
    // unexpanded.
    EXPECT_EQ(literal.exitCode, 0);
}

TEST(ProgramLaunch, MissingProgramDoesNotStart)
{
    EXPECT_FALSE(runProgramAndWait(QStringLiteral("/no/such/program"), {}).started);
    EXPECT_FALSE(runProgramAndWait(QString(), {}).started);
    // A bare name is a file of the current folder, not looked up along PATH.
    EXPECT_FALSE(runProgramAndWait(QStringLiteral("true"), {}).started);
}
