// Addresses of folders on a database server: a password never shown, a schema name checked
// before anything reaches the server.
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/ServerLocation.h"
#include "platform/db/TableFiles.h"
#include "support/PasswordSpellings.h"
#include <gtest/gtest.h>
#include <QDir>
#include <QUrl>

using namespace zev::db;
using namespace zev::db::test;

namespace {

// An address carrying a password, and the password.
struct AddressWithPassword {
    QString address;
    QString secret;
};

// Every way an address can carry a password: in its user part (holding a slash, an "@" or a
// quote), as a parameter under any spelling the server's client library reads as "password"
// (its name percent-encoded, any letter), the key file's password, and with a bad schema too.
std::vector<AddressWithPassword> addressesWithPasswords()
{
    const QString pw = QStringLiteral("s3cr=t/x");
    const QString plain = QStringLiteral("Secret123");
    std::vector<AddressWithPassword> out = {
        {QStringLiteral("postgresql://zev:%1@server/zev?schema=firm1").arg(pw), pw},
        {QStringLiteral("postgres://zev:%1@server:5432/zev?schema=firm1/q71tokdt.DB").arg(pw), pw},
        {QStringLiteral("postgresql:/zev:%1@server/zev?schema=firm1").arg(pw), pw}, // as a cleaned path writes it
        {QStringLiteral("postgresql://zev@server/zev?password=%1&schema=firm1").arg(pw), pw},
        {QStringLiteral("postgresql://zev@server/zev?sslmode=disable&password=%1&schema=firm1").arg(pw), pw},
        {QStringLiteral("postgresql://zev@server/zev?sslmode=disable&PassWord=%1&schema=firm1").arg(pw), pw},
        {QStringLiteral("postgresql://zev:S3cr3t-pw'9@server:56544/zev?schema=firm1"), QStringLiteral("S3cr3t-pw'9")},
        {QStringLiteral("postgresql://zev:a@b@server/zev?schema=firm1"), QStringLiteral("a@b")},
        {QStringLiteral("postgresql://zev@server/zev?sslpassword=%1&schema=firm1").arg(plain), plain},
    };
    for (const QString &key : {QStringLiteral("passw%6Frd"), QStringLiteral("pass%77ord"), QStringLiteral("%70assword"),
                               QStringLiteral("PASSW%4FRD"), QStringLiteral("%70%61%73%73%77%6f%72%64")}) {
        out.push_back({QStringLiteral("postgresql://zev@server/zev?%1=%2&schema=firm1").arg(key, plain), plain});
        out.push_back({QStringLiteral("postgresql://zev@server/zev?%1=%2&schema=1bad").arg(key, plain), plain});
        out.push_back({QStringLiteral("postgresql:///zev?host=server&%1=%2&schema=firm1").arg(key, plain), plain});
    }
    return out;
}

// The message refusing `address` as a table's folder.
QString addressRefusal(const QString &address)
{
    try {
        openTable(address, QStringLiteral("q71tokdt.DB"));
    } catch (const EDatabaseError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), e.Message());
        return e.Message();
    }
    ADD_FAILURE() << "accepted " << address.toStdString();
    return {};
}

} // namespace

// A refusal never shows the address as it was written: it names the address rebuilt from what
// the client library reads of it (user, host, port, database, schema) and never its password,
// or, when the library cannot read it, none of its text.
TEST(ServerAddress, APasswordUnderAnySpellingIsRefusedAndNeverShown)
{
    std::vector<AddressWithPassword> addresses = addressesWithPasswords();
    for (const AddressWithPassword &a : addresses)
        EXPECT_FALSE(withoutPasswords(a.address).contains(a.secret)) << withoutPasswords(a.address).toStdString();
    for (const zev::test::AddressWithSecret &a : zev::test::passwordSpellings(QStringLiteral("postgresql://server:5432/zev?schema=firm1")))
        addresses.push_back({a.address, a.secret});
    for (const AddressWithPassword &a : addresses) {
        SCOPED_TRACE(a.address.toStdString());
        const QString refused = addressRefusal(a.address);
        EXPECT_TRUE(refused.contains(QStringLiteral("ﾊﾟｽﾜｰﾄﾞは書けません"))) << refused.toStdString();
        EXPECT_FALSE(refused.contains(a.secret, Qt::CaseInsensitive)) << refused.toStdString();
        const QString shown = store::shownLocation(a.address);
        EXPECT_FALSE(shown.contains(a.secret, Qt::CaseInsensitive)) << shown.toStdString();
        if (shown == QStringLiteral("postgresql://…"))
            EXPECT_FALSE(refused.contains(QLatin1String("server"))) << refused.toStdString();
        else
            EXPECT_TRUE(refused.contains(shown)) << refused.toStdString() << " / " << shown.toStdString();
        EXPECT_THROW(dataFolderName(a.address), EDatabaseError);
    }
}

// What a message names for an address: its parts as the client library reads them.
TEST(ServerAddress, AMessageNamesAnAddressRebuiltFromItsParts)
{
    const struct {
        QString written, shown;
    } cases[] = {
        {"postgresql://zev@server/zev?schema=firm1", "postgresql://zev@server/zev?schema=firm1"},
        {"postgres://zev@server:5433/zev?schema=firm1/q71tokdt.DB", "postgresql://zev@server:5433/zev?schema=firm1/q71tokdt.DB"},
        {"postgresql:///zev?host=server&port=5433&user=zev&sslmode=require&schema=firm1",
         "postgresql://zev@server:5433/zev?schema=firm1"},
        {"postgresql://h1:5432,h2:5433/zev?schema=firm1", "postgresql://h1:5432,h2:5433/zev?schema=firm1"},
        // An IPv6 host in brackets, its port after them.
        {"postgresql://zev@[::1]:5432/zev?schema=firm1", "postgresql://zev@[::1]:5432/zev?schema=firm1"},
        {"postgresql:///zev?host=fe80::1&port=5433&schema=firm1", "postgresql://[fe80::1]:5433/zev?schema=firm1"},
        {"postgresql://[::1]:5432,h2:5433/zev?schema=firm1", "postgresql://[::1]:5432,h2:5433/zev?schema=firm1"},
        {"postgresql:///?service=office&schema=firm1", "postgresql:///?service=office&schema=firm1"},
        {"postgresql://zev:pw@server/zev?schema=firm1", "postgresql://zev@server/zev?schema=firm1"},
        {"postgresql://zev%3Apw@server/zev?schema=firm1", "postgresql://zev@server/zev?schema=firm1"},
        {"postgresql://server/zev?schema=1bad", "postgresql://server/zev"},
        {"postgresql://zev:my pw@server/zev?schema=firm1", "postgresql://zev@server/zev?schema=firm1"},
        {"postgresql://zev:a/b@server/zev?schema=firm1", "postgresql://…"},
        {"postgresql://zev:a@b@server/zev?schema=firm1", "postgresql://…"},
        {"postgresql://zev@server/zev?password%00=x&schema=firm1", "postgresql://…"},
        {"/home/zev/data", "/home/zev/data"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(store::shownLocation(c.written).toStdString(), c.shown.toStdString()) << c.written.toStdString();
}

TEST(ServerAddress, EveryPasswordInAMessageIsHidden)
{
    struct Case {
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"ﾈｯﾄﾜｰｸ ﾃﾞｨﾚｸﾄﾘ 'postgresql://u:pw@h/db?schema=a' にｱｸｾｽできません。",
         "ﾈｯﾄﾜｰｸ ﾃﾞｨﾚｸﾄﾘ 'postgresql://u:***@h/db?schema=a' にｱｸｾｽできません。"},
        {"ﾈｯﾄﾜｰｸ ﾃﾞｨﾚｸﾄﾘ 'postgresql://zev:S3cr3t-pw'9@localhost:56544/db?schema=a' にｱｸｾｽできません。",
         "ﾈｯﾄﾜｰｸ ﾃﾞｨﾚｸﾄﾘ 'postgresql://zev:***@localhost:56544/db?schema=a' にｱｸｾｽできません。"},
        {"host=h password='a b\\'c' user=u", "host=h password=*** user=u"},
        {"x\npostgresql://h/db?password=pw&schema=a\n", "x\npostgresql://h/db?password=***&schema=a\n"},
        {"postgresql://h/db?passw%6Frd=Secret123&schema=a", "postgresql://h/db?passw%6Frd=***&schema=a"},
        {"'postgresql://h/db?%70assword=Secret123&schema=a'", "'postgresql://h/db?%70assword=***&schema=a'"},
        {"postgresql://h/db?PASS%57ORD=Secret123", "postgresql://h/db?PASS%57ORD=***"},
        {"host=h sslpassword=Secret123", "host=h sslpassword=***"},
        {"postgresql://u@h/db?schema=a", "postgresql://u@h/db?schema=a"},
        {"postgresql://h/db?passfile=/home/u/.pgpass&schema=a", "postgresql://h/db?passfile=/home/u/.pgpass&schema=a"},
        {"mail me: someone@example.com", "mail me: someone@example.com"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(withoutPasswords(c.text).toStdString(), c.shown.toStdString());
        EXPECT_EQ(EDatabaseError(c.text).Message().toStdString(), c.shown.toStdString());
    }
}

TEST(ServerAddress, AFirmsSchemaNameIsPlainAndNoSystemSchema)
{
    const QString fifty(50, QLatin1Char('a'));
    for (const QString &name : {QStringLiteral("firm1"), QStringLiteral("_x"), QStringLiteral("Firm_2"), fifty,
                                fifty + QStringLiteral("_pgfrm")}) {
        EXPECT_EQ(store::schemaNameProblem(name), QString()) << name.toStdString();
        EXPECT_NO_THROW(store::serverLocation(QStringLiteral("postgresql://h/db?schema=") + name)) << name.toStdString();
    }
    for (const QString &name : {QStringLiteral("a$$b"), QStringLiteral("a$b"), QStringLiteral("public"), QStringLiteral("PUBLIC"),
                                QStringLiteral("information_schema"), QStringLiteral("pg_catalog"), QStringLiteral("pg_temp"),
                                QStringLiteral("1firm"), QStringLiteral("a-b"), QStringLiteral("a b"), QStringLiteral("a\"b"),
                                QStringLiteral("会社"), fifty + QLatin1Char('a'), QStringLiteral("_pgfrm"),
                                QStringLiteral("firm1_work"), QStringLiteral("firm1_WORK"), QStringLiteral("firm1_pgfrm_work")}) {
        EXPECT_NE(store::schemaNameProblem(name), QString()) << name.toStdString();
        try {
            store::serverLocation(QStringLiteral("postgresql://h/db?schema=") + QString::fromLatin1(QUrl::toPercentEncoding(name)));
            ADD_FAILURE() << "accepted " << name.toStdString();
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("ｽｷｰﾏ名"))) << e.Message().toStdString();
        }
    }
}

namespace {
struct ServerSchema : OnEveryStorage {};
} // namespace

TEST_P(ServerSchema, AHostileSchemaNameIsRefusedBeforeTheServerSeesIt)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    for (const QString &name : {QStringLiteral("zq$$x"), QStringLiteral("zq$x"), QStringLiteral("public"),
                                QStringLiteral("information_schema")}) {
        const QString address = cluster->location(QStringLiteral("firm1")).replace(QStringLiteral("schema=firm1"),
                                                                                    QStringLiteral("schema=") + name);
        try {
            createDataFolder(address);
            createTableFile(tableFilePath(address, QStringLiteral("q71tokdt.DB")), customers());
            ADD_FAILURE() << "accepted " << name.toStdString();
        } catch (const EDatabaseError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("ｽｷｰﾏ名"))) << e.Message().toStdString();
            EXPECT_FALSE(e.Message().contains(QLatin1String("syntax"))) << e.Message().toStdString();
        }
    }
    QString out;
    ASSERT_TRUE(cluster->sql(QStringLiteral("SELECT 'made=' || count(*) FROM pg_namespace WHERE nspname LIKE 'zq$%'"), &out)) << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("made=0"))) << out.toStdString();
}

TEST_P(ServerSchema, NoFunctionBodyOfASchemaHoldsItsName)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    Folder f{GetParam()};
    f.make(customers());
    f.make(lines()); // unkeyed: a trigger of its own
    auto t = openTable(f.path(), QStringLiteral("q72udmdt.DB"));
    add(*t, {1, 1, "x"});
    const QString schema = store::serverLocation(f.path())->schema;
    QString out;
    ASSERT_TRUE(cluster->sql(QStringLiteral("SELECT 'functions=' || count(*) || ' naming=' || count(*) FILTER (WHERE prosrc LIKE '%%1%') "
                                            "FROM pg_proc WHERE pronamespace = '%1'::regnamespace")
                                 .arg(schema),
                             &out))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("naming=0 ")) || out.contains(QLatin1String("naming=0\n"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("functions=0"))) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(, ServerSchema, ::testing::Values(Storage::PostgreSQL), storageName);

namespace {

// A database of the test server beside the tests' own, dropped afterwards (with the sessions
// still in it).
class OtherDatabase {
public:
    OtherDatabase(const zev::test::PgCluster &cluster, const QString &name) : cluster_(cluster), name_(name)
    {
        drop();
        QString out;
        created_ = cluster_.sql(QStringLiteral("CREATE DATABASE %1").arg(name_), &out);
        EXPECT_TRUE(created_) << out.toStdString();
    }
    ~OtherDatabase() { drop(); }
    // Whether the database holds the schema.
    bool holds(const QString &database, const QString &schema) const
    {
        QString out;
        cluster_.run(QStringLiteral("psql"), {QStringLiteral("-X"), QStringLiteral("-tA"), QStringLiteral("-d"),
                                              cluster_.conninfo(database), QStringLiteral("-c"),
                                              QStringLiteral("SELECT 'n=' || count(*) FROM pg_namespace WHERE nspname = '%1'").arg(schema)},
                     &out);
        return out.contains(QLatin1String("n=1"));
    }

private:
    void drop() const { cluster_.sql(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_)); }
    const zev::test::PgCluster &cluster_;
    QString name_;
    bool created_ = false;
};

} // namespace

// Each form of address the README shows and the server's client library reads: the firm is
// made in the database the address names, never in another.
TEST(ServerAddress, EveryAddressFormNamesTheDatabaseItSays)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    const QString database = QStringLiteral("zev_other%1").arg(getpid());
    OtherDatabase other(*cluster, database);
    const QString socket = cluster->socketFolder();
    const QString encodedSocket = QString::fromLatin1(QUrl::toPercentEncoding(socket));
    const QString port = QString::number(cluster->port());
    zev::test::TempFolder services;
    services.write("pg_service.conf", QStringLiteral("[zevoffice]\nhost=%1\nport=%2\nuser=zev\ndbname=%3\n")
                                          .arg(socket, port, database)
                                          .toUtf8());
    qputenv("PGSERVICEFILE", services.file("pg_service.conf").toLocal8Bit());

    const QString forms[] = {
        QStringLiteral("postgresql://zev@%1:%2/%3?schema=").arg(encodedSocket, port, database),
        QStringLiteral("postgres://zev@%1:%2/%3?schema=").arg(encodedSocket, port, database),
        QStringLiteral("postgresql:///%3?host=%1&port=%2&user=zev&schema=").arg(socket, port, database),
        QStringLiteral("postgresql://localhost:%2/%3?host=%1&user=zev&schema=").arg(socket, port, database),
        QStringLiteral("postgresql://?dbname=%3&host=%1&port=%2&user=zev&schema=").arg(socket, port, database),
        QStringLiteral("postgresql://zev@:%2/%3?host=%1&schema=").arg(socket, port, database),
        QStringLiteral("postgresql:///?service=zevoffice&schema="),
    };
    int n = 0;
    for (const QString &form : forms) {
        const QString schema = QStringLiteral("form%1_%2").arg(getpid()).arg(++n);
        const QString address = form + schema;
        SCOPED_TRACE(address.toStdString());
        try {
            createDataFolder(address);
            createTableFile(tableFilePath(address, QStringLiteral("q71tokdt.DB")), customers());
        } catch (const EDatabaseError &e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
        EXPECT_TRUE(other.holds(database, schema));
        EXPECT_FALSE(other.holds(QString::fromLatin1(zev::test::PgCluster::kTestDatabase), schema));
        // The folder as the engine names it, also once cleaned as a path (a file list does),
        // is the same schema of the same database.
        for (const QString &name : {address, dataFolderName(address), QDir::cleanPath(dataFolderName(address))})
            EXPECT_EQ(matchFiles(name, QStringLiteral("*.DB")), QStringList{QStringLiteral("q71tokdt.DB")}) << name.toStdString();
    }
    qunsetenv("PGSERVICEFILE");
}
