#pragma once
// New records of a table file stored together: on a server in one COPY instead of a round trip
// per record (a new data folder's records). Each record is filled through the open table's
// fields as Append fills it, so their conversions and checks apply:
//
//   TRecordBatch batch(table);
//   batch.Append();
//   table.FieldByName("TCD")->SetAsString(...);
//   batch.Keep();        // checked and kept; the table leaves the insert state
//   ...
//   batch.Flush();       // stored, in the table's open transaction when there is one
//
// No events run for the kept records (before and after post); auto-increment fields left blank
// are numbered, unkeyed records go to the end in the order kept.
#include <QVariantList>

#include <vector>

namespace zev::db {

class TTable;

class TRecordBatch {
public:
    explicit TRecordBatch(TTable &table) : table_(table) {}
    void Append();
    void Keep();
    void Flush();
    int Kept() const { return int(rows_.size()); }

private:
    TTable &table_;
    std::vector<QVariantList> rows_;
};

} // namespace zev::db
