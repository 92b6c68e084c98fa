// Takes ids from a data folder as one program would: sequence-probe DATA PROGRAM KEY COUNT
// prints each id on its own line. The counter tests run two of these at once. A KEY written
// "doc:KEY" draws document numbers instead, each in a transaction that also writes the number
// into the first record of "q72shldt.DB" (its SNO, the draw's second source), as an issue does.
#include "core/data/SequenceNumbers.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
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
    const int n = a[4].toInt();
    if (!a[3].startsWith(QLatin1String("doc:"))) {
        for (int i = 0; i < n; ++i)
            out << zev::nextSequenceNumber(a[3]) << '\n';
        return 0;
    }
    const QString key = a[3].mid(4);
    zev::db::TTable condition;
    condition.SetDatabaseName(QStringLiteral("ZEV"));
    condition.SetTableName(QStringLiteral("q72shldt.DB"));
    condition.Open();
    for (int i = 0; i < n; ++i) {
        zev::db::TTransaction tx({&condition});
        condition.First();
        const qint64 stored = qint64(condition.FieldByName(QStringLiteral("SNO"))->AsFloat());
        const qint64 number = zev::nextDocumentNumber(key, stored + 1);
        condition.Edit();
        condition.FieldByName(QStringLiteral("SNO"))->SetAsFloat(double(number));
        condition.Post();
        tx.Commit();
        out << number << '\n';
    }
    return 0;
}
