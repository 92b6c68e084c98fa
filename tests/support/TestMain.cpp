// Every test program runs inside one QApplication on the offscreen platform, so widget,
// printing and encoding tests work without a display, and in the C.UTF-8 locale, so texts,
// numbers and file names come out the same whatever locale the caller runs in. It runs in its
// own folder, as under CTest: the helper programs a test starts are named by paths from there
// (zev_relative_paths in cmake/ZevLibrary.cmake), however the program is started.
#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set before the application, which takes its locale from the environment; kept in the
    // environment for the programs a test starts.
    qputenv("LC_ALL", "C.UTF-8");
    std::setlocale(LC_ALL, "C.UTF-8");
    QApplication app(argc, argv);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
