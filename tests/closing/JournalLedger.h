#pragma once
// Journal-export ledgers written by hand: the rows a statement in transfer mode holds (row kind,
// date, amount, paid amount, money kind, name, bank), put into a window's statement table in
// place of what it held.
#include "platform/db/UField.h"
#include "platform/db/UTable.h"

#include <QDate>
#include <QString>

#include <vector>

namespace zev::test {

struct LedgerRow {
    int kind;
    QDate date;
    double kin = 0, du2 = 0;
    QString hcd = {}, nam = {};
    double mid = 0;
};

inline void fillLedger(db::TTable &statement, const std::vector<LedgerRow> &rows)
{
    while (!statement.IsEmpty()) {
        statement.First();
        statement.Delete();
    }
    for (const LedgerRow &r : rows) {
        statement.Append();
        statement.FieldByName(QStringLiteral("DP4"))->SetValue(r.kind);
        if (r.date.isValid())
            statement.FieldByName(QStringLiteral("DTE"))->SetValue(r.date);
        statement.FieldByName(QStringLiteral("KIN"))->SetValue(r.kin);
        statement.FieldByName(QStringLiteral("DU2"))->SetValue(r.du2);
        statement.FieldByName(QStringLiteral("NAM"))->SetValue(r.nam);
        statement.FieldByName(QStringLiteral("MID"))->SetValue(r.mid);
        if (!r.hcd.isEmpty())
            statement.FieldByName(QStringLiteral("HCD"))->SetValue(r.hcd);
        statement.Post();
    }
}

} // namespace zev::test
