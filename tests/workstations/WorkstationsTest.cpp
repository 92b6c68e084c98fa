// Several workstations of an office on one schema of a database server, each a program of
// its own with its own program folder: record locks between them, a workstation killed while
// it holds locks or commits, slips entered on two at once, and two clerks on one page of slips.
#include "slips/SlipEntryHarness.h"

#include "core/data/DataFolderBuilder.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "support/PgCluster.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <csignal>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace zev;
using namespace zev::test;

// Texts in failures as text.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

const QString kLocked = QStringLiteral("ﾚｺｰﾄﾞは他のﾕｰｻﾞｰによってﾛｯｸされています。");

// One workstation program, talked to through its standard input and output.
class Workstation {
public:
    Workstation(const QString &data, const QStringList &args)
    {
        copyShippedSettings(program);
        for (const char *f : {"Q7SihFrm.ini", "Q7SeiFrm.ini", "Q7TorFrm.ini"})
            QFile::copy(QStringLiteral(ZEV_DATA_DIR "/") + QString::fromLatin1(f), program.file(QString::fromLatin1(f)));
        process.start(QStringLiteral(ZEV_WORKSTATION), QStringList{data, program.path()} + args);
        process.waitForStarted(kWorkDeadlineMs);
    }
    ~Workstation()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Its next output line (empty when none came in time or it ended).
    QString nextLine(int ms = kWorkDeadlineMs)
    {
        QDeadlineTimer deadline(ms);
        while (!process.canReadLine()) {
            if (process.state() == QProcess::NotRunning || deadline.hasExpired())
                return {};
            process.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
        }
        const QString line = QString::fromUtf8(process.readLine()).trimmed();
        seen << line;
        return line;
    }
    // The first line from now on that begins with the prefix, without it.
    QString waitFor(const QString &prefix)
    {
        QDeadlineTimer deadline(kWorkDeadlineMs);
        while (!deadline.hasExpired()) {
            const QString line = nextLine(int(std::max<qint64>(1, deadline.remainingTime())));
            if (line.startsWith(prefix))
                return line.mid(prefix.size());
            if (line.isEmpty() && process.state() == QProcess::NotRunning)
                break;
        }
        return QStringLiteral("(none)");
    }
    void send(const char *line) { process.write(QByteArray(line) + '\n'); }
    void killHard()
    {
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished();
    }
    // Every line it wrote, once it ended.
    QStringList finish()
    {
        finished = process.waitForFinished(kWorkDeadlineMs);
        while (process.canReadLine())
            seen << QString::fromUtf8(process.readLine()).trimmed();
        return seen;
    }
    std::string describe()
    {
        return QStringLiteral("%1, exit %2\n%3\n%4")
            .arg(finished ? QStringLiteral("ended") : QStringLiteral("still running after %1 min").arg(kWorkDeadlineMs / 60000))
            .arg(process.exitCode())
            .arg(seen.join(QLatin1Char('\n')), QString::fromUtf8(process.readAllStandardError()))
            .toStdString();
    }

    TempFolder program;
    QProcess process;
    QStringList seen;
    bool finished = false;
};

// The demo firm in a schema of the test server, made once for every test here (each test
// writes only records of its own).
class Workstations : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZEV_REQUIRE_PG_CLUSTER(cluster);
        if (server)
            return;
        schema = QStringLiteral("ws%1").arg(::getpid());
        // The sessions of this test's programs carry the schema's name, told apart from those
        // of other tests on the same server.
        data = cluster->location(schema).replace(QStringLiteral("&schema="),
                                                 QStringLiteral("&application_name=%1&schema=").arg(schema));
        server = PQconnectdb(cluster->conninfo().toUtf8().constData());
        ASSERT_EQ(PQstatus(server), CONNECTION_OK) << PQerrorMessage(server);
        query(QStringLiteral("SET client_min_messages = warning"));
        dropSchemas();
        data::DataFolderOptions o;
        o.demo = true;
        o.today = QDate(2026, 12, 14);
        demo = data::buildDataFolder(data, o);
    }
    static void TearDownTestSuite()
    {
        if (server) {
            dropSchemas();
            PQfinish(server);
            server = nullptr;
        }
    }
    static void dropSchemas()
    {
        query(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\", \"%1_work\", \"%1_pgfrm\", \"%1_pgfrm_work\" CASCADE").arg(schema));
    }
    // The first value of a statement run straight on the server.
    static QString query(const QString &sql)
    {
        PGresult *r = PQexec(server, sql.toUtf8().constData());
        const QString v = PQntuples(r) > 0 ? QString::fromUtf8(PQgetvalue(r, 0, 0)) : QString();
        PQclear(r);
        return v;
    }
    // The server's processes of the engine's sessions now, of every program (other test
    // programs' too).
    static QSet<QString> engineSessions()
    {
        const QString pids = query(QStringLiteral("SELECT string_agg(pid::text, ',') FROM pg_stat_activity WHERE application_name = '%1'").arg(schema));
        const QStringList list = pids.split(u',', Qt::SkipEmptyParts);
        return QSet<QString>(list.begin(), list.end());
    }
    // Waits until the server has ended the sessions of a killed program: those of `later` (taken
    // while it ran or after it died) that `before` (taken before it started) lacks.
    static ::testing::AssertionResult sessionsEnded(const QSet<QString> &before, const QSet<QString> &later)
    {
        const QSet<QString> its = later - before;
        return cameTrue([&] { return !engineSessions().intersects(its); }, "the killed workstation's sessions ended");
    }
    static QString firstValue(const QString &file, const QString &field)
    {
        DataFile t(data, file);
        t.t.First();
        return t.t.FieldByName(field)->AsString();
    }

    // The first customer's record: one workstation holds it, a second one has just been refused
    // it. `holderSessions`: the server's sessions before the holder started and once it held it.
    static void contestFirstCustomer(std::unique_ptr<Workstation> &holder, std::unique_ptr<Workstation> &other,
                                     std::pair<QSet<QString>, QSet<QString>> *holderSessions = nullptr)
    {
        const QString customer = firstValue(QStringLiteral("q71tokdt.DB"), QStringLiteral("TCD"));
        const QSet<QString> before = engineSessions();
        holder = std::make_unique<Workstation>(data, QStringList{"hold", "q71tokdt.DB", "TCD", customer});
        ASSERT_EQ(holder->nextLine(), "LOCKED") << holder->describe();
        if (holderSessions) {
            *holderSessions = {before, engineSessions()};
            ASSERT_FALSE((holderSessions->second - holderSessions->first).isEmpty()) << "no session of the holder seen";
        }
        other = std::make_unique<Workstation>(data, QStringList{"try", "q71tokdt.DB", "TCD", customer});
        other->send("try");
        ASSERT_EQ(other->waitFor("REFUSED "), kLocked) << other->describe();
    }

    // A record removed as RemoveOnServer says.
    static void removeOnServer(const QString &file, const QString &field, const QString &value)
    {
        query(QStringLiteral("SET session_replication_role = replica"));
        query(QStringLiteral("DELETE FROM \"%1\".\"%2\" WHERE \"%3\" = %4").arg(schema, file.toLower(), field, value));
        query(QStringLiteral("SET session_replication_role = origin"));
    }

    static inline QString schema, data;
    static inline data::DataFolderResult demo;
    static inline PGconn *server = nullptr;
};

// What a clerk's page answered a command with.
struct PageAnswer {
    QStringList messages;
    QString number = QStringLiteral("(none)"); // of the slip shown
    QString partner;
    bool closed = false;
};

// A clerk on a page of slips in a workstation program of its own ("page" of the program).
class Clerk {
public:
    Clerk(const QString &data, const char *page) : workstation_(data, {"page", page}) {}
    ~Clerk() { workstation_.send("quit"); }
    // A key of a settings file of its program folder (read when the page opens).
    void setting(const char *file, const QString &section, const QString &key, const QString &value)
    {
        ini::IniFile(workstation_.program.file(QString::fromLatin1(file))).WriteString(section, key, value);
    }
    PageAnswer send(const QString &command)
    {
        workstation_.send(command.toUtf8().constData());
        PageAnswer a;
        for (QString line = workstation_.nextLine(); line != QLatin1String("DONE"); line = workstation_.nextLine()) {
            if (line.isEmpty()) {
                ADD_FAILURE() << command.toStdString() << ": no answer\n" << workstation_.describe();
                return a;
            }
            if (line.startsWith(QLatin1String("MESSAGE ")) || line.startsWith(QLatin1String("ERROR ")))
                a.messages << line;
            else if (line.startsWith(QLatin1String("SHOWN "))) {
                a.number = line.section(u' ', 1, 1);
                a.partner = line.section(u' ', 2);
            } else if (line == QLatin1String("CLOSED"))
                a.closed = true;
        }
        return a;
    }

private:
    Workstation workstation_;
};

// The slips of a table file as "number partner amount" (by the number field), straight from
// the data folder.
QStringList storedSlips(const QString &data, const QString &file, const char *number, const char *partner,
                        const char *amount)
{
    DataFile t(data, file);
    QStringList out;
    for (t.t.First(); !t.t.Eof(); t.t.Next())
        out << QStringLiteral("%1 %2 %3")
                   .arg(t.t.FieldByName(QString::fromLatin1(number))->AsFloat(), 0, 'f', 0)
                   .arg(t.t.FieldByName(QString::fromLatin1(partner))->AsString())
                   .arg(amount ? t.t.FieldByName(QString::fromLatin1(amount))->AsFloat() : 0, 0, 'f', 0);
    return out;
}

// The stored slip of that number ("" when there is none).
QString storedSlip(const QStringList &slips, const QString &number)
{
    for (const QString &s : slips)
        if (s.section(u' ', 0, 0) == number)
            return s;
    return {};
}

// Two clerks on one page of slips: each gets new slips of its own, neither's clean-up removes
// the other's new empty slip, what each types is stored in its own slip, and a slip removed
// under a clerk takes what was typed into a new slip of that clerk's with a word about it.
struct PageCase {
    const char *page, *file, *number, *partner, *amount; // the table and its fields
    const char *code, *typed, *again;                      // a partner and two amounts typed
    QString stored, storedAgain;                           // how the amounts are stored
};

// A record removed straight from the server, past the record locks of every workstation (as
// one whose lock was lost with a restart of the server).
using RemoveOnServer = std::function<void(const QString &file, const QString &field, const QString &value)>;

void twoClerksKeepEachOthersSlips(const QString &data, const PageCase &c, const RemoveOnServer &remove)
{
    const auto slips = [&] { return storedSlips(data, QString::fromLatin1(c.file), c.number, c.partner, c.amount); };
    const QStringList before = slips();
    Clerk a(data, c.page), b(data, c.page);
    const PageAnswer a1 = a.send("open");
    ASSERT_EQ(a1.messages, QStringList());
    const QString mine = a1.number;
    ASSERT_TRUE(storedSlip(slips(), mine).startsWith(mine + QStringLiteral("  "))) << "a new empty slip: " << a1.number.toStdString() << " " << slips().mid(slips().size() - 3).join(u',').toStdString();

    // The second clerk gets a slip of its own, and neither leaving nor coming back nor a new
    // slip of its own removes the first one's.
    const PageAnswer b1 = b.send("open");
    EXPECT_EQ(b1.messages, QStringList());
    EXPECT_NE(b1.number, mine);
    const PageAnswer left = b.send("leave");
    EXPECT_TRUE(left.closed);
    EXPECT_EQ(left.messages, QStringList());
    EXPECT_FALSE(storedSlip(slips(), mine).isEmpty()) << "removed by the other clerk's leaving";
    EXPECT_TRUE(storedSlip(slips(), b1.number).isEmpty()) << "its own empty slip stays";
    const PageAnswer b2 = b.send("open");
    EXPECT_EQ(b2.messages, QStringList());
    EXPECT_NE(b2.number, mine) << "shows the other clerk's new slip as its own";
    const PageAnswer b3 = b.send("new");
    EXPECT_EQ(b3.messages, QStringList());
    EXPECT_NE(b3.number, mine);
    EXPECT_FALSE(storedSlip(slips(), mine).isEmpty()) << "removed by the other clerk's new slip";

    // What the first clerk types is stored in its slip; the second one leaving keeps it.
    for (const QString &command : {QStringLiteral("code ") + QLatin1String(c.code), QStringLiteral("amount ") + QLatin1String(c.typed)})
        EXPECT_EQ(a.send(command).messages, QStringList()) << command.toStdString();
    EXPECT_EQ(b.send("leave").messages, QStringList());
    EXPECT_EQ(storedSlip(slips(), mine), mine + QLatin1Char(' ') + QLatin1String(c.code) + QLatin1Char(' ') + c.stored);
    EXPECT_TRUE(a.send("leave").closed);
    EXPECT_EQ(storedSlip(slips(), mine), mine + QLatin1Char(' ') + QLatin1String(c.code) + QLatin1Char(' ') + c.stored);

    // A slip removed under the clerk (by another workstation): what is typed into it goes to a
    // new slip of the clerk's, and the clerk is told.
    const PageAnswer a2 = a.send("open");
    remove(QString::fromLatin1(c.file), QString::fromLatin1(c.number), a2.number);
    ASSERT_TRUE(storedSlip(slips(), a2.number).isEmpty());
    const PageAnswer typed = a.send(QStringLiteral("code ") + QLatin1String(c.code));
    ASSERT_EQ(typed.messages.size(), 1) << typed.messages.join(u'\n').toStdString();
    EXPECT_TRUE(typed.messages[0].contains(QStringLiteral("削除されました"))) << typed.messages[0].toStdString();
    // (The new slip may take the removed one's number: it was the last.)
    EXPECT_EQ(typed.partner, QLatin1String(c.code));
    EXPECT_EQ(a.send(QStringLiteral("amount ") + QLatin1String(c.again)).messages, QStringList());
    EXPECT_TRUE(a.send("leave").closed);
    EXPECT_EQ(storedSlip(slips(), typed.number),
              typed.number + QLatin1Char(' ') + QLatin1String(c.code) + QLatin1Char(' ') + c.storedAgain);
    EXPECT_EQ(slips().filter(QRegularExpression(QStringLiteral("^%1 ").arg(typed.number))).size(), 1);
    // No empty slip of either clerk is left.
    for (const QString &s : slips()) {
        if (!before.contains(s)) {
            EXPECT_NE(s.section(u' ', 1, 1), QString()) << s.toStdString();
        }
    }
}

} // namespace

TEST_F(Workstations, ARecordOneHoldsIsRefusedToTheOtherUntilGivenUp)
{
    std::unique_ptr<Workstation> holderOf, otherOf;
    ASSERT_NO_FATAL_FAILURE(contestFirstCustomer(holderOf, otherOf));
    Workstation &holder = *holderOf, &other = *otherOf;

    holder.send("release");
    ASSERT_EQ(holder.nextLine(), "RELEASED") << holder.describe();
    other.send("try");
    EXPECT_EQ(other.nextLine(), "EDITED") << other.describe();
}

TEST_F(Workstations, AKilledWorkstationsLocksAreFreedAtOnce)
{
    std::unique_ptr<Workstation> holderOf, otherOf;
    std::pair<QSet<QString>, QSet<QString>> holderSessions;
    ASSERT_NO_FATAL_FAILURE(contestFirstCustomer(holderOf, otherOf, &holderSessions));
    Workstation &holder = *holderOf, &other = *otherOf;

    holder.killHard();
    // The server ends the dead program's sessions as soon as their connections close, and its
    // locks go with them: no time-out to wait for.
    ASSERT_TRUE(sessionsEnded(holderSessions.first, holderSessions.second));
    other.send("try");
    EXPECT_EQ(other.nextLine(), "EDITED") << other.describe();
}

// Killed at random moments around its commits, a workstation leaves each slip whole (header,
// three lines and its counter) or leaves nothing of it; every commit that returned stays.
TEST_F(Workstations, ATransactionOverThreeTablesKilledMidCommitIsAllOrNothing)
{
    {
        DataFile counter(data, QStringLiteral("ZevSeqNo.DB"));
        counter.t.Append();
        counter.t.FieldByName("SKY")->SetAsString(QStringLiteral("試験"));
        counter.t.FieldByName("LID")->SetAsFloat(0);
        counter.t.Post();
    }
    const qint64 base = 900000000;
    qint64 next = base + 1, returned = base;
    int committedUnseen = 0, undone = 0;
    auto *dice = QRandomGenerator::global();
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        const QSet<QString> before = engineSessions();
        Workstation writer(data, {"commit", QString::number(next)});
        // Killed just as it sends one of its first commits.
        const qint64 target = next + dice->bounded(3);
        while (writer.waitFor("P ").toLongLong() < target && writer.process.state() == QProcess::Running) {
        }
        ASSERT_EQ(writer.process.state(), QProcess::Running) << writer.describe();
        ::usleep(dice->bounded(1500));
        writer.killHard();
        const QSet<QString> afterKill = engineSessions();
        for (const QString &line : writer.finish())
            if (line.startsWith("C "))
                returned = std::max(returned, line.mid(2).toLongLong());
        // What the dead program's sessions sent is done or undone once they are gone.
        ASSERT_TRUE(sessionsEnded(before, afterKill));

        QMap<qint64, int> lines;
        {
            DataFile m(data, QStringLiteral("q72udmdt.DB"));
            for (m.t.First(); !m.t.Eof(); m.t.Next())
                if (m.t.FieldByName("DID")->AsFloat() > base)
                    ++lines[qint64(m.t.FieldByName("DID")->AsFloat())];
        }
        QSet<qint64> headers;
        {
            DataFile h(data, QStringLiteral("q72udhdt.DB"));
            for (h.t.First(); !h.t.Eof(); h.t.Next())
                if (h.t.FieldByName("DID")->AsFloat() > base)
                    headers.insert(qint64(h.t.FieldByName("DID")->AsFloat()));
        }
        DataFile counter(data, QStringLiteral("ZevSeqNo.DB"));
        ASSERT_TRUE(counter.t.FindKey({QStringLiteral("試験")}));
        const qint64 last = qint64(counter.t.FieldByName("LID")->AsFloat());
        EXPECT_GE(last, returned) << "a commit that returned is missing";
        EXPECT_LE(last, returned + 1);
        for (qint64 did = base + 1; did <= last; ++did) {
            EXPECT_TRUE(headers.contains(did)) << did;
            EXPECT_EQ(lines.value(did), 3) << did;
        }
        EXPECT_EQ(headers.size(), last - base) << "a header beyond the counter";
        EXPECT_EQ(lines.size(), last - base) << "lines beyond the counter";
        (last > returned ? committedUnseen : undone) += 1;
        next = last + 1;
        returned = last;
        if (HasFailure())
            break;
    }
    std::printf("kills after the commit was sent: %d, before: %d\n", committedUnseen, undone);
}

// Two workstations enter 200 sales lines each through slip entry at the same time: every
// slip and line gets numbers of its own, and nothing is lost.
TEST_F(Workstations, TwoWorkstationsEnterSalesSlipsAtOnce)
{
    const int slips = 10, linesPerSlip = 20;
    QStringList customers;
    {
        DataFile tok(data, QStringLiteral("q71tokdt.DB"));
        for (tok.t.First(); !tok.t.Eof() && customers.size() < 2; tok.t.Next())
            customers << tok.t.FieldByName("TCD")->AsString();
        DataFile shn(data, QStringLiteral("q71shndt.DB"));
        for (const char *code : {"WSP1", "WSP2"}) {
            shn.t.Append();
            shn.t.FieldByName("HCD")->SetAsString(QString::fromLatin1(code));
            shn.t.FieldByName("NAM")->SetAsString(QStringLiteral("端末品") + QString::fromLatin1(code));
            shn.t.FieldByName("UT1")->SetAsFloat(100);
            shn.t.FieldByName("STK")->SetAsFloat(60);
            shn.t.FieldByName("ZKQ")->SetAsFloat(100000);
            shn.t.Post();
        }
    }
    ASSERT_EQ(customers.size(), 2);
    const qint64 lastMid = demo.counters.salesLines;
    const QString perSlip = QString::number(linesPerSlip), count = QString::number(slips);
    Workstation a(data, {"slips", count, perSlip, customers[0], "WSP1"});
    Workstation b(data, {"slips", count, perSlip, customers[1], "WSP2"});

    QSet<qint64> dids, dnos;
    for (Workstation *w : {&a, &b}) {
        const QStringList out = w->finish();
        EXPECT_TRUE(w->finished && w->process.exitCode() == 0 && out.contains("DONE")) << w->describe();
        for (const QString &line : out) {
            EXPECT_FALSE(line.startsWith("MESSAGE ")) << line.toStdString();
            if (line.startsWith("SLIP ")) {
                dids.insert(line.section(' ', 1, 1).toLongLong());
                dnos.insert(line.section(' ', 2, 2).toLongLong());
            }
        }
    }
    EXPECT_EQ(dids.size(), 2 * slips);
    EXPECT_EQ(dnos.size(), 2 * slips);

    // Every line is stored once, under its slip, with an id no other line has.
    DataFile m(data, QStringLiteral("q72udmdt.DB"));
    QMap<qint64, int> perDid;
    QSet<qint64> mids;
    int stored = 0;
    for (m.t.First(); !m.t.Eof(); m.t.Next()) {
        const qint64 did = qint64(m.t.FieldByName("DID")->AsFloat());
        if (!dids.contains(did))
            continue;
        ++stored;
        ++perDid[did];
        const qint64 mid = qint64(m.t.FieldByName("MID")->AsFloat());
        EXPECT_GT(mid, lastMid);
        mids.insert(mid);
    }
    EXPECT_EQ(stored, 2 * slips * linesPerSlip);
    EXPECT_EQ(mids.size(), stored) << "two lines share an id";
    for (qint64 did : dids)
        EXPECT_EQ(perDid.value(did), linesPerSlip) << "slip " << did;
    DataFile h(data, QStringLiteral("q72udhdt.DB"));
    for (qint64 did : dids)
        EXPECT_TRUE(h.t.Locate("DID", double(did))) << "slip " << did << " not stored";
}

TEST_F(Workstations, TwoWorkstationsReservingCodesAtOnceNeverGetTheSameCode)
{
    // Each reservation is one short transaction on the server: 300 a workstation end in
    // seconds, not minutes (the wait below is far above what they need).
    constexpr int kEach = 300;
    Workstation first(data, {"reserve", QString::number(kEach), "ws1"});
    Workstation second(data, {"reserve", QString::number(kEach), "ws2"});
    QStringList codes;
    for (Workstation *w : {&first, &second}) {
        const QStringList lines = w->finish();
        ASSERT_TRUE(w->finished) << w->describe();
        ASSERT_TRUE(lines.contains(QStringLiteral("DONE"))) << w->describe();
        EXPECT_FALSE(lines.contains(QStringLiteral("FAILED"))) << w->describe();
        for (const QString &line : lines) {
            if (line.startsWith(QLatin1String("R ")))
                codes << line.mid(2);
        }
    }
    ASSERT_EQ(codes.size(), 2 * kEach);
    const QSet<QString> distinct(codes.begin(), codes.end());
    EXPECT_EQ(distinct.size(), 2 * kEach);
    // Together they took the first 600 codes: none skipped, none twice.
    for (int n = 1; n <= 2 * kEach; ++n)
        EXPECT_TRUE(distinct.contains(QStringLiteral("R%1").arg(n, 5, 10, QLatin1Char('0')))) << n;
    // The list holds one row a reservation, no more.
    EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM \"%1\".\"zevnextvalues.db\" WHERE \"TBL\" = 'q71tokdt.db'").arg(schema)).toInt(),
              2 * kEach);
}

TEST_F(Workstations, TwoClerksOnThePaymentsPageKeepEachOthersSlips)
{
    {
        // A slip paid before: the page opens with a new slip after it.
        DataFile t(data, QStringLiteral("q72skndt.DB"));
        t.t.Append();
        for (const auto &[field, value] : {std::pair<const char *, QVariant>{"NNO", 108}, {"STCD", "G0001"}, {"DP3", 2},
                                           {"DTE", dateToDateTime(QDate(2026, 12, 10))},
                                           {"GNK", 500}, {"NKK", 500}})
            t.t.FieldByName(QString::fromLatin1(field))->SetValue(value);
        t.t.Post();
    }
    twoClerksKeepEachOthersSlips(data, {"payments", "q72skndt.DB", "NNO", "STCD", "GNK", "G0001", "1000", "2000",
                                        QStringLiteral("1000"), QStringLiteral("2000")},
                                 removeOnServer);
}

TEST_F(Workstations, TwoClerksOnTheReceiptPageKeepEachOthersSlips)
{
    twoClerksKeepEachOthersSlips(data, {"receipts", "q72nkndt.DB", "NNO", "STCD", "GNK", "T0001", "1000", "2000",
                                        QStringLiteral("1000"), QStringLiteral("2000")},
                                 removeOnServer);
}

TEST_F(Workstations, TwoClerksInSlipEntryKeepEachOthersSlips)
{
    // The amounts are lines of a product.
    const QByteArray product = firstValue(QStringLiteral("q71shndt.DB"), QStringLiteral("HCD")).toUtf8();
    twoClerksKeepEachOthersSlips(data, {"slips", "q72udhdt.DB", "DID", "TCD", nullptr, "T0001", product.constData(),
                                        product.constData(), QStringLiteral("0"), QStringLiteral("0")},
                                 removeOnServer);
}

// Two clerks making new receipts and new payment slips, after a slip stored without its number
// at the end of the table and after the detail list narrowed the slips' table: each new slip
// is numbered past every stored one, and no number is held by two slips of the table.
TEST_F(Workstations, NewReceiptsAndPaymentSlipsOfTwoClerksNeverTakeAStoredNumber)
{
    for (const auto &[page, file] : {std::pair{"receipts", "q72nkndt.DB"}, std::pair{"payments", "q72skndt.DB"}}) {
        SCOPED_TRACE(page);
        const QString table = QStringLiteral("\"%1\".\"%2\"").arg(schema, QString::fromLatin1(file).toLower());
        const auto highest = [&] { return query(QStringLiteral("SELECT coalesce(max(\"NNO\"), 0) FROM %1").arg(table)).toDouble(); };
        {
            // The last slip of the table, stored without number or date (as a page left one).
            DataFile t(data, QString::fromLatin1(file));
            t.t.Append();
            t.t.FieldByName(QStringLiteral("GNK"))->SetAsFloat(0);
            t.t.Post();
        }
        // The new slip shown holds the highest number of the table, and no other slip holds it.
        const auto numbered = [&](Clerk &clerk, const char *command) {
            const PageAnswer shown = clerk.send(QString::fromLatin1(command));
            EXPECT_EQ(shown.messages, QStringList()) << command;
            EXPECT_EQ(shown.number.toDouble(), highest()) << command;
            EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM %1 WHERE \"NNO\" = %2").arg(table, shown.number)),
                      QStringLiteral("1"))
                << command << ": number " << shown.number.toStdString() << " held by another slip";
        };
        // One clerk after the detail list narrowed the table (the payments' list narrows it
        // only while no other workstation has the slips open), then two at once.
        for (const bool twoClerks : {false, true}) {
            Clerk a(data, page);
            numbered(a, "open");
            if (!twoClerks) {
                EXPECT_EQ(a.send("list").messages, QStringList());
                numbered(a, "new");
                EXPECT_TRUE(a.send("leave").closed);
                continue;
            }
            Clerk b(data, page);
            numbered(b, "open");
            numbered(a, "new");
            numbered(b, "new");
            numbered(a, "new");
            EXPECT_TRUE(a.send("leave").closed);
            EXPECT_TRUE(b.send("leave").closed);
        }
        EXPECT_EQ(query(QStringLiteral("SELECT string_agg(\"NNO\"::text, ',') FROM (SELECT \"NNO\" FROM %1 "
                                       "WHERE \"NNO\" IS NOT NULL GROUP BY \"NNO\" HAVING count(*) > 1) d")
                            .arg(table)),
                  QString())
            << "numbers held by two slips";
        EXPECT_EQ(query(QStringLiteral("SELECT count(*) FROM %1 WHERE \"NNO\" IS NULL OR \"DTE\" IS NULL").arg(table)),
                  QStringLiteral("1"))
            << "a new slip stored without its number or date";
    }
}

// With slip numbers the clerk types ("伝票NextNo" 2) a new slip has none until typed; the other
// clerk's new slip is still never taken over as its own.
TEST_F(Workstations, TwoClerksInSlipEntryNeverTakeOverEachOthersUnnumberedSlip)
{
    Clerk a(data, "slips"), b(data, "slips");
    for (Clerk *c : {&a, &b})
        c->setting("Q7InpFrm.ini", QStringLiteral("入力ﾌｫｰﾑ"), QStringLiteral("伝票NextNo"), QStringLiteral("2"));
    const PageAnswer a1 = a.send("open");
    ASSERT_EQ(a1.messages, QStringList());
    const PageAnswer b1 = b.send("open");
    EXPECT_EQ(b1.messages, QStringList());
    EXPECT_NE(b1.number, a1.number);
    EXPECT_EQ(a.send("code T0001").messages, QStringList());
    EXPECT_TRUE(b.send("leave").closed);
    EXPECT_EQ(a.send("show").partner, QStringLiteral("T0001"));
    EXPECT_TRUE(a.send("leave").closed);
}

namespace {

// Every invoice of the history as "billing code, number, amount invoiced" (by DID).
QStringList invoiceHistory(const QString &data)
{
    DataFile t(data, QStringLiteral("q72seidt.DB"));
    QStringList out;
    for (t.t.First(); !t.t.Eof(); t.t.Next())
        out << QStringLiteral("%1 %2 %3")
                   .arg(t.t.FieldByName(QStringLiteral("STCD"))->AsString())
                   .arg(t.t.FieldByName(QStringLiteral("SNO"))->AsFloat(), 0, 'f', 0)
                   .arg(t.t.FieldByName(QStringLiteral("KSK"))->AsFloat(), 0, 'f', 0);
    return out;
}

} // namespace

// Two programs of one computer in the billing window at once: each reads, shows and issues its
// own work rows, so the first one's issue stores the invoice it shows while the second shows
// another read. A row shown that is no longer in the work table is issued as nothing, and the
// clerk is told.
TEST_F(Workstations, TwoProgramsOfOneComputerIssueFromWorkRowsOfTheirOwn)
{
    {
        // Month-end closing, issued without printing, one invoice at a time.
        DataFile c(data, QStringLiteral("q72ssldt.DB"));
        if (c.t.IsEmpty())
            c.t.Append();
        else
            c.t.Edit();
        for (const auto &[field, value] : {std::pair<const char *, QVariant>{"SME", 99}, {"SHC", 0}, {"MRA", 0}, {"KSA", 0}})
            c.t.FieldByName(QString::fromLatin1(field))->SetValue(value);
        c.t.Post();
    }
    const QStringList before = invoiceHistory(data);
    Clerk a(data, "billing"), b(data, "billing");
    for (Clerk *clerk : {&a, &b}) {
        EXPECT_EQ(clerk->send("open").messages, QStringList());
        EXPECT_EQ(clerk->send("period 2026-11-10").messages, QStringList());
    }
    EXPECT_EQ(a.send("range 00000 ZZZZZ").messages, QStringList());
    const PageAnswer all = a.send("read");
    ASSERT_GT(all.number.toInt(), 2) << "rows read";
    EXPECT_EQ(b.send("range T0003 T0003").messages, QStringList());
    const PageAnswer one = b.send("read");
    EXPECT_EQ(one.number, QStringLiteral("1"));
    EXPECT_EQ(one.partner.section(u' ', 0, 0), QStringLiteral("T0003"));

    const PageAnswer shown = a.send("row T0015");
    EXPECT_EQ(shown.number, all.number) << "the other program's read replaced this one's rows";
    ASSERT_EQ(shown.partner.section(u' ', 0, 0), QStringLiteral("T0015"));
    const PageAnswer issued = a.send("issue");
    EXPECT_EQ(issued.messages, QStringList{QStringLiteral("MESSAGE 請求書発行処理終了！")});
    QStringList added = invoiceHistory(data);
    for (const QString &row : before)
        added.removeOne(row);
    ASSERT_EQ(added.size(), 1) << added.join(u'\n').toStdString();
    EXPECT_TRUE(added.front().startsWith(QStringLiteral("T0015 "))) << added.front().toStdString();

    // The row shown taken from the work table behind the clerk's back: nothing is stored.
    EXPECT_EQ(a.send("range 00000 ZZZZZ").messages, QStringList()); // the conditions are shared
    EXPECT_EQ(a.send("read").messages, QStringList());
    EXPECT_EQ(a.send("row T0015").partner.section(u' ', 0, 0), QStringLiteral("T0015"));
    query(QStringLiteral("DELETE FROM \"%1_work\".\"q73tmp02.db\" WHERE \"STCD\" = 'T0015'").arg(schema));
    const QStringList kept = invoiceHistory(data);
    const PageAnswer refused = a.send("issue");
    EXPECT_TRUE(refused.messages.join(u'\n').contains(QStringLiteral("作業ﾃｰﾌﾞﾙにありません"))) << refused.messages.join(u'\n').toStdString();
    EXPECT_FALSE(refused.messages.join(u'\n').contains(QStringLiteral("請求書発行処理終了"))) << refused.messages.join(u'\n').toStdString();
    EXPECT_EQ(invoiceHistory(data), kept);
    for (Clerk *clerk : {&a, &b})
        EXPECT_TRUE(clerk->send("leave").closed);
}

// Two clerks in the billing window at once, moving between every page while the other stands
// on the receipt page and on every other: no page change is refused, none leaves its page half
// bound (a new receipt is started on the receipt page), and a clerk who only looks holds
// nothing. A page change that meets the shared condition record held elsewhere stays on its
// page, whole, keeps what was typed and says what to do; once the record is free it goes on
// and the value is stored.
TEST_F(Workstations, TwoClerksInTheBillingWindowMoveBetweenEveryPage)
{
    const QStringList pages{QStringLiteral("入金"), QStringLiteral("売掛一覧"), QStringLiteral("入金明細"),
                            QStringLiteral("売上粗利"), QStringLiteral("請求書")};
    const auto on = [](const PageAnswer &a) { return a.partner.section(u' ', 1, 1); };
    const auto boundTo = [](const PageAnswer &a) { return a.partner.section(u' ', 2, 2); };
    Clerk a(data, "billing"), b(data, "billing");
    EXPECT_EQ(b.send("open").messages, QStringList());
    EXPECT_EQ(b.send("tab 入金").messages, QStringList());
    const PageAnswer opened = a.send("open");
    EXPECT_EQ(opened.messages, QStringList());
    EXPECT_EQ(boundTo(opened), QStringLiteral("TSSL"));
    for (const QString &bPage : pages) {
        SCOPED_TRACE(("the other clerk on " + bPage).toStdString());
        EXPECT_EQ(b.send(QStringLiteral("tab ") + bPage).messages, QStringList());
        for (const QString &page : pages) {
            const PageAnswer moved = a.send(QStringLiteral("tab ") + page);
            EXPECT_EQ(moved.messages, QStringList()) << page.toStdString();
            EXPECT_EQ(on(moved), page);
            EXPECT_EQ(boundTo(moved), page == QStringLiteral("入金") ? QStringLiteral("TNKN") : QStringLiteral("TSSL"))
                << page.toStdString();
        }
    }
    EXPECT_EQ(a.send("tab 入金").messages, QStringList());
    const PageAnswer receipt = a.send("new");
    EXPECT_EQ(receipt.messages, QStringList());
    EXPECT_EQ(a.send("code T0001").messages, QStringList());
    EXPECT_EQ(a.send("tab 請求書").messages, QStringList());

    // The condition record held by another workstation while a code typed is to be stored.
    const QString stored = firstValue(QStringLiteral("q72ssldt.DB"), QStringLiteral("TCDF"));
    auto holder = std::make_unique<Workstation>(data, QStringList{"hold", "q72ssldt.DB", "TCDF", stored});
    ASSERT_EQ(holder->nextLine(), "LOCKED") << holder->describe();
    const QString typed = stored == QLatin1String("T0002") ? QStringLiteral("T0003") : QStringLiteral("T0002");
    EXPECT_EQ(a.send(QStringLiteral("typeFrom ") + typed).messages, QStringList());
    const PageAnswer refused = a.send("tab 売掛一覧");
    ASSERT_EQ(refused.messages.size(), 1) << refused.messages.join(u'\n').toStdString();
    EXPECT_TRUE(refused.messages.front().contains(QStringLiteral("もう一度"))) << refused.messages.front().toStdString();
    EXPECT_FALSE(refused.messages.front().contains(QStringLiteral("q72ssldt"))) << refused.messages.front().toStdString();
    EXPECT_EQ(on(refused), QStringLiteral("請求書"));
    EXPECT_EQ(boundTo(refused), QStringLiteral("TSSL"));
    EXPECT_EQ(firstValue(QStringLiteral("q72ssldt.DB"), QStringLiteral("TCDF")), stored);
    holder->send("release");
    EXPECT_EQ(holder->nextLine(), "RELEASED");
    const PageAnswer moved = a.send("tab 売掛一覧");
    EXPECT_EQ(moved.messages, QStringList());
    EXPECT_EQ(on(moved), QStringLiteral("売掛一覧"));
    EXPECT_EQ(firstValue(QStringLiteral("q72ssldt.DB"), QStringLiteral("TCDF")), typed);
    for (Clerk *clerk : {&a, &b})
        EXPECT_TRUE(clerk->send("leave").closed);
}

// A clerk who only looks at a receipt or a payment slip writes nothing and holds nothing: a
// look again at a slip shown before leaves its row as it was, and a slip another workstation
// is typing into is shown without a word. Typing into that slip is refused with a message that
// says what to do.
TEST_F(Workstations, AClerkWhoOnlyLooksAtAReceiptOrPaymentWritesNothing)
{
    const struct {
        const char *page, *file, *partner;
    } cases[] = {{"receipts", "q72nkndt.DB", "T0001"}, {"payments", "q72skndt.DB", "G0001"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page);
        const QString file = QString::fromLatin1(c.file);
        // A slip stored before, which the page opens after.
        double number = 0;
        {
            DataFile t(data, file);
            for (t.t.First(); !t.t.Eof(); t.t.Next())
                number = std::max(number, t.t.FieldByName("NNO")->AsFloat());
            number += 1;
            t.t.Append();
            for (const auto &[field, value] : {std::pair<const char *, QVariant>{"NNO", number}, {"STCD", c.partner}, {"DP3", 2},
                                               {"DTE", dateToDateTime(QDate(2026, 12, 10))}, {"GNK", 700}, {"NKK", 700}})
                t.t.FieldByName(QString::fromLatin1(field))->SetValue(value);
            t.t.Post();
        }
        const QString shownNumber = QString::number(number, 'f', 0);
        // The row's version on the server: any write of it makes a new one.
        const auto version = [&] {
            return query(QStringLiteral("SELECT xmin::text FROM \"%1\".\"%2\" WHERE \"NNO\" = %3").arg(schema, file.toLower(), shownNumber));
        };
        Clerk a(data, c.page);
        EXPECT_EQ(a.send("open").messages, QStringList());
        ASSERT_EQ(a.send("nav prior").number, shownNumber);
        const QString seen = version();
        const PageAnswer again = a.send("nav last");
        EXPECT_EQ(again.messages, QStringList());
        EXPECT_EQ(again.number, shownNumber);
        EXPECT_EQ(version(), seen) << "a look again wrote the slip";

        // Another workstation types into the slip.
        Workstation holder(data, {"hold", file, "NNO", shownNumber});
        ASSERT_EQ(holder.nextLine(), "LOCKED") << holder.describe();
        const PageAnswer looked = a.send("nav last");
        EXPECT_EQ(looked.messages, QStringList());
        EXPECT_EQ(looked.number, shownNumber);
        const PageAnswer typed = a.send(QStringLiteral("code ") + QLatin1String(c.partner));
        ASSERT_FALSE(typed.messages.isEmpty()) << "typing into a slip held elsewhere";
        for (const QString &m : typed.messages) {
            EXPECT_TRUE(m.contains(kLocked)) << m.toStdString();
            EXPECT_TRUE(m.contains(QStringLiteral("もう一度"))) << m.toStdString();
        }
        EXPECT_EQ(version(), seen);
        holder.send("release");
        EXPECT_EQ(holder.nextLine(), "RELEASED");
        EXPECT_TRUE(a.send("leave").closed);
    }
}
