#pragma once
// The header and line tables of a slip entry tab (0 orders, 1 sales, 2 purchases,
// 3 production) in their data modules, with their data sources.
namespace zev::db {
class TTable;
class TDataSource;
} // namespace zev::db

struct SlipTabTables {
    zev::db::TTable *header, *lines;
    zev::db::TDataSource *headerSource, *lineSource;
};

SlipTabTables slipTabTables(int tab);
