#include "app/StartUp.h"

#include "closing/USeiFrm.h"
#include "closing/USelSei.h"
#include "closing/USeiFrm2.h"
#include "closing/USelSei2.h"
#include "closing/USelSih.h"
#include "closing/USihFrm.h"
#include "closing/UTnsDlg.h"
#include "core/DataModuleTables.h"
#include "core/MaintenanceKey.h"
#include "core/SelectionPick.h"
#include "core/ModuleForms.h"
#include "core/UIniEdit.h"
#include "core/URebDlg.h"
#include "platform/ui/UEdit.h"
#include "core/UMenFrm.h"
#include "core/UOthFrm.h"
#include "core/data/NamedObjects.h"
#include "core/data/UDatAte.h"
#include "core/data/UDatDai.h"
#include "core/data/UDatJty.h"
#include "core/data/UDatKan.h"
#include "core/data/UDatKky.h"
#include "core/data/UDatMit.h"
#include "core/data/UDatSei.h"
#include "core/data/UDatSih.h"
#include "core/data/UDatSir.h"
#include "core/data/UDatSsn.h"
#include "core/data/UDatTor.h"
#include "core/data/UDatUri.h"
#include "core/data/UMain.h"
#include "core/util/FuncData.h"
#include "core/UPasDlg.h"
#include "core/USLDDlg.h"
#include "masters/UDaiFrm.h"
#include "masters/UKkyFrm.h"
#include "masters/USelDai.h"
#include "masters/USelTor.h"
#include "masters/UTorFrm.h"
#include "print/UAdjDlg.h"
#include "print/UAteDlg.h"
#include "print/UAteFrm.h"
#include "print/UOkrDlg.h"
#include "print/UOkrIch.h"
#include "print/UPrtDlg.h"
#include "print/UPrtDlgR.h"
#include "reports/UKanFrm.h"
#include "reports/USelKan.h"
#include "slips/UInpFrm.h"
#include "slips/UMitFrm.h"
#include "slips/USelInp.h"
#include "slips/UChgDlg.h"
#include "slips/UTTrDlg.h"
#include "slips/UTnkDlg.h"
#include "slips/UUmeDlg.h"

#include "platform/db/DbErrors.h"
#include "platform/db/TableFiles.h"
#include "platform/db/USession.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/WindowsPath.h"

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

QString dataFolderFromArguments(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--home")) {
            ++i;
            continue;
        }
        if (!a.startsWith(QLatin1String("--")))
            return a;
    }
    return qEnvironmentVariable("ZEV_DATA_FOLDER");
}

QString configureDataFolder(const QString &folder)
{
    // The folder named at start stands for the engine's configured "ZEV" alias during this
    // run; "Path" of "NETDIR" in the menu's settings still overrides it.
    if (folder.isEmpty())
        return {};
    try {
        db::TSession::AddAlias(QStringLiteral("ZEV"), db::dataFolderName(folder));
    } catch (const db::EDatabaseError &e) {
        return e.Message();
    }
    return {};
}

// Drive letters of paths written the Windows way ("A:\UdhClient3.DB"): section "Drives" of
// the menu's settings file names a folder of this system for each letter it uses.
void applyDriveFolders()
{
    const ini::IniFile menuSettings(QStringLiteral("Q7MenFrm.ini"));
    for (const QString &key : menuSettings.ReadSection(QStringLiteral("Drives"))) {
        const QString folder = menuSettings.ReadString(QStringLiteral("Drives"), key, QString());
        if (key.size() == 1 && key[0].isLetter() && !folder.isEmpty())
            sys::setDriveFolder(key[0], folder);
    }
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
    applyDriveFolders();
    // The rest in their fixed order; objects whose units are not part of the program yet are
    // left out of the count.
    new TDatUri(menu);   // 2
    new TSelInp(menu);   // 3
    new TDatSir(menu);   // 4
    new TDatSsn(menu);   // 5
    new TDatJty(menu);   // 6
    new TSLDDlg(menu);   // 7
    new TTorFrm(menu);   // 8
    new TDatTor(menu);   // 9
    new TSelTor(menu);   // 10
    new TDatSei(menu);   // 11
    new TSelKan(menu);   // 12
    new TDatSih(menu);   // 13
    new TSelSih(menu);   // 14
    new TInpFrm(menu);   // 15
    new TSelSei(menu);   // 16
    new TSelSei2(menu);  // 17
    new TDatKan(menu);   // 18
    new TOkrDlg(menu);   // 19
    new TAteDlg(menu);   // 20
    new TDatAte(menu);   // 21
    new TOkrIch(menu);   // 22
    new TTnsDlg(menu);   // 23
    new TDatMit(menu);   // 24
    new TTnkDlg(menu);   // 25
    new TUmeDlg(menu);   // 26
    new zev::TRebDlg(menu);  // 27
    new TPasDlg(menu);   // 28
    new zev::TIniEdit(menu); // 29
    new TPrtDlg(menu);   // 30
    new TAdjDlg(menu);   // 31
    new TChgDlg(menu);   // 32
    new TDatKky(menu);   // 33
    new TDatDai(menu);   // 34
    new TSelDai(menu);   // 35
    if (!PrtDlgR)        // 36 (the print dialog made it already when back sides are on)
        new TPrtDlgR(menu);
    if (!zev::FMain)     // 37
        new TFMain(menu);
    new TTTrDlg(menu);   // 38
    // User formulas name data sets as "DatUri.TUDM": the helpers find owners in the registry.
    Func::SetOwnerLookup({&data::NamedObjects::dataModules, &data::NamedObjects::forms});
    registerModuleForms();
    // A table whose index is out of date goes through the rebuild dialog; the hidden key's
    // settings code opens the settings editor.
    setTableRebuilder([](const QString &path, int rebuildManual) {
        zev::RebDlg->Edit1->SetText(path);
        zev::RebDlg->RebuildManual = rebuildManual;
        zev::RebDlg->ShowModal();
    });
    // The label dialogs pick addresses through slip entry's selection dialog (Tag 2).
    setPlainPick([](db::TDataSource *list, const QString &codeField) {
        SelInp->SetTag(2);
        SelInp->Configure(list, {{QStringLiteral("ｺｰﾄﾞ"), 70, codeField},
                                 {QStringLiteral("名称"), 300, QStringLiteral("NAM")},
                                 {QStringLiteral("担当"), 100, QStringLiteral("TAN")}});
        const bool picked = SelInp->ShowModal() == ui::mrOk;
        SelInp->SetTag(0);
        return picked;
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
