// The office's server shut down while a clerk types a receipt, and started again: the clerk
// is told, and can go on in the same window. What was typed and not stored is dropped with the
// word, the page shows what is stored, and the receipt typed again is stored; nothing is shown
// that is not stored, and no empty receipt is left behind. The server is the test's own.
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
#include "platform/ui/UDBNavigator.h"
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

        // The typing went with the word: the amount and its total show what is stored, and a
        // tab change leaves the page with no second word and no internal name; back on the
        // page, the receipt is shown as stored.
        EXPECT_EQ(shownAmount(), QStringLiteral("0"));
        EXPECT_EQ(shownTotal(), QStringLiteral("0"));
        clickTab(f.PageControl1, f.SeiSei);
        EXPECT_EQ(f.PageControl1->ActivePage(), f.SeiSei);
        EXPECT_EQ(ui.messages().size(), size_t(shownBefore + 1)) << said();
        EXPECT_FALSE(ui.texts().join(u'\n').contains(QStringLiteral("ﾌｨｰﾙﾄﾞ"))) << said();
        clickTab(f.PageControl1, f.SeiNkn);
        EXPECT_EQ(USeiFrm::HTable, DatSei->TNKN);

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

// A receipt typed in full, the server gone as the clerk leaves its amount with Tab: every key
// and click after that says the loss at most once (none brings the word back by itself), the
// window is left while the server is down, and nothing of the receipt but what was stored
// before is stored.
TEST_F(ReceiptConnectionLost, AReceiptLeftWhileTheServerIsDownSaysItOnceAKeyAndTheWindowCloses)
{
    const QStringList before = stored();
    QString trouble;
    bool closed = false;
    std::vector<std::pair<const char *, qsizetype>> words; // per action, how many messages it brought
    ui.onModal(QStringLiteral("SeiFrm"), [&](ui::TForm &form) {
        auto &f = dynamic_cast<TSeiFrm &>(form);
        typeAndEnter(f, f.DBEdit2, QStringLiteral("T0001"));
        typeAndEnter(f, f.DBEdit3, QStringLiteral("1"));
        focusIn(f, f.DBEdit7);
        f.DBEdit7->selectAll();
        ui::testing::typeText(f.DBEdit7, QStringLiteral("5000"));
        ASSERT_TRUE(server->shutDown(&trouble, PgCluster::ShutDown::Immediate)) << trouble.toStdString();
        const auto action = [&](const char *what, const std::function<void()> &act) {
            const qsizetype shown = qsizetype(ui.messages().size());
            act();
            ui::testing::processEvents();
            words.emplace_back(what, qsizetype(ui.messages().size()) - shown);
        };
        action("Tab", [&] { ui::testing::pressKey(f, Qt::Key_Tab); });
        action("Esc", [&] { ui::testing::pressKey(f, Qt::Key_Escape); });
        action("the navigator", [&] { f.DBNavigator2->BtnClick(ui::TNavigateBtn::nbNext); });
        action("the grid", [&] { click(f.DBGrid1); });
        for (int i = 0; i < 3; ++i)
            action("Return", [&] { ui::testing::pressKey(f, Qt::Key_Return); });
        action("終了", [&] { f.SpeedButton1->Click(); });
        closed = f.ModalResult() != ui::mrNone;
    });
    auto form = std::make_unique<TSeiFrm>(nullptr);
    form->ShowModal();
    form.reset();
    ASSERT_TRUE(server->startAgain(&trouble)) << trouble.toStdString();
    EXPECT_TRUE(closed) << "the window could not be left";
    ASSERT_FALSE(words.empty());
    EXPECT_EQ(words.front().second, 1) << "the loss told as the amount was left";
    for (const auto &[what, count] : words)
        EXPECT_LE(count, 1) << what << ": " << ui.texts().join(QStringLiteral("\n---\n")).toStdString();
    for (const QString &text : ui.texts())
        EXPECT_TRUE(text.startsWith(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰとの接続が切れ"))) << text.toStdString();
    QStringList added = stored();
    for (const QString &r : before)
        added.removeOne(r);
    for (const QString &r : added)
        EXPECT_FALSE(r.contains(QStringLiteral(" 5000"))) << r.toStdString();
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
