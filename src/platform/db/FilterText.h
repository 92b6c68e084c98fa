#pragma once
// Filter texts of the table components ("(TCD='A01*') and (DTE>='2024/04/01')") turned into
// an SQL condition over the table's columns, every value a bound parameter.
//
// The dialect:
//   condition  := term { OR term }          OR, AND and NOT in any case, blanks optional:
//   term       := factor { AND factor }     "(A=1)and(B=2)" is as good as "(A = 1) AND (B = 2)"
//   factor     := NOT factor | "(" condition ")" | operand op operand
//   op         := = <> < > <= >=
//   operand    := field name (without case) | 'text' | "text" | number | Null | True | False
// A quote inside a text is written twice ('O''Neil'); a lone quote leaves the text open and
// the filter is refused. A text compared with a number field is read as a number, with a
// date field as a date written yyyy/mm/dd (also yyyy-mm-dd, mm/dd/yyyy, an optional hh:mm[:ss]
// after it for date-time fields), with a time field as hh:mm[:ss].
//
// Blank (an empty field, SQL NULL; an empty text '' is blank too) compares as the lowest
// value of every field, the place it has in the indexes:
//   X = v    only fields holding v            X = Null   only blank fields
//   X <> v   every field not holding v, blank included ("(TKS<>'*')" keeps the unmarked)
//   X <> Null  every non-blank field          ("(NKG<>0) and (NKG<>Null)": amounts other than 0)
//   X < v, X <= v  blank included;  X > v, X >= v  blank excluded
// so NOT always gives the complement ("not (X=1)" is "X<>1").
// A text ending in '*' after at least one character, compared by = or <>, is a prefix:
// "(TCD='A01*')" keeps the codes that begin with "A01". A lone '*' is the mark itself:
// "(AT1='*')" keeps the records marked "*". Texts compare in code-page-932 byte order (through
// the columns' collation, or as the storage's dialect writes it), so an index on the field serves.
#include "platform/db/DbErrors.h"
#include "platform/db/TableDef.h"

#include <QString>
#include <QVariantList>
#include <vector>

namespace zev::db {

namespace storage {
class Dialect;
}

struct FilterSql {
    QString where;       // SQL condition; empty for an empty filter (every record)
    QVariantList params; // values of the "?" placeholders, in order
};

// A filter text the engine cannot read, or one naming a field the table lacks.
class FilterError : public EDatabaseError {
public:
    explicit FilterError(const QString &message) : EDatabaseError(message) {}
    QString message() const { return Message(); }
};

// Column names are written as double-quoted SQL identifiers of the field names; `dialect`
// (Storage.h), when given, writes the texts of ordered comparisons in its code page 932 order.
FilterSql translateFilter(const QString &filter, const std::vector<FieldDef> &fields,
                          const storage::Dialect *dialect = nullptr);

} // namespace zev::db
