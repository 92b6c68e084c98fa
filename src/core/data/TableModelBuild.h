#pragma once
// Small builders that keep the table definitions of the model short and readable.
// Internal to the table model.
#include "platform/db/TableDef.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <vector>

namespace zev::data::model {

using zev::db::FieldDef;
using zev::db::IndexDef;
using zev::db::TableDef;
using zev::db::TFieldType;

// Common widths of the model, in code-page-932 bytes.
inline constexpr int CodeWidth = 20;        // partner, staff, classification and most codes
inline constexpr int ProductCodeWidth = 30; // product codes (HCD of products and slip lines)
inline constexpr int NameWidth = 40;        // names, phrases, free texts
inline constexpr int AddressWidth = 60;     // address and memo lines
inline constexpr int PhoneWidth = 20;       // telephone and fax numbers
inline constexpr int PostcodeWidth = 10;
inline constexpr int WorkstationWidth = 80; // host and session name stamped on job records
inline constexpr int MarkWidth = 1;         // "*" marks

class Fields {
public:
    Fields &str(const QString &name, int width) { return add(name, TFieldType::ftString, width); }
    Fields &flt(const QString &name) { return add(name, TFieldType::ftFloat); }
    Fields &integer(const QString &name) { return add(name, TFieldType::ftInteger); }
    Fields &small(const QString &name) { return add(name, TFieldType::ftSmallint); }
    Fields &date(const QString &name) { return add(name, TFieldType::ftDate); }
    Fields &autoInc(const QString &name) { return add(name, TFieldType::ftAutoInc); }

    // Several fields of one kind: str({"TCD", "GCD"}, 20).
    Fields &strs(std::initializer_list<const char *> names, int width);
    Fields &flts(std::initializer_list<const char *> names);
    Fields &integers(std::initializer_list<const char *> names);
    Fields &smalls(std::initializer_list<const char *> names);
    Fields &dates(std::initializer_list<const char *> names);

    // A numbered run: strRun("FS", 1, 5, 40) gives FS1 … FS5.
    Fields &strRun(const QString &prefix, int first, int last, int width);
    Fields &fltRun(const QString &prefix, int first, int last);

    Fields &append(const std::vector<FieldDef> &fields);
    Fields &add(const QString &name, TFieldType type, int size = 0);

    const std::vector<FieldDef> &list() const { return fields_; }

private:
    std::vector<FieldDef> fields_;
};

IndexDef primaryKey(const QStringList &fields);
IndexDef index(const QString &name, const QStringList &fields, bool descending = false);
TableDef table(const QString &fileName, const Fields &fields, std::vector<IndexDef> indexes = {});

// The fields of `first` followed by those of `second`; a name of `second` that is taken
// gets the first free suffix "_1", "_2" …, as the query engine names a repeated result column.
std::vector<FieldDef> joinedFields(const std::vector<FieldDef> &first,
                                   const std::vector<FieldDef> &second);

// A copy of a table under another file name, without indexes (exchange copies).
TableDef plainCopy(const TableDef &source, const QString &fileName);

// Layouts shared between groups.
std::vector<FieldDef> partnerFields(const QString &codeField, int kind);
std::vector<FieldDef> productFields(int codeWidth);
enum class SlipKind { Orders, Sales, Purchases, Production, Estimates };
std::vector<FieldDef> slipHeaderFields(SlipKind kind);
std::vector<FieldDef> slipLineFields(SlipKind kind);
std::vector<FieldDef> layoutMasterFields();
std::vector<FieldDef> layoutItemFields();

// Partner kinds for partnerFields().
inline constexpr int CustomerPartner = 0;
inline constexpr int SubcontractorPartner = 1;
inline constexpr int SupplierPartner = 2;
inline constexpr int DeliveryPlacePartner = 3;

} // namespace zev::data::model
