#pragma once
// A new demo folder as zev-datafolder makes it: the demo firm's masters and slips up to a day,
// its payments, its receipts settled against the open items, and its closing history.
#include "core/data/DataFolderBuilder.h"
#include "tools/DemoHistory.h"
#include "tools/DemoOpenItems.h"
#include "tools/DemoPayments.h"

#include <QDate>
#include <QString>

namespace zev::test {

// False when the folder got no demo firm.
inline bool makeDemoFolder(const QString &folder, const QDate &today)
{
    data::DataFolderOptions o;
    o.demo = true;
    o.today = today;
    if (!data::buildDataFolder(folder, o).demoWritten)
        return false;
    tools::addDemoPayments(folder, today);
    tools::settleDemoOpenItems(folder);
    tools::addDemoHistory(folder, today);
    return true;
}

} // namespace zev::test
