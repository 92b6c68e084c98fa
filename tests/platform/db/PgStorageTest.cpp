// The PostgreSQL storage's own units against a throwaway server: statements, typed values,
// errors, a lost connection, code page 932 order, advisory locks and the record-lock guard.
#include "EngineFixture.h"
#include "platform/db/DbErrors.h"
#include "platform/db/FolderStore.h"
#include "platform/db/PgConnection.h"
#include "platform/db/PgLocks.h"
#include "platform/db/PgStorage.h"
#include "platform/text/Sjis.h"
#include "support/PgCluster.h"
#include "support/Waiting.h"

#include <QDeadlineTimer>
#include <QRandomGenerator>
#include <libpq-fe.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zev::db;
using namespace zev::db::test;

namespace {

// A schema of its own per test, in the shared server's test database; dropped afterwards.
struct PgStorage : ::testing::Test {
    QString conninfo;
    QString schema;
    std::unique_ptr<pg::Database> db;

    void SetUp() override
    {
        ZEV_REQUIRE_PG_CLUSTER(cluster);
        conninfo = cluster->conninfo();
        static int n = 0;
        schema = QStringLiteral("firm%1_%2").arg(getpid()).arg(++n);
        db = open();
        db->createSchema(schema);
    }
    void TearDown() override
    {
        if (db) {
            db->rollback();
            db->exec(QStringLiteral("DROP SCHEMA IF EXISTS %1, %2 CASCADE")
                         .arg(layout::quoted(schema), layout::quoted(schema + QStringLiteral("x"))),
                     schema);
        }
    }
    std::unique_ptr<pg::Database> open() const { return std::make_unique<pg::Database>(conninfo, schema); }
    // Another workstation in a process of its own: it says on the pipe which server process
    // serves its locks (read into `serverPid`), then does `work`, which may say more, and ends.
    pid_t startOtherWorkstation(int said[2], int &serverPid,
                                const std::function<void(storage::LockService &, pg::Session &, int out)> &work) const
    {
        const pid_t child = fork();
        if (child == 0) {
            close(said[0]);
            try {
                pg::Database theirs(conninfo, schema);
                auto locks = theirs.openLocks();
                pg::Session &session = static_cast<pg::Locks &>(*locks).session();
                session.live(QString());
                const int pid = session.backendPid();
                (void)!write(said[1], &pid, sizeof pid);
                work(*locks, session, said[1]);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        close(said[1]);
        if (read(said[0], &serverPid, sizeof serverPid) != ssize_t(sizeof serverPid))
            serverPid = 0;
        return child;
    }
    void create(pg::Database &d, const TableDef &def)
    {
        d.exec(d.dialect().createStatements(def).join(QStringLiteral(";\n")), def.fileName);
    }
    // Every row of a one-column query.
    static QVariantList rows(storage::Database &d, const QString &sql, const QVariantList &params = {})
    {
        auto st = d.prepare(sql, QStringLiteral("test"));
        st->bindAll(params);
        QVariantList out;
        while (st->step())
            out << st->column(0);
        return out;
    }
    static QVariant one(storage::Database &d, const QString &sql, const QVariantList &params = {})
    {
        const QVariantList r = rows(d, sql, params);
        return r.isEmpty() ? QVariant() : r.front();
    }
    // Ends the server process of a connection and waits until it is gone (it may run as
    // another user: EPERM while it lives).
    static void endServerProcess(storage::Database &killer, qint64 pid)
    {
        one(killer, QStringLiteral("SELECT pg_terminate_backend(?::int)"), {pid});
        ASSERT_TRUE(zev::test::cameTrue([pid] { return kill(pid_t(pid), 0) != 0 && errno == ESRCH; },
                                        "the ended server process gone"));
    }
    qint64 tableNo(const QString &table) { return one(*db, QStringLiteral("SELECT no FROM zev_tables WHERE tbl = ?"), {table}).toLongLong(); }
};

TableDef withBlob()
{
    TableDef d = customers();
    d.fields.push_back(FieldDef{QStringLiteral("PIC"), TFieldType::ftBlob, 0, false});
    return d;
}

TEST(PgPlaceholders, EngineMarksBecomeNumberedParameters)
{
    const struct {
        const char *sql, *expected;
        int count;
    } cases[] = {
        {"SELECT ? , ?", "SELECT $1 , $2", 2},
        {"x = ?2 AND y = ?1 AND z = ?", "x = $2 AND y = $1 AND z = $3", 3},
        {"a = '?' AND \"b?\" = ?", "a = '?' AND \"b?\" = $1", 1},
        {"a = 'it''s ?' -- a ? here\n AND b = ?", "a = 'it''s ?' -- a ? here\n AND b = $1", 1},
        {"no marks", "no marks", 0},
    };
    for (const auto &c : cases) {
        int count = -1;
        EXPECT_EQ(pg::serverPlaceholders(QString::fromUtf8(c.sql), &count), QString::fromUtf8(c.expected)) << c.sql;
        EXPECT_EQ(count, c.count) << c.sql;
    }
}

TEST_F(PgStorage, ValuesComeBackWithTheirKinds)
{
    create(*db, withBlob());
    auto ins = db->prepare(QStringLiteral("INSERT INTO \"q71tokdt.db\" (\"TCD\", \"NAM\", \"KIN\", \"DTE\", \"PIC\") VALUES (?, ?, ?, ?, ?)"),
                           QStringLiteral("q71tokdt.DB"));
    const QByteArray bytes("\x00\x01\xff\\x'", 6);
    ins->bindAll({QStringLiteral("A1"), QStringLiteral("ｶﾌﾞｼｷｶﾞｲｼｬ 山田"), 1234.5, qint64(45000), bytes});
    EXPECT_FALSE(ins->step());
    const qint64 first = db->lastInsertId();
    EXPECT_GT(first, 0);
    EXPECT_EQ(db->changes(), 1);
    ins->reset();
    ins->bindAll({QStringLiteral("A2"), QVariant(), QVariant(), QVariant(), QVariant()});
    ins->step();
    EXPECT_EQ(db->lastInsertId(), first + 1);

    auto sel = db->prepare(QStringLiteral("SELECT \"TCD\", \"NAM\", \"KIN\", \"DTE\", \"PIC\", zev_id FROM \"q71tokdt.db\" ORDER BY zev_id"),
                           QStringLiteral("q71tokdt.DB"));
    ASSERT_TRUE(sel->step());
    EXPECT_EQ(sel->column(0), QVariant(QStringLiteral("A1")));
    EXPECT_EQ(sel->columnText(1), QStringLiteral("ｶﾌﾞｼｷｶﾞｲｼｬ 山田"));
    EXPECT_EQ(sel->column(2).typeId(), QMetaType::Double);
    EXPECT_EQ(sel->columnDouble(2), 1234.5);
    EXPECT_EQ(sel->column(3).typeId(), QMetaType::LongLong);
    EXPECT_EQ(sel->columnInt64(3), 45000);
    EXPECT_EQ(sel->column(4).toByteArray(), bytes);
    EXPECT_EQ(sel->columnInt64(5), first);
    ASSERT_TRUE(sel->step());
    for (int i = 1; i <= 4; ++i) {
        EXPECT_TRUE(sel->columnIsNull(i)) << i;
        EXPECT_TRUE(sel->column(i).isNull()) << i;
    }
    EXPECT_FALSE(sel->step());

    auto upd = db->prepare(QStringLiteral("UPDATE \"q71tokdt.db\" SET \"KIN\" = ?"), QStringLiteral("q71tokdt.DB"));
    upd->bind(1, 2);
    upd->step();
    EXPECT_EQ(db->changes(), 2);
}

TEST_F(PgStorage, FailuresRaiseTheEngineErrorsAndUndoOnlyTheFailedStatement)
{
    create(*db, customers());
    db->beginWrite(QStringLiteral("q71tokdt.DB"));
    auto ins = db->prepare(QStringLiteral("INSERT INTO \"q71tokdt.db\" (\"TCD\") VALUES (?)"), QStringLiteral("q71tokdt.DB"));
    ins->bind(1, QStringLiteral("K"));
    ins->step();
    ins->reset();
    ins->bind(1, QStringLiteral("K"));
    EXPECT_THROW(ins->step(), EKeyViolation);
    ins->reset();
    ins->bind(1, QStringLiteral("L"));
    ins->step();
    db->commit(QStringLiteral("q71tokdt.DB"));
    EXPECT_EQ(rows(*db, QStringLiteral("SELECT \"TCD\" FROM \"q71tokdt.db\" ORDER BY 1")),
              (QVariantList{QStringLiteral("K"), QStringLiteral("L")}));

    // A row another session holds: "in use" at once rather than waiting.
    auto other = open();
    other->beginWrite(QStringLiteral("q71tokdt.DB"));
    rows(*other, QStringLiteral("SELECT zev_id FROM \"q71tokdt.db\" FOR UPDATE"));
    EXPECT_THROW(rows(*db, QStringLiteral("SELECT zev_id FROM \"q71tokdt.db\" FOR UPDATE NOWAIT")), ETableInUse);
    other->rollback();

    EXPECT_THROW(db->exec(QStringLiteral("SELECT * FROM no_such_table"), QStringLiteral("x")), EDatabaseError);
    EXPECT_EQ(one(*db, QStringLiteral("SELECT count(*) FROM \"q71tokdt.db\"")).toLongLong(), 2);
}

TEST_F(PgStorage, ACommitAfterAnAbortedTransactionIsNoSuccess)
{
    create(*db, customers());
    db->beginWrite(QStringLiteral("t"));
    // A failure outside the statement guard aborts the server's transaction.
    EXPECT_THROW(db->session().exec(QStringLiteral("SELECT 1/0"), QStringLiteral("t")), EDatabaseError);
    EXPECT_THROW(db->commit(QStringLiteral("t")), EDatabaseError);
    EXPECT_FALSE(db->session().inTransaction());
    EXPECT_EQ(one(*db, QStringLiteral("SELECT 1")).toLongLong(), 1);
}

TEST_F(PgStorage, ALostConnectionUndoesTheTransactionAndComesBackAfterTheRollback)
{
    create(*db, customers());
    auto killer = open();
    const QString path = QStringLiteral("q71tokdt.DB");
    db->beginWrite(path);
    db->exec(QStringLiteral("INSERT INTO \"q71tokdt.db\" (\"TCD\") VALUES ('HALF')"), path);
    const qint64 pid = one(*db, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    EXPECT_TRUE(one(*killer, QStringLiteral("SELECT pg_terminate_backend(?::int)"), {pid}).toBool());
    EXPECT_THROW(db->exec(QStringLiteral("INSERT INTO \"q71tokdt.db\" (\"TCD\") VALUES ('REST')"), path), EDatabaseError);
    // Nothing more of that transaction runs, on this connection or a new one.
    EXPECT_THROW(db->exec(QStringLiteral("INSERT INTO \"q71tokdt.db\" (\"TCD\") VALUES ('REST')"), path), EDatabaseError);
    EXPECT_THROW(db->commit(path), EDatabaseError);
    db->rollback();
    EXPECT_EQ(one(*db, QStringLiteral("SELECT count(*) FROM \"q71tokdt.db\"")).toLongLong(), 0);
    // A statement prepared before works on the new connection.
    auto st = db->prepare(QStringLiteral("SELECT count(*) FROM \"q71tokdt.db\" WHERE \"TCD\" = ?"), path);
    st->bind(1, QStringLiteral("X"));
    ASSERT_TRUE(st->step());
    // A connection the server ended while it lay idle is made again by the next statement.
    const qint64 idle = one(*db, QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    ASSERT_NO_FATAL_FAILURE(endServerProcess(*killer, idle));
    st->reset();
    st->bind(1, QStringLiteral("X"));
    ASSERT_TRUE(st->step());
    EXPECT_EQ(st->columnInt64(0), 0);
    EXPECT_NE(db->session().backendPid(), idle);
}

// Every character code page 932 has, once (the code the engine writes for it).
QString everyCp932Character()
{
    QString all;
    auto take = [&](const QByteArray &code) {
        const QString ch = zev::sjis::decode(code);
        if (ch.isEmpty() || ch.contains(QChar(0xFFFD)) || ch == QStringLiteral("\0") || zev::sjis::encode(ch) != code)
            return;
        all += ch;
    };
    for (int b = 1; b < 0x100; ++b)
        take(QByteArray(1, char(b)));
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail)
            if (trail != 0x7F)
                take(QByteArray().append(char(lead)).append(char(trail)));
    }
    return all;
}

// The bytes the engine compares a character by: an ASCII character is its own byte (also the
// three control characters code page 932 writes with another), any other its code.
QByteArray codeBytes(QChar ch)
{
    const unsigned code = ch.unicode() < 0x80 ? ch.unicode() : zev::sjis::codeOf(ch.unicode());
    return code > 0xFF ? QByteArray().append(char(code >> 8)).append(char(code & 0xFF)) : QByteArray(1, char(code));
}

TEST_F(PgStorage, TextOrderIsTheEngineCodePage932OrderForEveryCharacter)
{
    const QString all = everyCp932Character();
    ASSERT_GT(all.size(), 7000);
    // The server's key of each character, case kept and ignored, beside the engine's bytes.
    auto st = db->prepare(QStringLiteral("SELECT zev_cp932(c), zev_cp932_nocase(c) FROM "
                                         "(SELECT substr(?, i, 1) AS c, i FROM generate_series(1, length(?1)) AS i) s ORDER BY i"),
                          QStringLiteral("cp932"));
    st->bind(1, all);
    int i = 0, wrong = 0;
    for (const QChar ch : all) {
        ASSERT_TRUE(st->step());
        QString folded(ch);
        if ((ch >= u'a' && ch <= u'z') || (ch >= QChar(0xFF41) && ch <= QChar(0xFF5A)))
            folded = QChar(ch.unicode() - 32);
        if (st->column(0).toByteArray() != codeBytes(ch) || st->column(1).toByteArray() != codeBytes(folded[0]))
            ADD_FAILURE() << "U+" << QString::number(ch.unicode(), 16).toStdString() << " " << ++wrong;
        ++i;
    }
    EXPECT_FALSE(st->step());

    // Texts order as the engine compares them: byte order, a shorter prefix first.
    create(*db, customers());
    QStringList texts;
    auto *rnd = QRandomGenerator::global();
    for (int n = 0; n < 300; ++n) {
        QString t;
        for (int k = int(rnd->bounded(1, 5)); k > 0; --k)
            t += all[int(rnd->bounded(qint64(all.size())))];
        texts << t + QString::number(n % 3);
    }
    for (const QString &t : texts)
        db->exec(QStringLiteral("INSERT INTO \"q71tokdt.db\" (\"NAM\") VALUES (%1)")
                     .arg(QLatin1Char('\'') + QString(t).replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'')),
                 QStringLiteral("x"));
    QVariantList ordered = rows(*db, QStringLiteral("SELECT \"NAM\" FROM \"q71tokdt.db\" ORDER BY ") +
                                          db->dialect().ordered(QStringLiteral("\"NAM\""), false) + QStringLiteral(", zev_id"));
    std::stable_sort(texts.begin(), texts.end(), [](const QString &a, const QString &b) { return zev::sjis::compare(a, b) < 0; });
    QStringList got;
    for (const QVariant &v : ordered)
        got << v.toString();
    for (qsizetype k = 0; k < texts.size(); ++k)
        ASSERT_EQ(zev::sjis::compare(got[k], texts[k]), 0) << k;
}

TEST_F(PgStorage, TheSchemaAsTheServerHoldsIt)
{
    TableDef def = customers();
    def.indexes.push_back(IndexDef{QStringLiteral("NAMI"), {QStringLiteral("NAM"), QStringLiteral("KIN")}, false, false, true, true});
    const qint64 before = db->schemaVersion(QStringLiteral("x"));
    create(*db, def);
    const qint64 created = db->schemaVersion(QStringLiteral("x"));
    EXPECT_NE(before, created);
    EXPECT_EQ(db->columnNames(QStringLiteral("q71tokdt.db"), QStringLiteral("x")),
              (QStringList{"zev_id", "TCD", "NAM", "YMI", "KIN", "DTE"}));
    const QStringList names = db->indexNames(QStringLiteral("q71tokdt.db"), QStringLiteral("x"));
    EXPECT_TRUE(names.contains(QStringLiteral("q71tokdt.db/zev_primary")));
    EXPECT_TRUE(names.contains(QStringLiteral("q71tokdt.db/YMI")));
    const auto primary = db->indexShape(QStringLiteral("q71tokdt.db"), QStringLiteral("q71tokdt.db/zev_primary"), QStringLiteral("x"));
    ASSERT_TRUE(primary);
    EXPECT_TRUE(primary->unique);
    ASSERT_EQ(primary->keys.size(), 1u);
    EXPECT_EQ(primary->keys[0].column, QStringLiteral("TCD"));
    EXPECT_EQ(primary->keys[0].collation, QStringLiteral("CP932"));
    const auto nami = db->indexShape(QStringLiteral("q71tokdt.db"), QStringLiteral("q71tokdt.db/NAMI"), QStringLiteral("x"));
    ASSERT_TRUE(nami);
    EXPECT_FALSE(nami->unique);
    ASSERT_EQ(nami->keys.size(), 2u);
    EXPECT_EQ(nami->keys[0].collation, QStringLiteral("CP932_NOCASE"));
    EXPECT_TRUE(nami->keys[0].descending);
    EXPECT_EQ(nami->keys[1].column, QStringLiteral("KIN"));
    EXPECT_EQ(nami->keys[1].collation, QStringLiteral("BINARY"));
    EXPECT_FALSE(db->indexShape(QStringLiteral("q71tokdt.db"), QStringLiteral("nope"), QStringLiteral("x")));

    db->exec(db->dialect().dropIndexStatement(QStringLiteral("q71tokdt.DB"), QStringLiteral("YMI")), QStringLiteral("x"));
    EXPECT_NE(db->schemaVersion(QStringLiteral("x")), created);
    EXPECT_EQ(db->schemaVersion(QStringLiteral("x")), db->schemaVersion(QStringLiteral("x")));
    db->exec(db->dialect().dropStatements(QStringLiteral("q71tokdt.DB")).join(u';'), QStringLiteral("x"));
    EXPECT_TRUE(db->columnNames(QStringLiteral("q71tokdt.db"), QStringLiteral("x")).isEmpty());
}

// The functions a schema's indexes, triggers and local SQL call are made once per schema, not
// by every connection, and made again when another version of the program set them up.
TEST_F(PgStorage, TheSchemaIsSetUpOnceAndAgainWhenAnotherVersionSetItUp)
{
    const QString madeAt = QStringLiteral("SELECT xmin::text FROM pg_proc WHERE proname = 'zev_cp932_nocase' "
                                          "AND pronamespace = to_regnamespace(?)");
    const QVariantList ns{layout::quoted(schema)};
    const QString first = one(*db, madeAt, ns).toString();
    ASSERT_FALSE(first.isEmpty());
    open()->createSchema(schema);
    EXPECT_EQ(one(*db, madeAt, ns).toString(), first);

    db->exec(QStringLiteral("CREATE OR REPLACE FUNCTION zev_cp932_nocase(t text) RETURNS bytea LANGUAGE sql IMMUTABLE "
                            "AS $$SELECT ''::bytea$$; COMMENT ON SCHEMA %1 IS 'zev older'")
                 .arg(layout::quoted(schema)),
             schema);
    // Opening the data folder sets it up again.
    store::Connection(zev::test::PgCluster::shared(nullptr)->location(schema), /*create=*/false);
    EXPECT_TRUE(one(*db, QStringLiteral("SELECT zev_cp932_nocase('abc') = zev_cp932('ABC')")).toBool());
    EXPECT_NE(one(*db, madeAt, ns).toString(), first);
}

// A table made by an older set-up (a position function of the table's own) is given the
// schema's when a folder is opened; either way rows added without a position go to the end.
TEST_F(PgStorage, UnkeyedRowsGoToTheEndOfThePhysicalOrder)
{
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "made by an older set-up" : "made now");
        create(*db, lines());
        if (older) {
            db->exec(QStringLiteral("DROP TRIGGER \"q72udmdt.db/zev_pos_start\" ON \"q72udmdt.db\";\n"
                                    "DROP TRIGGER \"q72udmdt.db/zev_pos_default\" ON \"q72udmdt.db\";\n"
                                    "CREATE FUNCTION \"q72udmdt.db/zev_pos_default\"() RETURNS trigger LANGUAGE plpgsql AS "
                                    "$$BEGIN IF NEW.zev_pos IS NULL THEN NEW.zev_pos := (SELECT coalesce(max(zev_pos), 0) + 1024 "
                                    "FROM \"q72udmdt.db\"); END IF; RETURN NEW; END$$;\n"
                                    "CREATE TRIGGER \"q72udmdt.db/zev_pos_default\" BEFORE INSERT ON \"q72udmdt.db\" "
                                    "FOR EACH ROW EXECUTE FUNCTION \"q72udmdt.db/zev_pos_default\"();\n"
                                    "COMMENT ON SCHEMA %1 IS 'zev older'")
                         .arg(layout::quoted(schema)),
                     QStringLiteral("x"));
            store::Connection(zev::test::PgCluster::shared(nullptr)->location(schema), /*create=*/false);
            EXPECT_EQ(one(*db, QStringLiteral("SELECT count(*) FROM pg_proc WHERE proname LIKE 'q72udmdt.db/%' "
                                              "AND pronamespace = to_regnamespace(?)"),
                          {layout::quoted(schema)})
                          .toLongLong(),
                      0);
        }
        EXPECT_EQ(rows(*db, QStringLiteral("SELECT tgname FROM pg_trigger WHERE tgrelid = '\"q72udmdt.db\"'::regclass "
                                           "AND tgname LIKE '%zev_pos%' ORDER BY 1")),
                  (QVariantList{QStringLiteral("q72udmdt.db/zev_pos_default"), QStringLiteral("q72udmdt.db/zev_pos_start")}));
        for (int n = 0; n < 3; ++n)
            db->exec(QStringLiteral("INSERT INTO \"q72udmdt.db\" (\"DID\") VALUES (%1)").arg(n), QStringLiteral("x"));
        db->exec(QStringLiteral("INSERT INTO \"q72udmdt.db\" (\"DID\", zev_pos) VALUES (9, 1500)"), QStringLiteral("x"));
        EXPECT_EQ(rows(*db, QStringLiteral("SELECT \"DID\" FROM \"q72udmdt.db\" ORDER BY zev_pos")),
                  (QVariantList{qint64(0), qint64(9), qint64(1), qint64(2)}));
        EXPECT_EQ(rows(*db, QStringLiteral("SELECT zev_pos FROM \"q72udmdt.db\" WHERE \"DID\" = 2")), (QVariantList{qint64(3072)}));
        db->exec(db->dialect().dropStatements(QStringLiteral("q72udmdt.DB")).join(u';'), QStringLiteral("x"));
    }
}

// A cursor's page of an unkeyed table, forward or back, comes from the position index in
// the cursor's order: never a sort of every row past the page's start (a scan of a large table
// would sort the rest of it once per page).
TEST_F(PgStorage, PagesOfAnUnkeyedTableAreReadFromItsIndexWithoutSorting)
{
    create(*db, lines());
    db->exec(QStringLiteral("INSERT INTO \"q72udmdt.db\" (\"DID\", zev_pos) SELECT n, n * 1024 FROM generate_series(1, 5000) AS n;\n"
                            "ANALYZE \"q72udmdt.db\""),
             QStringLiteral("x"));
    db->exec(QStringLiteral("SET enable_sort = off"), QStringLiteral("x"));
    const storage::Dialect &dialect = db->dialect();
    for (const bool forward : {true, false}) {
        const QString order = QStringLiteral("zev_pos%1, zev_id%1").arg(dialect.direction(!forward));
        QString plan;
        for (const QVariant &line : rows(*db, QStringLiteral("EXPLAIN SELECT zev_id, \"DID\" FROM \"q72udmdt.db\" WHERE zev_pos %1 ? "
                                                            "ORDER BY %2 LIMIT 100")
                                                 .arg(forward ? QStringLiteral(">") : QStringLiteral("<"))
                                                 .arg(order),
                                        {qint64(1024 * 2500)}))
            plan += line.toString() + u'\n';
        EXPECT_FALSE(plan.contains(QLatin1String("Sort"))) << plan.toStdString();
        EXPECT_EQ(rows(*db, QStringLiteral("SELECT \"DID\" FROM \"q72udmdt.db\" ORDER BY %1 LIMIT 2").arg(order)),
                  forward ? (QVariantList{qint64(1), qint64(2)}) : (QVariantList{qint64(5000), qint64(4999)}));
    }
    db->exec(QStringLiteral("RESET enable_sort"), QStringLiteral("x"));
}

TEST_F(PgStorage, AdvisoryLocksConflictBetweenSessionsAsByteLocksDo)
{
    auto a = db->openLocks();
    auto b = db->openLocks();
    const qint64 key = store::recordLockOffset(3, 7);
    EXPECT_TRUE(a->tryLock(key, false));
    EXPECT_TRUE(b->tryLock(key, false));
    EXPECT_FALSE(b->tryLock(key, true));
    EXPECT_TRUE(b->tryLock(key, false)); // still held shared
    EXPECT_TRUE(a->heldElsewhere(key));
    b->unlock(key);
    EXPECT_FALSE(a->heldElsewhere(key));
    EXPECT_TRUE(a->tryLock(key, true)); // shared turned exclusive
    EXPECT_FALSE(b->tryLock(key, false));
    EXPECT_TRUE(a->tryLock(key, false)); // and back
    EXPECT_TRUE(b->tryLock(key, false));
    a->unlock(key);
    b->unlock(key);
    EXPECT_TRUE(b->tryLock(key, true));
    b->unlock(key);

    // The same keys of another schema are other locks.
    pg::Database otherFirm(conninfo, schema + QStringLiteral("x"));
    auto c = otherFirm.openLocks();
    EXPECT_TRUE(a->tryLock(key, true));
    EXPECT_TRUE(c->tryLock(key, true));
}

TEST_F(PgStorage, AKilledWorkstationFreesItsLocksAtOnce)
{
    const qint64 key = store::useLockOffset(5);
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The other workstation: takes the lock, says so, and waits to be killed.
        pg::Database mine(conninfo, schema);
        auto locks = mine.openLocks();
        const char ok = locks->tryLock(key, true) ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    close(ready[1]);
    char got = 0;
    ASSERT_EQ(read(ready[0], &got, 1), 1);
    close(ready[0]);
    ASSERT_EQ(got, 'y');
    auto locks = db->openLocks();
    EXPECT_FALSE(locks->tryLock(key, true));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    // The server notices the closed connection as soon as it looks; wait for that, not a time.
    EXPECT_TRUE(zev::test::cameTrue([&] { return locks->tryLock(key, true); }, "the killed holder's lock freed"));
}

// A workstation that writes without pause never keeps the writer's turn from one that waits:
// when it finishes and asks again, the one waiting goes first, even if the finish falls in the
// moment the waiter is between two tries.
TEST_F(PgStorage, AWriterThatFinishesQueuesBehindTheOneWaiting)
{
    auto mine = db->openLocks();
    pg::Session &mineSession = static_cast<pg::Locks &>(*mine).session();
    const QString me = QStringLiteral("this workstation");
    mine->takeWriterTurn(me);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        int said[2];
        ASSERT_EQ(pipe(said), 0);
        // The other workstation waits for the turn, says it has it, and gives it up again.
        int waiterPid = 0;
        const pid_t child = startOtherWorkstation(said, waiterPid, [](storage::LockService &locks, pg::Session &, int out) {
            locks.takeWriterTurn(QStringLiteral("the other workstation"));
            (void)!write(out, "g", 1);
            locks.releaseWriterTurn(QStringLiteral("the other workstation"));
        });
        ASSERT_NE(waiterPid, 0);
        const auto queued = [&] {
            const pg::Result r = mineSession.exec(
                QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = %1 AND NOT granted").arg(waiterPid), me);
            return QByteArray(PQgetvalue(r.get(), 0, 0)) != "0";
        };
        // It waits in the server's queue, then steps out of it between two tries: finish then.
        EXPECT_TRUE(zev::test::cameTrue(queued, "the other workstation waiting"));
        QDeadlineTimer deadline(30000);
        while (queued() && !deadline.hasExpired()) {
        } // asked without pause: the moment between two tries is short
        ASSERT_FALSE(deadline.hasExpired()) << "the other workstation never between two tries";
        mine->releaseWriterTurn(me);
        mine->takeWriterTurn(me);
        char got = 0;
        fcntl(said[0], F_SETFL, O_NONBLOCK);
        EXPECT_EQ(read(said[0], &got, 1), 1) << "the turn was taken again before the one waiting had it";
        EXPECT_EQ(got, 'g');
        if (got != 'g')
            mine->releaseWriterTurn(me); // let it have its turn and end
        int status = 0;
        waitpid(child, &status, 0);
        close(said[0]);
        if (got != 'g')
            mine->takeWriterTurn(me);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    mine->releaseWriterTurn(me);
}

// The server may grant the turn in the very moment a try times out and report the timeout all
// the same (seen when the waiter's server process was not running just then, as on a busy
// machine). The waiter must take the turn as its own and free it at its end: before, it asked
// again, held the lock twice, freed it once, and every other workstation then waited for it
// until its 120 seconds ran out.
TEST_F(PgStorage, ATurnGrantedAsTheTryTimesOutIsTakenAndFreed)
{
    auto mine = db->openLocks();
    pg::Session &mineSession = static_cast<pg::Locks &>(*mine).session();
    const QString me = QStringLiteral("this workstation");
    mine->takeWriterTurn(me);
    int said[2];
    ASSERT_EQ(pipe(said), 0);
    // The other workstation waits for the turn, gives it up, and says whether its session
    // still holds it.
    int waiterPid = 0;
    const pid_t child = startOtherWorkstation(said, waiterPid, [](storage::LockService &locks, pg::Session &session, int out) {
        const QString them = QStringLiteral("the other workstation");
        locks.takeWriterTurn(them);
        locks.releaseWriterTurn(them);
        const pg::Result r = session.exec(
            QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = pg_backend_pid()"), them);
        const char held = QByteArray(PQgetvalue(r.get(), 0, 0)) == "0" ? 'f' : 'h';
        (void)!write(out, &held, 1);
    });
    ASSERT_NE(waiterPid, 0);
    const auto waiting = [&](bool granted) {
        const pg::Result r = mineSession.exec(
            QStringLiteral("SELECT count(*) FROM pg_locks WHERE locktype = 'advisory' AND pid = %1 AND %2granted")
                .arg(waiterPid)
                .arg(QLatin1String(granted ? "" : "NOT ")),
            me);
        return QByteArray(PQgetvalue(r.get(), 0, 0)) != "0";
    };
    // The waiter's server process stopped while it waits in the queue; the turn given to it;
    // its try's time run out meanwhile; then it goes on and meets both at once.
    EXPECT_TRUE(zev::test::cameTrue([&] { return waiting(false); }, "the other workstation waiting"));
    ASSERT_EQ(kill(pid_t(waiterPid), SIGSTOP), 0);
    mine->releaseWriterTurn(me);
    EXPECT_TRUE(zev::test::cameTrue([&] { return !waiting(false); }, "the turn granted to the stopped waiter"));
    usleep(300 * 1000); // past its try's tenth of a second
    kill(pid_t(waiterPid), SIGCONT);
    char held = 0;
    EXPECT_EQ(read(said[0], &held, 1), 1);
    EXPECT_EQ(held, 'f') << "the other workstation still holds the writer's turn after giving it up";
    int status = 0;
    waitpid(child, &status, 0);
    close(said[0]);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(PgStorage, UpdatesOfARecordAnotherSessionLockedAreRefused)
{
    create(*db, customers());
    for (const char *c : {"A", "B"})
        db->exec(QStringLiteral("INSERT INTO \"q71tokdt.db\" (\"TCD\") VALUES ('%1')").arg(QLatin1String(c)), QStringLiteral("x"));
    const qint64 no = tableNo(QStringLiteral("q71tokdt.db"));
    const qint64 idA = one(*db, QStringLiteral("SELECT zev_id FROM \"q71tokdt.db\" WHERE \"TCD\" = 'A'")).toLongLong();
    auto mine = db->openLocks();
    db->guardRecordLocks(QString(), QStringLiteral("q71tokdt.db"), QStringLiteral("q71tokdt.DB"), *mine);
    // Our own lock session's lock does not stand in our way.
    ASSERT_TRUE(mine->tryLock(store::recordLockOffset(no, idA), true));
    db->exec(QStringLiteral("UPDATE \"q71tokdt.db\" SET \"NAM\" = 'mine'"), QStringLiteral("q71tokdt.DB"));
    mine->unlock(store::recordLockOffset(no, idA));

    auto theirs = db->openLocks();
    ASSERT_TRUE(theirs->tryLock(store::recordLockOffset(no, idA), true));
    db->beginWrite(QStringLiteral("q71tokdt.DB"));
    EXPECT_THROW(db->exec(QStringLiteral("UPDATE \"q71tokdt.db\" SET \"NAM\" = 'x'"), QStringLiteral("q71tokdt.DB")), ERecordLocked);
    EXPECT_THROW(db->exec(QStringLiteral("DELETE FROM \"q71tokdt.db\" WHERE \"TCD\" = 'A'"), QStringLiteral("q71tokdt.DB")), ERecordLocked);
    db->exec(QStringLiteral("UPDATE \"q71tokdt.db\" SET \"NAM\" = 'y' WHERE \"TCD\" = 'B'"), QStringLiteral("q71tokdt.DB"));
    db->commit(QStringLiteral("q71tokdt.DB"));
    EXPECT_EQ(rows(*db, QStringLiteral("SELECT \"NAM\" FROM \"q71tokdt.db\" ORDER BY \"TCD\"")),
              (QVariantList{QStringLiteral("mine"), QStringLiteral("y")}));
    theirs->unlock(store::recordLockOffset(no, idA));
    db->exec(QStringLiteral("DELETE FROM \"q71tokdt.db\" WHERE \"TCD\" = 'A'"), QStringLiteral("q71tokdt.DB"));
}

// A session keeps its lock session for long: when that one's connection is lost, the locks it
// takes on the new one are still its own for the record-lock guard.
TEST_F(PgStorage, LocksTakenAfterTheLockSessionConnectedAgainAreStillOwn)
{
    create(*db, customers());
    db->exec(QStringLiteral("INSERT INTO \"q71tokdt.db\" (\"TCD\") VALUES ('A')"), QStringLiteral("x"));
    const qint64 key = store::recordLockOffset(tableNo(QStringLiteral("q71tokdt.db")),
                                               one(*db, QStringLiteral("SELECT zev_id FROM \"q71tokdt.db\"")).toLongLong());
    auto mine = db->openLocks();
    db->guardRecordLocks(QString(), QStringLiteral("q71tokdt.db"), QStringLiteral("q71tokdt.DB"), *mine);
    ASSERT_TRUE(mine->tryLock(key, true));
    auto killer = open();
    ASSERT_NO_FATAL_FAILURE(endServerProcess(*killer, static_cast<pg::Locks &>(*mine).session().backendPid()));
    ASSERT_TRUE(mine->tryLock(key, true)); // on a new connection at once
    db->exec(QStringLiteral("UPDATE \"q71tokdt.db\" SET \"NAM\" = 'mine'"), QStringLiteral("q71tokdt.DB"));
    EXPECT_EQ(one(*db, QStringLiteral("SELECT \"NAM\" FROM \"q71tokdt.db\"")).toString(), QStringLiteral("mine"));
    // Another session's lock still refuses the update.
    mine->unlock(key);
    auto theirs = db->openLocks();
    ASSERT_TRUE(theirs->tryLock(key, true));
    EXPECT_THROW(db->exec(QStringLiteral("UPDATE \"q71tokdt.db\" SET \"NAM\" = 'x'"), QStringLiteral("q71tokdt.DB")), ERecordLocked);
}

} // namespace
