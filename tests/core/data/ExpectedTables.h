#pragma once
// The table files of a data folder as the record layouts document them, written
// independently of the table model's source: a field is "name:type[width]" with S text
// (width only where the layout fixes it), N floating-point number, I whole number (small,
// long or auto-increment), D date. An index is "NAME=F1,F2" (its leading fields) and "*"
// names the primary key.
#include "platform/db/TableDef.h"

#include <QStringList>
#include <vector>

namespace zev::test {

struct ExpectedTable {
    const char *file;
    QStringList fields;
    QStringList indexes;
};

std::vector<ExpectedTable> expectedDataFolder();

// Checks a table definition (of the model, or as read from a file) against the expectation.
void checkTable(const zev::db::TableDef &t, const ExpectedTable &e);

} // namespace zev::test
