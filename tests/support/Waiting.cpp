#include "support/Waiting.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

namespace zev::test {

namespace {

std::string deadlineText() { return std::to_string(kWorkDeadlineMs / 60000) + " min"; }

} // namespace

::testing::AssertionResult ended(QProcess &program, const std::string &what)
{
    if (program.state() == QProcess::NotRunning || program.waitForFinished(kWorkDeadlineMs))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": still running after " << deadlineText() << '\n'
                                         << program.readAllStandardError().toStdString();
}

::testing::AssertionResult lineFrom(QProcess &program, const std::string &what, QByteArray *line)
{
    const QDeadlineTimer deadline(kWorkDeadlineMs);
    while (!program.canReadLine()) {
        const bool gone = program.state() == QProcess::NotRunning;
        if (gone || deadline.hasExpired())
            return ::testing::AssertionFailure()
                   << what << (gone ? ": ended without a line" : ": no line after " + deadlineText()) << '\n'
                   << program.readAll().toStdString() << program.readAllStandardError().toStdString();
        program.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    *line = program.readLine().trimmed();
    return ::testing::AssertionSuccess();
}

QString outputOf(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.start(program, arguments);
    EXPECT_TRUE(ended(p, (program + u' ' + arguments.join(u' ')).toStdString()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

::testing::AssertionResult cameTrue(const std::function<bool()> &condition, const std::string &what)
{
    const QDeadlineTimer deadline(kWorkDeadlineMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return ::testing::AssertionFailure() << what << ": not so after " << deadlineText();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(5);
    }
    return ::testing::AssertionSuccess();
}

} // namespace zev::test
