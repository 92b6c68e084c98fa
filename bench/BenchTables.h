#pragma once
// The benchmarks' data folders: where they are kept (`--data DIR`, else a temporary folder),
// their tables filled in one transaction, this workstation's view of a work table, and every
// row of a statement read.
#include "SmokeRun.h"

#include "core/data/WorkTables.h"
#include "platform/db/UQuery.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace zev::bench {

// Appends n records to the table file, each set by `row`(table, index), in one transaction.
inline void fill(const QString &file, qint64 n, const std::function<void(db::TTable &, qint64)> &row)
{
    db::TTable t;
    t.SetDatabaseName(QStringLiteral("ZEV"));
    t.SetTableName(file);
    t.Open();
    db::TTransaction tx({&t});
    for (qint64 i = 0; i < n; ++i) {
        t.Append();
        row(t, i);
        t.Post();
    }
    tx.Commit();
}

// Reads every row of a statement's result.
inline void readAll(db::TQuery &q)
{
    q.Open();
    for (; !q.Eof(); q.Next()) {
    }
    q.Close();
}

// A work table of the alias "ZEV" as this workstation sees it, open.
inline db::TTable *workTable(std::unique_ptr<db::TTable> &t, const char *file)
{
    t = std::make_unique<db::TTable>();
    t->SetDatabaseName(QStringLiteral("ZEV"));
    t->SetTableName(QLatin1String(file));
    scopeToWorkstation(*t);
    t->Open();
    return t.get();
}

// Runs a change on the alias "ZEV", with the dates :F and :T and this workstation as :WKS
// where it names them.
inline void execDated(const QString &sql, const QDate &from = {}, const QDate &to = {})
{
    db::TQuery q;
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().SetText(sql);
    if (sql.contains(QStringLiteral(":F")))
        q.ParamByName(QStringLiteral("F"))->SetAsDate(from);
    if (sql.contains(QStringLiteral(":T")))
        q.ParamByName(QStringLiteral("T"))->SetAsDate(to);
    if (sql.contains(QStringLiteral(":WKS")))
        bindWorkstation(q);
    q.ExecSQL();
}

// The rows of a history file whose period starts on `from`.
inline int historyRowsFrom(const QString &file, const QDate &from)
{
    db::TQuery q;
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().SetText(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE DTF = :F").arg(file));
    q.ParamByName(QStringLiteral("F"))->SetAsDate(from);
    q.Open();
    return q.Fields(0)->AsInteger();
}

// The first day of the last full month.
inline QDate lastFullMonthStart()
{
    const QDate today = QDate::currentDate();
    return QDate(today.year(), today.month(), 1).addMonths(-1);
}

// The folders of a run: below DIR of `--data DIR` (kept for later runs), else below a
// temporary folder removed at the end.
class KeptFolders {
public:
    KeptFolders(int argc, char **argv)
    {
        for (int i = 1; i + 1 < argc; ++i)
            if (QByteArray(argv[i]) == "--data")
                root_ = QString::fromLocal8Bit(argv[i + 1]);
        if (root_.isEmpty())
            root_ = temp_.path();
    }
    // The folder `name`, made when missing; `make` tells whether it still lacks its data.
    QString folder(const char *name, bool &make) const
    {
        const QString f = QDir(root_).filePath(QLatin1String(name));
        make = !QFileInfo::exists(QDir(f).filePath(QStringLiteral("zev.zdb")));
        QDir().mkpath(f);
        return f;
    }

private:
    QTemporaryDir temp_;
    QString root_;
};

// The kept folder `name` as the alias "ZEV", filled by `make`(folder, ...) when it lacks its data.
inline QString useKeptFolder(const KeptFolders &folders, const char *name, const std::function<void(const QString &)> &make)
{
    bool missing = false;
    const QString folder = folders.folder(name, missing);
    if (missing)
        make(folder);
    db::TSession::AddAlias(QStringLiteral("ZEV"), folder);
    return folder;
}

} // namespace zev::bench
