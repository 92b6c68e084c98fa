/*
 * Damages a small table through raw SQLite, lets the rebuild dialog repair it and checks the
 * messages, the progress bars and the surviving records. The dialog works in two ways: with
 * RebuildManual 0 it takes the path from Edit1 and starts by itself when shown; with 1 the caller
 * shows it, calls RebuildGO with a path and closes it. TableFolder supplies the table, and
 * GlobalDialog the instance that the global RebDlg points to.
 */
#include "core/URebDlg.h"
#include "platform/db/DbErrors.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/text/Sjis.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UProgressBar.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/TempFolder.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zev;
using zev::ui::testing::ScriptedUi;

namespace {

// The index without a name is the primary key on TCD. YMI is a second order over the same records,
// so a test can drop it and lose no data.
db::TableDef customers()
{
    db::TableDef d;
    d.fileName = QStringLiteral("q71tokdt.DB");
    d.fields = {{"TCD", db::TFieldType::ftString, 10, false}, {"NAM", db::TFieldType::ftString, 20, false},
                {"YMI", db::TFieldType::ftString, 10, false}};
    d.indexes = {{QString(), {"TCD"}, true, true, false, false}, {"YMI", {"YMI"}, false, false, false, false}};
    return d;
}

const char16_t *const kRecords[][3] = {
    {u"A001", u"ｱｲｳ商店", u"ｱｲｳ"}, {u"A002", u"東西物産", u"ﾄｳｻﾞｲ"}, {u"B010", u"北南工業", u"ﾎｸﾅﾝ"}};

struct TableFolder {
    test::TempFolder dir;
    QString path = dir.file("q71tokdt.DB");

    TableFolder()
    {
        db::createTableFile(path, customers());
        db::TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(QStringLiteral("q71tokdt.DB"));
        t.Open();
        for (const auto &r : kRecords) {
            t.Append();
            for (int i = 0; i < 3; ++i)
                t.Fields(i)->SetAsString(QString::fromUtf16(r[i]));
            t.Post();
        }
        t.Close();
    }

    // Runs SQL on the folder's database behind the engine's back.
    void tamper(const QString &sql) const
    {
        sqlite3 *db = nullptr;
        // An ASSERT leaves just this function, not the test that called it; the caller runs on
        // with an undamaged table.
        ASSERT_EQ(sqlite3_open(dir.file(db::layout::kFolderDatabase).toUtf8().constData(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }

    // Opens the table and reads its records in the order of index YMI.
    QStringList records() const
    {
        db::TTable t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(QStringLiteral("q71tokdt.DB"));
        t.SetIndexName(QStringLiteral("YMI"));
        // Throws EDatabaseError when the index is damaged, so a call that returns also shows that
        // YMI is in order.
        t.Open();
        QStringList out;
        for (t.First(); !t.Eof(); t.Next())
            out << t.FieldByName(QStringLiteral("TCD"))->AsString() + u' ' + t.FieldByName(QStringLiteral("NAM"))->AsString();
        return out;
    }
};

// The dialog of the run, as the program creates it at start.
struct GlobalDialog {
    TRebDlg dlg;
    GlobalDialog() { EXPECT_EQ(RebDlg, &dlg); }
};

} // namespace

TEST(TRebDlg, DamagedIndexIsReportedRebuiltWithEveryRecordAndOpensAgain)
{
    TableFolder f;
    const QStringList before = f.records();
    ASSERT_EQ(before.size(), 3);
    f.tamper(QStringLiteral("DROP INDEX \"%1\"").arg(db::layout::indexSqlName(QStringLiteral("q71tokdt.DB"), QStringLiteral("YMI"))));

    // The engine reports the damaged index on open, with the table's path at byte 36.
    QString reported;
    try {
        f.records();
        FAIL() << "the damaged index must be reported";
    } catch (const db::EDatabaseError &e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ｲﾝﾃﾞｯｸｽが古く")));
        const QByteArray bytes = sjis::encode(e.Message());
        // The offset counts Shift-JIS bytes, not characters, so the message is encoded before it
        // is cut: the ten characters checked above already take 13 bytes, seven half-width kana at
        // one byte and three full-width characters at two. mid counts from 0, so 35 is byte 36.
        reported = sjis::decode(bytes.mid(35));
    }
    EXPECT_EQ(QFileInfo(reported).canonicalFilePath(), QFileInfo(f.path).canonicalFilePath());

    GlobalDialog g;
    TRebDlg &dlg = g.dlg;
    dlg.Edit1->SetText(reported);
    dlg.RebuildManual = 0;
    ScriptedUi ui;
    // Registered before ShowModal, which does not return until the dialog is closed; when this
    // runs, the rebuild has already finished.
    ui.onModal("RebDlg", [&](ui::TForm &) {
        EXPECT_EQ(dlg.MessageLB->Caption(), QStringLiteral("Rebuild was successful."));
        EXPECT_TRUE(dlg.Button1->isEnabled());
        EXPECT_EQ(dlg.PBRebuild->Position(), 100);
        // Coming back to the dialog does not rebuild again.
        dlg.ClearStatus();
        // A marker: a second rebuild would replace this caption and move the bar away from 0, so
        // both staying put shows that activation did nothing.
        dlg.MessageLB->SetCaption(QStringLiteral("kept"));
        dlg.OnActivate(&dlg);
        EXPECT_EQ(dlg.MessageLB->Caption(), QStringLiteral("kept"));
        EXPECT_EQ(dlg.PBRebuild->Position(), 0);
        EXPECT_TRUE(dlg.Button1->isEnabled());
        dlg.Button1->Click();
    });
    dlg.ShowModal();
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
    // records() would throw again if the index were still missing; equal lists mean that no record
    // was lost or changed its place.
    EXPECT_EQ(f.records(), before);
}

TEST(TRebDlg, ResultsOfRebuildGO)
{
    // The third case has to drop the primary index first, or its uniqueness would refuse the
    // UPDATE. The second record, A002, then becomes another A001, and the rebuild fails when it
    // meets the key twice. An unreadable structure is told in a message box, the key violation in
    // ReasonLB.
    const struct {
        const char *name;
        const char *tamper; // SQL run on the file first; empty: healthy
        const char *message;
        QStringList shown;
        const char *reason; // the start of the engine's message under the result
    } cases[] = {
        {"healthy table", "", "Rebuild was successful.", {}, ""},
        {"structure unreadable", "DELETE FROM zev_fields", "Rebuild was not successful.",
         {QStringLiteral("Error Filling table structure")}, ""},
        {"two records with one key", "DROP INDEX \"%PRIMARY%\"; UPDATE \"%TABLE%\" SET TCD = 'A001' WHERE zev_id = 2",
         "Rebuild was not successful.", {}, "ｷｰ違反です。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TableFolder f;
        if (*c.tamper)
            f.tamper(QString::fromUtf8(c.tamper)
                         .replace("%TABLE%", db::layout::tableSqlName(QStringLiteral("q71tokdt.DB")))
                         .replace("%PRIMARY%", db::layout::indexSqlName(QStringLiteral("q71tokdt.DB"), QString())));
        GlobalDialog g;
        ScriptedUi ui;
        // Set before Show, so that showing the dialog does not start a rebuild of its own.
        g.dlg.RebuildManual = 1;
        g.dlg.Show();
        g.dlg.RebuildGO(f.path);
        EXPECT_EQ(g.dlg.MessageLB->Caption(), QString::fromUtf8(c.message));
        if (*c.reason)
            EXPECT_TRUE(g.dlg.ReasonLB->Caption().startsWith(QString::fromUtf8(c.reason)))
                << g.dlg.ReasonLB->Caption().toStdString();
        else
            EXPECT_TRUE(g.dlg.ReasonLB->Caption().isEmpty()) << g.dlg.ReasonLB->Caption().toStdString();
        EXPECT_EQ(ui.texts(), c.shown);
        EXPECT_FALSE(g.dlg.Button1->isEnabled()) << "with 1 the caller closes the dialog";
        g.dlg.Close();
    }
}

TEST(TRebDlg, ManualModeRebuildsEachCallAndTheFrameworkShowsVerifyErrors)
{
    TableFolder f;
    GlobalDialog g;
    ScriptedUi ui;
    g.dlg.RebuildManual = 1;
    g.dlg.Show();
    for (int i = 0; i < 2; ++i) {
        // Overwrites the result of the round before, so a second call that did nothing would be
        // noticed.
        g.dlg.MessageLB->SetCaption(QStringLiteral("old"));
        g.dlg.RebuildGO(f.path);
        EXPECT_EQ(g.dlg.MessageLB->Caption(), QStringLiteral("Rebuild was successful."));
    }
    EXPECT_FALSE(g.dlg.Button1->isEnabled());
    EXPECT_EQ(f.records().size(), 3);
    EXPECT_THROW(g.dlg.RebuildGO(f.dir.file("missing.DB")), db::EDatabaseError);
    // The loop left the success text here, so RebuildGO must clear it before the error escapes.
    EXPECT_TRUE(g.dlg.MessageLB->Caption().isEmpty());
    g.dlg.Close();

    // Progress reports: phases 0, 1, 2 and 8 move their bars, any other none.
    g.dlg.ClearStatus();
    const struct {
        int phase;
        int header, indexes, data, rebuild;
    } reports[] = {{3, 0, 0, 0, 0}, {0, 10, 0, 0, 0}, {1, 10, 20, 0, 0}, {2, 10, 20, 30, 0}, {8, 10, 20, 30, 40}};
    // The bars keep their values between reports, so the rows add up. Phase 0 sends 10, 1 sends
    // 20, 2 sends 30 and 8 sends 40. Phase 3 also sends 40 and comes first, while the bars are at
    // 0, so a wrongly moved bar shows at once.
    for (const auto &r : reports) {
        EXPECT_EQ(GenProgressCallBack(r.phase, (r.phase == 8 ? 4 : r.phase + 1) * 10), 0);
        EXPECT_EQ(g.dlg.PBHeader->Position(), r.header);
        EXPECT_EQ(g.dlg.PBIndexes->Position(), r.indexes);
        EXPECT_EQ(g.dlg.PBData->Position(), r.data);
        EXPECT_EQ(g.dlg.PBRebuild->Position(), r.rebuild);
    }
}
