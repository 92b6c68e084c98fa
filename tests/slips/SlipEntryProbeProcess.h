#pragma once
// Slip entry in another process (the probe program) over the same data folder.
#include "SlipEntryHarness.h"
#include "support/Waiting.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <string>

namespace zev::test {

// Slip entry in another process.
class Probe {
public:
    Probe(const QString &data, const QStringList &args)
    {
        copyShippedSettings(program);
        process.start(QStringLiteral(ZEV_SLIP_ENTRY_PROBE), QStringList{data, program.path()} + args);
        process.waitForStarted(kWorkDeadlineMs);
    }
    ~Probe()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // The first output line beginning with the prefix (waits for it).
    QString waitFor(const QString &prefix)
    {
        QDeadlineTimer deadline(kWorkDeadlineMs);
        while (!deadline.hasExpired()) {
            process.waitForReadyRead(50);
            seen += QString::fromUtf8(process.readAllStandardOutput());
            for (const QString &line : seen.split('\n'))
                if (line.startsWith(prefix))
                    return line.mid(prefix.size()).trimmed();
            if (process.state() == QProcess::NotRunning && !process.bytesAvailable())
                break;
        }
        return {};
    }
    QStringList finish()
    {
        finished = process.waitForFinished(kWorkDeadlineMs);
        seen += QString::fromUtf8(process.readAllStandardOutput());
        return seen.split('\n', Qt::SkipEmptyParts);
    }
    // What to say when the probe did not do its part: how it ended and what it wrote to stderr.
    std::string describe()
    {
        const QString end = process.state() != QProcess::NotRunning ? QStringLiteral("still running")
                                                                      : QStringLiteral("exit %1").arg(process.exitCode());
        return (end + QLatin1Char('\n') + QString::fromUtf8(process.readAllStandardError())).toStdString();
    }
    TempFolder program;
    QProcess process;
    QString seen;
    bool finished = false;
};

} // namespace zev::test
