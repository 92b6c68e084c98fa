/*
 * Turns a button press into a description of what to do, without doing it: the caller gets a kind
 * and the data that belongs to it. A button's own text is tried as the close word, then as a
 * command line, and last as a module name looked up in a fixed table. The returned routes point
 * into that static table, so callers may keep them and must not delete them.
 */
#include "core/ModuleRoutes.h"

#include "core/MenuLayout.h"

namespace zev::menu {
namespace {
const QString kClose = QStringLiteral("Close");
constexpr int kReconciliationBillingType = 2;

const std::array<ModuleRoute, 11> &routes()
{
    // findModuleRoute picks the two "Seikyuu" rows by index 1 and 2, so a row added or moved above
    // them breaks that choice.
    static const std::array<ModuleRoute, 11> table = {{
        {"Input", "TInpFrm", "InpFrm", "DatJty", {"DatUri", "DatSir", "DatSsn", "DatAte"}, true},
        {"Seikyuu", "TSeiFrm", "SeiFrm", "DatSei", {}, false},
        {"Seikyuu", "TSeiFrm2", "SeiFrm2", "", {}, false},
        {"Shiharai", "TSihFrm", "SihFrm", "DatSih", {}, false},
        {"Kanri", "TKanFrm", "KanFrm", "DatKan", {}, false},
        {"Toroku", "TTorFrm", "TorFrm", "DatTor", {}, true},
        {"Mitumori", "TMitFrm", "MitFrm", "DatMit", {}, false},
        {"Atena", "TAteFrm", "AteFrm", "DatAte", {}, false},
        {"Other", "TOthFrm", "OthFrm", "", {}, false},
        {"Kokyaku", "TKkyFrm", "KkyFrm", "DatKky", {}, false},
        {"Daifuku", "TDaiFrm", "DaiFrm", "DatDai", {}, false},
    }};
    return table;
}
} // namespace

const std::array<ModuleRoute, 11> &allModuleRoutes()
{
    return routes();
}

const ModuleRoute *findModuleRoute(const QString &moduleName, int billingType)
{
    // Both rows carry the same module name, so the loop below would return the first one for every
    // type. Type 2 takes "SeiFrm2", any other value "SeiFrm".
    if (moduleName == QLatin1String("Seikyuu"))
        return &routes()[billingType == kReconciliationBillingType ? 2 : 1];
    for (const ModuleRoute &r : routes())
        if (r.moduleName == moduleName)
            return &r;
    return nullptr;
}

MenuAction resolveMenuPress(int buttonNo, const std::array<QString, 31> &buttonEvents,
                            int hoverButtonNo, int billingType)
{
    MenuAction action;
    if (buttonNo < 1 || buttonNo > kLastSubMenuButton)
        return action;
    const QString &own = buttonEvents[buttonNo];
    if (own == kClose) {
        action.kind = MenuActionKind::Close;
        return action;
    }
    if (own.contains(QLatin1Char('.'))) {
        action.kind = MenuActionKind::Program;
        action.commandLine = own;
        return action;
    }
    QString moduleName = own;
    if (buttonNo >= kFirstSubMenuButton) {
        // Button 21 asks for page 1 and button 30 for page 10.
        action.startPageNo = buttonNo - (kFirstSubMenuButton - 1);
        // A hover number outside 1 to 20 gives an empty name, which has no route, so the action
        // stays Nothing. The same happens when the main button holds "Close" or a command line.
        moduleName = hoverButtonNo >= 1 && hoverButtonNo <= kMainButtonCount
                         ? buttonEvents[hoverButtonNo]
                         : QString();
    }
    action.route = findModuleRoute(moduleName, billingType);
    if (action.route)
        action.kind = MenuActionKind::Module;
    return action;
}

} // namespace zev::menu
