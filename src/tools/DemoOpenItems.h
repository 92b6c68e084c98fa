#pragma once
// The demo firm's open items: its receipts (which include tax) settle the credit-sales lines
// of their billing customer, oldest first, each line owing its amount with its tax; what
// they do not reach stays open.
#include <QString>

namespace zev::tools {

// Writes the open-item columns of every credit-sales line of the data folder (`NKG`, `ZNK`,
// `NDT`, `FF5` from the receipts that reached it, `ZDK` the rest of what it owes: its amount
// with its tax, a slip's tax taken as a whole shared over its lines) and each
// customer's balance `KSZ` (and `TKSZ`): the sum of its open amounts. Returns the number of
// lines that are settled.
int settleDemoOpenItems(const QString &folder);

} // namespace zev::tools
