#pragma once
// The start of the program after the single-instance check: the long-lived forms, dialogs and
// data modules in their fixed order, the makers of the module windows the menu opens, and the
// first show of the main menu.
#include <QString>
#include <QStringList>

namespace zev::app {

// The folder given by "--home DIR" (or "--home=DIR"); empty when none.
QString homeFromArguments(const QStringList &arguments);

// Creates the main menu first, then every other long-lived object. False when the start
// cannot go on (the menu settings file is missing: the message has been shown).
// The data folder given at start: the first argument that is not an option, else the
// environment variable ZEV_DATA_FOLDER; empty when neither is there. A folder, or a schema on
// a database server ("postgresql://host/dbname?schema=firm1", db::isServerFolder).
QString dataFolderFromArguments(const QStringList &arguments);
// The data folder becomes the alias "ZEV" for this run. Returns why it cannot ("" when it can:
// an address the engine refuses), for the start to show.
QString configureDataFolder(const QString &folder);
bool createLongLivedObjects();
// Shows the menu and runs its show handler (the start-up password among it). False when
// the start was refused.
bool showMainMenu();
void destroyLongLivedObjects();

} // namespace zev::app
