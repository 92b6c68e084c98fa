// Every test program runs inside one QApplication on the offscreen platform, so widget,
// printing and encoding tests work without a display, and in the C.UTF-8 locale, so texts,
// numbers and file names come out the same whatever locale the caller runs in. It runs in its
// own folder, as under CTest: the helper programs a test starts are named by paths from there
// (zev_relative_paths in cmake/ZevLibrary.cmake), however the program is started.
// The tests run inside the application's event loop, as the program's handlers do: what a step
// leaves to a later turn of the loop (a widget deleted later) waits for that loop, never for
// the loop of a message box or dialog opened meanwhile.
// A failure that a test helper finds outside a test's own checks (a modal form its script left
// open) is logged in the category "zev.test.failure" and fails the running test.
#include <QApplication>
#include <QDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <clocale>
#include <cstring>

namespace {

QtMessageHandler qtHandler = nullptr;

void failTestOnHelperFailure(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && std::strcmp(context.category, "zev.test.failure") == 0) {
        ADD_FAILURE() << message.toStdString();
        return;
    }
    if (qtHandler)
        qtHandler(type, context, message);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set before the application, which takes its locale from the environment; kept in the
    // environment for the programs a test starts.
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C.UTF-8");
    QApplication app(argc, argv);
    qtHandler = qInstallMessageHandler(failTestOnHelperFailure);
    // Windows come and go with the tests; the last one closed ends no test.
    QApplication::setQuitOnLastWindowClosed(false);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    ::testing::InitGoogleTest(&argc, argv);
    int result = 1;
    QTimer::singleShot(0, &app, [&result] {
        result = RUN_ALL_TESTS();
        QCoreApplication::exit(result);
    });
    QApplication::exec();
    return result;
}
