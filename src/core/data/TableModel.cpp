/*
 * Joins the model's table groups into one list per folder and looks definitions up by file name.
 * Each list is built on its first call and then kept for the life of the program, so the
 * references and pointers handed out stay valid. While static objects are initialized, the
 * database layer also receives the work table masks and the definitions whose storage indexes it
 * keeps.
 */
#include "core/data/TableModel.h"

#include "core/data/TableModelBuild.h"
#include "platform/db/StorageIndexes.h"
#include "platform/db/TableFiles.h"

namespace zev::data {

namespace {

template <typename Vec>
void appendAll(std::vector<zev::db::TableDef> &out, const Vec &more)
{
    out.insert(out.end(), more.begin(), more.end());
}

std::vector<zev::db::TableDef> buildDataFolder()
{
    std::vector<zev::db::TableDef> all;
    appendAll(all, codeAndMasterTables());
    appendAll(all, slipTables());
    appendAll(all, closingAndJobTables());
    appendAll(all, screenAndExchangeTables());
    appendAll(all, layoutTables());
    return all;
}

std::vector<zev::db::TableDef> buildBackSide()
{
    // The same layout definitions also go into the data folder's list, so a change to
    // layoutTables() alters both folders.
    std::vector<zev::db::TableDef> all = layoutTables();
    model::Fields pgf;
    // The holder keeps this table open and never reads it; a small register of the
    // back-side pairings gives it a meaningful shape.
    pgf.str(QStringLiteral("APP"), 80).integer(QStringLiteral("FNO")).integer(QStringLiteral("PGF"));
    all.push_back(model::table(QStringLiteral("PGFrm.DB"), pgf));
    return all;
}

// The flag exists only so that its initializer runs the call at start-up.
const bool workTablesMarked = (zev::db::setWorkTableMasks(workTableMasks()), true);
// Folders made before a storage index was declared gain it when opened.
const bool storageIndexesKept = [] {
    // A copy, because the work tables joined to it here must stay out of the list a new data
    // folder is made from.
    std::vector<zev::db::TableDef> all = dataFolderTables();
    // Both iterators must come from one vector, which holds because workTables() returns a
    // reference to its static list.
    all.insert(all.end(), workTables().begin(), workTables().end());
    zev::db::setStorageIndexes(all);
    return true;
}();

} // namespace

const QString &workTableMasks()
{
    // The Sei2 masks are kept narrow: "Sei2*.DB" would also take in Sei2ssl.DB, whose conditions
    // belong to the data folder.
    static const QString masks = QStringLiteral("q73tmp*.DB;Sei2tmp*.DB;Sei2Stk.DB;Ktmp*.DB");
    return masks;
}

const std::vector<zev::db::TableDef> &dataFolderTables()
{
    static const std::vector<zev::db::TableDef> tables = buildDataFolder();
    return tables;
}

const std::vector<zev::db::TableDef> &workTables()
{
    static const std::vector<zev::db::TableDef> tables = [] {
        std::vector<zev::db::TableDef> all = closingWorkTables();
        appendAll(all, reconciliationWorkTables());
        return all;
    }();
    return tables;
}

const std::vector<zev::db::TableDef> &backSideFolderTables()
{
    static const std::vector<zev::db::TableDef> tables = buildBackSide();
    return tables;
}

const std::vector<zev::db::TableDef> &folderTables(TableFolder folder)
{
    return folder == TableFolder::BackSide ? backSideFolderTables() : dataFolderTables();
}

const zev::db::TableDef *findTable(const QString &fileName, TableFolder folder)
{
    for (const zev::db::TableDef &t : folderTables(folder)) {
        if (t.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
            return &t;
    }
    if (folder == TableFolder::Data) {
        // Work tables are tried only after the folder's own tables, and not at all for the
        // back-side folder.
        for (const zev::db::TableDef &t : workTables()) {
            if (t.fileName.compare(fileName, Qt::CaseInsensitive) == 0)
                return &t;
        }
    }
    return nullptr;
}

} // namespace zev::data
