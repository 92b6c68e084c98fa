/*
 * Builds filter texts from bracketed conditions joined with "and". The mark piece comes first,
 * then the period, then the conditions that depend on the kind of print. A closing day that is not
 * a number makes markPiece return nullopt, which passes up through slipPieces to the caller,
 * whereas an empty text only means that there is no condition.
 */
#include "print/AteSelection.h"

#include <QRegularExpression>
#include <QStringList>

namespace zev::ate {

namespace {

const QString kAnd = QStringLiteral("and");
const QString kNotDirect = QStringLiteral("and (CKS<>'*')");

// One to nine ASCII digits: the value fits an int and nothing but a number gets into the filter;
// full-width digits are refused.
bool isWholeNumber(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    return digits.match(text).hasMatch();
}

// The mark piece; nullopt for a closing day that is not a whole number.
std::optional<QString> markPiece(const SelectionChoice &c)
{
    if (c.mark >= Mark1 && c.mark <= Mark3)
        return QStringLiteral("(%1='*')").arg(markField(c.mark));
    if (c.mark != MarkClosingDay)
        return QString();
    const QString day = c.closingDay.trimmed();
    if (!isWholeNumber(day))
        return std::nullopt;
    // A closing day " 20 " gives "(TSM=20)" for sales slips and "(SME=20)" for a master.
    return (c.salesSlips ? QStringLiteral("(TSM=") : QStringLiteral("(SME=")) + day + QLatin1Char(')');
}

QString dateText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy/MM/dd"));
}

// The mark piece and the period, joined with "and".
std::optional<QStringList> slipPieces(const SelectionChoice &c)
{
    const auto mark = markPiece(c);
    if (!mark)
        return std::nullopt;
    QStringList pieces;
    if (!mark->isEmpty())
        pieces << *mark;
    pieces << QStringLiteral("(DTE>='%1')").arg(dateText(c.from))
           << QStringLiteral("(DTE<='%1')").arg(dateText(c.to));
    return pieces;
}

} // namespace

QString closingDayRefusal()
{
    return QStringLiteral("締日は数字で入力して下さい！");
}

QString markField(int mark)
{
    return (mark >= Mark1 && mark <= Mark3) ? QStringLiteral("AT%1").arg(mark) : QString();
}

std::optional<QString> selectionFilter(const SelectionChoice &c)
{
    // A master is filtered by the mark alone; period, kind and carrier are ignored.
    if (!c.salesSlips)
        return markPiece(c);
    auto pieces = slipPieces(c);
    if (!pieces)
        return std::nullopt;
    if (c.kind == KindCourier)
        *pieces << QStringLiteral("(TKS<>'*')");
    else if (c.kind == KindLabel)
        *pieces << QStringLiteral("(LBS<>'*')");
    if (c.kind == KindCourier && c.carrier >= 0 && c.carrier < 3)
        *pieces << QStringLiteral("(TKN=%1)").arg(c.carrier);
    QString text = pieces->join(kAnd);
    // kNotDirect brings its own "and ", so it is appended after the join:
    // "...and(TKS<>'*')and(TKN=0)and (CKS<>'*')" for a courier with carrier 0.
    if (c.kind == KindCourier || c.kind == KindLabel)
        text += kNotDirect;
    return text;
}

std::optional<QString> shipmentListFilter(const SelectionChoice &c)
{
    auto pieces = slipPieces(c);
    if (!pieces)
        return std::nullopt;
    return pieces->join(kAnd) + kNotDirect;
}

} // namespace zev::ate
