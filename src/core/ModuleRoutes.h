#pragma once
// What a press on a menu button does: the module names of the menu settings file mapped to
// the window to show, the data modules whose tables are opened around its modal run, and
// whether the window is freed afterwards. Names compare exactly, case included.
#include <QString>
#include <QStringList>

#include <array>

namespace zev::menu {

struct ModuleRoute {
    QString moduleName;   // "Input", "Seikyuu", …
    QString formClass;    // "TInpFrm"
    QString formName;     // component and global name: "InpFrm"
    QString dataModule;   // "DatJty"; empty when the menu opens no tables for it
    QStringList extraDataModules; // "Input" only: "DatUri", "DatSir", "DatSsn", "DatAte"
    bool longLived = false;       // created at start and kept (InpFrm, TorFrm)
};

enum class MenuActionKind {
    Nothing, // unknown or empty name, or a sub-menu entry of such a button
    Close,   // ends the program
    Program, // a name with "." : a command line to start and wait for
    Module,  // opens a module window
};

struct MenuAction {
    MenuActionKind kind = MenuActionKind::Nothing;
    const ModuleRoute *route = nullptr; // for Module
    QString commandLine;                // for Program
    int startPageNo = 0;                // 0 for a main button, 1 to 10 for a sub-menu entry
};

// The route of a module name; "Seikyuu" depends on "請求ﾀｲﾌﾟ" (2: reconciliation form).
const ModuleRoute *findModuleRoute(const QString &moduleName, int billingType = 1);

// Every route, for building the windows at start-up.
const std::array<ModuleRoute, 11> &allModuleRoutes();

// What pressing button `buttonNo` (1-30) does. buttonEvents[n] is the module name of main
// button n (index 0 unused, 21-30 empty); hoverButtonNo is the main button whose sub-menu is
// shown. A sub-menu entry opens its main button's module and never closes the program or
// starts an outside program.
MenuAction resolveMenuPress(int buttonNo, const std::array<QString, 31> &buttonEvents,
                            int hoverButtonNo, int billingType);

} // namespace zev::menu
