#pragma once
// Waiting for work a test started elsewhere (another program, a server, a timer): for the work
// itself, never for a fixed time, with a deadline so far beyond what the work takes on a fully
// busy machine that only work that never ends meets it, and a failure naming what was waited for.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

#include <gtest/gtest.h>

namespace zev::test {

inline constexpr int kWorkDeadlineMs = 10 * 60 * 1000;

// The program has ended; the failure names it and holds its error output.
::testing::AssertionResult ended(QProcess &program, const std::string &what);

// Its next line of output, trimmed, into *line; the failure names the program and whether it
// ended first, with its error output.
::testing::AssertionResult lineFrom(QProcess &program, const std::string &what, QByteArray *line);

// What the program wrote on its standard output, run to its end; one that does not end fails
// the test, naming it.
QString outputOf(const QString &program, const QStringList &arguments);

// The condition has come true, asked every few milliseconds while this program's events are
// processed (its own windows, timers and sockets go on meanwhile).
::testing::AssertionResult cameTrue(const std::function<bool()> &condition, const std::string &what);

} // namespace zev::test
