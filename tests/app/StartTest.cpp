// The program's start as a process: a start that fails or is refused ends with a non-zero
// exit status, so scripts and session managers see it.
#include "platform/db/TableDef.h"
#include "platform/db/TableFiles.h"
#include "support/PasswordSpellings.h"
#include "support/PgCluster.h"
#include "support/SilentListener.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

#include <QFile>
#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int status = -1;
    QStringList messages;
    QStringList windows; // the windows shown modally
    QString data; // the data folder the run used ("" when none)
};

// Starts the program in the folder, answering the password dialog with `password` (nullptr:
// the dialog is cancelled), on the data folder `data` when one is given, pressing menu button
// `press` once the menu waits (0: none).
ProgramRun startProgram(const zev::test::TempFolder &home, const char *password, const QString &data = QString(),
                        int press = 0)
{
    QStringList args = {"--home", home.path(), "--guard",
                        "zev-start-test-" + QUuid::createUuid().toString(QUuid::Id128).left(12)};
    if (password)
        args << "--password" << QString::fromUtf8(password);
    if (!data.isEmpty())
        args << "--data" << data;
    if (press > 0)
        args << "--press" << QString::number(press);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ZEV_START_PROBE), args);
    ProgramRun r;
    if (::testing::AssertionResult done = zev::test::ended(p, "the program's start"); !done) {
        ADD_FAILURE() << done.message();
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    bool inMessage = false; // a message's further lines follow it as they are
    for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("message: ")) {
            r.messages << line.mid(9);
            inMessage = true;
        } else if (line.startsWith("window: ")) {
            r.windows << line.mid(8);
            inMessage = false;
        } else if (line.startsWith("data: ")) {
            r.data = line.mid(6);
            inMessage = false;
        } else if (inMessage && !line.isEmpty()) {
            r.messages.last() += '\n' + line;
        }
    }
    return r;
}

// The program folder's settings: the access codes, and a menu without password whose "Path"
// names `path` ("": none), with `sections` of its own.
void writeMenuSettings(const zev::test::TempFolder &home, const QString &path, const QByteArray &sections = {})
{
    QFile::copy(ZEV_DATA_DIR "/AccessCodes.ini", home.file("AccessCodes.ini"));
    QByteArray menu = "[NETDIR]\r\nPass=Pass\r\nSession=S1\r\n";
    if (!path.isEmpty())
        menu += "Path=" + path.toUtf8() + "\r\n";
    home.write("Q7MenFrm.ini", menu + sections + "[Menu_Display]\r\nMenu_Width=600\r\nMenu_Height=439\r\n");
}

// The billing window on menu button 1.
const QByteArray kBillingOnButton1 = "[Menu_Function]\r\nButton1_Event=Seikyuu\r\nButton1_Visible=1\r\n";

} // namespace

TEST(ProgramStart, ExitStatusTellsWhetherTheProgramStarted)
{
    struct Case {
        const char *name;
        const char *pass; // "Pass" of "NETDIR"; nullptr: no menu settings file
        const char *typed;
        int status;
        QStringList messages;
    } cases[] = {
        {"no menu settings file", nullptr, nullptr, 1, {"ZEV設定ﾌｧｲﾙが、ありません！"}},
        {"wrong password", "secret", "wrong", 1, {}},
        {"password dialog cancelled", "secret", nullptr, 1, {}},
        {"right password", "secret", "secret", 0, {}},
        {"no password", "Pass", nullptr, 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zev::test::TempFolder home;
        QFile::copy(ZEV_DATA_DIR "/AccessCodes.ini", home.file("AccessCodes.ini"));
        if (c.pass)
            home.write("Q7MenFrm.ini", QByteArray("[NETDIR]\r\nPass=") + c.pass +
                                           "\r\n[Menu_Display]\r\nMenu_Width=600\r\nMenu_Height=439\r\n");
        const ProgramRun r = startProgram(home, c.typed);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.messages, c.messages);
    }
}

TEST(ProgramStart, StartsOnASchemaOfADatabaseServer)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    zev::test::ScratchSchema schema(*cluster, QStringLiteral("start"));
    zev::test::ScratchSchema missing(*cluster, QStringLiteral("gone"));
    zev::db::TableDef def;
    def.fileName = QStringLiteral("q71jsadt.DB");
    def.fields = {zev::db::FieldDef{QStringLiteral("NAM"), zev::db::TFieldType::ftString, 40, false}};
    zev::db::createDataFolder(schema.location());
    zev::db::createTableFile(schema.location() + QStringLiteral("/q71jsadt.DB"), def);
    const QString unreachable = QStringLiteral("postgresql://localhost:1/zev_tests?host=/nonexistent&schema=firm1");

    struct Case {
        const char *name;
        QString path; // "Path" of "NETDIR"
        QString data; // the data folder given at start
        QString used; // the data folder the run used
        QStringList messages;
    } cases[] = {
        {"\"Path\" names the schema", schema.location(), {}, schema.location(), {}},
        {"the schema given at start", {}, schema.location(), schema.location(), {}},
        {"\"Path\" names a schema the server lacks", missing.location(), {}, missing.location(),
         {"ﾈｯﾄﾜｰｸ ﾃﾞｨﾚｸﾄﾘ '" + zev::db::shownFolder(missing.location()) + "' にｱｸｾｽできません。\nｽｷｰﾏがありません。\n"
          "Q7MenFrm.ini の [NETDIR] の「Path」を確かめてください。"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        zev::test::TempFolder home;
        writeMenuSettings(home, c.path);
        const ProgramRun r = startProgram(home, nullptr, c.data);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.messages, c.messages);
        EXPECT_EQ(r.data, c.used);
    }

    // A server that cannot be reached, or that takes the connection and never answers, is
    // reported with its cause.
    const zev::test::SilentListener silent;
    const struct {
        QString path;
        const char *cause;
    } failures[] = {{unreachable, "ｻｰﾊﾞｰが動いていません"}, {silent.location("firm1"), "応答しません"}};
    for (const auto &f : failures) {
        SCOPED_TRACE(f.path.toStdString());
        zev::test::TempFolder home;
        QFile::copy(ZEV_DATA_DIR "/AccessCodes.ini", home.file("AccessCodes.ini"));
        home.write("Q7MenFrm.ini", "[NETDIR]\r\nPass=Pass\r\nSession=S1\r\nPath=" + f.path.toUtf8() + "\r\n");
        const ProgramRun r = startProgram(home, nullptr);
        EXPECT_EQ(r.status, 0);
        ASSERT_EQ(r.messages.size(), 1);
        EXPECT_TRUE(r.messages.front().contains("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰに接続できません")) << r.messages.front().toStdString();
        EXPECT_TRUE(r.messages.front().contains(QString::fromUtf8(f.cause))) << r.messages.front().toStdString();
    }
}

// "Path" naming a schema with a password under any spelling: the start refuses it with one
// message that never shows the password (the address is named in it twice).
TEST(ProgramStart, RefusesAServerAddressWithAPasswordAndNeverShowsIt)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    zev::test::ScratchSchema schema(*cluster, QStringLiteral("startpw"));
    zev::db::createDataFolder(schema.location());
    const QString secret = QStringLiteral("Secret123");
    const QString address = schema.location();
    const qsizetype at = address.indexOf(QLatin1String("schema="));
    const QStringList paths = {
        address.left(at) + QStringLiteral("passw%6Frd=") + secret + QLatin1Char('&') + address.mid(at),
        address.left(at) + QStringLiteral("%70assword=") + secret + QStringLiteral("&schema=1bad"),
        QStringLiteral("postgresql://zev:%1'9@localhost:56544/zev?schema=firm1").arg(secret),
    };
    std::vector<zev::test::AddressWithSecret> spellings{{paths[0], secret}, {paths[1], secret}, {paths[2], secret}};
    for (const zev::test::AddressWithSecret &a : zev::test::passwordSpellings(address))
        spellings.push_back(a);
    for (const auto &[path, hidden] : spellings) {
        SCOPED_TRACE(path.toStdString());
        zev::test::TempFolder home;
        QFile::copy(ZEV_DATA_DIR "/AccessCodes.ini", home.file("AccessCodes.ini"));
        home.write("Q7MenFrm.ini", "[NETDIR]\r\nPass=Pass\r\nSession=S1\r\nPath=" + path.toUtf8() +
                                       "\r\n[Menu_Display]\r\nMenu_Width=600\r\nMenu_Height=439\r\n");
        const ProgramRun r = startProgram(home, nullptr);
        ASSERT_EQ(r.messages.size(), 1);
        EXPECT_TRUE(r.messages.front().contains("ﾊﾟｽﾜｰﾄﾞは書けません")) << r.messages.front().toStdString();
        EXPECT_FALSE(r.messages.front().contains(hidden, Qt::CaseInsensitive)) << r.messages.front().toStdString();
        EXPECT_NE(r.data, path);
        // Given at start rather than in "Path": the same refusal, the program starting all the same.
        zev::test::TempFolder home2;
        QFile::copy(ZEV_DATA_DIR "/AccessCodes.ini", home2.file("AccessCodes.ini"));
        home2.write("Q7MenFrm.ini", "[NETDIR]\r\nPass=Pass\r\n[Menu_Display]\r\nMenu_Width=600\r\nMenu_Height=439\r\n");
        const ProgramRun given = startProgram(home2, nullptr, path);
        EXPECT_EQ(given.status, 0);
        ASSERT_EQ(given.messages.size(), 1);
        EXPECT_TRUE(given.messages.front().contains("ﾊﾟｽﾜｰﾄﾞは書けません")) << given.messages.front().toStdString();
        EXPECT_FALSE(given.messages.front().contains(hidden, Qt::CaseInsensitive)) << given.messages.front().toStdString();
        EXPECT_TRUE(given.data.isEmpty()) << given.data.toStdString();
    }
}

// A store that is no firm's data (a schema this system did not make, one the server lacks, a
// firm's back-side layouts), named in "Path" or given at start: the start says why, and pressing
// the billing button says it again and opens no window, on that store or on any other (a data
// folder given at start stands in for no store "Path" names).
TEST(ProgramStart, OpensNoWindowOnAStoreThatIsNoFirms)
{
    ZEV_REQUIRE_PG_CLUSTER(cluster);
    zev::test::ScratchSchema firm(*cluster, QStringLiteral("startfirm"));
    zev::test::ScratchSchema foreign(*cluster, QStringLiteral("startforeign"));
    zev::test::ScratchSchema missing(*cluster, QStringLiteral("startnone"));
    zev::test::TempFolder given;
    zev::db::TableDef company;
    company.fileName = QStringLiteral("q71jsadt.DB");
    company.fields = {zev::db::FieldDef{QStringLiteral("NAM"), zev::db::TFieldType::ftString, 40, false}};
    for (const QString &f : {firm.location(), given.path()}) {
        zev::db::createDataFolder(f);
        zev::db::createTableFile(zev::db::tableFilePath(f, company.fileName), company);
    }
    const QString backSide = firm.location() + QStringLiteral("_pgfrm");
    zev::db::createDataFolder(backSide);
    QString out;
    ASSERT_TRUE(cluster->sql(QStringLiteral("CREATE SCHEMA \"%1\"; CREATE TABLE \"%1\".notes (t text)").arg(foreign.name()), &out))
        << out.toStdString();

    const struct {
        const char *name;
        QString path; // "Path" of "NETDIR"
        QString data; // the data folder given at start
        QString store; // the store the run names and uses
        const char *why;
    } cases[] = {
        {"\"Path\" names a schema not made by this system", foreign.location(), {}, foreign.location(),
         "はこのｼｽﾃﾑが作ったものではないｽｷｰﾏです"},
        {"a schema not made by this system given at start", {}, foreign.location(), foreign.location(),
         "はこのｼｽﾃﾑが作ったものではないｽｷｰﾏです"},
        {"\"Path\" names a schema the server lacks, a firm's folder given at start", missing.location(), given.path(),
         missing.location(), "ｽｷｰﾏがありません"},
        {"\"Path\" names a firm's back-side layouts", backSide, {}, backSide, "会社のﾃﾞｰﾀのｽｷｰﾏではありません"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        zev::test::TempFolder home;
        writeMenuSettings(home, c.path, kBillingOnButton1);
        const ProgramRun r = startProgram(home, nullptr, c.data, 1);
        EXPECT_EQ(r.status, 0) << "the program did not end";
        ASSERT_EQ(r.messages.size(), 2) << r.messages.join("\n---\n").toStdString();
        for (const QString &m : r.messages) {
            EXPECT_TRUE(m.contains(QString::fromUtf8(c.why))) << m.toStdString();
            EXPECT_TRUE(m.contains(zev::db::shownFolder(c.store))) << m.toStdString();
        }
        EXPECT_FALSE(r.windows.contains("SeiFrm")) << r.windows.join(' ').toStdString();
        EXPECT_EQ(r.data, c.store);
    }
    EXPECT_FALSE(zev::db::dataFolderExists(missing.location()));
}

// A store whose server takes the connection and never answers, named in "Path" or given at
// start: the start tries it once and says so; pressing the billing button tries it once more,
// says so again and opens no window (the window would show no conditions and no settings).
TEST(ProgramStart, OpensNoWindowOnAServerThatNeverAnswers)
{
    for (const bool inPath : {true, false}) {
        SCOPED_TRACE(inPath ? "in \"Path\"" : "given at start");
        const zev::test::SilentListener silent;
        zev::test::TempFolder home;
        writeMenuSettings(home, inPath ? silent.location("firm1") : QString(), kBillingOnButton1);
        const ProgramRun r = startProgram(home, nullptr, inPath ? QString() : silent.location("firm1"), 1);
        EXPECT_EQ(r.status, 0) << "the program did not end";
        ASSERT_EQ(r.messages.size(), 2) << r.messages.join("\n---\n").toStdString();
        for (const QString &m : r.messages)
            EXPECT_TRUE(m.contains(QStringLiteral("ｻｰﾊﾞｰが8秒以内に応答しません"))) << m.toStdString();
        EXPECT_EQ(silent.connections(), 2) << "the store was tried more than once a time";
        EXPECT_FALSE(r.windows.contains("SeiFrm")) << r.windows.join(' ').toStdString();
    }
}
