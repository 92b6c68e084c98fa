/*
 * Keeps one table from window name to maker function, through which the menu creates windows by
 * name alone.
 */
#include "core/ModuleForms.h"

#include "core/data/NamedObjects.h"

#include <QHash>

namespace zev::menu {
namespace {
QHash<QString, ModuleFormMaker> &makers()
{
    static QHash<QString, ModuleFormMaker> m;
    return m;
}

} // namespace

void registerModuleForm(const QString &formName, ModuleFormMaker maker)
{
    // A later maker under the same name replaces the earlier one.
    makers().insert(formName, std::move(maker));
}

ui::TForm *makeModuleForm(const QString &formName, QWidget *owner)
{
    const auto it = makers().constFind(formName);
    // An empty maker counts as unregistered, because calling it would throw.
    return it == makers().cend() || !*it ? nullptr : (*it)(owner);
}

void clearModuleForms()
{
    makers().clear();
}

QObject *findDataModule(const QString &name)
{
    return data::NamedObjects::findDataModule(name, Qt::CaseSensitive);
}

} // namespace zev::menu
