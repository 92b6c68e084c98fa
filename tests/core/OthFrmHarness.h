#pragma once
// The maintenance window over real data folders: a menu in a fresh program folder, its rebuild
// dialog, the alias "ZEV" on a data folder built with the full table model, and every message
// and question answered by script.
#include "MenuHarness.h"

#include "core/UOthFrm.h"
#include "core/URebDlg.h"
#include "core/data/DataFolderBuilder.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/sys/WindowsPath.h"
#include "platform/ui/testing/ScriptedUi.h"

#include <QDir>
#include <QFileInfo>
#include <QVariantMap>

#include <memory>
#include <utility>
#include <vector>

namespace zev::test {

using Values = std::vector<std::pair<const char *, QVariant>>;

// Another PC: a session of its own with one table file open.
struct SecondSession {
    SecondSession(const QString &dataPath, const QString &file)
    {
        session.SetSessionName(QStringLiteral("Other"));
        session.Open();
        table.SetSessionName(QStringLiteral("Other"));
        table.SetDatabaseName(dataPath);
        table.SetTableName(file);
        table.Open();
    }
    // Holds the record whose field has the value in edit (locked) until the session goes.
    bool edit(const QString &field, const QVariant &value)
    {
        if (!table.Locate(field, value))
            return false;
        table.Edit();
        return true;
    }
    db::TSession session;
    db::TTable table;
};

class OthFrmHarness : public MenuHarness {
protected:
    void SetUp() override
    {
        MenuHarness::SetUp();
        scripted = std::make_unique<ui::testing::ScriptedUi>();
        sys::setProgramDrive(u'C');
    }
    void TearDown() override
    {
        closeForm();
        scripted.reset();
        sys::clearDriveFolders();
        MenuHarness::TearDown();
    }

    // A data folder with every table file, empty; it becomes the alias "ZEV".
    QString makeDataFolder(const QString &name)
    {
        const QString path = folder.file(name);
        data::buildDataFolder(path);
        db::TSession::AddAlias(QStringLiteral("ZEV"), path);
        return path;
    }
    void useDataFolder(const QString &path) { db::TSession::AddAlias(QStringLiteral("ZEV"), path); }

    // The window as the menu shows it (a menu and its rebuild dialog made first).
    TOthFrm &openForm()
    {
        if (!menu) {
            writeMenu(QString());
            createMenu();
            new TRebDlg(menu.get());
        }
        form = std::make_unique<TOthFrm>(menu.get());
        form->Show();
        return *form;
    }
    void closeForm()
    {
        form.reset();
        menu.reset();
    }

    static void addRecord(const QString &dataPath, const QString &file, const Values &values)
    {
        db::TTable t;
        t.SetDatabaseName(dataPath);
        t.SetTableName(file);
        t.Open();
        t.Append();
        for (const auto &[name, value] : values)
            t.FieldByName(QString::fromLatin1(name))->SetValue(value);
        t.Post();
    }
    // One text per record: the fields' texts joined by " ", in the file's primary order.
    static QStringList rows(const QString &dataPath, const QString &file, const QStringList &fields)
    {
        db::TTable t;
        t.SetDatabaseName(dataPath);
        t.SetTableName(file);
        t.Open();
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            QStringList cells;
            for (const QString &f : fields)
                cells << t.FieldByName(f)->AsString();
            out << cells.join(u' ');
        }
        return out;
    }

    // The same for a table copied out of its folder (a disk file, an extracted archive entry):
    // the engine copies it back into a folder of its own first.
    static QStringList rowsOfCopy(const QString &tableCopy, const QStringList &fields)
    {
        TempFolder scratch;
        const QString name = QFileInfo(tableCopy).fileName();
        db::copyTableFile(tableCopy, scratch.file(name));
        return rows(scratch.path(), name, fields);
    }

    std::unique_ptr<ui::testing::ScriptedUi> scripted;
    std::unique_ptr<TOthFrm> form;
};

} // namespace zev::test
