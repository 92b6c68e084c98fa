// The program: one running copy per user and display, the splash, the long-lived objects in their fixed
// order, the main menu and the message loop.
#include "app/StartUp.h"

#include "core/UMenFrm.h"
#include "core/USplFrm.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SingleInstance.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEV"));
    if (const QString home = zev::app::homeFromArguments(QApplication::arguments()); !home.isEmpty())
        zev::sys::setProgramFolder(home);
    zev::app::configureDataFolder(zev::app::dataFolderFromArguments(QApplication::arguments()));

    // A second start brings the running menu to the front and ends without a word.
    zev::sys::SingleInstance guard(zev::sys::SingleInstance::nameFor(QStringLiteral("MTX")));
    if (!guard.claim())
        return 0;

    (new TSplFrm)->ShowNow();
    const bool started = zev::app::createLongLivedObjects();
    if (SplFrm)
        SplFrm->close();
    if (!started)
        return 0;
    QObject::connect(&guard, &zev::sys::SingleInstance::activationRequested, MenFrm,
                     &TMenFrm::ComeToFront);
    if (!zev::app::showMainMenu())
        return 0;
    const int rc = QApplication::exec();
    zev::app::destroyLongLivedObjects();
    return rc;
}
