/*
 * Checks that only one copy of a program runs under a name, using the probe program as the other
 * copies and sometimes a guard in this process as the first. A copy that claims the name goes on
 * running; a later one asks it to come to the front and ends with 2. The tests read the probe's
 * printed lines to know when it holds the name, so a wait for "first" has to come before the next
 * copy is started. Names are random, so tests running side by side do not meet.
 */
#include "platform/sys/SingleInstance.h"
#include "support/Waiting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

using zev::sys::SingleInstance;

namespace {

QString freshName()
{
    // Twelve hex digits of a random UUID keep the name unique and still short, as it becomes part
    // of a socket path of limited length.
    return QStringLiteral("zev-test-") + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Runs the probe as one copy of the program `name` (or, with the arguments "--name-for" and a
// program, under the name that program takes), on the given display when one is given.
std::unique_ptr<QProcess> startProbe(const QStringList &arguments, const QString &display = {})
{
    auto p = std::make_unique<QProcess>();
    if (!display.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Removed so that DISPLAY alone tells the probe which desktop it is on, even when the
        // tests run in a Wayland session.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("DISPLAY"), display);
        p->setProcessEnvironment(env);
    }
    p->start(QStringLiteral(ZEV_SINGLE_INSTANCE_PROBE), arguments);
    return p;
}

// Waits for the probe while this process keeps answering its own guard's socket.
::testing::AssertionResult finishWithEvents(QProcess &p)
{
    // The guard in this process answers through the event loop, so a wait that blocked it could
    // leave the second copy without an answer.
    return zev::test::cameTrue([&] { return p.state() == QProcess::NotRunning; }, "the second copy's end");
}

// The probe has said `wanted` (a line of its own).
::testing::AssertionResult saidLine(QProcess &p, const QByteArray &wanted)
{
    QByteArray line;
    // Other lines are read and dropped until the wanted one comes; the loop otherwise ends when
    // lineFrom reports a failure.
    while (true) {
        const std::string what = "the probe, to say " + wanted.toStdString();
        if (::testing::AssertionResult said = zev::test::lineFrom(p, what, &line); !said)
            return said;
        if (line == wanted)
            return ::testing::AssertionSuccess();
    }
}

// Leaves a socket file behind as a copy that died would: bound, never listened, never removed.
void leaveStaleSocket(const QString &name)
{
    // The socket has to lie in the temporary folder under the bare name, where the guard will meet
    // it when it claims that name.
    const QByteArray path = QDir(QDir::tempPath()).filePath(name).toLocal8Bit();
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // `addr` starts zeroed and the last byte is never written, so the path stays terminated. A
    // path too long would be cut, and the check for the file below would then fail.
    std::strncpy(addr.sun_path, path.constData(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ::close(fd);
    ASSERT_TRUE(QFile::exists(QString::fromLocal8Bit(path)));
}

} // namespace

TEST(SingleInstance, SecondCopyActivatesTheFirstAndEnds)
{
    const QString name = freshName();
    auto first = startProbe({name});
    // Without this wait the second copy might claim the name first and the roles would be swapped.
    ASSERT_TRUE(saidLine(*first, "first"));

    auto second = startProbe({name});
    ASSERT_TRUE(zev::test::ended(*second, "the second copy"));
    EXPECT_EQ(second->exitCode(), 2);
    EXPECT_EQ(second->readAllStandardOutput().trimmed(), "second");

    // The probe prints this from its activation handler and then ends with 0, which is checked
    // next.
    ASSERT_TRUE(saidLine(*first, "activated"));
    ASSERT_TRUE(zev::test::ended(*first, "the first copy, asked to come to the front"));
    EXPECT_EQ(first->exitCode(), 0);
}

TEST(SingleInstance, RunningCopyInThisProcessIsAskedToComeToTheFront)
{
    SingleInstance guard(freshName());
    ASSERT_TRUE(guard.claim());
    EXPECT_TRUE(guard.isRunningCopy());
    int requests = 0;
    QObject::connect(&guard, &SingleInstance::activationRequested, [&] { ++requests; });

    auto second = startProbe({guard.name()});
    ASSERT_TRUE(finishWithEvents(*second));
    EXPECT_EQ(second->exitCode(), 2);
    ASSERT_TRUE(zev::test::cameTrue([&] { return requests > 0; }, "the request to come to the front"));
    // One more round of events, so that a request delivered twice would be counted before the
    // check for exactly one.
    QCoreApplication::processEvents();
    EXPECT_EQ(requests, 1);
}

TEST(SingleInstance, SocketLeftByACopyThatDiedIsTakenOver)
{
    const QString name = freshName();
    leaveStaleSocket(name);

    SingleInstance guard(name);
    // The file exists but nobody listens on it, so the claim must succeed instead of taking it for
    // a running copy.
    EXPECT_TRUE(guard.claim());
    EXPECT_TRUE(guard.isRunningCopy());

    auto second = startProbe({name});
    ASSERT_TRUE(finishWithEvents(*second));
    EXPECT_EQ(second->exitCode(), 2);
}

TEST(SingleInstance, NextStartAfterTheRunningCopyEndedRuns)
{
    const QString name = freshName();
    {
        // The inner scope destroys the guard, which has to free the name for the probe started
        // after it.
        SingleInstance guard(name);
        ASSERT_TRUE(guard.claim());
    }
    auto next = startProbe({name});
    ASSERT_TRUE(saidLine(*next, "first"));
    // Nobody will ask this probe to come to the front, so it would otherwise wait out its ten
    // minutes.
    next->kill();
    next->waitForFinished();
}

TEST(SingleInstance, NameIsPerUserAndProgram)
{
    EXPECT_NE(SingleInstance::nameFor("MTX"), SingleInstance::nameFor("OTHER"));
    EXPECT_TRUE(SingleInstance::nameFor("MTX").contains(QString::number(getuid())));
}

TEST(SingleInstance, EachDisplayOfTheUserRunsItsOwnCopy)
{
    // With "--name-for" the probe builds its name through nameFor in its own environment, so the
    // display given to it can take part in the name.
    const QStringList program = {"--name-for", freshName()};
    auto onFirstDisplay = startProbe(program, ":71");
    ASSERT_TRUE(saidLine(*onFirstDisplay, "first"));

    // A second desktop of the same user.
    auto onSecondDisplay = startProbe(program, ":72.0");
    // Printing "first" while the other copy still runs shows that the two displays have separate
    // names.
    EXPECT_TRUE(saidLine(*onSecondDisplay, "first"));
    onSecondDisplay->kill();
    onSecondDisplay->waitForFinished();

    // The same desktop again: the running copy comes to the front.
    auto again = startProbe(program, ":71");
    ASSERT_TRUE(zev::test::ended(*again, "the copy started again on the first display"));
    EXPECT_EQ(again->exitCode(), 2);
    ASSERT_TRUE(saidLine(*onFirstDisplay, "activated"));
    EXPECT_TRUE(zev::test::ended(*onFirstDisplay, "the copy on the first display, asked to come to the front"));
}
