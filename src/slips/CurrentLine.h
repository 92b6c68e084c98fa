#pragma once
// The current line of the active tab (UInpFrm::MTable) as the line handlers read and edit it,
// and the selection dialog held in take-over mode for a scope.
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/db/UTransaction.h"
#include "slips/UInpFrm.h"

#include <vector>

namespace CurrentLine {

inline zev::db::TField *field(const char *name) { return UInpFrm::MTable->FieldByName(QString::fromLatin1(name)); }

// A field the tab's line table may lack reads empty.
inline QString text(const char *name)
{
    zev::db::TField *f = UInpFrm::MTable->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

// A line to work on: a stored one, or the one being inserted.
inline bool present()
{
    zev::db::TTable *t = UInpFrm::MTable;
    return t && t->Active() && (!t->IsEmpty() || t->State() == zev::db::dsInsert);
}

inline void edit()
{
    if (UInpFrm::MTable->State() == zev::db::dsBrowse)
        UInpFrm::MTable->Edit();
}

// Drops the edits of the tables and rolls the transaction back.
inline void rollBack(zev::db::TTransaction &tx, const std::vector<zev::db::TTable *> &tables)
{
    for (zev::db::TTable *t : tables)
        if (t->State() == zev::db::dsEdit || t->State() == zev::db::dsInsert)
            t->Cancel();
    tx.Rollback();
}

} // namespace CurrentLine

// The selection dialog takes rows over into the slip while this lives.
struct TakeOverScope {
    TakeOverScope();
    ~TakeOverScope();
    TakeOverScope(const TakeOverScope &) = delete;
    TakeOverScope &operator=(const TakeOverScope &) = delete;
};
