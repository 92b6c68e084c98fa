#pragma once
// The new slips of a page of slips (payments, receipts, slip entry), and a slip removed under
// it. Clerks of several workstations may stand on one page at once: each page knows the new
// slips it made in this run by their record's id, its clean-up removes only those it left
// empty, and no other workstation's new slip is ever its own. A slip removed elsewhere while
// shown here (by hand, or its lock lost with the server) takes what was typed into it to a new
// slip of this page's, and the clerk is told.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zev::db {
class TDataSet;
class TTable;
}

namespace zev::data {

class NewSlips {
public:
    // The slips' id is the field of that name.
    explicit NewSlips(const QString &idField = QStringLiteral("DID")) : idField_(idField) {}
    // The current slip of `slips` was just made here.
    void made(const db::TDataSet &slips);
    // The current slip is one made here.
    bool madeHere(const db::TDataSet &slips) const;
    const QList<double> &ids() const { return ids_; }
    void clear() { ids_.clear(); }

private:
    double idOf(const db::TDataSet &slips) const;
    QString idField_;
    QList<double> ids_;
};

// The number a new slip of `slips` gets: the highest number (`numberField`) stored in its table
// + 1, whatever order, range or filter the data set shows and whatever row it stands on. Read
// inside the write transaction that stores the new slip, so two workstations never take one.
double nextSlipNumber(const db::TTable &slips, const QString &numberField);

// While `applies` holds, an edit or a post of `slips` that finds its slip removed makes a new
// slip through `newSlip` (which makes and shows it), puts into it every field of the removed
// one but `except` (the slip's id, numbers and sums: what was typed), tells the clerk its
// number (`numberField`) and is tried again there. Any other failure goes on as it was.
void keepTypingInNewSlip(db::TDataSet &slips, const QStringList &except, const QString &numberField,
                         std::function<bool()> applies, std::function<void()> newSlip);
// Ends it (the page is left).
void stopKeepingTyping(db::TDataSet &slips);

} // namespace zev::data
