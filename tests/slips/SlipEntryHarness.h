#pragma once
// Slip entry as the program starts it: a program folder with the shipped settings files, a
// data folder (the demo firm unless told otherwise), the menu, the data modules, the
// selection dialog, the slip entry window and the quick registration dialog; message boxes and
// modal runs answered by script.
#include "SlipEntryObjects.h"
#include "StockLedger.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ui/UPageControl.h"
#include "core/UMenFrm.h"
#include "core/UPasDlg.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/UDatAte.h"
#include "core/data/UDatJty.h"
#include "core/data/UDatSir.h"
#include "core/data/UDatSsn.h"
#include "core/data/UDatUri.h"
#include "platform/db/USession.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "print/UPrtDlg.h"
#include "slips/UInpFrm.h"
#include "slips/USelInp.h"
#include "slips/UTTrDlg.h"
#include "support/TempFolder.h"

#include <QDate>
#include <QFile>
#include <gtest/gtest.h>

#include <memory>

namespace zev::test {

// A table file of the data folder, read as a fresh session would.
struct DataFile {
    DataFile(const QString &folder, const QString &file, const QString &index = {})
    {
        t.SetDatabaseName(folder);
        t.SetTableName(file);
        t.SetIndexName(index);
        t.Open();
    }
    double number(const QString &keyField, const QString &key, const QString &field)
    {
        t.Refresh();
        return t.Locate(keyField, key) ? t.FieldByName(field)->AsFloat() : -1e99;
    }
    db::TTable t;
    // Every record but the one of that id (field DID), one line each: what another record's
    // steps must leave as it was.
    QStringList recordsBut(double id)
    {
        QStringList out;
        for (t.First(); !t.Eof(); t.Next()) {
            if (t.FieldByName(QStringLiteral("DID"))->AsFloat() == id)
                continue;
            QStringList row;
            for (int i = 0; i < t.FieldCount(); ++i)
                row << t.Fields(i)->AsString();
            out << row.join(u'\t');
        }
        return out;
    }
};

// The settings files the program ships, copied into a program folder.
inline void copyShippedSettings(const TempFolder &program)
{
    for (const char *f : {"Q7MenFrm.ini", "Q7InpFrm.ini", "AccessCodes.ini", "PrtDlg.INI"}) {
        const QString target = program.file(QString::fromLatin1(f));
        QFile::copy(QStringLiteral(ZEV_DATA_DIR "/") + QString::fromLatin1(f), target);
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// A field of the current record as text.
inline QString text(db::TDataSet *t, const char *field) { return t->FieldByName(QString::fromLatin1(field))->AsString(); }

// A line of only a name, appended and posted.
inline void addLine(db::TDataSet *lines, const QString &name)
{
    lines->Append();
    lines->FieldByName("NAM")->SetAsString(name);
    lines->Post();
}

// A tab change as the user makes it.
inline void enterTab(TInpFrm &f, ui::TTabSheet *to)
{
    bool allow = true;
    f.PageControl1Changing(f.PageControl1, allow);
    f.PageControl1->SetActivePage(to);
    f.PageControl1Change(f.PageControl1);
}

class SlipEntryHarness : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::setProgramFolder(program.path());
        copyShippedSettings(program);
        makeDataFolder();
        db::TSession::AddAlias(QStringLiteral("ZEV"), data.path());
        objects = std::make_unique<SlipEntryObjects>();
        objects->openTables();
    }
    void TearDown() override
    {
        objects.reset();
        sys::setProgramFolder(QString());
    }
    // The demo firm by default; a test may build another folder before SetUp's use.
    virtual void makeDataFolder()
    {
        data::DataFolderOptions o;
        o.demo = true;
        o.today = QDate(2026, 12, 14);
        demo = data::buildDataFolder(data.path(), o);
    }
    // Records put into a table file of the data folder, the modules' tables reopened after.
    void addRecords(const char *file, const std::vector<std::vector<std::pair<const char *, QVariant>>> &rows)
    {
        objects->closeTables();
        db::TTable t;
        t.SetDatabaseName(data.path());
        t.SetTableName(QString::fromLatin1(file));
        t.Open();
        for (const auto &row : rows) {
            t.Append();
            for (const auto &[field, value] : row)
                t.FieldByName(QString::fromLatin1(field))->SetValue(value);
            t.Post();
        }
        t.Close();
        objects->openTables();
    }
    // Settings of slip entry changed for one test.
    void setting(const QString &section, const QString &key, const QString &value)
    {
        ini::IniFile(program.file(QStringLiteral("Q7InpFrm.ini"))).WriteString(section, key, value);
    }
    // Shows slip entry modally, runs the script inside and quits with "終了(&Q)".
    // Shows slip entry and runs the script in it; an exception that stops the script before
    // its end (the form's event loop would swallow it) fails the test.
    // After the run every product's and material's stock is what its stock before and the
    // slips stored since say (checkStock: tests that write stock or lines past slip entry's
    // bookings turn it off).
    void runSlipEntry(const std::function<void(TInpFrm &)> &script, bool quit = true)
    {
        StockLedger ledger(data.path(), program.file(QStringLiteral("Q7InpFrm.ini")));
        if (checkStock)
            ledger.snapshot();
        bool finished = false;
        ui.onModal(QStringLiteral("InpFrm"), [&](ui::TForm &f) {
            auto &form = dynamic_cast<TInpFrm &>(f);
            script(form);
            finished = true;
            if (quit)
                form.SpeedButton13Click(&form);
            else
                form.SetModalResult(ui::mrCancel);
        });
        InpFrm->ShowModal();
        EXPECT_TRUE(finished) << ui.texts().join('\n').toStdString();
        if (checkStock) {
            EXPECT_EQ(ledger.disagreements().join(u'\n').toStdString(), "");
        }
    }

    TempFolder program, data;
    bool checkStock = true;
    data::DataFolderResult demo;
    ui::testing::ScriptedUi ui;
    std::unique_ptr<SlipEntryObjects> objects;
};

} // namespace zev::test
