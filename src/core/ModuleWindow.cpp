/*
 * Gives module windows their shared life cycle: showing registers the form and picks the start
 * page, and hiding or destroying takes it off the register. Key-ups lead through the maintenance
 * gate to the virtual hooks that a derived window fills in.
 */
#include "core/ModuleWindow.h"

#include "core/MaintenanceKey.h"
#include "core/UMenFrm.h"
#include "core/data/NamedObjects.h"

#include <QTabWidget>

namespace zev {

ModuleWindow::ModuleWindow(QWidget *owner, const QString &name, const QString &settingsFile)
    : ui::TForm(owner, name), settingsFile_(settingsFile)
{
    SetKeyPreview(true);
    SetPosition(ui::TPosition::poScreenCenter);
    OnKeyUp = [this](QObject *, int &key, ui::TShiftState shift) { keyUp(key, shift); };
}

ModuleWindow::~ModuleWindow()
{
    // Once this destructor has run, virtual calls no longer reach hideEvent here, so the entry
    // must be removed now.
    data::NamedObjects::remove(this);
}

QTabWidget *ModuleWindow::Pages() const
{
    return findChild<QTabWidget *>(QStringLiteral("PageControl1"));
}

void ModuleWindow::showEvent(QShowEvent *e)
{
    data::NamedObjects::addForm(this);
    openedStartPage_ = 0;
    const int wanted = MenFrm ? MenFrm->StartPageNo : 0;
    if (QTabWidget *pages = Pages(); pages && wanted > 0) {
        // Only visible tabs count: with the second of three tabs hidden, page 2 is index 2. A
        // number beyond the last visible tab leaves the page and openedStartPage_ unchanged.
        int position = 0;
        for (int i = 0; i < pages->count(); ++i) {
            if (!pages->isTabVisible(i))
                continue;
            if (++position == wanted) {
                pages->setCurrentIndex(i);
                openedStartPage_ = wanted;
                break;
            }
        }
    }
    ui::TForm::showEvent(e);
}

void ModuleWindow::hideEvent(QHideEvent *e)
{
    data::NamedObjects::remove(this);
    ui::TForm::hideEvent(e);
}

void ModuleWindow::keyUp(int key, Qt::KeyboardModifiers shift)
{
    if (!isMaintenanceKey(key, shift))
        return;
    MaintenanceGate gate;
    gate.settingsFile = settingsFile_;
    gate.sectionHeader = MaintenanceSection();
    gate.afterOk = [this] { SettingsEdited(); };
    // The typed text is passed on even when it was the settings code, after any SettingsEdited
    // call.
    if (const auto typed = runMaintenanceGate(gate))
        FurtherCode(*typed);
}

} // namespace zev
