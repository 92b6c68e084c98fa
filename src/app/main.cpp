// The program: one running copy per user and display, the splash, the long-lived objects in
// their fixed order, the main menu and the message loop (zev::app::runProgram).
#include "app/ProgramRun.h"
#include "app/StartUp.h"

#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SingleInstance.h"
#include "platform/ui/QtTranslations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEV"));
    zev::ui::loadQtTranslations();
    if (const QString home = zev::app::homeFromArguments(QApplication::arguments()); !home.isEmpty())
        zev::sys::setProgramFolder(home);
    const QString problem = zev::app::configureDataFolder(zev::app::dataFolderFromArguments(QApplication::arguments()));
    return zev::app::runProgram(zev::sys::SingleInstance::nameFor(QStringLiteral("MTX")), problem);
}
