/*
 * Turns short chained calls into the field lists, indexes and table definitions of the model. Each
 * adding method of Fields appends to one list and returns the same builder, so the order of calls
 * is the order of columns. A finished list is copied into a definition by table(), which leaves
 * storage indexes for the caller to set on the result.
 */
#include "core/data/TableModelBuild.h"

#include <QSet>

namespace zev::data::model {

Fields &Fields::add(const QString &name, TFieldType type, int size)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    // Only text carries a width; a size passed with another type becomes 0.
    f.size = type == TFieldType::ftString ? size : 0;
    fields_.push_back(f);
    return *this;
}

Fields &Fields::strs(std::initializer_list<const char *> names, int width)
{
    for (const char *n : names)
        str(QString::fromLatin1(n), width);
    return *this;
}

Fields &Fields::flts(std::initializer_list<const char *> names)
{
    for (const char *n : names)
        flt(QString::fromLatin1(n));
    return *this;
}

Fields &Fields::integers(std::initializer_list<const char *> names)
{
    for (const char *n : names)
        integer(QString::fromLatin1(n));
    return *this;
}

Fields &Fields::smalls(std::initializer_list<const char *> names)
{
    for (const char *n : names)
        small(QString::fromLatin1(n));
    return *this;
}

Fields &Fields::dates(std::initializer_list<const char *> names)
{
    for (const char *n : names)
        date(QString::fromLatin1(n));
    return *this;
}

Fields &Fields::strRun(const QString &prefix, int first, int last, int width)
{
    for (int i = first; i <= last; ++i)
        str(prefix + QString::number(i), width);
    return *this;
}

Fields &Fields::fltRun(const QString &prefix, int first, int last)
{
    // Both ends are included and numbers are not padded: "GF" from 1 to 10 gives GF1 to GF10. A
    // first above last adds nothing.
    for (int i = first; i <= last; ++i)
        flt(prefix + QString::number(i));
    return *this;
}

Fields &Fields::append(const std::vector<FieldDef> &fields)
{
    // Definitions are taken as they are, with no check for a name already in the list;
    // joinedFields() is the way to join lists that share names.
    fields_.insert(fields_.end(), fields.begin(), fields.end());
    return *this;
}

IndexDef primaryKey(const QStringList &fields)
{
    // Uniqueness holds for the fields together: with SLN and WKS as key, two workstations can each
    // keep an SLN 1.
    IndexDef i;
    i.fields = fields;
    i.primary = true;
    i.unique = true;
    return i;
}

IndexDef index(const QString &name, const QStringList &fields, bool descending)
{
    IndexDef i;
    i.name = name;
    i.fields = fields;
    i.descending = descending;
    return i;
}

TableDef table(const QString &fileName, const Fields &fields, std::vector<IndexDef> indexes)
{
    TableDef t;
    t.fileName = fileName;
    t.fields = fields.list();
    t.indexes = std::move(indexes);
    return t;
}

std::vector<FieldDef> joinedFields(const std::vector<FieldDef> &first,
                                   const std::vector<FieldDef> &second)
{
    std::vector<FieldDef> out = first;
    QSet<QString> names;
    for (const FieldDef &f : first)
        names.insert(f.name.toUpper());
    for (FieldDef f : second) {
        const QString base = f.name;
        // The suffix is always put on the original name: if DID and DID_1 are taken, the next DID
        // becomes DID_2, not DID_1_1. Names are compared in upper case but keep their own
        // spelling.
        for (int k = 1; names.contains(f.name.toUpper()); ++k)
            f.name = base + QLatin1Char('_') + QString::number(k);
        // Recording the final name also keeps later fields of the second list from repeating it.
        names.insert(f.name.toUpper());
        out.push_back(f);
    }
    return out;
}

TableDef plainCopy(const TableDef &source, const QString &fileName)
{
    TableDef t;
    t.fileName = fileName;
    // Storage indexes are left behind too, since only the fields are copied.
    t.fields = source.fields;
    return t;
}

} // namespace zev::data::model
