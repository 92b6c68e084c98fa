/*
 * Holds the two unit-price operations of slip entry, written for any header and line table pair
 * with the partner field given by name. openPriceSearch builds its statement with priceSearchSql,
 * fills the parameters and opens the query. embedUnitPrice walks the header table under a filter
 * and changes the matching lines in one transaction, then puts the header back where it was.
 */
#include "slips/UnitPriceTools.h"

#include "core/util/DatasetText.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "slips/UInpFrm.h"

#include <QDate>

namespace zev::slips {

namespace {

// One backslash; it must stay the same character as in the ESCAPE clause of priceSearchSql.
const QString kEscape = QStringLiteral("\\");

// The file names contain a dot, as in q72udmdt.DB, so the SQL needs them in quotes.
QString quotedFile(const QString &file) { return QLatin1Char('"') + file + QLatin1Char('"'); }

QString filterDate(TDateTime d) { return dateTimeToDate(d).toString(QStringLiteral("yyyy/MM/dd")); }

} // namespace

// Makes the wildcards in the text literal: 50% becomes %50\%%, which finds "50%" anywhere in a
// field. Empty text gives %%, which matches every value that is not null.
QString containsPattern(const QString &text)
{
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == kEscape.at(0))
            escaped += kEscape;
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// The outer brackets around the six LIKE tests are needed: AND binds tighter than OR, so without
// them a text match would bypass the period and partner conditions.
QStringList priceSearchSql(const QString &headerFile, const QString &lineFile, const QString &partnerField)
{
    const QString like = QStringLiteral(" LIKE :%1 ESCAPE '\\'");
    return {QStringLiteral("SELECT"),
            QStringLiteral("D1.*,D2.*"),
            QStringLiteral("FROM"),
            quotedFile(headerFile) + QStringLiteral(" D1,"),
            quotedFile(lineFile) + QStringLiteral(" D2"),
            QStringLiteral("WHERE"),
            QStringLiteral("(D1.DTE >=:MSDTF)"),
            QStringLiteral("AND (D1.DTE <=:MSDTT)"),
            QStringLiteral("AND (D1.") + partnerField + QStringLiteral(" >=:MTCDF)"),
            QStringLiteral("AND (D1.") + partnerField + QStringLiteral(" <=:MTCDT)"),
            QStringLiteral("AND (D2.DID  = D1.DID)"),
            QStringLiteral("AND ((D2.HCD") + like.arg(QStringLiteral("MLK1")) + QLatin1Char(')'),
            QStringLiteral("OR (D2.NAM") + like.arg(QStringLiteral("MLK2")) + QLatin1Char(')'),
            QStringLiteral("OR (D2.KIK") + like.arg(QStringLiteral("MLK3")) + QLatin1Char(')'),
            QStringLiteral("OR (D2.HCD") + like.arg(QStringLiteral("MLK4")) + QLatin1Char(')'),
            QStringLiteral("OR (D2.NAM") + like.arg(QStringLiteral("MLK5")) + QLatin1Char(')'),
            QStringLiteral("OR (D2.KIK") + like.arg(QStringLiteral("MLK6")) + QStringLiteral("))"),
            QStringLiteral("ORDER BY"),
            QStringLiteral("D1.DTE DESC, D2.HCD ,D2.NAM, D2.KIK ,D2.UTK")};
}

void openPriceSearch(db::TQuery &query, db::TTable *header, db::TTable *lines, const QString &partnerField,
                     const PriceSearch &search)
{
    query.Close();
    query.SQL().Clear();
    for (const QString &line : priceSearchSql(header->TableName(), lines->TableName(), partnerField))
        query.SQL().Add(line);
    query.ParamByName(QStringLiteral("MSDTF"))->SetAsDate(search.from);
    query.ParamByName(QStringLiteral("MSDTT"))->SetAsDate(search.to);
    query.ParamByName(QStringLiteral("MTCDF"))->SetAsString(search.partner);
    // Both ends of the range get the same code, which makes it a test for exactly one partner.
    query.ParamByName(QStringLiteral("MTCDT"))->SetAsString(search.partner);
    const QString narrow = containsPattern(search.narrowText), wide = containsPattern(search.wideText);
    // The narrow text goes to MLK1 to MLK3 and the wide one to MLK4 to MLK6, so HCD, NAM and KIK
    // are each tried with both spellings.
    for (int i = 1; i <= 3; ++i) {
        query.ParamByName(QStringLiteral("MLK%1").arg(i))->SetAsString(narrow);
        query.ParamByName(QStringLiteral("MLK%1").arg(i + 3))->SetAsString(wide);
    }
    query.Open();
}

// The lines table must be linked to the header: the inner loop takes whatever lines it shows and
// does not compare DID. Every slip in the filter is edited, recalculated and posted, even when
// none of its lines has the product.
void embedUnitPrice(db::TTable *header, db::TTable *lines, const QString &partnerField, const PriceEmbedding &e,
                    const std::function<void()> &recalc)
{
    // Pending input is posted before the transaction begins, so a failed run does not take it
    // back.
    if (header->State() == db::dsEdit || header->State() == db::dsInsert)
        header->Post();
    const double startDid = header->FieldByName(QStringLiteral("DID"))->AsFloat();
    // An open edit is cancelled before the filter changes, and Locate comes last because the
    // starting slip may lie outside the filter.
    const auto restore = [&] {
        if (header->State() == db::dsEdit || header->State() == db::dsInsert)
            header->Cancel();
        header->SetFiltered(false);
        header->SetFilter(QString());
        header->Locate(QStringLiteral("DID"), startDid);
    };
    QString slipNo;
    try {
        // Declared inside the try, so it is gone before the handler calls restore.
        db::TTransaction tx({header, lines});
        header->SetFiltered(false);
        header->SetFilter(QStringLiteral("(DTE>='") + filterDate(e.from) + QStringLiteral("') AND (DTE<='")
                          + filterDate(e.to) + QStringLiteral("') AND (") + partnerField + QLatin1Char('=')
                          + util::filterQuoted(e.partner) + QLatin1Char(')'));
        header->SetFiltered(true);
        for (header->First(); !header->Eof(); header->Next()) {
            slipNo = header->FieldByName(QStringLiteral("DNO"))->AsString();
            header->Edit(); // the slip's lock: a slip held elsewhere stops the run here
            for (lines->First(); !lines->Eof(); lines->Next()) {
                if (lines->FieldByName(QStringLiteral("HCD"))->AsString() != e.product)
                    continue;
                lines->Edit();
                lines->FieldByName(QStringLiteral("UTK"))->SetAsFloat(e.price);
                lines->Post();
            }
            // Runs after all lines of the slip have the new price and while the header is still in
            // edit, so that totals can go into it. The callback may post the header itself, hence
            // the state test that follows.
            if (recalc)
                recalc();
            if (header->State() == db::dsEdit)
                header->Post();
        }
        // From here on no single slip is to blame: if Commit throws, the handler passes the error
        // on unchanged instead of naming the last slip.
        slipNo.clear();
        tx.Commit();
    } catch (const std::exception &error) {
        restore();
        if (slipNo.isEmpty())
            throw;
        throw ERecError(QStringLiteral("伝票No.%1 を更新できません。単価埋込は取り消しました。\r%2")
                            .arg(slipNo, QString::fromUtf8(error.what())));
    }
    restore();
}

} // namespace zev::slips
