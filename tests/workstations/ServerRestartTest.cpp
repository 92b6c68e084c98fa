// The office's server shut down and started again while slip entry stores a sales slip of
// several lines (an import: header, lines and their ids in one transaction): the slip is
// stored whole or not at all, the engine's error is shown rather than success, no slip number
// is skipped and no line id given twice, and the same slip goes in afterwards in the same
// session. The server is the test's own: shutting it down disturbs no other test.
#include "slips/SlipEntryHarness.h"

#include "core/data/DataFolderBuilder.h"
#include "platform/db/TableDef.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/IniFile.h"
#include "platform/text/Sjis.h"
#include "OwnServer.h"
#include "support/PgCluster.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <memory>

using namespace zev;
using namespace zev::test;

namespace {

const QString kCustomer = QStringLiteral("T9001");
const QStringList kProducts{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")};

// The sales slips of the test's customer as the server holds them, read past the engine.
struct StoredSlips {
    QMap<qint64, qint64> numberOf;       // DID -> DNO
    QMap<qint64, QList<qint64>> linesOf; // DID -> MIDs, also of a DID without a header
    QString failure;

    explicit StoredSlips(const QString &conninfo, const QString &schema)
    {
        PGconn *c = PQconnectdb(conninfo.toUtf8().constData());
        const auto rows = [&](const QString &sql, const std::function<void(PGresult *, int)> &take) {
            PGresult *r = PQexec(c, sql.arg(schema).toUtf8().constData());
            if (PQresultStatus(r) != PGRES_TUPLES_OK)
                failure += QString::fromUtf8(PQerrorMessage(c));
            for (int i = 0; i < PQntuples(r); ++i)
                take(r, i);
            PQclear(r);
        };
        const auto value = [](PGresult *r, int row, int col) { return QByteArray(PQgetvalue(r, row, col)).toDouble(); };
        rows(QStringLiteral("SELECT \"DID\", \"DNO\" FROM \"%1\".\"q72udhdt.db\" WHERE \"TCD\" = 'T9001'"),
             [&](PGresult *r, int i) { numberOf[qint64(value(r, i, 0))] = qint64(value(r, i, 1)); });
        rows(QStringLiteral("SELECT \"DID\", \"MID\" FROM \"%1\".\"q72udmdt.db\" ORDER BY \"MID\""),
             [&](PGresult *r, int i) { linesOf[qint64(value(r, i, 0))] << qint64(value(r, i, 1)); });
        PQfinish(c);
    }
};

class ServerRestart : public OwnServer<ServerRestart> {
protected:
    static void SetUpTestSuite()
    {
        startServer(QStringLiteral("restart"), [](const QString &data) {
            data::DataFolderOptions o;
            o.today = QDate(2026, 12, 14);
            data::buildDataFolder(data, o);
            DataFile tok(data, QStringLiteral("q71tokdt.DB"));
            tok.t.Append();
            tok.t.FieldByName("TCD")->SetAsString(kCustomer);
            tok.t.FieldByName("NAM")->SetAsString(QStringLiteral("再起動商事"));
            tok.t.Post();
            DataFile shn(data, QStringLiteral("q71shndt.DB"));
            for (const QString &code : kProducts) {
                shn.t.Append();
                shn.t.FieldByName("HCD")->SetAsString(code);
                shn.t.FieldByName("NAM")->SetAsString(QStringLiteral("品") + code);
                shn.t.FieldByName("UT1")->SetAsFloat(100);
                shn.t.FieldByName("ZKQ")->SetAsFloat(1000);
                shn.t.Post();
            }
            db::TableDef work;
            work.fileName = QStringLiteral("CNVWORK.DB");
            for (const char *f : {"伝票番号", "TCD", "HCD"})
                work.fields.push_back({QString::fromUtf8(f), db::TFieldType::ftString, 60});
            for (const char *f : {"QTY", "UTK"})
                work.fields.push_back({QString::fromLatin1(f), db::TFieldType::ftFloat, 0});
            db::createTableFile(data + QStringLiteral("/CNVWORK.DB"), work);
        });
    }

    void SetUp() override
    {
        OwnServer::SetUp();
        if (!serverReady())
            return;
        sys::setProgramFolder(program.path());
        copyShippedSettings(program);
        ini::IniFile settings(program.file(QStringLiteral("Q7InpFrm.ini")));
        settings.WriteString(QStringLiteral("Convert"), QStringLiteral("CnvDB"), QStringLiteral("CNVWORK.DB"));
        settings.WriteString(QStringLiteral("Convert"), QStringLiteral("TxtTitle"), QStringLiteral("1"));
        settings.WriteString(QStringLiteral("Convert"), QStringLiteral("TxtExt"), QStringLiteral("csv"));
        const QStringList items{QStringLiteral("伝票番号,1"), QStringLiteral("TCD,2,H,TCD"), QStringLiteral("HCD,3,M,HCD"),
                                QStringLiteral("QTY,4,M,QTY"), QStringLiteral("UTK,5,M,UTK")};
        settings.WriteString(QStringLiteral("売上_FieldSet"), QStringLiteral("FieldCount"), QString::number(items.size()));
        for (int i = 0; i < items.size(); ++i)
            settings.WriteString(QStringLiteral("売上_FieldSet"), QString::number(i), items[i]);
        QString text = QStringLiteral("伝票番号,得意先,品番,数量,単価\r\n");
        for (const QString &code : kProducts)
            text += QStringLiteral("S1,%1,%2,2,100\r\n").arg(kCustomer, code);
        QFile csv(program.file(QStringLiteral("slip.csv")));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write(sjis::encode(text));
        csv.close();
        db::TSession::AddAlias(QStringLiteral("ZEV"), data);
        objects = std::make_unique<SlipEntryObjects>();
        objects->openTables();
    }
    void TearDown() override
    {
        objects.reset();
        sys::setProgramFolder(QString());
    }

    // Imports the slip file as the user does; what it showed (its messages, or the error that
    // ended it).
    QString import(TInpFrm &f)
    {
        const qsizetype shownBefore = ui.texts().size();
        ui.answerFile(program.file(QStringLiteral("slip.csv")));
        QString escaped;
        try {
            f.SpeedButton74Click(&f);
        } catch (const std::exception &e) {
            escaped = QString::fromUtf8(e.what());
        }
        return (ui.texts().mid(shownBefore) << escaped).join(QLatin1Char('\n')).trimmed();
    }
    StoredSlips stored() const { return StoredSlips(server->conninfo(), QStringLiteral("restart")); }

    TempFolder program;
    ui::testing::ScriptedUi ui;
    std::unique_ptr<SlipEntryObjects> objects;
};

} // namespace

TEST_F(ServerRestart, ASlipStoredWhileTheServerShutsDownIsWholeOrAbsentAndGoesInAfterwards)
{
    db::TTable *header = DatUri->TUDH, *lines = DatUri->TUDM;
    // The n-th write of the new slip (its header, a DID past every one stored, or a line)
    // shuts the server down once it returned; 0: none.
    int writes = 0, shutAt = 0;
    double lastDid = 0;
    bool startAtOnce = true;
    QString serverTrouble;
    const auto written = [&](db::TDataSet *ds) {
        if (!db::InTransaction(*header) || (ds == header && header->FieldByName("DID")->AsFloat() <= lastDid))
            return; // the slip shown before
        if (++writes != shutAt)
            return;
        if (!server->shutDown(&serverTrouble) || (startAtOnce && !server->startAgain(&serverTrouble)))
            ADD_FAILURE() << serverTrouble.toStdString();
    };
    header->AfterPost = written;
    lines->AfterPost = written;

    bool finished = false;
    const auto script = [&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        // Twice whole (the first fills the empty slip the window opened with): how many writes
        // the slip takes, and the numbers it is given.
        QString shown = import(f);
        StoredSlips now = stored();
        ASSERT_EQ(now.numberOf.size(), 1) << shown.toStdString() << now.failure.toStdString();
        writes = 0;
        lastDid = double(now.numberOf.lastKey());
        shown = import(f);
        const int slipWrites = writes;
        now = stored();
        ASSERT_EQ(now.numberOf.size(), 2) << shown.toStdString() << now.failure.toStdString();
        ASSERT_GE(slipWrites, 1 + kProducts.size());
        const qint64 firstNumber = now.numberOf.first();
        qint64 lastMid = now.linesOf.value(now.numberOf.lastKey()).value(kProducts.size() - 1);

        for (const bool atOnce : {true, false}) {
            for (int at = 1; at <= slipWrites; ++at) {
                SCOPED_TRACE(QStringLiteral("shut down after write %1 of %2, %3")
                                 .arg(at)
                                 .arg(slipWrites)
                                 .arg(atOnce ? QStringLiteral("started again at once")
                                             : QStringLiteral("started again after the import gave up"))
                                 .toStdString());
                writes = 0;
                lastDid = double(now.numberOf.lastKey());
                shutAt = at;
                startAtOnce = atOnce;
                shown = import(f);
                shutAt = 0;
                if (!atOnce) {
                    ASSERT_TRUE(server->startAgain(&serverTrouble)) << serverTrouble.toStdString();
                }
                // The engine's error inside the import's own report of what was and was not
                // stored, and nothing of the slip.
                EXPECT_TRUE(shown.contains(QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰ"))) << shown.toStdString();
                EXPECT_TRUE(shown.startsWith(QStringLiteral("取り込めなかった内容があります。"))) << shown.toStdString();
                EXPECT_TRUE(shown.contains(QStringLiteral("取り込んだ伝票: 0 件、取り込めなかった伝票: 1 件"))) << shown.toStdString();
                EXPECT_TRUE(shown.contains(QStringLiteral("伝票番号 S1 は取り込めませんでした"))) << shown.toStdString();
                const qsizetype before = now.numberOf.size();
                StoredSlips after = stored();
                ASSERT_TRUE(after.failure.isEmpty()) << after.failure.toStdString();
                EXPECT_EQ(after.numberOf, now.numberOf) << "a header of the slip was stored";
                EXPECT_EQ(after.linesOf, now.linesOf) << "a line of the slip was stored";

                // The same slip in the same session: whole, with the next slip number and
                // line ids past every one given before.
                shown = import(f);
                now = stored();
                ASSERT_EQ(now.numberOf.size(), before + 1) << shown.toStdString();
                EXPECT_TRUE(shown.isEmpty()) << shown.toStdString();
                const qint64 did = now.numberOf.lastKey();
                EXPECT_EQ(now.numberOf.last(), firstNumber + before) << "a slip number was skipped";
                const QList<qint64> mids = now.linesOf.value(did);
                ASSERT_EQ(mids.size(), kProducts.size());
                EXPECT_GT(mids.first(), lastMid) << "a line id was given twice";
                lastMid = mids.last();
                if (HasFailure())
                    return;
            }
        }
        // Every header has its lines, every line its header.
        for (auto it = now.linesOf.cbegin(); it != now.linesOf.cend(); ++it)
            EXPECT_TRUE(now.numberOf.contains(it.key()) && it.value().size() == kProducts.size()) << it.key();
        finished = true;
    };
    // No message box while a write transaction is open (the engine's audit of that).
    const QString audit = program.file(QStringLiteral("write-audit.txt"));
    qputenv("ZEV_WRITE_AUDIT", QFile::encodeName(audit));
    ui.onModal(QStringLiteral("InpFrm"), [&](ui::TForm &form) {
        auto &f = dynamic_cast<TInpFrm &>(form);
        try {
            script(f);
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        f.SetModalResult(ui::mrCancel);
    });
    InpFrm->ShowModal();
    header->AfterPost = nullptr;
    lines->AfterPost = nullptr;
    qunsetenv("ZEV_WRITE_AUDIT");
    EXPECT_TRUE(finished);
    QFile held(audit);
    EXPECT_FALSE(held.exists() && held.size() > 0) << (held.open(QIODevice::ReadOnly) ? held.readAll().toStdString() : std::string());
}
