#pragma once
// The two unit-price tools of slip entry without their dialogs: the search over the lines of
// one partner's earlier slips of a tab, and the embedding of one new unit price into every
// line of a product on the partner's slips of a period.
#include "platform/sys/DateTime.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zev::db {
class TQuery;
class TTable;
} // namespace zev::db

namespace zev::slips {

struct PriceSearch {
    QString narrowText; // the product text in half-width form
    QString wideText;   // the same in full-width form
    QString partner;
    TDateTime from = 0, to = 0;
};

// The search statement over the tab's header and line files: every line of the partner's
// slips in the period whose code, name or specification contains either text, newest first.
// The texts are bound as LIKE patterns that match them literally.
QStringList priceSearchSql(const QString &headerFile, const QString &lineFile, const QString &partnerField);
// A text as a LIKE pattern "%text%" with "%", "_" and the escape character "\" escaped.
QString containsPattern(const QString &text);
// Closes the query, sets the statement and its parameters, and opens it.
void openPriceSearch(db::TQuery &query, db::TTable *header, db::TTable *lines, const QString &partnerField,
                     const PriceSearch &search);

struct PriceEmbedding {
    QString partner, product;
    TDateTime from = 0, to = 0;
    double price = 0;
};

// Writes the price into every line of the product on the partner's slips of the period and
// runs `recalc` on each slip visited, in one transaction over the header and line files:
// a slip another session holds, or any failure, leaves every slip as it was and throws a
// message naming that slip's number. The header table comes back unfiltered on the slip it
// was on.
void embedUnitPrice(db::TTable *header, db::TTable *lines, const QString &partnerField, const PriceEmbedding &e,
                    const std::function<void()> &recalc);

} // namespace zev::slips
