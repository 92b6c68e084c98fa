#include "core/DataModuleTables.h"

#include "core/UMenFrm.h"
#include "platform/db/DbErrors.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ui/Messages.h"

#include <QObject>

using zev::db::TTable;

namespace zev {
namespace {
TableRebuilder &rebuilder()
{
    static TableRebuilder r;
    return r;
}

bool isPlainTable(const QObject *o)
{
    return o->metaObject() == &TTable::staticMetaObject;
}

QString menuSessionName()
{
    return MenFrm && MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString();
}

void reportOutOfDate(TTable *table, const db::EIndexOutOfDate &e)
{
    ui::Beep();
    ui::ShowWarning(table->TableName() + QStringLiteral("のｲﾝﾃﾞｯｸｽが古くなっています。再生成します!"));
    if (rebuilder())
        rebuilder()(e.TablePath(), MenFrm ? MenFrm->RebuildManual : 0);
}

void openOne(TTable *table, TableOpenFailure failure)
{
    table->SetSessionName(menuSessionName());
    try {
        table->Open();
        return;
    } catch (const db::EIndexOutOfDate &e) {
        reportOutOfDate(table, e);
    } catch (const db::EDatabaseError &) {
    }
    try {
        table->Open();
    } catch (const db::EDatabaseError &) {
        if (failure == TableOpenFailure::Raise)
            throw;
    }
}
} // namespace

TableRebuilder setTableRebuilder(TableRebuilder r)
{
    TableRebuilder previous = std::move(rebuilder());
    rebuilder() = std::move(r);
    return previous;
}

} // namespace zev

void OpenDataModuleTables(QObject *owner, TableOpenFailure failure)
{
    if (!owner)
        return;
    for (TTable *table : owner->findChildren<TTable *>())
        if (zev::isPlainTable(table) && !table->Active())
            zev::openOne(table, failure);
}

void CloseDataModuleTables(QObject *owner)
{
    if (!owner)
        return;
    for (TTable *table : owner->findChildren<TTable *>())
        if (zev::isPlainTable(table) && table->Active())
            table->Close();
}
