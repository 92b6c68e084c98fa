// Runs the program's whole start in a process of its own, with message boxes and modal forms
// answered by script: --home DIR (the program folder), --guard NAME (its own single-instance
// name), --password TEXT (typed into the password dialog and confirmed with Enter; without
// it the dialog is cancelled), --data FOLDER (the data folder given at start), --press N (menu
// button N pressed once the menu waits for input). Once the menu waits for input (again) the
// program is ended as a user would. Prints every message shown ("message: ..."), every window
// shown modally ("window: name") and the data folder the run used ("data: ..."), and ends with
// the program's exit status.
#include "app/ProgramRun.h"
#include "app/StartUp.h"
#include "core/UMenFrm.h"
#include "core/UPasDlg.h"
#include "platform/db/USession.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/UForm.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/ScriptedUi.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <utility>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZEV"));
    QString guard = QStringLiteral("zev-start-probe");
    QString password, startProblem;
    bool typePassword = false;
    int press = 0;
    const QStringList args = QApplication::arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--home"))
            zev::sys::setProgramFolder(args[i + 1]);
        else if (args[i] == QLatin1String("--guard"))
            guard = args[i + 1];
        else if (args[i] == QLatin1String("--data"))
            startProblem = zev::app::configureDataFolder(args[i + 1]);
        else if (args[i] == QLatin1String("--press"))
            press = args[i + 1].toInt();
        else if (args[i] == QLatin1String("--password")) {
            password = args[i + 1];
            typePassword = true;
        }
    }

    zev::ui::testing::ScriptedUi ui;
    if (typePassword) {
        ui.onModal(QStringLiteral("PasDlg"), [password](zev::ui::TForm &f) {
            auto &dialog = dynamic_cast<TPasDlg &>(f);
            zev::ui::testing::typeText(dialog.Password, password);
            zev::ui::testing::pressKey(dialog.Password, Qt::Key_Return);
        });
    }
    // The menu shown with nothing modal over it: the start is done, the user ends the program.
    QTimer end;
    QObject::connect(&end, &QTimer::timeout, [&press] {
        if (!MenFrm || !MenFrm->isVisible() || zev::ui::TForm::activeModalForm() || QThread::currentThread()->loopLevel() == 0)
            return;
        if (press > 0) {
            const int n = std::exchange(press, 0);
            MenFrm->CuteButton[n]->click();
            return;
        }
        MenFrm->Close();
    });
    end.start(50);

    const int status = zev::app::runProgram(guard, startProblem);
    for (const zev::ui::testing::ShownMessage &m : ui.messages())
        std::printf("message: %s\n", m.text.toUtf8().constData());
    for (const QString &name : ui.modalRuns())
        std::printf("window: %s\n", name.toUtf8().constData());
    if (zev::db::TSession::IsAlias(QStringLiteral("ZEV")))
        std::printf("data: %s\n", zev::db::TSession::AliasPath(QStringLiteral("ZEV")).toUtf8().constData());
    std::fflush(stdout);
    return status;
}
