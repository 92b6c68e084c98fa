#include "platform/sys/ProgramLaunch.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

namespace zev::sys {

QStringList splitCommandLine(QStringView commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (const QChar c : commandLine) {
        if (c == u'"') {
            quoted = !quoted;
            inWord = true; // "" is an empty word
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;
    return words;
}

ProgramRun runProgramAndWait(const QString &program, const QStringList &arguments)
{
    ProgramRun run;
    if (program.isEmpty())
        return run;
    // A bare name is a file of the current folder, as a path: no search along PATH.
    const QString path = QFileInfo(program).isAbsolute() ? program : QDir::current().absoluteFilePath(program);

    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            loop.quit();
    });
    process.start(path, arguments, QIODevice::ReadOnly);
    // Starting is quick (the fork and exec of the child), so it is awaited directly.
    if (!process.waitForStarted(-1))
        return run;
    run.started = true;
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        // The event loop ended early because the application is quitting: still wait for the
        // program rather than kill it and lose the user's work in it.
        process.waitForFinished(-1);
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return run;
}

} // namespace zev::sys
