#include "app/StartUp.h"

#include "closing/USeiFrm.h"
#include "closing/USeiFrm2.h"
#include "closing/USihFrm.h"
#include "core/DataModuleTables.h"
#include "core/MaintenanceKey.h"
#include "core/ModuleForms.h"
#include "core/UIniEdit.h"
#include "core/URebDlg.h"
#include "platform/ui/UEdit.h"
#include "core/UMenFrm.h"
#include "core/UOthFrm.h"
#include "core/UPasDlg.h"
#include "core/USLDDlg.h"
#include "masters/UDaiFrm.h"
#include "masters/UKkyFrm.h"
#include "masters/UTorFrm.h"
#include "print/UAteFrm.h"
#include "reports/UKanFrm.h"
#include "slips/UInpFrm.h"
#include "slips/UMitFrm.h"

#include <QApplication>

namespace zev::app {
namespace {

// The windows the menu opens: the two long-lived ones, and a new one owned by the menu for
// every other module.
void registerModuleForms()
{
    using menu::registerModuleForm;
    registerModuleForm(QStringLiteral("InpFrm"), [](QWidget *) { return InpFrm; });
    registerModuleForm(QStringLiteral("TorFrm"), [](QWidget *) { return TorFrm; });
    registerModuleForm(QStringLiteral("SeiFrm"), [](QWidget *o) { return new TSeiFrm(o); });
    registerModuleForm(QStringLiteral("SeiFrm2"), [](QWidget *o) { return new TSeiFrm2(o); });
    registerModuleForm(QStringLiteral("SihFrm"), [](QWidget *o) { return new TSihFrm(o); });
    registerModuleForm(QStringLiteral("KanFrm"), [](QWidget *o) { return new TKanFrm(o); });
    registerModuleForm(QStringLiteral("MitFrm"), [](QWidget *o) { return new TMitFrm(o); });
    registerModuleForm(QStringLiteral("AteFrm"), [](QWidget *o) { return new TAteFrm(o); });
    registerModuleForm(QStringLiteral("OthFrm"), [](QWidget *o) { return new TOthFrm(o); });
    registerModuleForm(QStringLiteral("KkyFrm"), [](QWidget *o) { return new TKkyFrm(o); });
    registerModuleForm(QStringLiteral("DaiFrm"), [](QWidget *o) { return new TDaiFrm(o); });
}

} // namespace

QString homeFromArguments(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--home") && i + 1 < arguments.size())
            return arguments[i + 1];
        if (a.startsWith(QLatin1String("--home=")))
            return a.mid(7);
    }
    return QString();
}

bool createLongLivedObjects()
{
    // 1: the main menu, the application's main form. Its create handler refuses the start
    // when its settings file is missing.
    auto *menu = new TMenFrm;
    if (menu->StartRefused()) {
        menu->FormClose();
        delete menu;
        return false;
    }
    // The rest in their fixed order; objects whose units are not part of the program yet are
    // left out of the count.
    new TSLDDlg(menu);   // 7
    new TTorFrm(menu);   // 8
    new TInpFrm(menu);   // 15
    new zev::TRebDlg(menu);  // 27
    new TPasDlg(menu);   // 28
    new zev::TIniEdit(menu); // 29
    registerModuleForms();
    // A table whose index is out of date goes through the rebuild dialog; the hidden key's
    // settings code opens the settings editor.
    setTableRebuilder([](const QString &path, int rebuildManual) {
        zev::RebDlg->Edit1->SetText(path);
        zev::RebDlg->RebuildManual = rebuildManual;
        zev::RebDlg->ShowModal();
    });
    setSettingsEditor([](const QString &path, const QString &section) {
        return zev::IniEdit->OpenSettingsAt(path, section);
    });
    return true;
}

bool showMainMenu()
{
    MenFrm->Show();
    return MenFrm->FormShow();
}

void destroyLongLivedObjects()
{
    menu::clearModuleForms();
    delete MenFrm;
}

} // namespace zev::app
