/*
 * Moves records from a source dataset into a table, either making the table anew or appending,
 * updating or deleting in the existing one. Execute pairs the fields first, and every value then
 * passes through storedValue to take the form the destination field stores. Copying hands the work
 * to copyInto, which fills a new table. The other modes use the session's table handle, look up
 * matching records by key where needed, and write in one transaction. SourceWalk keeps the user's
 * place in the source, and Progress thins out the callbacks.
 */
#include "platform/db/UBatchMove.h"

#include "platform/db/DbErrors.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/StorableText.h"
#include "platform/db/TableFileWork.h"
#include "platform/db/TableHandle.h"
#include "platform/db/USession.h"
#include "platform/text/Sjis.h"

#include <QFileInfo>
#include <cmath>

namespace zev::db {

namespace {

// One column of the move. The source field is borrowed from the source dataset, which must stay
// open while the mapping is used.
struct Mapping {
    QString dest;
    TField *source = nullptr;
    FieldDef destDef;
};

double numberOf(const QVariant &v, bool *ok)
{
    if (v.typeId() == QMetaType::QDate) {
        *ok = v.toDate().isValid();
        return dateToDateTime(v.toDate());
    }
    if (v.typeId() == QMetaType::QDateTime) {
        *ok = v.toDateTime().isValid();
        return qDateTimeToDateTime(v.toDateTime());
    }
    return v.toDouble(ok);
}

// A value as the destination field stores it: blank as null, texts cut to the width.
QVariant storedValue(const FieldDef &f, const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    bool ok = true;
    switch (f.type) {
    case TFieldType::ftString:
    case TFieldType::ftMemo: {
        const QString s = v.toString();
        if (s.isEmpty())
            return QVariant();
        // The whole text is checked before it is cut, so a character beyond the field's width can
        // still be refused.
        checkStorableText(f.name, s);
        return f.type == TFieldType::ftString && f.size > 0 ? sjis::leftBytes(s, f.size) : s;
    }
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftAutoInc: {
        // Rounds to the nearest whole number, halves away from zero: 2.5 becomes 3 and -2.5
        // becomes -3.
        const double d = numberOf(v, &ok);
        return ok ? QVariant(qlonglong(std::llround(d))) : QVariant();
    }
    case TFieldType::ftDate: {
        // Drops the time of day: 45000.75 is stored as 45000.
        const double d = numberOf(v, &ok);
        return ok ? QVariant(qlonglong(std::trunc(d))) : QVariant();
    }
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
        const double d = numberOf(v, &ok);
        return ok ? QVariant(d) : QVariant();
    }
    case TFieldType::ftBoolean:
        return QVariant(qlonglong(v.toBool() ? 1 : 0));
    case TFieldType::ftBlob:
        return v.toByteArray();
    }
    return v;
}

const FieldDef *fieldIn(const TableDef &def, const QString &name)
{
    for (const FieldDef &f : def.fields) {
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

// Walks the source from its first record in its own order, keeping the user's place.
class SourceWalk {
public:
    // Whether the source was closed is noted before opening it, since the destructor closes only
    // what was opened here. The bookmark has to be taken before First moves the cursor.
    explicit SourceWalk(TDataSet *s) : s_(s)
    {
        opened_ = !s->Active();
        if (opened_)
            s->Open();
        s->CheckBrowseMode();
        mark_ = s->GetBookmark();
        s->DisableControls();
        s->First();
    }
    // Runs on every way out of Execute, also while an exception is under way. A second exception
    // leaving it would end the program, so errors are swallowed and the controls are enabled
    // regardless.
    ~SourceWalk()
    {
        try {
            if (opened_) {
                s_->Close();
            } else if (mark_.IsValid() && s_->BookmarkValid(mark_)) {
                s_->GotoBookmark(mark_);
            }
        } catch (...) {
        }
        s_->EnableControls();
    }

private:
    TDataSet *s_;
    TBookmark mark_;
    bool opened_ = false;
};

// Calls back only when the whole percentage changes. With a total of 1000, record 1 reports 0
// percent, records 2 to 9 are silent and record 10 reports 1. The callback is held by reference
// and must outlive this object.
class Progress {
public:
    Progress(const std::function<void(qint64, qint64)> &cb, qint64 total) : cb_(cb), total_(total) {}
    void step(qint64 done)
    {
        if (!cb_)
            return;
        const int pct = total_ > 0 ? int(done * 100 / total_) : 100;
        if (pct != last_) {
            last_ = pct;
            cb_(done, total_);
        }
    }

private:
    const std::function<void(qint64, qint64)> &cb_;
    qint64 total_;
    int last_ = -1;
};

// Makes the destination anew with the copied fields and fills it, in one transaction.
void copyInto(const QString &path, const TableDef &def, const std::vector<Mapping> &maps, TDataSet *src, qint64 limit,
              qint64 &moved, Progress &progress)
{
    work::writeTable(path, def, false, [&](storage::Database &db, const QString &table) {
        QStringList cols, marks;
        for (const Mapping &m : maps) {
            cols << layout::quoted(m.dest);
            marks << QStringLiteral("?");
        }
        const auto ins = db.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                        .arg(layout::quoted(table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                    path);
        // A limit of 0 or less means all records; moved is the caller's counter and grows with
        // each row.
        while (!src->Eof() && (limit <= 0 || moved < limit)) {
            // SQLite takes new bindings only after a stepped statement has been reset.
            ins->reset();
            for (size_t k = 0; k < maps.size(); ++k)
                ins->bind(int(k) + 1, storedValue(maps[k].destDef, maps[k].source->Value()));
            ins->step();
            ++moved;
            progress.step(moved);
            src->Next();
        }
    });
}

} // namespace

TBatchMove::TBatchMove(QObject *parent) : QObject(parent) {}

void TBatchMove::SetDestination(TTable *t)
{
    destination_ = t;
}

void TBatchMove::Execute()
{
    movedCount_ = keyViolCount_ = problemCount_ = 0;
    TDataSet *src = source_;
    TTable *dst = destination_;
    if (!src || !dst)
        throw EDatabaseError(QStringLiteral("ﾊﾞｯﾁﾑｰﾌﾞの移動元または移動先がありません。"));
    const QString path = dst->TablePath();
    if (path.isEmpty())
        throw EDatabaseError(QStringLiteral("移動先のﾃｰﾌﾞﾙ名がありません。"));

    // Comes before the record count because it opens a closed source.
    SourceWalk walk(src);
    qint64 total = src->RecordCount();
    if (recordCount_ > 0)
        total = std::min(total, recordCount_);
    Progress progress(OnProgress, total);

    // The pairs of destination and source fields.
    std::vector<std::pair<QString, QString>> pairs;
    // "A=B" fills destination A from source B, and "A" alone uses that name on both sides. Blank
    // lines are skipped.
    for (const QString &m : mappings_) {
        if (m.trimmed().isEmpty())
            continue;
        const int eq = m.indexOf(u'=');
        if (eq < 0)
            pairs.push_back({m.trimmed(), m.trimmed()});
        else
            pairs.push_back({m.left(eq).trimmed(), m.mid(eq + 1).trimmed()});
    }

    if (mode_ == batCopy) {
        std::vector<Mapping> maps;
        if (pairs.empty()) {
            for (int i = 0; i < src->FieldCount(); ++i)
                pairs.push_back({src->Fields(i)->FieldName(), src->Fields(i)->FieldName()});
        }
        // Built from the source fields alone, with no index added, so the new table does not take
        // over the keys of the one it replaces.
        TableDef def;
        def.fileName = QFileInfo(path).fileName();
        for (const auto &[d, s] : pairs) {
            Mapping m;
            m.dest = d;
            m.source = src->FieldByName(s);
            m.destDef = m.source->Def();
            m.destDef.name = d;
            m.destDef.required = false;
            if (m.destDef.type == TFieldType::ftAutoInc)
                m.destDef.type = TFieldType::ftInteger; // the numbers are copied, not made anew
            def.fields.push_back(m.destDef);
            maps.push_back(m);
        }
        const bool wasActive = dst->Active();
        if (wasActive)
            dst->Close();
        try {
            copyInto(path, def, maps, src, recordCount_, movedCount_, progress);
        } catch (...) {
            // The destination stays as it was: open again when it was open.
            if (wasActive)
                dst->Open();
            throw;
        }
        if (wasActive)
            dst->Open();
        progress.step(total);
        return;
    }

    // The other modes write into the existing file, through the session's handle of it.
    std::shared_ptr<detail::TableHandle> holder;
    // An open destination lends its own handle. Otherwise one is acquired from the session, and
    // holder keeps it alive until Execute ends, because h is a bare pointer.
    detail::TableHandle *h = dst->Active() ? dst->Handle() : nullptr;
    if (!h) {
        TSession *s = TSession::FindSession(dst->SessionName());
        if (!s)
            throw EDatabaseError(QStringLiteral("ｾｯｼｮﾝ '%1' が見つかりません。").arg(dst->SessionName()));
        holder = s->AcquireTable(path);
        h = holder.get();
    }
    const TableDef &def = h->def();
    std::vector<Mapping> maps;
    // Without mappings, only the destination fields that the source also has by name take part.
    if (pairs.empty()) {
        for (const FieldDef &f : def.fields) {
            if (src->FindField(f.name))
                pairs.push_back({f.name, f.name});
        }
    }
    for (const auto &[d, s] : pairs) {
        const FieldDef *f = fieldIn(def, d);
        if (!f)
            throw EDatabaseError(QStringLiteral("ﾌｨｰﾙﾄﾞ '%1' が見つかりません。\n%2").arg(d, path));
        maps.push_back({f->name, src->FieldByName(s), *f});
    }

    // The key that matches records.
    QStringList keyFields;
    // An open table gives its current index fields. For a closed one the index name comes first,
    // then the index field names, then the primary index. Appending matches nothing and needs no
    // key.
    if (mode_ != batAppend) {
        if (dst->Active()) {
            keyFields = dst->IndexFields();
        } else if (!dst->IndexName().isEmpty()) {
            for (const IndexDef &ix : def.indexes) {
                if (!ix.primary && ix.name.compare(dst->IndexName(), Qt::CaseInsensitive) == 0)
                    keyFields = ix.fields;
            }
            if (keyFields.isEmpty())
                throw EDatabaseError(QStringLiteral("ｲﾝﾃﾞｯｸｽ %1 がありません。\n%2").arg(dst->IndexName(), path));
        } else if (!dst->IndexFieldNames().isEmpty()) {
            keyFields = dst->IndexFieldNames().split(u';', Qt::SkipEmptyParts);
        } else if (!def.indexes.empty() && def.indexes.front().primary) {
            keyFields = def.indexes.front().fields;
        }
        if (keyFields.isEmpty())
            throw EDatabaseError(QStringLiteral("ｷｰがないため、この操作はできません。\n%1").arg(path));
    }
    // Holds positions in maps, which are also positions in each record's values. With maps NAME,
    // NO, QTY and the key NO it holds 1, so the search binds values[1]. A key field that is not
    // mapped would have no value to search by.
    std::vector<size_t> keyMaps;
    QStringList keyWhere;
    for (const QString &k : keyFields) {
        bool found = false;
        for (size_t i = 0; i < maps.size(); ++i) {
            if (maps[i].dest.compare(k.trimmed(), Qt::CaseInsensitive) == 0) {
                keyMaps.push_back(i);
                keyWhere << h->db().dialect().sameValue(layout::quoted(maps[i].dest), QStringLiteral("?"));
                found = true;
                break;
            }
        }
        if (!found)
            throw EDatabaseError(QStringLiteral("ｷｰのﾌｨｰﾙﾄﾞ '%1' が移動されません。\n%2").arg(k, path));
    }
    // All three lists follow the order of maps, so one values list serves both insert and update;
    // the update's record id comes after it as the last parameter.
    QStringList cols, marks, sets;
    for (const Mapping &m : maps) {
        cols << layout::quoted(m.dest);
        marks << QStringLiteral("?");
        sets << layout::quoted(m.dest) + QStringLiteral(" = ?");
    }
    const QString insertSql = QStringLiteral("INSERT INTO %3 (%1) VALUES (%2)")
                                  .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), h->table());
    const QString findSql =
        QStringLiteral("SELECT zev_id FROM %2 WHERE %1 LIMIT 1").arg(keyWhere.join(QStringLiteral(" AND ")), h->table());
    const QString updateSql =
        QStringLiteral("UPDATE %2 SET %1 WHERE zev_id = ?").arg(sets.join(QStringLiteral(", ")), h->table());
    const QString deleteSql = QStringLiteral("DELETE FROM %1 WHERE zev_id = ?").arg(h->table());

    h->begin();
    try {
        QVariantList values;
        // The three counters together give the records read, so the limit also counts those that
        // were rejected or found no match.
        while (!src->Eof() && (recordCount_ <= 0 || movedCount_ + keyViolCount_ + problemCount_ < recordCount_)) {
            values.clear();
            for (const Mapping &m : maps)
                values << storedValue(m.destDef, m.source->Value());
            // Stays -1 when appending or when no record matches, which leads to the insert, or to
            // a problem count when updating or deleting.
            qint64 id = -1;
            if (mode_ != batAppend) {
                storage::Statement &find = h->statement(findSql);
                for (size_t k = 0; k < keyMaps.size(); ++k)
                    find.bind(int(k) + 1, values[int(keyMaps[k])]);
                if (find.step())
                    id = find.columnInt64(0);
                find.reset();
                // Thrown outside the inner try, so one record locked elsewhere undoes the whole
                // move.
                if (id >= 0 && h->lockedElsewhere(id))
                    throw ERecordLocked(path);
            }
            // A key violation costs only its own record, which is counted and passed over. Any
            // other exception leaves the loop and rolls everything back.
            try {
                if (mode_ == batDelete) {
                    if (id >= 0) {
                        storage::Statement &del = h->statement(deleteSql);
                        del.bind(1, id);
                        del.step();
                        ++movedCount_;
                    } else {
                        ++problemCount_;
                    }
                } else if (id >= 0) {
                    storage::Statement &upd = h->statement(updateSql);
                    upd.bindAll(values);
                    upd.bind(int(values.size()) + 1, id);
                    upd.step();
                    ++movedCount_;
                } else if (mode_ == batUpdate) {
                    ++problemCount_;
                } else {
                    // The record as a whole, for the blank-key rule of unique indexes.
                    QVariantList record;
                    // checkBlankKeys wants values in field order, with gaps left null. For fields
                    // NO, NAME, QTY and mapped values QTY = 5, NO = 7, the record is 7, null, 5.
                    for (const FieldDef &f : def.fields) {
                        QVariant v;
                        for (size_t k = 0; k < maps.size(); ++k) {
                            if (maps[k].dest.compare(f.name, Qt::CaseInsensitive) == 0)
                                v = values[int(k)];
                        }
                        record << v;
                    }
                    h->checkBlankKeys(record, -1);
                    storage::Statement &ins = h->statement(insertSql);
                    ins.bindAll(values);
                    ins.step();
                    ++movedCount_;
                }
            } catch (const EKeyViolation &) {
                ++keyViolCount_;
            }
            progress.step(movedCount_ + keyViolCount_ + problemCount_);
            src->Next();
        }
        h->commit();
    } catch (...) {
        h->rollback();
        h->touch();
        throw;
    }
    // Moves the handle's generation on so that cursors on this table read again; the failure path
    // does the same after its rollback.
    h->touch();
    if (dst->Active())
        dst->Refresh();
    // Brings the display to 100 percent when fewer records were read than the total promised.
    progress.step(total);
}

} // namespace zev::db
