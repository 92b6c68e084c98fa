#pragma once
// A fresh data folder on the alias "ZEV" and a program folder for settings files, with message
// boxes and modal runs answered by script.
#include "core/DataModuleTables.h"
#include "core/MaintenanceKey.h"
#include "core/UPasDlg.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/DataModuleSupport.h"
#include "core/data/NamedObjects.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>

namespace zev::test {

class MastersFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::buildDataFolder(dataFolder.path());
        db::TSession::AddAlias(QStringLiteral("ZEV"), dataFolder.path());
        sys::setProgramFolder(programFolder.path());
    }
    void TearDown() override
    {
        closeModules();
        data::NamedObjects::clear();
        sys::setProgramFolder(QString());
    }
    // A data module with its tables open, as the menu opens them; closed after the test.
    template <class Module>
    Module *openModule()
    {
        auto *m = new Module(&modules);
        OpenDataModuleTables(m);
        return m;
    }
    void closeModules()
    {
        for (QObject *m : modules.children())
            CloseDataModuleTables(m);
        qDeleteAll(modules.children());
    }
    // The settings section the window's hidden key opens its settings file at (empty when the
    // editor did not open); the editor is left with OK, so the window re-applies its settings.
    QString sectionOpenedByHiddenKey(QWidget &window)
    {
        writeSettings(QStringLiteral("AccessCodes.ini"), QStringLiteral("[AccessCodes]\nSettings=gatecode GATECODE\n"));
        TPasDlg passwords;
        ui.onModal(QStringLiteral("PasDlg"), [&](ui::TForm &) {
            passwords.Password->setText(QStringLiteral("GATECODE"));
            passwords.SetModalResult(ui::mrOk);
        });
        QString opened;
        const SettingsEditorRun previous = setSettingsEditor([&](const QString &, const QString &section) {
            opened = section;
            return true;
        });
        const auto chord = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F12, chord);
        QCoreApplication::sendEvent(&window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F12, chord);
        QCoreApplication::sendEvent(&window, &release);
        setSettingsEditor(previous);
        return opened;
    }
    static QString sessionName() { return db::TSession::Default()->SessionName(); }

    // A settings file in the program folder, in code page 932 with CRLF line ends.
    void writeSettings(const QString &name, QString text)
    {
        programFolder.write(name, sjis::encode(text.replace(QLatin1Char('\n'), QLatin1String("\r\n"))));
    }
    QString readSettings(const QString &name) const { return sjis::decode(programFolder.read(name)); }

    // A table of the data folder in its own component (the default session).
    std::unique_ptr<db::TTable> openTable(const QString &file, const QString &session = QString())
    {
        auto t = std::make_unique<db::TTable>();
        t->SetDatabaseName(QStringLiteral("ZEV"));
        t->SetTableName(file);
        t->SetSessionName(session);
        t->Open();
        return t;
    }
    // Appends one record: field name, value, field name, value ...
    static void append(db::TTable &t, const QVariantList &pairs)
    {
        t.Append();
        for (int i = 0; i + 1 < pairs.size(); i += 2)
            t.FieldByName(pairs[i].toString())->SetValue(pairs[i + 1]);
        t.Post();
    }
    // Values of one field over the records the data set shows, in its order.
    static QStringList column(db::TDataSet &t, const QString &field)
    {
        QStringList values;
        for (t.First(); !t.Eof(); t.Next())
            values << t.FieldByName(field)->AsString();
        t.First();
        return values;
    }

    QObject modules;
    TempFolder dataFolder;
    TempFolder programFolder;
    ui::testing::ScriptedUi ui;
};

} // namespace zev::test
