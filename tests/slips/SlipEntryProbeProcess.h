#pragma once
// Slip entry in another process (the probe program) over the same data folder.
#include "SlipEntryHarness.h"

#include <QDeadlineTimer>
#include <QProcess>

namespace zev::test {

// Slip entry in another process.
class Probe {
public:
    Probe(const QString &data, const QStringList &args)
    {
        copyShippedSettings(program);
        process.start(QStringLiteral(ZEV_SLIP_ENTRY_PROBE), QStringList{data, program.path()} + args);
        process.waitForStarted();
    }
    ~Probe()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // The first output line beginning with the prefix (waits for it).
    QString waitFor(const QString &prefix, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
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
        process.waitForFinished(120000);
        seen += QString::fromUtf8(process.readAllStandardOutput());
        return seen.split('\n', Qt::SkipEmptyParts);
    }
    TempFolder program;
    QProcess process;
    QString seen;
};

} // namespace zev::test
