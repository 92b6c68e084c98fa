#pragma once
// Work tables that several workstations fill at once ("Sei2tmp1.DB" …) are defined in the
// table model with a field "WKS" and hold the rows of every workstation side by side; each
// table component sees only its own (keepToWorkstation, UDatAte.h). "Creating such a table
// anew" replaces the workstation's rows and leaves the others' alone.
#include <functional>

namespace zev::db {
class TDataSet;
class TTable;
struct TableDef;
} // namespace zev::db

namespace zev::data {

// Replaces the rows of the target's workstation with the records of the source (a query's
// result, copied by field name in the source's order, each stamped with the workstation),
// in one transaction: an error leaves the rows as they were. The target must be open; its
// cursor is put on its first row afterwards. Progress as a batch move reports it.
void replaceWorkstationRows(db::TDataSet &source, db::TTable &target,
                            const std::function<void(qint64 done, qint64 total)> &progress = {});

// Creates the table's file from its definition when the folder lacks it or holds it with
// other columns (a work table of an earlier version: it holds nothing to keep). The table
// must be closed.
void ensureWorkTable(db::TTable &table, const db::TableDef &def);

// Deletes the rows of the target's workstation in the transaction the caller holds (or on
// its own); the target must be open.
void deleteWorkstationRows(db::TTable &target);

} // namespace zev::data
