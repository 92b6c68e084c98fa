#pragma once
// A fresh data folder on the alias "ZEV" and a program folder for settings files, with message
// boxes and modal runs answered by script, and small writers of the records closing reads.
#include "core/data/DataFolderBuilder.h"
#include "core/data/NamedObjects.h"
#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <QDate>
#include <memory>

namespace zev::test {

class ClosingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::buildDataFolder(dataFolder.path());
        db::TSession::AddAlias(QStringLiteral("ZEV"), dataFolder.path());
        sys::setProgramFolder(programFolder.path());
    }
    void TearDown() override
    {
        data::NamedObjects::clear();
        sys::setProgramFolder(QString());
    }
    static QString sessionName() { return db::TSession::Default()->SessionName(); }

    // A settings file in the program folder, in code page 932 with CRLF line ends.
    void writeSettings(const QString &name, QString text)
    {
        programFolder.write(name, sjis::encode(text.replace(QLatin1Char('\n'), QLatin1String("\r\n"))));
    }
    std::unique_ptr<db::TTable> openTable(const QString &file, const QString &session = QString())
    {
        auto t = std::make_unique<db::TTable>();
        t->SetDatabaseName(QStringLiteral("ZEV"));
        t->SetTableName(file);
        t->SetSessionName(session);
        t->Open();
        return t;
    }
    // Appends one record: field name, value, field name, value ... (a QDate is stored as a date).
    static void append(db::TTable &t, const QVariantList &pairs)
    {
        t.Append();
        for (int i = 0; i + 1 < pairs.size(); i += 2) {
            const QVariant &v = pairs[i + 1];
            db::TField *f = t.FieldByName(pairs[i].toString());
            if (v.typeId() == QMetaType::QDate)
                f->SetAsDateTime(dateToDateTime(v.toDate()));
            else
                f->SetValue(v);
        }
        t.Post();
    }
    void appendTo(const QString &file, const QVariantList &pairs) { append(*openTable(file), pairs); }

    TempFolder dataFolder;
    TempFolder programFolder;
    ui::testing::ScriptedUi ui;
};

} // namespace zev::test
