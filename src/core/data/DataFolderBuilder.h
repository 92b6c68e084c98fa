#pragma once
// Creates a data folder: every table file of the model, empty, plus the own-company record
// and the code lists a new firm needs, and on request a demo firm. Existing table files
// are never overwritten unless `force` is set. Used by the data-folder tool, by the tests
// and by screens that need a fresh folder.
#include "core/data/DemoFirm.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zev::data {

struct DataFolderOptions {
    bool force = false;     // replace existing table files
    bool demo = false;      // add the small demo firm
    int scale = 0;          // > 0: a demo firm with this many sales slips (implies demo)
    QString backSideFolder; // empty: the folder "PGFrm" inside the data folder (a schema's
                            // sibling schema "<schema>_pgfrm")
    QDate today;            // invalid: the current date
    QString layoutFolder;   // the default print layouts ("*.lay") to load; empty: none
};

struct DataFolderResult {
    QStringList created;  // table files made anew (paths relative to the data folder)
    QStringList replaced; // existing files replaced (force)
    QStringList kept;     // existing files left as they were
    qint64 records = 0;   // records written
    bool demoWritten = false;
    DemoCounters counters; // last line ids of the demo slips
    QStringList report;    // what was done, one plain Japanese line each
    bool changedAnything() const { return !created.isEmpty() || !replaced.isEmpty(); }
};

// Builds the folder (created when missing; a schema on a server, db::isServerFolder, likewise
// with its work schema). Throws std::exception (engine errors included)
// when a file cannot be written; files written before the failure stay.
DataFolderResult buildDataFolder(const QString &folder, const DataFolderOptions &options = {});

// The back-side layout folder of a data folder under these options.
QString backSideFolderOf(const QString &folder, const DataFolderOptions &options);

// True when the folder is there and holds any of a firm's data or work tables (a back-side
// layout store holds none).
bool holdsFirmTables(const QString &folder);
// Throws, saying why in plain Japanese, unless `folder` is a firm's data folder that is there:
// a back-side layout store or a folder without a firm's tables is none.
void checkFirmDataFolder(const QString &folder);

} // namespace zev::data
