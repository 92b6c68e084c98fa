// Connections to a database server that fail: each cause named in Japanese with the client
// library's own text after it, a server that never answers given up in time, and a connection
// that asks for keepalives, so that a server that stops answering is found.
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/PgConnection.h"
#include "platform/db/ServerLocation.h"
#include "support/SilentListener.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <future>
#include <thread>

using namespace zev::db;
using namespace zev::db::test;

namespace {

// The message opening `location` gives; "" when it opens.
QString openingFailure(const QString &location)
{
    try {
        dataFolderExists(location);
    } catch (const EDatabaseError &e) {
        return e.Message();
    }
    return {};
}

// A password file of the test's own, which the client library reads instead of ~/.pgpass.
class PasswordFile {
public:
    PasswordFile() { qputenv("PGPASSFILE", tmp.file("pgpass").toLocal8Bit()); }
    ~PasswordFile() { qunsetenv("PGPASSFILE"); }
    void write(const QString &lines)
    {
        tmp.write("pgpass", lines.toUtf8());
        QFile::setPermissions(tmp.file("pgpass"), QFile::ReadOwner | QFile::WriteOwner);
    }

private:
    zev::test::TempFolder tmp;
};

} // namespace

// An office's server asks for a password: a wrong one, none in the password file, a server
// on its way down and a server that is not running are each named.
TEST(ServerConnection, EachCauseOfAFailedConnectionIsNamed)
{
    QString why;
    const auto server = zev::test::PgCluster::startOwn(false, &why, QStringLiteral("right-pw"));
    if (!server && why.startsWith(QLatin1String("missing:")))
        GTEST_SKIP() << why.toStdString();
    ASSERT_TRUE(server) << why.toStdString();
    PasswordFile passwords;
    const QString entry = QStringLiteral("*:*:*:zev:%1\n");
    const auto expectCause = [](const QString &location, const char *cause, const char *library) {
        const QString message = openingFailure(location);
        EXPECT_FALSE(message.contains(QStringLiteral("right-pw")) || message.contains(QStringLiteral("wrong-pw")))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromUtf8(cause))) << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(library))) << message.toStdString();
        EXPECT_TRUE(message.contains(shownFolder(location))) << message.toStdString();
        // The cause comes first, the library's text after it.
        EXPECT_LT(message.indexOf(QString::fromUtf8(cause)), message.indexOf(QLatin1String(library)));
    };

    passwords.write(entry.arg(QStringLiteral("wrong-pw")));
    // The password file named is the one read, where PGPASSFILE points.
    const QByteArray passwordFile = QStringLiteral("（PGPASSFILE が指す %1）").arg(QString::fromLocal8Bit(qgetenv("PGPASSFILE"))).toUtf8();
    expectCause(server->location(QStringLiteral("firm_a")), "ﾊﾟｽﾜｰﾄﾞが違います", "password authentication failed");
    expectCause(server->location(QStringLiteral("firm_a")), passwordFile.constData(), "password authentication failed");
    passwords.write(QString());
    expectCause(server->location(QStringLiteral("firm_b")), "ﾊﾟｽﾜｰﾄﾞがありません", "no password supplied");
    expectCause(server->location(QStringLiteral("firm_b")), passwordFile.constData(), "no password supplied");

    // A workstation at work keeps the server from stopping at once: meanwhile it lets no one in.
    passwords.write(entry.arg(QStringLiteral("right-pw")));
    const QString working = server->location(QStringLiteral("firm_c"));
    ASSERT_NO_THROW(createDataFolder(working));
    PGconn *admin = PQconnectdb(server->conninfo().toUtf8().constData());
    ASSERT_EQ(PQstatus(admin), CONNECTION_OK) << PQerrorMessage(admin);
    ASSERT_TRUE(server->stopWhenSessionsEnd(&why)) << why.toStdString();
    expectCause(server->location(QStringLiteral("firm_d")), "ｻｰﾊﾞｰが停止するところです", "shutting down");

    // Once it ended its sessions and stopped, the server is not running.
    PQclear(PQexec(admin, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE pid <> pg_backend_pid() "
                          "AND backend_type = 'client backend'"));
    PQfinish(admin);
    const QString pidFile = server->socketFolder() + QStringLiteral("/data/postmaster.pid");
    ASSERT_TRUE(zev::test::cameTrue([&] { return !QFile::exists(pidFile); }, "the server stopped"));
    expectCause(server->location(QStringLiteral("firm_e")), "ｻｰﾊﾞｰが動いていません", "No such file or directory");
}

// Causes the client library words in English only, named in Japanese before its text: a host
// name nobody knows, a database or user the server lacks, a program on the port that is no
// database server (asked for encryption first or not), encryption asked of a server without
// it, a service the service file lacks, address options of a wrong value, a password file
// others may read (which the library passes over).
TEST(ServerConnection, EachCauseTheLibraryNamesInEnglishIsNamedInJapaneseToo)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    const zev::test::SilentListener notAServer(QByteArrayLiteral("HTTP/1.0 400 Bad Request\r\n\r\n"));
    // A server's first answer to a request for encryption when it has none.
    const zev::test::SilentListener withoutEncryption(QByteArrayLiteral("N"));
    PasswordFile passwords;
    passwords.write(QStringLiteral("*:*:*:zev:pw\n"));
    QFile::setPermissions(QString::fromLocal8Bit(qgetenv("PGPASSFILE")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    zev::test::TempFolder services;
    services.write("pg_service.conf", QByteArrayLiteral("[office]\nhost=localhost\n"));
    qputenv("PGSERVICEFILE", services.file("pg_service.conf").toLocal8Bit());
    const QString onCluster = cluster->location(QStringLiteral("firm1"));
    const auto withOption = [](QString location, const char *option) {
        return location.replace(QRegularExpression(QStringLiteral("([?&])schema=")),
                                QStringLiteral("\\1%1&schema=").arg(QLatin1String(option)));
    };
    const struct {
        QString location;
        const char *cause, *library;
    } cases[] = {
        {QStringLiteral("postgresql://zev@nosuchhost.invalid/zev?schema=firm1"), "ｻｰﾊﾞｰ名が見つかりません",
         "could not translate host name"},
        {QString(onCluster).replace(QStringLiteral("/zev_tests?"), QStringLiteral("/nosuchdb?")),
         "そのﾃﾞｰﾀﾍﾞｰｽがありません", "does not exist"},
        {QString(onCluster).replace(QStringLiteral("user=zev&"), QStringLiteral("user=nosuchuser&")), "そのﾕｰｻﾞｰがいません",
         "does not exist"},
        {notAServer.location(QStringLiteral("firm1")), "ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰではないﾌﾟﾛｸﾞﾗﾑが応答しました",
         "invalid response to SSL negotiation"},
        {withOption(notAServer.location(QStringLiteral("firm1")), "sslmode=disable"),
         "ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰではないﾌﾟﾛｸﾞﾗﾑが応答しました", "expected authentication request from server, but received H"},
        {withOption(withoutEncryption.location(QStringLiteral("firm1")), "sslmode=require"),
         "暗号化（SSL）の接続を受け付けません", "server does not support SSL, but SSL was required"},
        {QStringLiteral("postgresql:///?service=nosuchservice&schema=firm1"), "そのｻｰﾋﾞｽ名がありません",
         "definition of service"},
        {withOption(onCluster, "sslmode=sometimes"), "sslmode の値が正しくありません", "invalid sslmode value"},
        {withOption(onCluster, "connect_timeout=soon"), "connect_timeout の値が数字ではありません",
         "invalid integer value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location.toStdString());
        const QString message = openingFailure(c.location);
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.cause))) << message.toStdString();
        EXPECT_LT(message.indexOf(QString::fromUtf8(c.cause)), message.indexOf(QLatin1String(c.library))) << message.toStdString();
    }
    qunsetenv("PGSERVICEFILE");

    // The password file readable by others, on a server that asks for a password.
    QString why;
    const auto server = zev::test::PgCluster::startOwn(false, &why, QStringLiteral("pw"));
    ASSERT_TRUE(server) << why.toStdString();
    const QString message = openingFailure(server->location(QStringLiteral("firm_f")));
    EXPECT_TRUE(message.contains(QStringLiteral("ﾌｧｲﾙのﾓｰﾄﾞを 600 にしてください"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("PGPASSFILE が指す ") + QString::fromLocal8Bit(qgetenv("PGPASSFILE"))))
        << message.toStdString();
    // Mode 600: the password is read and the schema made.
    QFile::setPermissions(QString::fromLocal8Bit(qgetenv("PGPASSFILE")), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(openingFailure(server->location(QStringLiteral("firm_f"))), QString());
}

// A server that takes the connection and never answers: the attempt gives up by its own time
// limit, naming it, the address and the cause.
TEST(ServerConnection, AServerThatNeverAnswersIsGivenUpAfterItsTimeLimit)
{
    zev::test::SilentListener silent;
    ASSERT_GT(silent.port(), 0);
    const QString location = silent.location(QStringLiteral("firm1"));
    // Run aside: a hang fails the test instead of stopping the test program.
    auto attempt = std::make_shared<std::promise<QString>>();
    std::future<QString> failure = attempt->get_future();
    std::thread([attempt, location] { attempt->set_value(openingFailure(location)); }).detach();
    ASSERT_EQ(failure.wait_for(std::chrono::milliseconds(zev::test::kWorkDeadlineMs)), std::future_status::ready)
        << "the connection attempt never gave up";
    const QString message = failure.get();
    EXPECT_TRUE(message.contains(QStringLiteral("ｻｰﾊﾞｰが%1秒以内に応答しません").arg(pg::kConnectTimeoutMs / 1000)))
        << message.toStdString();
    EXPECT_TRUE(message.contains(shownFolder(location))) << message.toStdString();
    EXPECT_EQ(silent.connections(), 1) << "the silent server was tried more than once";
}

// A failover address whose first host takes the connection and never answers: that host is
// given up after its own time, and the next one is reached; the connections made after that
// go to the host that answered first, never to the silent one again.
TEST(ServerConnection, AFailoverAddressWhoseFirstHostIsSilentReachesTheNext)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    zev::test::ScratchSchema schema(*cluster, QStringLiteral("failover"));
    zev::test::SilentListener silent;
    const QString location = QStringLiteral("postgresql:///%1?host=127.0.0.1,%2&port=%3,%4&user=zev&schema=%5")
                                 .arg(QLatin1String(zev::test::PgCluster::kTestDatabase), cluster->socketFolder())
                                 .arg(silent.port())
                                 .arg(cluster->port())
                                 .arg(schema.name());
    auto attempt = std::make_shared<std::promise<QString>>();
    std::future<QString> made = attempt->get_future();
    std::thread([attempt, location] {
        try {
            createDataFolder(location);
            attempt->set_value(QString());
        } catch (const EDatabaseError &e) {
            attempt->set_value(e.Message());
        }
    }).detach();
    ASSERT_EQ(made.wait_for(std::chrono::milliseconds(zev::test::kWorkDeadlineMs)), std::future_status::ready)
        << "the connection over the failover address never ended";
    EXPECT_EQ(made.get(), QString());
    EXPECT_TRUE(dataFolderExists(location));
    EXPECT_EQ(silent.connections(), 1);
    // New connections of the program over the address (a session of its own, one made again).
    pg::Session later(store::serverLocation(location)->address, {});
    EXPECT_NE(later.live(location), nullptr);
    EXPECT_EQ(silent.connections(), 1) << "a later connection tried the silent host first";
}

// Every connection asks for keepalives and a limit on unacknowledged data that together find a
// server gone silent within a minute.
TEST(ServerConnection, AConnectionFindsASilentServerWithinAMinute)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    pg::Session session(cluster->conninfo(), {});
    PQconninfoOption *options = PQconninfo(session.live(QStringLiteral("keepalives")));
    ASSERT_NE(options, nullptr);
    std::map<std::string, int> value;
    for (const PQconninfoOption *o = options; o->keyword; ++o)
        if (o->val)
            value[o->keyword] = QByteArray(o->val).toInt();
    PQconninfoFree(options);
    EXPECT_EQ(value["keepalives"], 1);
    EXPECT_GT(value["keepalives_idle"], 0);
    EXPECT_GT(value["keepalives_interval"], 0);
    EXPECT_GT(value["keepalives_count"], 0);
    EXPECT_LE(value["keepalives_idle"] + value["keepalives_interval"] * value["keepalives_count"], 60);
    EXPECT_GT(value["tcp_user_timeout"], 0);
    EXPECT_LE(value["tcp_user_timeout"], 60000);
}
