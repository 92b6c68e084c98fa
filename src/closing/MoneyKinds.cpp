/*
 * Tells whether the money kind table has a row with both the given code and the given class, asked
 * in the session of the caller's table.
 */
#include "closing/MoneyKinds.h"

#include "platform/db/UTable.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"

namespace zev::closing {

bool moneyKindInClass(const db::TTable &like, const QString &code, int kindClass)
{
    db::TQuery q;
    q.SetSessionName(like.SessionName());
    q.SetDatabaseName(QStringLiteral("ZEV"));
    q.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM \"q70knsdt.DB\" WHERE (KNC = :KNC) AND (KNB = :KNB)"));
    q.ParamByName(QStringLiteral("KNC"))->SetAsString(code);
    q.ParamByName(QStringLiteral("KNB"))->SetAsInteger(kindClass);
    q.Open();
    // COUNT gives one row even when nothing matches, so the field can be read without an empty
    // test.
    const bool found = q.Fields(0)->AsInteger() > 0;
    q.Close();
    return found;
}

} // namespace zev::closing
