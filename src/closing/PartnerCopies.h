#pragma once
// A receipt or a payment slip keeps copies of its partner's master data (the name, the bank),
// copied again whenever the slip is shown. Only a copy that differs is written: a look at a
// slip whose copies are current writes nothing and takes no lock, and a slip another
// workstation is typing into is left to that one (its own display copies them).
#include <QVariant>

#include <vector>

namespace zev::db {
class TTable;
} // namespace zev::db

namespace zev::closing {

struct PartnerCopy {
    const char *field;
    QVariant value; // null: the copy is blank
};

// Writes the copies that differ from the current record's fields (one edit and post); true
// when it wrote. A record in edit here takes them into that edit.
bool storeChangedCopies(db::TTable &slip, const std::vector<PartnerCopy> &copies);

} // namespace zev::closing
