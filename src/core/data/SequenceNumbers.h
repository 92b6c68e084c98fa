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

namespace zev {

// The next id for the key, in the data folder of the alias "ZEV" under the menu session.
// A counter record that is missing is seeded from the highest id its detail file holds.
// A settings value that is not a number throws Func::EConvertError and changes nothing;
// engine errors (a locked or missing counter table) reach the caller likewise.
qint64 nextSequenceNumber(const QString &key);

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
