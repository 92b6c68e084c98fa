#pragma once
// Field access shared by the reconciliation window's sources.
#include "platform/db/UDataSet.h"

namespace zev::closing::sei2 {

inline double num(db::TDataSet *t, const char *name) { return t->FieldByName(QString::fromLatin1(name))->AsFloat(); }
inline QString str(db::TDataSet *t, const char *name) { return t->FieldByName(QString::fromLatin1(name))->AsString(); }
inline void setNum(db::TDataSet *t, const char *name, double v) { t->FieldByName(QString::fromLatin1(name))->SetAsFloat(v); }
inline void setStr(db::TDataSet *t, const char *name, const QString &v)
{
    t->FieldByName(QString::fromLatin1(name))->SetAsString(v);
}
// Footer totals ("%10.0n") and the receipts list's sums ("%11.0m").
QString footerText(double value);
QString moneyText(double value);

inline bool closedLine(db::TDataSet *t) { return str(t, "CCL").trimmed() == QStringLiteral("*"); }

} // namespace zev::closing::sei2
