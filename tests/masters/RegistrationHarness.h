#pragma once
// The registration window in a fresh program folder over a fresh data folder, opened by the
// main menu as module "Toroku", with message boxes and modal runs answered by script.
#include "core/DataModuleTables.h"
#include "core/ModuleForms.h"
#include "core/UMenFrm.h"
#include "core/UPasDlg.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/NamedObjects.h"
#include "core/data/UDatTor.h"
#include "masters/USelTor.h"
#include "masters/UTorFrm.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace zev::test {

// Values of one record, by field name.
using Record = std::map<QString, QVariant>;

class RegistrationHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::setProgramFolder(program.path());
        QFile::copy(QStringLiteral(ZEV_DATA_DIR "/AccessCodes.ini"), program.file("AccessCodes.ini"));
        QFile::setPermissions(program.file("AccessCodes.ini"), QFile::ReadOwner | QFile::WriteOwner);
        data::buildDataFolder(dataFolder.path());
        db::TSession::AddAlias(QStringLiteral("ZEV"), dataFolder.path());
        writeFile("Q7MenFrm.ini", "[NETDIR]\nPass=Pass\n[Menu_Display]\nMenu_ButtonYQty=10\nMenu_ButtonXQty=1\n"
                                  "[Menu_Function]\nButton1_Event=Toroku\nButton1_Visible=1\n");
    }
    void TearDown() override
    {
        menu::clearModuleForms();
        menu.reset();
        data::NamedObjects::clear();
        sys::setProgramFolder(QString());
    }

    void writeFile(const QString &name, QString text)
    {
        program.write(name, sjis::encode(text.replace(QLatin1Char('\n'), QLatin1String("\r\n"))));
    }

    // The menu and the long-lived objects of the registration screen, as the start makes them.
    TMenFrm &createMenu()
    {
        menu = std::make_unique<TMenFrm>();
        new TPasDlg(menu.get());
        new TTorFrm(menu.get());
        new TDatTor(menu.get());
        new TSelTor(menu.get());
        menu::registerModuleForm(QStringLiteral("TorFrm"), [](QWidget *) { return TorFrm; });
        menu->INIRead();
        return *menu;
    }

    // Presses the menu's "Toroku" button; the script runs inside the window's modal run.
    void runRegistration(std::function<void(TTorFrm &)> script)
    {
        ui.onModal(QStringLiteral("TorFrm"), [script](ui::TForm &f) {
            script(static_cast<TTorFrm &>(f));
            f.Close();
        });
        menu->CuteButtonClick(menu->CuteButton[1]);
    }

    // Shows the window as slip entry does: over DatTor's tables, the menu's start page untouched.
    void showRegistration(std::function<void(TTorFrm &)> script)
    {
        ui.onModal(QStringLiteral("TorFrm"), [script](ui::TForm &f) {
            script(static_cast<TTorFrm &>(f));
            f.Close();
        });
        OpenDataModuleTables(DatTor);
        TorFrm->ShowModal();
        CloseDataModuleTables(DatTor);
    }

    // Writes fields of the one own-company record.
    void setCompany(const Record &values)
    {
        db::TTable t;
        t.SetDatabaseName(QStringLiteral("ZEV"));
        t.SetTableName(QStringLiteral("q71jsadt.DB"));
        t.Open();
        t.First();
        t.Edit();
        for (const auto &[field, value] : values)
            t.FieldByName(field)->SetValue(value);
        t.Post();
    }

    // Appends records to a table file of the data folder.
    void addRecords(const QString &file, const std::vector<Record> &records)
    {
        db::TTable t;
        t.SetDatabaseName(QStringLiteral("ZEV"));
        t.SetTableName(file);
        t.Open();
        for (const Record &r : records) {
            t.Append();
            for (const auto &[field, value] : r)
                t.FieldByName(field)->SetValue(value);
            t.Post();
        }
    }

    // Every record of a table file in its primary order, the asked fields as text.
    std::vector<QStringList> readTable(const QString &file, const QStringList &fields, const QString &index = {})
    {
        db::TTable t;
        t.SetDatabaseName(QStringLiteral("ZEV"));
        t.SetTableName(file);
        t.SetIndexName(index);
        t.Open();
        std::vector<QStringList> rows;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList row;
            for (const QString &f : fields)
                row << t.FieldByName(f)->AsString();
            rows.push_back(row);
        }
        return rows;
    }

    TempFolder program;
    TempFolder dataFolder;
    ui::testing::ScriptedUi ui;
    std::unique_ptr<TMenFrm> menu;
};

} // namespace zev::test
