#pragma once
// A transaction over one or several table files, all or nothing:
//
//   TTransaction tx({&TUDH, &TUDM});   // tables open in one session, of one database (the
//                                      // folder's data, or its work tables): else refused
//   ... Post, Delete on those tables (and on any other component of the same session and file)
//   tx.Commit();                       // leaving the scope without Commit rolls everything back
//
// After a rollback the tables show their files as they were.
//
// A part of an open transaction that can be undone alone (one customer of a run written in
// one commit):
//
//   TTransaction run({&history, &conditions});
//   for (...) {
//       TSavepoint one({&history, &conditions});
//       ... Post, Delete ...              // a transaction nested here that rolls back undoes
//       one.Release();                   // back to the savepoint only
//   }                                    // leaving without Release undoes this part only
//   run.Commit();
#include <initializer_list>
#include <memory>
#include <vector>

namespace zev::db {

class TTable;
namespace detail {
class TableHandle;
}

class TTransaction {
public:
    explicit TTransaction(std::initializer_list<TTable *> tables);
    explicit TTransaction(const std::vector<TTable *> &tables);
    ~TTransaction();
    TTransaction(const TTransaction &) = delete;
    TTransaction &operator=(const TTransaction &) = delete;

    void Commit();
    void Rollback();
    bool InTransaction() const { return active_; }

private:
    void begin();
    std::vector<TTable *> tables_;
    std::vector<std::shared_ptr<detail::TableHandle>> handles_;
    bool active_ = false;
};

// Whether a transaction is open on the open table's database (in its session).
bool InTransaction(const TTable &table);

class TSavepoint {
public:
    // The tables' transaction must be open (else refused).
    explicit TSavepoint(std::initializer_list<TTable *> tables);
    ~TSavepoint();
    TSavepoint(const TSavepoint &) = delete;
    TSavepoint &operator=(const TSavepoint &) = delete;

    void Release();
    void Rollback();

private:
    std::vector<TTable *> tables_;
    std::vector<std::shared_ptr<detail::TableHandle>> handles_;
    bool active_ = false;
};

} // namespace zev::db
