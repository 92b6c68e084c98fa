#include "core/DataModuleTables.h"

#include "core/UMenFrm.h"
#include "platform/db/DbErrors.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QObject>

#include <utility>
#include <vector>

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

bool sameTableFile(const QString &a, const QString &b)
{
    return QDir::cleanPath(a).compare(QDir::cleanPath(b), Qt::CaseInsensitive) == 0;
}

// A rebuild needs its table to itself. The program's own browsing cursors on it (those of an
// open module window and its picker) are closed around the rebuild and reopened on the record
// they showed; a cursor with an unposted edit stays open, so the rebuild refuses rather than
// losing the edit.
class OwnCursorsSetAside {
public:
    explicit OwnCursorsSetAside(const QString &tablePath)
    {
        if (!MenFrm)
            return;
        for (TTable *t : MenFrm->findChildren<TTable *>())
            if (t->Active() && t->State() == db::dsBrowse && sameTableFile(t->TablePath(), tablePath)) {
                kept_.push_back({t, t->GetBookmark()});
                t->Close();
            }
    }
    ~OwnCursorsSetAside()
    {
        for (auto &[table, mark] : kept_) {
            try {
                table->Open();
                if (mark.IsValid() && table->BookmarkValid(mark))
                    table->GotoBookmark(mark);
            } catch (const db::EDatabaseError &) {
                // Left closed: the next use reports what is wrong with the file.
            }
        }
    }

private:
    std::vector<std::pair<TTable *, db::TBookmark>> kept_;
};

void reportOutOfDate(TTable *table, const db::EIndexOutOfDate &e)
{
    ui::Beep();
    ui::ShowWarning(table->TableName() + QStringLiteral("のｲﾝﾃﾞｯｸｽが古くなっています。再生成します!"));
    if (rebuilder()) {
        OwnCursorsSetAside setAside(e.TablePath());
        rebuilder()(e.TablePath(), MenFrm ? MenFrm->RebuildManual : 0);
    }
}

void openOne(TTable *table, TableOpenFailure failure)
{
    table->SetSessionName(menuSessionName());
    // A store that could not be reached is not tried again, for this table or the next: the
    // opening ends with the reason at once.
    try {
        table->Open();
        return;
    } catch (const db::EIndexOutOfDate &e) {
        reportOutOfDate(table, e);
    } catch (const db::EServerUnreachable &) {
        throw;
    } catch (const db::EDatabaseError &) {
    }
    try {
        table->Open();
    } catch (const db::EServerUnreachable &) {
        throw;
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
