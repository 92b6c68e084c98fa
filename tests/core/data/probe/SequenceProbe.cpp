// Takes ids from a data folder as one program would: sequence-probe DATA PROGRAM KEY COUNT
// prints each id on its own line. The counter tests run two of these at once.
#include "core/data/SequenceNumbers.h"
#include "platform/db/USession.h"
#include "platform/sys/ProgramFolder.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 5)
        return 2;
    zev::db::TSession::AddAlias(QStringLiteral("ZEV"), a[1]);
    zev::sys::setProgramFolder(a[2]);
    QTextStream out(stdout);
    for (int i = 0, n = a[4].toInt(); i < n; ++i)
        out << zev::nextSequenceNumber(a[3]) << '\n';
    return 0;
}
