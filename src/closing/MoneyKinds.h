#pragma once
// The money kinds ("q70knsdt.DB") of the money slips: a kind field of a payment or receipt
// takes a kind of its own class only, as its picker lists them (0 cash, 1 bills, 2 set-off,
// 3 adjustment).
#include <QString>

namespace zev::db {
class TTable;
}

namespace zev::closing {

// True when the money kinds of `like`'s folder hold `code` in the class `kindClass`.
bool moneyKindInClass(const db::TTable &like, const QString &code, int kindClass);

} // namespace zev::closing
