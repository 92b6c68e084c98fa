// The settings editor and the rebuild dialog as the menu reaches them: the hidden key's gate
// and the table opening of a module.
#include "core/DataModuleTables.h"
#include "core/MaintenanceKey.h"
#include "core/UIniEdit.h"
#include "core/UPasDlg.h"
#include "core/URebDlg.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include "platform/ui/UButton.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMemo.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QLineEdit>
#include <QTextCursor>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zev;
using zev::ui::testing::ScriptedUi;

TEST(EditorHooks, GateOpensTheSettingsFileAtItsSectionAndReappliesAfterOk)
{
    test::TempFolder dir;
    sys::setProgramFolder(dir.path());
    // The settings code, written in clear as an administrator would.
    dir.write("AccessCodes.ini", "[AccessCodes]\r\nSettings=kqv KQV\r\n");
    dir.write("Q7TorFrm.ini", sjis::encode(u"[登録ﾌｫｰﾑ]\r\nCustom=0\r\n[顧客管理一覧]\r\nFieldCount=1\r\n"));
    TPasDlg pas;
    TIniEdit editor;
    // The constructor sets the global IniEdit; the handler below reaches the password form through
    // a similar global, PasDlg. The gate is passed no form, so both forms are created before it
    // runs.
    ASSERT_EQ(IniEdit, &editor);
    ScriptedUi ui;
    ui.onModal("PasDlg", [&](ui::TForm &f) {
        PasDlg->Password->setText(QStringLiteral("kqv"));
        f.SetModalResult(ui::mrOk);
    });
    ui.onModal("IniEdit", [&](ui::TForm &) {
        EXPECT_EQ(editor.RichEdit1->textCursor().selectedText(), QStringLiteral("[顧客管理一覧]"));
        // The section is the last one in the file, so text typed at the end falls into it. The
        // editor's line feed reaches the file as CR LF.
        editor.RichEdit1->moveCursor(QTextCursor::End);
        editor.RichEdit1->insertPlainText(QStringLiteral("0_Field=TCD\n"));
        editor.Save1Click();
    });
    // Counts the callback, which must run exactly once when the editor has closed with OK after
    // the save.
    int reapplied = 0;
    runMaintenanceGate({QStringLiteral("Q7TorFrm.ini"), QStringLiteral("[顧客管理一覧]"), [&] { ++reapplied; }});
    EXPECT_EQ(reapplied, 1);
    EXPECT_EQ(dir.read("Q7TorFrm.ini"),
              sjis::encode(u"[登録ﾌｫｰﾑ]\r\nCustom=0\r\n[顧客管理一覧]\r\nFieldCount=1\r\n0_Field=TCD\r\n"));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

TEST(EditorHooks, TableOpeningRebuildsADamagedIndexThroughTheDialog)
{
    test::TempFolder dir;
    const QString path = dir.file("q71tokdt.DB");
    db::TableDef def;
    def.fileName = QStringLiteral("q71tokdt.DB");
    def.fields = {{"TCD", db::TFieldType::ftString, 10, false}, {"YMI", db::TFieldType::ftString, 10, false}};
    def.indexes = {{QString(), {"TCD"}, true, true, false, false}, {"YMI", {"YMI"}, false, false, false, false}};
    db::createTableFile(path, def);
    // OpenDataModuleTables is given only this owner, so the table has to be its child to be
    // opened.
    QObject owner;
    auto *table = new db::TTable(&owner);
    table->setObjectName(QStringLiteral("TTOK"));
    table->SetDatabaseName(dir.path());
    table->SetTableName(QStringLiteral("q71tokdt.DB"));
    table->Open();
    for (const char16_t *code : {u"A1", u"A2"}) {
        table->Append();
        table->FieldByName(QStringLiteral("TCD"))->SetAsString(QString::fromUtf16(code));
        table->Post();
    }
    // Closed before a second connection changes the database underneath it.
    table->Close();
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file(db::layout::kFolderDatabase).toUtf8().constData(), &db), SQLITE_OK);
    // Drops the secondary index directly in the database and leaves the rows alone. The SQL name
    // comes from indexSqlName, so the test follows the layout's own naming.
    const QByteArray drop =
        "DROP INDEX \"" + db::layout::indexSqlName(QStringLiteral("q71tokdt.DB"), QStringLiteral("YMI")).toUtf8() + "\"";
    ASSERT_EQ(sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    TRebDlg dlg;
    ScriptedUi ui;
    ui.onModal("RebDlg", [&](ui::TForm &) {
        // The result is already on display when the handler runs; the button then ends the dialog.
        EXPECT_EQ(dlg.MessageLB->Caption(), QStringLiteral("Rebuild was successful."));
        dlg.Button1->Click();
    });
    OpenDataModuleTables(&owner);
    EXPECT_TRUE(table->Active());
    // Two rows were added above; the rebuild must neither lose nor double them.
    EXPECT_EQ(table->RecordCount(), 2);
    // The first message names the table, and the dialog runs only once, so a single rebuild was
    // enough to open it.
    EXPECT_EQ(ui.texts().value(0), QStringLiteral("q71tokdt.DBのｲﾝﾃﾞｯｸｽが古くなっています。再生成します!"));
    EXPECT_EQ(ui.messages().front().kind, ui::MessageKind::Warning);
    EXPECT_EQ(ui.modalRuns(), QStringList{QStringLiteral("RebDlg")});
    CloseDataModuleTables(&owner);
}
