// Addresses of folders on a database server: a password never shown, a schema name checked
// before anything reaches the server.
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/ServerLocation.h"
#include "platform/db/TableFiles.h"
#include <gtest/gtest.h>
#include <QUrl>

using namespace zev::db;
using namespace zev::db::test;

namespace {

const char *const kAddressSecret = "s3cr=t/x";

// Every way an address can carry a password.
QStringList addressesWithPasswords()
{
    const QString pw = QString::fromLatin1(kAddressSecret);
    return {
        QStringLiteral("postgresql://zev:%1@server/zev?schema=firm1").arg(pw),
        QStringLiteral("postgres://zev:%1@server:5432/zev?schema=firm1/q71tokdt.DB").arg(pw),
        QStringLiteral("postgresql:/zev:%1@server/zev?schema=firm1").arg(pw), // as a cleaned path writes it
        QStringLiteral("postgresql://zev@server/zev?password=%1&schema=firm1").arg(pw),
        QStringLiteral("postgresql://zev@server/zev?sslmode=disable&password=%1&schema=firm1").arg(pw),
        QStringLiteral("postgresql://zev@server/zev?sslmode=disable&PassWord=%1&schema=firm1").arg(pw),
    };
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

TEST(ServerAddress, ARefusedAddressNeverShowsItsPassword)
{
    for (const QString &address : addressesWithPasswords()) {
        SCOPED_TRACE(address.toStdString());
        const QString refused = addressRefusal(address);
        EXPECT_FALSE(refused.isEmpty());
        EXPECT_FALSE(refused.contains(QLatin1String("s3cr"))) << refused.toStdString();
        EXPECT_TRUE(refused.contains(QLatin1String("***"))) << refused.toStdString();
        EXPECT_TRUE(refused.contains(QLatin1String("server"))) << refused.toStdString();
        EXPECT_THROW(dataFolderName(address), EDatabaseError);
    }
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
        {"host=h password='a b\\'c' user=u", "host=h password=*** user=u"},
        {"x\npostgresql://h/db?password=pw&schema=a\n", "x\npostgresql://h/db?password=***&schema=a\n"},
        {"postgresql://u@h/db?schema=a", "postgresql://u@h/db?schema=a"},
        {"mail me: someone@example.com", "mail me: someone@example.com"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(withoutPasswords(c.text), c.shown);
        EXPECT_EQ(EDatabaseError(c.text).Message(), c.shown);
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
                                QStringLiteral("会社"), fifty + QLatin1Char('a'), QStringLiteral("_pgfrm")}) {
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
