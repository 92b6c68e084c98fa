// A second copy of the program for the slip tests, running slip entry over a data folder:
//   slip-entry-probe DATA PROGRAM hold DID QUITFILE   shows slip DID and holds it ("HOLDING n")
//                                                      until QUITFILE exists
//   slip-entry-probe DATA PROGRAM append SLIPS LINES  makes SLIPS new sales slips of LINES lines
//                                                      each ("SLIP did", "LINE mid")
//   slip-entry-probe DATA PROGRAM lock FILE QUITFILE CODE  holds the master record of CODE in FILE
//                                                      ("LOCKED code") until QUITFILE exists;
//                                                      CODE "FIELD=VALUE" holds the record by FIELD
#include "../SlipEntryObjects.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>

using namespace zev;

namespace {

// Nobody is there to answer a dialog: the probe names the message and stops instead of
// waiting for ever on an invisible window.
class NoDialogs final : public ui::MessageBackend {
public:
    int showMessage(const ui::MessageRequest &request) override { stop(request.text); }
    void beep() override {}
    bool chooseFiles(const ui::FileDialogRequest &, QStringList &) override { stop("file dialog"); }
    bool chooseFolder(const QString &, QString &) override { stop("folder dialog"); }
    bool chooseFont(QFont &, QColor &) override { stop("font dialog"); }
    bool chooseColor(QColor &) override { stop("colour dialog"); }

private:
    [[noreturn]] static void stop(const QString &what)
    {
        std::fflush(stdout);
        std::fprintf(stderr, "DIALOG %s\n", qPrintable(what));
        std::fflush(stderr);
        std::_Exit(4);
    }
};

// Waits until the test makes the quit file, processing events or not, for as long as a test
// may run on a busy machine: only a test that died leaves it waiting that long.
void waitForQuitFile(const QString &path, bool processEvents)
{
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(path) && waited.elapsed() < 10 * 60 * 1000) {
        if (processEvents)
            QCoreApplication::processEvents();
        QThread::msleep(20);
    }
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    NoDialogs noDialogs;
    ui::setMessageBackend(&noDialogs);
    const QStringList a = app.arguments();
    if (a.size() < 6)
        return 2;
    db::TSession::AddAlias(QStringLiteral("ZEV"), a[1]);
    sys::setProgramFolder(a[2]);
    test::SlipEntryObjects objects;
    objects.openTables();

    if (a[3] == QLatin1String("lock") && a.size() > 6) {
        db::TTable master;
        master.SetDatabaseName(a[1]);
        master.SetTableName(a[4]);
        master.Open();
        const qsizetype eq = a[6].indexOf(QLatin1Char('='));
        const QString field = eq > 0 ? a[6].left(eq) : QStringLiteral("HCD");
        const QString value = eq > 0 ? a[6].mid(eq + 1) : a[6];
        bool number = false;
        const double asNumber = value.toDouble(&number);
        if (!master.Locate(field, eq > 0 && number ? QVariant(asNumber) : QVariant(value)))
            return 3;
        master.Edit();
        std::printf("LOCKED %s\n", qPrintable(a[6]));
        std::fflush(stdout);
        waitForQuitFile(a[5], false);
        master.Cancel();
    } else if (a[3] == QLatin1String("hold")) {
        MenFrm->CorrectionDID = a[4].toDouble();
        InpFrm->Show();
        std::printf("HOLDING %.0f\n", UInpFrm::HTable->FieldByName(QStringLiteral("DID"))->AsFloat());
        std::fflush(stdout);
        waitForQuitFile(a[5], true);
        InpFrm->SpeedButton13Click(InpFrm);
    } else {
        InpFrm->Show(); // the sales tab starts on a new slip
        const int slips = a[4].toInt(), lines = a[5].toInt();
        for (int s = 0; s < slips; ++s) {
            if (s > 0)
                InpFrm->SpeedButton3Click(InpFrm);
            std::printf("SLIP %.0f\n", UInpFrm::HTable->FieldByName(QStringLiteral("DID"))->AsFloat());
            InpFrm->PostHeader([] { UInpFrm::HTable->FieldByName(QStringLiteral("TCD"))->SetAsString(QStringLiteral("T0001")); });
            for (int l = 0; l < lines; ++l) {
                db::TTable *m = UInpFrm::MTable;
                m->Append();
                m->FieldByName(QStringLiteral("NAM"))->SetAsString(QStringLiteral("並行%1-%2").arg(s).arg(l));
                m->Post();
                std::printf("LINE %.0f\n", m->FieldByName(QStringLiteral("MID"))->AsFloat());
            }
        }
        std::fflush(stdout);
        InpFrm->SpeedButton13Click(InpFrm);
    }
    return 0;
}
