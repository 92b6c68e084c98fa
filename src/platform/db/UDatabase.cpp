/*
 * Registers a database name for a folder in a named session, and removes that registration on
 * closing. The folder comes from the alias when one is set, otherwise from the parameters. The
 * three names are frozen while connected because closing finds the session and the registration by
 * them.
 */
#include "UDatabase.h"
#include "DbErrors.h"
#include "USession.h"

namespace zev::db {

TDatabase::TDatabase(QObject *parent) : QObject(parent)
{
}

TDatabase::~TDatabase()
{
    // Destructors are noexcept, so an exception leaving Close would terminate the program.
    try {
        Close();
    } catch (...) {
    }
}

void TDatabase::SetDatabaseName(const QString &v)
{
    if (connected_ && v != databaseName_)
        throw EDatabaseError(QStringLiteral("接続中のﾃﾞｰﾀﾍﾞｰｽ名は変更できません。"));
    databaseName_ = v;
}

void TDatabase::SetAliasName(const QString &v)
{
    if (connected_ && v != aliasName_)
        throw EDatabaseError(QStringLiteral("接続中のｴｲﾘｱｽ名は変更できません。"));
    aliasName_ = v;
}

void TDatabase::SetSessionName(const QString &v)
{
    if (connected_ && v != sessionName_)
        throw EDatabaseError(QStringLiteral("接続中のｾｯｼｮﾝ名は変更できません。"));
    sessionName_ = v;
}

void TDatabase::SetConnected(bool v)
{
    if (v == connected_)
        return;
    TSession *s = TSession::FindSession(sessionName_);
    if (!s) {
        if (!v)
            return;
        throw EDatabaseError(QStringLiteral("ｾｯｼｮﾝ '%1' が見つかりません。").arg(sessionName_));
    }
    if (v) {
        if (databaseName_.isEmpty())
            throw EDatabaseError(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ名がありません。"));
        QString folder;
        if (!aliasName_.isEmpty()) {
            if (!TSession::IsAlias(aliasName_))
                throw EDatabaseError(QStringLiteral("ｴｲﾘｱｽ '%1' が見つかりません。").arg(aliasName_));
            folder = s->DatabaseFolder(aliasName_);
        } else {
            // The key ignores case, and the value is everything after the first "=": "path =
            // D:/a=b" gives "D:/a=b". With several PATH entries the last one wins.
            for (const QString &p : params_)
                if (p.section(QLatin1Char('='), 0, 0).trimmed().compare(QLatin1String("PATH"), Qt::CaseInsensitive) == 0)
                    folder = s->DatabaseFolder(p.section(QLatin1Char('='), 1).trimmed());
            if (folder.isEmpty())
                throw EDatabaseError(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ '%1' のﾌｫﾙﾀﾞがありません。").arg(databaseName_));
        }
        if (!s->Active())
            s->Open();
        // The members change only once the registration has returned, so an exception leaves the
        // component disconnected, though its session may already be open.
        s->RegisterDatabase(databaseName_, folder);
        folder_ = folder;
        connected_ = true;
    } else {
        s->UnregisterDatabase(databaseName_);
        folder_.clear();
        connected_ = false;
    }
}

} // namespace zev::db
