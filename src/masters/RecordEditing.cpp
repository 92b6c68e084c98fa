/*
 * Small steps for changing one record of a data set and saving it, the later ones built on the
 * earlier.
 */
#include "masters/RecordEditing.h"

#include "platform/db/UDataSet.h"
#include "platform/db/UField.h"

namespace zev::masters {

bool hasRecord(db::TDataSet *t)
{
    return t && t->Active() && !t->IsEmpty();
}

void editRecord(db::TDataSet *t)
{
    if (t->State() == db::dsBrowse)
        t->Edit();
}

void postRecord(db::TDataSet *t)
{
    t->Post();
    t->Refresh();
}

void saveRecord(db::TDataSet *t)
{
    if (!t || !t->Active())
        return;
    // A record already in edit or insert state skips this block, so a first insert into an empty
    // table is still posted.
    if (t->State() == db::dsBrowse) {
        if (t->IsEmpty())
            return;
        t->Edit();
    }
    postRecord(t);
}

void storeField(db::TDataSet *t, const QString &field, const QVariant &value)
{
    editRecord(t);
    t->FieldByName(field)->SetValue(value);
    postRecord(t);
}

} // namespace zev::masters
