#pragma once
// Work tables that every workstation of a data folder shares ("q73tmp01.DB" …): the screens
// rebuild them from the slips on every run and other screens read them afterwards. Each row
// carries the workstation that wrote it ("WKS", see workstationOf), so a run on one PC never
// overwrites what another PC is showing or printing. "Creating a work table anew" is: this
// workstation's rows deleted and the new ones appended, in one transaction.
//
//   db::TTable Table1; Table1.SetTableName("q73tmp01.DB"); ...
//   scopeToWorkstation(Table1);                      // sees and stamps only its own rows
//   copyIntoWorkTable(Query1, Table1);               // a query's result as its new rows
//
//   TSGoukei.Open();                                  // or rows made one by one:
//   db::TTransaction tx({&TSGoukei});
//   emptyWorkTable(TSGoukei, "q72seidt.DB");         // every field of the history is there
//   TSGoukei.Append(); ... TSGoukei.Post();
//   appendIntoWorkTable(Query2, TSGoukei, {"DUG=DUKの合計", "STCD"});
//   tx.Commit();
//
// Statements that read a work table name the workstation themselves:
// "WHERE (D1.WKS = :WKS)" with bindWorkstation(query).
#include <QString>
#include <QStringList>

#include <functional>

namespace zev::db {
class TDataSet;
class TTable;
class TQuery;
struct TableDef;
} // namespace zev::db

namespace zev {

// The field that names the workstation of a row.
extern const QString kWorkstationField;

// Makes a component on a work table see only this workstation's rows and stamp the rows it
// adds, whatever filter, range or index it is given later. The table file is made from the
// table model when the folder lacks it, and made anew when its fields differ from the model's
// or it lacks an index of the model (a folder from before the work table had its workstation
// or that index); call it on the closed component once its session is set. (keepToWorkstation
// of UDatAte.h does the same through the filter, for data-module components whose session is
// only known when they open.)
void scopeToWorkstation(db::TTable &table);

// Replaces this workstation's rows of a work table by the rows of a SELECT, in one transaction.
// The result columns go into the fields of the same name, as the engine names them ("TCD_1",
// "DUKの合計", "DIDの数"), or as `mappings` say ("DUG=DUKの合計", "STCD"; with mappings only
// the columns named there move, each result column must then be named). A result column
// without a field is an error. Opens the table when closed. Returns the rows appended.
qint64 copyIntoWorkTable(db::TQuery &select, db::TTable &table, const QStringList &mappings = {});

// Deletes this workstation's rows of a work table whose fields hold every field of `likeFile`
// (another table file, such as the history a totals table copies; empty: no check). Join it
// with the appends that follow in a TTransaction on the table. Opens the table when closed.
void emptyWorkTable(db::TTable &table, const QString &likeFile = {});

// Appends the rows of a SELECT to this workstation's rows, as copyIntoWorkTable maps them,
// without deleting any: inside the caller's TTransaction on the table.
qint64 appendIntoWorkTable(db::TQuery &select, db::TTable &table, const QStringList &mappings = {});

// Gives the query's parameter "WKS" this workstation (of the query's session).
void bindWorkstation(db::TQuery &query);

// Creates the table's file from `def` when the folder lacks it or holds it with other fields or
// without one of the definition's indexes (a work table of an earlier version: it holds nothing
// to keep). The table must be closed.
void ensureWorkTable(db::TTable &table, const db::TableDef &def);

// Replaces the rows of the target's workstation with the records of any data set, copied by field name in the source's order, in one
// transaction: an error leaves the rows as they were. The target must be open; its cursor is
// put on its first row afterwards. Progress as a batch move reports it.
void replaceWorkstationRows(db::TDataSet &source, db::TTable &target,
                            const std::function<void(qint64 done, qint64 total)> &progress = {});

// Deletes the rows of the target's workstation in the transaction the caller holds (or on its
// own); the target must be open.
void deleteWorkstationRows(db::TTable &target);

} // namespace zev
