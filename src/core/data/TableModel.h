#pragma once
// The table model: the structure of every table file the system keeps. This is the one
// source the data-folder tool, the tests and the table rebuild take their definitions from.
#include "platform/db/TableDef.h"

#include <QString>
#include <vector>

namespace zev::data {

// Where a table file lives.
enum class TableFolder {
    Data,     // the data folder of the alias "ZEV"
    BackSide, // the back-side layout folder ("PGFDir" of "PrtDlg.INI", default "PGFrm")
};

// Every table file that a new data folder holds, in a fixed order: code lists, masters,
// slips, closing, labels, reports, screen tables, exchange tables and the print layouts.
const std::vector<zev::db::TableDef> &dataFolderTables();

// The table files of the back-side layout folder: "PFRMM1.DB", "PFRML1.DB" and "PGFrm.DB".
const std::vector<zev::db::TableDef> &backSideFolderTables();

// The tables of one folder.
const std::vector<zev::db::TableDef> &folderTables(TableFolder folder);

// The definition of a data-folder table file by its name, matched without case
// ("q71TOKDT.db" finds "q71tokdt.DB"); nullptr when the model has no such file.
// The names of the back-side folder are looked up with the folder given.
const zev::db::TableDef *findTable(const QString &fileName, TableFolder folder = TableFolder::Data);

// The work tables the model defines: files that several workstations build at run time, each
// row naming its workstation ("WKS"). They are not part of a new folder: the screens make
// them on first use (WorkTables.h). findTable finds them too.
const std::vector<zev::db::TableDef> &workTables();

// The work tables: table files the screens create anew at run time ("q73tmp01.DB",
// "Sei2tmp1.DB", "Sei2Stk.DB" ...), rebuilt from the slips and kept in the folder's work
// database apart from the data. The engine learns these masks when the model is loaded.
const QString &workTableMasks();

// The groups the model is built from (each in the order of dataFolderTables()).
std::vector<zev::db::TableDef> codeAndMasterTables();
std::vector<zev::db::TableDef> slipTables();
std::vector<zev::db::TableDef> closingAndJobTables();
std::vector<zev::db::TableDef> screenAndExchangeTables();
std::vector<zev::db::TableDef> closingWorkTables();
std::vector<zev::db::TableDef> layoutTables();
// The management lists' work tables ("q73tmp04.DB" …), each row stamped with its `WKS`.
// Not part of a new data folder: a list creates its table when the work database lacks it.
std::vector<zev::db::TableDef> reportWorkTables();
// The reconciliation window's work tables ("Sei2tmp1.DB" …, each row stamped with its `WKS`).
// Not part of a new data folder: the window creates each when the work database lacks it.
std::vector<zev::db::TableDef> reconciliationWorkTables();

} // namespace zev::data
