// The office's server shut down while a clerk types a receipt, and started again: the clerk
// is told, and can go on in the same window. Esc drops what was typed and not stored, the page
// shows what is stored, and the receipt typed again is stored; nothing is shown that is not
// stored, and no empty receipt is left behind. The server is the test's own.
#include "slips/SlipEntryHarness.h"

#include "closing/ClerkInput.h"
#include "closing/USeiFrm.h"
#include "closing/USelSei.h"
#include "core/DataModuleTables.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/UDatSei.h"
#include "platform/db/DbErrors.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"
#include "OwnServer.h"
#include "support/PgCluster.h"
#include "support/TempFolder.h"

#include <QFile>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

using namespace zev;
using namespace zev::test;

namespace {

// The receipts of a customer as the server holds them: "number amount total" by number.
QStringList storedReceipts(const QString &conninfo, const QString &schema, const QString &customer)
{
    PGconn *c = PQconnectdb(conninfo.toUtf8().constData());
    PGresult *r = PQexec(c, QStringLiteral("SELECT \"NNO\", coalesce(\"GNK\", 0), coalesce(\"NKK\", 0) FROM \"%1\".\"q72nkndt.db\" "
                                           "WHERE \"STCD\" = '%2' OR \"STCD\" IS NULL ORDER BY \"NNO\"")
                             .arg(schema, customer)
                             .toUtf8()
                             .constData());
    QStringList out;
    for (int i = 0; i < PQntuples(r); ++i)
        out << QStringLiteral("%1 %2 %3")
                   .arg(QByteArray(PQgetvalue(r, i, 0)).toDouble(), 0, 'f', 0)
                   .arg(QByteArray(PQgetvalue(r, i, 1)).toDouble(), 0, 'f', 0)
                   .arg(QByteArray(PQgetvalue(r, i, 2)).toDouble(), 0, 'f', 0);
    PQclear(r);
    PQfinish(c);
    return out;
}

class ReceiptConnectionLost : public OwnServer<ReceiptConnectionLost> {
protected:
    static void SetUpTestSuite()
    {
        startServer(QStringLiteral("receipts"), [](const QString &data) {
            data::DataFolderOptions o;
            o.demo = true;
            o.today = QDate(2026, 12, 14);
            data::buildDataFolder(data, o);
        });
    }

    void SetUp() override
    {
        OwnServer::SetUp();
        if (!serverReady())
            return;
        sys::setProgramFolder(program.path());
        copyShippedSettings(program);
        QFile::copy(QStringLiteral(ZEV_DATA_DIR "/Q7SeiFrm.ini"), program.file(QStringLiteral("Q7SeiFrm.ini")));
        QFile::setPermissions(program.file(QStringLiteral("Q7SeiFrm.ini")), QFile::ReadOwner | QFile::WriteOwner);
        ini::IniFile(program.file(QStringLiteral("Q7SeiFrm.ini")))
            .WriteString(QStringLiteral("請求ﾌｫｰﾑ"), QStringLiteral("FirstPage"), QStringLiteral("入金"));
        db::TSession::AddAlias(QStringLiteral("ZEV"), data);
        objects = std::make_unique<SlipEntryObjects>();
        module = std::make_unique<TDatSei>(nullptr);
        OpenDataModuleTables(module.get(), TableOpenFailure::Raise);
        picker = std::make_unique<TSelSei>(nullptr);
    }
    void TearDown() override
    {
        picker.reset();
        if (module)
            CloseDataModuleTables(module.get());
        module.reset();
        objects.reset();
        sys::setProgramFolder(QString());
    }
    QStringList stored() const { return storedReceipts(server->conninfo(), QStringLiteral("receipts"), QStringLiteral("T0001")); }

    TempFolder program;
    ui::testing::ScriptedUi ui;
    std::unique_ptr<SlipEntryObjects> objects;
    std::unique_ptr<TDatSei> module;
    std::unique_ptr<TSelSei> picker;
};

} // namespace

TEST_F(ReceiptConnectionLost, TheClerkGoesOnAfterTheMessageAndWhatIsShownIsStored)
{
    const QStringList before = stored();
    QString trouble;
    bool finished = false;
    ui.onModal(QStringLiteral("SeiFrm"), [&](ui::TForm &form) {
        auto &f = dynamic_cast<TSeiFrm &>(form);
        const auto shownAmount = [&] { return QString::number(f.DBEdit7->Text().remove(u',').toDouble()); };
        // The receipt's total (blank for 0, as its display format shows it).
        const auto shownTotal = [&] {
            auto *total = f.findChild<ui::TDBEdit *>(QStringLiteral("DBEditNKK"));
            return total ? QString::number(total->Text().remove(u',').toDouble()) : QStringLiteral("(none)");
        };
        const auto said = [&] { return ui.texts().join(QStringLiteral("\n---\n")).toStdString(); };
        const qsizetype shownBefore = ui.messages().size();
        typeAndEnter(f, f.DBEdit2, QStringLiteral("T0001"));
        ASSERT_EQ(ui.messages().size(), size_t(shownBefore)) << ui.lastText().toStdString();
        const QString number = f.DBEdit1->Text();

        // The server goes down as the amount is entered: the clerk is told, in Japanese.
        focusIn(f, f.DBEdit7);
        f.DBEdit7->selectAll();
        ui::testing::typeText(f.DBEdit7, QStringLiteral("50000"));
        ASSERT_TRUE(server->shutDown(&trouble)) << trouble.toStdString();
        ui::testing::pressKey(f.DBEdit7, Qt::Key_Return);
        ui::testing::processEvents();
        ASSERT_GT(ui.messages().size(), size_t(shownBefore)) << "no word of the lost connection";
        EXPECT_TRUE(ui.lastText().contains(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰとの接続が切れ"))) << said();
        EXPECT_EQ(ui.messages().size(), size_t(shownBefore + 1)) << said();
        ASSERT_TRUE(server->startAgain(&trouble)) << trouble.toStdString();

        // A tab clicked before the typing is dropped: the page stays as it is, whole, with the
        // same word, and no internal name.
        clickTab(f.PageControl1, f.SeiSei);
        EXPECT_EQ(f.PageControl1->ActivePage(), f.SeiNkn);
        EXPECT_EQ(USeiFrm::HTable, DatSei->TNKN);
        EXPECT_EQ(ui.messages().size(), size_t(shownBefore + 2)) << said();
        EXPECT_TRUE(ui.lastText().contains(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰとの接続が切れ"))) << said();
        EXPECT_FALSE(ui.texts().join(u'\n').contains(QStringLiteral("ﾌｨｰﾙﾄﾞ"))) << said();

        // Esc drops what was not stored: the page shows what the server holds, with no word.
        const qsizetype afterLoss = ui.messages().size();
        focusIn(f, f.DBEdit7);
        ui::testing::pressKey(f.DBEdit7, Qt::Key_Escape);
        ui::testing::processEvents();
        EXPECT_EQ(ui.messages().size(), size_t(afterLoss)) << said();
        EXPECT_EQ(f.DBEdit1->Text(), number);
        EXPECT_EQ(shownAmount(), QStringLiteral("0"));
        EXPECT_EQ(shownTotal(), QStringLiteral("0"));

        // Typed again, the receipt is stored and shown as stored.
        typeAndEnter(f, f.DBEdit7, QStringLiteral("50000"));
        EXPECT_EQ(ui.messages().size(), size_t(afterLoss)) << said();
        EXPECT_EQ(shownAmount(), QStringLiteral("50000"));
        EXPECT_EQ(shownTotal(), QStringLiteral("50000"));
        // The navigator and a tab change bring no word either.
        clickTab(f.PageControl1, f.SeiSei);
        clickTab(f.PageControl1, f.SeiNkn);
        EXPECT_EQ(ui.messages().size(), size_t(afterLoss)) << said();
        f.SpeedButton1->Click();
        finished = true;
    });
    auto form = std::make_unique<TSeiFrm>(nullptr);
    form->ShowModal();
    form.reset();
    ASSERT_TRUE(finished);
    // The receipt stored once, with its amount and total; no empty receipt left behind.
    QStringList added = stored();
    for (const QString &r : before)
        added.removeOne(r);
    ASSERT_EQ(added.size(), 1) << added.join(u'\n').toStdString();
    EXPECT_TRUE(added.front().endsWith(QStringLiteral(" 50000 50000"))) << added.front().toStdString();
}

// A read that meets the server gone after the session had its connection is told as a lost
// connection, not as a server never reached, each time until the server answers again; then
// the same read goes on.
TEST_F(ReceiptConnectionLost, AReadAfterTheServerWentDownIsToldAsALostConnection)
{
    const auto countKinds = [] {
        db::TQuery q;
        q.SetDatabaseName(QStringLiteral("ZEV"));
        q.SQL().Add(QStringLiteral("SELECT COUNT(*) FROM \"q70knsdt.DB\""));
        q.Open();
        return q.Fields(0)->AsInteger();
    };
    const int kinds = countKinds();
    ASSERT_GT(kinds, 0);
    QString trouble;
    ASSERT_TRUE(server->shutDown(&trouble)) << trouble.toStdString();
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        try {
            countKinds();
            ADD_FAILURE() << "read with the server down";
        } catch (const db::EServerUnreachable &e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰとの接続が切れました。"))) << e.what();
        }
    }
    ASSERT_TRUE(server->startAgain(&trouble)) << trouble.toStdString();
    EXPECT_EQ(countKinds(), kinds);
}
