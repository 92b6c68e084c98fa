#pragma once
// A batch move: records of a source data set (a table with its filter, range and order, or a
// query's result) moved into a destination table file.
//
//   TBatchMove bm(form); bm.SetSource(&Query1); bm.SetDestination(&Table1);
//   bm.SetMode(batCopy); bm.Execute();                 // Table1's file made anew, rows copied
//
// Modes: batCopy makes the destination file anew (an unkeyed table with the source's fields,
// types and widths, or the mapped ones) and copies every record in the source's order;
// batAppend adds the records; batUpdate overwrites the destination records whose key matches;
// batAppendUpdate overwrites those and adds the rest; batDelete deletes the matching ones.
// The key is the destination's active index (IndexName or IndexFieldNames), else its primary
// key. Mappings are "DEST=SRC" or "NAME"; without mappings the fields of equal name are moved.
// Blank stays blank, texts are cut to the destination's width.
//
// The destination file is written in one transaction: an error leaves it as it was. A record
// whose key the destination already holds (batAppend) is not moved and counted in
// KeyViolCount. batCopy needs the destination file to itself (ETableInUse otherwise); the
// destination component itself is closed for the copy and reopened afterwards.
#include "platform/db/UDataSet.h"
#include "platform/db/UTable.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace zev::db {

enum TBatchMode { batAppend, batUpdate, batAppendUpdate, batDelete, batCopy };

class TBatchMove : public QObject {
    Q_OBJECT
public:
    explicit TBatchMove(QObject *parent = nullptr);

    TDataSet *Source() const { return source_; }
    void SetSource(TDataSet *s) { source_ = s; }
    TTable *Destination() const { return destination_; }
    void SetDestination(TTable *t);
    TBatchMode Mode() const { return mode_; }
    void SetMode(TBatchMode m) { mode_ = m; }
    QStringList &Mappings() { return mappings_; }
    void SetMappings(const QStringList &m) { mappings_ = m; }
    // At most this many records (0: all).
    qint64 RecordCount() const { return recordCount_; }
    void SetRecordCount(qint64 n) { recordCount_ = n; }

    // Progress: records done and records to do, reported at most about a hundred times.
    std::function<void(qint64 done, qint64 total)> OnProgress;

    void Execute();

    qint64 MovedCount() const { return movedCount_; }
    qint64 KeyViolCount() const { return keyViolCount_; }
    // Records of the source that found no match (batUpdate, batDelete).
    qint64 ProblemCount() const { return problemCount_; }

private:
    QPointer<TDataSet> source_;
    QPointer<TTable> destination_;
    TBatchMode mode_ = batAppend;
    QStringList mappings_;
    qint64 recordCount_ = 0;
    qint64 movedCount_ = 0;
    qint64 keyViolCount_ = 0;
    qint64 problemCount_ = 0;
};

} // namespace zev::db
