#include "UTransaction.h"
#include "DbErrors.h"
#include "TableHandle.h"
#include "UTable.h"
#include <algorithm>
#include <exception>

namespace zev::db {

namespace {

// After a rollback: an edit in progress is dropped and every open table shows what is stored;
// a table that cannot read it (the server is gone) shows nothing. The first failure to read.
std::exception_ptr showUndoneWrites(const std::vector<TTable *> &tables)
{
    std::exception_ptr failed;
    for (TTable *t : tables) {
        if (!t->Active())
            continue;
        try {
            if (t->State() == dsEdit || t->State() == dsInsert)
                t->Cancel();
            t->RefreshUndone();
        } catch (...) {
            if (!failed)
                failed = std::current_exception();
        }
    }
    return failed;
}

} // namespace

TTransaction::TTransaction(std::initializer_list<TTable *> tables) : tables_(tables)
{
    begin();
}

TTransaction::TTransaction(const std::vector<TTable *> &tables) : tables_(tables)
{
    begin();
}

void TTransaction::begin()
{
    for (TTable *t : tables_) {
        if (!t || !t->Active() || !t->Handle())
            throw EDatabaseError(QStringLiteral("ﾄﾗﾝｻﾞｸｼｮﾝのﾃｰﾌﾞﾙが開いていません。"));
    }
    // All or nothing holds only within one database (one folder's data, or its work tables):
    // a transaction over two is refused before anything begins.
    for (TTable *t : tables_) {
        const store::Connection &first = tables_.front()->Handle()->connection();
        if (&t->Handle()->connection() != &first)
            throw EDatabaseError(QStringLiteral("一つのﾄﾗﾝｻﾞｸｼｮﾝで二つのﾃﾞｰﾀﾍﾞｰｽのﾃｰﾌﾞﾙは更新できません。\n%1\n%2")
                                     .arg(tables_.front()->Handle()->path(), t->Handle()->path()));
    }
    for (TTable *t : tables_) {
        std::shared_ptr<detail::TableHandle> h;
        // Components of one session on one file share a handle: begin it once.
        for (auto &known : handles_)
            if (known.get() == t->Handle())
                h = known;
        if (h)
            continue;
        // Kept alive for the scope even if the table closes meanwhile.
        h = t->SharedHandle();
        try {
            t->Handle()->begin();
        } catch (...) {
            for (auto &k : handles_)
                k->rollback();
            handles_.clear();
            throw;
        }
        handles_.push_back(h);
    }
    active_ = true;
}

TTransaction::~TTransaction()
{
    if (active_) {
        try {
            Rollback();
        } catch (...) {
        }
    }
}

void TTransaction::Commit()
{
    if (!active_)
        return;
    active_ = false;
    size_t done = 0;
    try {
        for (; done < handles_.size(); ++done)
            handles_[done]->commit();
    } catch (...) {
        for (size_t i = done; i < handles_.size(); ++i)
            handles_[i]->rollback();
        showUndoneWrites(tables_); // the commit's failure is the one to report
        throw;
    }
}

void TTransaction::Rollback()
{
    if (!active_)
        return;
    active_ = false;
    for (auto &h : handles_)
        h->rollback();
    if (const std::exception_ptr failed = showUndoneWrites(tables_))
        std::rethrow_exception(failed);
}

bool InTransaction(const TTable &table)
{
    return table.Active() && table.Handle() && table.Handle()->connection().inTransaction();
}

TSavepoint::TSavepoint(std::initializer_list<TTable *> tables) : tables_(tables)
{
    for (TTable *t : tables_) {
        if (!t || !InTransaction(*t))
            throw EDatabaseError(QStringLiteral("ｾｰﾌﾞﾎﾟｲﾝﾄのﾃｰﾌﾞﾙのﾄﾗﾝｻﾞｸｼｮﾝが開いていません。"));
    }
    for (TTable *t : tables_) {
        const bool known = std::any_of(handles_.begin(), handles_.end(), [&](const auto &h) {
            return &h->connection() == &t->Handle()->connection();
        });
        if (known)
            continue;
        t->Handle()->connection().savepoint();
        handles_.push_back(t->SharedHandle());
    }
    active_ = true;
}

TSavepoint::~TSavepoint()
{
    if (active_) {
        try {
            Rollback();
        } catch (...) {
        }
    }
}

void TSavepoint::Release()
{
    if (!active_)
        return;
    active_ = false;
    for (auto h = handles_.rbegin(); h != handles_.rend(); ++h)
        (*h)->connection().releaseSavepoint();
}

void TSavepoint::Rollback()
{
    if (!active_)
        return;
    active_ = false;
    for (auto h = handles_.rbegin(); h != handles_.rend(); ++h)
        (*h)->connection().rollbackToSavepoint();
    if (const std::exception_ptr failed = showUndoneWrites(tables_))
        std::rethrow_exception(failed);
}

} // namespace zev::db
