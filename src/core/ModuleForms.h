#pragma once
// How the menu reaches what lives above it: the module windows are made by the subsystems
// (slips, masters, closing …), which the core must not include. The program registers, at
// start-up, a maker per window name ("InpFrm": the long-lived slip-entry form; "KanFrm": a new
// management form). Data modules are found through the registry of named objects.
#include <QString>

#include <functional>

class QObject;
class QWidget;
namespace zev::ui {
class TForm;
}

namespace zev::menu {

// Returns the window to show: a new one owned by `owner`, or a long-lived one.
using ModuleFormMaker = std::function<ui::TForm *(QWidget *owner)>;

void registerModuleForm(const QString &formName, ModuleFormMaker maker);
// nullptr when nothing is registered under the name.
ui::TForm *makeModuleForm(const QString &formName, QWidget *owner);
void clearModuleForms();

// The data module of that name (exactly), or nullptr.
QObject *findDataModule(const QString &name);

} // namespace zev::menu
