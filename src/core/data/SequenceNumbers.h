#pragma once
// Ids of new slip lines and history records, unique per data folder.
//
// Each "SequenceNo." key ("売上明細", "受注明細", "仕入明細", "生産明細", "見積明細",
// "請求明細", "支払明細") counts in two places: the counter table "ZevSeqNo.DB" of the data
// folder (shared by every PC) and the key of the slip-entry settings file "Q7InpFrm.ini" of
// the program folder (what the office sees and may raise by hand). The next id is one above
// the higher of the two, written to both inside one write transaction on the counter table,
// so two sessions, in one process or in two, never get the same id.
#include <QString>

#include <functional>
#include <memory>

namespace zev {
namespace db {
class TTable;
}

// The next id for the key, in the data folder of the alias "ZEV" under the menu session.
// A counter record that is missing is seeded from the highest id its detail file holds.
// A settings value that is not a number throws Func::EConvertError and changes nothing;
// engine errors (a locked or missing counter table) reach the caller likewise.
qint64 nextSequenceNumber(const QString &key);

// Document numbers (keys "支払通知No.", "請求書No." (also the open-item invoices'), "工事請求書No."): the
// same counter table, but a second source of the caller's instead of the settings file, such
// as the number a condition record last stored or a start number the user typed.
//
// nextDocumentNumber draws one: the higher of the counter + 1 and `lowestNext`, written back
// to the counter. It joins the transaction the caller holds open in the menu session on the
// data folder (the counter's write lock is then held until the caller commits, so a second
// session drawing meanwhile waits and gets the following number; a rollback of the caller
// gives the number back). The caller writes its second source in that same transaction.
// Without an open transaction of the caller it commits on its own.
qint64 nextDocumentNumber(const QString &key, qint64 lowestNext);

// While one lives, the counter table stays open in the counters' session and
// nextDocumentNumber draws on it, so a run drawing a number per row (a list's history write)
// opens the table once instead of once per number. Opening reads and locks nothing; each draw
// locks and reads the counter as before. A folder without the counter table yet is left to
// the first draw.
class DocumentCountersOpen {
public:
    DocumentCountersOpen();
    ~DocumentCountersOpen();
    DocumentCountersOpen(const DocumentCountersOpen &) = delete;
    DocumentCountersOpen &operator=(const DocumentCountersOpen &) = delete;

private:
    std::unique_ptr<db::TTable> counters_;
};

// The last number the counter gave for the key (0 when it never gave one), read without a
// lock: what a proposal continues from, never a number to store.
qint64 lastDocumentNumber(const QString &key);

namespace data {

// The session the counters are read in: the menu installs its own at start-up. Without one
// the engine's default session is used.
void setSequenceSessionName(std::function<QString()> sessionName);

// The detail file and id field a key counts ("売上明細" → "q72udmdt.DB", "MID"); empty
// names for a key that is none of the seven.
struct SequenceTarget {
    QString fileName;
    QString idField;
};
SequenceTarget sequenceTarget(const QString &key);

} // namespace data
} // namespace zev
