/*
 * Compares the partner copies with the slip's current record and writes the differing ones in a
 * single edit and post.
 */
#include "closing/PartnerCopies.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"

#include <utility>

namespace zev::closing {

bool storeChangedCopies(db::TTable &slip, const std::vector<PartnerCopy> &copies)
{
    std::vector<std::pair<db::TField *, QVariant>> changed;
    for (const PartnerCopy &c : copies) {
        db::TField *field = slip.FieldByName(QLatin1String(c.field));
        // Normalized before comparing, and this same value is written later.
        QVariant stored = field->Normalize(c.value);
        if (stored != field->Value())
            changed.emplace_back(field, std::move(stored));
    }
    // A record already in edit here skips the lock test; Post ends that edit too.
    const bool editing = slip.State() == db::dsEdit || slip.State() == db::dsInsert;
    if (changed.empty() || (!editing && slip.RecordLockedElsewhere()))
        return false;
    slip.Edit();
    for (const auto &[field, value] : changed)
        field->SetValue(value);
    slip.Post();
    return true;
}

} // namespace zev::closing
