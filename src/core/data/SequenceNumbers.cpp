#include "core/data/SequenceNumbers.h"

#include "core/data/TableModel.h"
#include "core/util/Func.h"
#include "platform/db/TableFiles.h"
#include "platform/db/USession.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "platform/ini/IniFile.h"

#include <QHash>
#include <algorithm>

namespace zev {

namespace data {
namespace {

const QString kAlias = QStringLiteral("ZEV");
const QString kCounterFile = QStringLiteral("ZevSeqNo.DB");
const QString kSettingsFile = QStringLiteral("Q7InpFrm.ini");
const QString kSection = QStringLiteral("SequenceNo.");

std::function<QString()> &sessionNameSource()
{
    static std::function<QString()> source;
    return source;
}

QString sessionName() { return sessionNameSource() ? sessionNameSource()() : QString(); }

// The settings file's count: a missing key is 0; any other text must be a whole number.
qint64 settingsCount(const ini::IniFile &settings, const QString &key)
{
    if (!settings.ValueExists(kSection, key))
        return 0;
    const QString text = settings.ReadString(kSection, key, QString());
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        throw Func::EConvertError(QStringLiteral("'%1' は正しい整数ではありません").arg(text));
    return v;
}

// The highest id the detail file holds (0 when it is empty): the seed of a missing counter.
qint64 highestId(const SequenceTarget &target)
{
    db::TQuery q;
    q.SetSessionName(sessionName());
    q.SetDatabaseName(kAlias);
    q.SQL().Add(QStringLiteral("SELECT MAX(%1) FROM \"%2\"").arg(target.idField, target.fileName));
    q.Open();
    const qint64 v = q.Fields(0)->IsNull() ? 0 : static_cast<qint64>(q.Fields(0)->AsFloat());
    q.Close();
    return v;
}

// A data folder made before the counters existed gets its counter table on first use.
void ensureCounterTable()
{
    db::TSession *session = db::TSession::FindSession(sessionName());
    if (!session)
        session = db::TSession::Default();
    db::createMissingTableFile(db::tableFilePath(session->DatabaseFolder(kAlias), kCounterFile), *findTable(kCounterFile));
}

} // namespace

void setSequenceSessionName(std::function<QString()> source) { sessionNameSource() = std::move(source); }

SequenceTarget sequenceTarget(const QString &key)
{
    static const QHash<QString, SequenceTarget> targets{
        {QStringLiteral("売上明細"), {QStringLiteral("q72udmdt.DB"), QStringLiteral("MID")}},
        {QStringLiteral("受注明細"), {QStringLiteral("q72jdmdt.DB"), QStringLiteral("MID")}},
        {QStringLiteral("仕入明細"), {QStringLiteral("q72sdmdt.DB"), QStringLiteral("MID")}},
        {QStringLiteral("生産明細"), {QStringLiteral("q72ssmdt.DB"), QStringLiteral("MID")}},
        {QStringLiteral("見積明細"), {QStringLiteral("q72mdmdt.DB"), QStringLiteral("MID")}},
        {QStringLiteral("請求明細"), {QStringLiteral("q72seidt.DB"), QStringLiteral("DID")}},
        {QStringLiteral("支払明細"), {QStringLiteral("q72sihdt.DB"), QStringLiteral("DID")}},
    };
    return targets.value(key);
}

} // namespace data

namespace data {
namespace {

// The counter table of the data folder in the counters' session, open. Looking for the file
// first reads the folder's whole table list, so that is done only when the open fails.
void openCounters(db::TTable &counters)
{
    counters.SetSessionName(sessionName());
    counters.SetDatabaseName(kAlias);
    counters.SetTableName(kCounterFile);
    try {
        counters.Open();
        return;
    } catch (const std::exception &) {
        // A folder without its counter table yet, or another failure the open below repeats.
    }
    ensureCounterTable();
    counters.Open();
}

// Writes the key's counter (appending its record when `known` is false).
void storeCounter(db::TTable &counters, const QString &key, bool known, qint64 value)
{
    if (known) {
        counters.Edit();
    } else {
        counters.Append();
        counters.FieldByName(QStringLiteral("SKY"))->SetAsString(key);
    }
    counters.FieldByName(QStringLiteral("LID"))->SetAsFloat(static_cast<double>(value));
    counters.Post();
}

qint64 counterValue(db::TTable &counters)
{
    return static_cast<qint64>(counters.FieldByName(QStringLiteral("LID"))->AsFloat());
}

} // namespace
} // namespace data

qint64 nextSequenceNumber(const QString &key)
{
    using namespace data;
    db::TTable counters;
    openCounters(counters);
    // The write lock is taken before anything is read: a second session waits here.
    db::TTransaction tx({&counters});
    ini::IniFile settings(kSettingsFile);
    const qint64 fromSettings = settingsCount(settings, key);

    const bool known = counters.FindKey({key});
    qint64 fromFolder = 0;
    if (known) {
        fromFolder = counterValue(counters);
    } else {
        const SequenceTarget target = sequenceTarget(key);
        if (!target.fileName.isEmpty())
            fromFolder = highestId(target);
    }
    const qint64 id = std::max(fromSettings, fromFolder) + 1;
    storeCounter(counters, key, known, id);
    // Written after the record so a refused post leaves the settings as they were; a failed
    // commit afterwards only leaves a gap.
    settings.WriteString(kSection, key, QString::number(id));
    tx.Commit();
    counters.Close();
    return id;
}

namespace {
db::TTable *keptCounters = nullptr; // the outermost DocumentCountersOpen's table, open
}

qint64 nextDocumentNumber(const QString &key, qint64 lowestNext)
{
    using namespace data;
    db::TTable own;
    const bool kept = keptCounters && keptCounters->Active() && keptCounters->SessionName() == sessionName();
    db::TTable &counters = kept ? *keptCounters : own;
    if (!kept)
        openCounters(counters);
    // Nested in the caller's transaction when one is open in this session: the commit
    // below then only ends the nesting, and the caller's commit or rollback decides.
    db::TTransaction tx({&counters});
    const bool known = counters.FindKey({key});
    const qint64 number = std::max(known ? counterValue(counters) + 1 : 1, lowestNext);
    storeCounter(counters, key, known, number);
    tx.Commit();
    if (!kept)
        counters.Close();
    return number;
}

DocumentCountersOpen::DocumentCountersOpen()
    : counters_(std::make_unique<db::TTable>())
{
    counters_->SetSessionName(data::sessionName());
    counters_->SetDatabaseName(data::kAlias);
    counters_->SetTableName(data::kCounterFile);
    try {
        counters_->Open();
    } catch (const std::exception &) {
        counters_.reset(); // no counter table yet: the first draw makes it
        return;
    }
    if (!keptCounters)
        keptCounters = counters_.get();
}

DocumentCountersOpen::~DocumentCountersOpen()
{
    if (keptCounters == counters_.get())
        keptCounters = nullptr;
}

qint64 lastDocumentNumber(const QString &key)
{
    using namespace data;
    db::TTable counters;
    openCounters(counters);
    const qint64 last = counters.FindKey({key}) ? counterValue(counters) : 0;
    counters.Close();
    return last;
}

} // namespace zev
