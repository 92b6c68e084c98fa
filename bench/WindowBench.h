#pragma once
// The start every window bench shares: an offscreen application, an empty program folder
// (settings files a bench writes go there), message boxes answered without a hand, the kept
// data folders of `--data DIR` and the last full month.
#include "BenchTables.h"

#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include "platform/ui/testing/ScriptedUi.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <stdexcept>

namespace zev::bench {

class WindowBench {
    std::unique_ptr<QApplication> app_; // first made, last gone
    QTemporaryDir programDir_;

public:
    WindowBench(int &argc, char **argv)
        : folders(argc, argv)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<QApplication>(argc, argv);
        sys::setProgramFolder(programDir_.path());
        answers = std::make_unique<ui::testing::ScriptedUi>(); // a message box would otherwise wait for a hand
    }
    ~WindowBench()
    {
        for (const QString &m : answers->problems())
            std::fprintf(stderr, "%s\n", qPrintable(m));
    }
    // Stops the bench after `step` when it met a question it has no answer for (the window
    // then did other work than the one measured), naming the question.
    void settled(const char *step) const
    {
        const QStringList problems = answers->problems();
        if (!problems.isEmpty())
            throw std::runtime_error(QStringLiteral("%1: %2").arg(QLatin1String(step), problems.join(QStringLiteral("; ")))
                                         .toStdString());
    }
    // The bench's body; what stops it (a question without an answer, a fault of the window) is
    // told on the error output and ends the program with status 1, never with a crash.
    int guarded(const std::function<void()> &body) const
    {
        try {
            body();
            settled("end");
            return 0;
        } catch (const std::exception &e) {
            std::fflush(stdout);
            // The question that led to a fault first: that is what stopped the bench.
            for (const QString &m : answers->problems())
                std::fprintf(stderr, "%s: stopped: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(m));
            std::fprintf(stderr, "%s: stopped: %s\n", qPrintable(QCoreApplication::applicationName()), e.what());
            answers->clear(); // told once
            return 1;
        }
    }
    // A settings file of the program folder, in code page 932 with CRLF line ends.
    void writeSettings(const QString &name, QString text) const
    {
        QFile f(QDir(programDir_.path()).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(sjis::encode(text.replace(QLatin1Char('\n'), QLatin1String("\r\n"))));
    }

    const KeptFolders folders;
    const QDate monthStart = lastFullMonthStart();
    std::unique_ptr<ui::testing::ScriptedUi> answers;
};

// Milliseconds the work took.
inline qint64 timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.elapsed();
}

inline double ratio(qint64 a, qint64 b) { return double(a) / double(std::max<qint64>(1, b)); }

} // namespace zev::bench
