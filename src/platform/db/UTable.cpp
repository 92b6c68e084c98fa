/*
 * Lets a data set browse and edit one table file through SQL. Opening takes a shared handle from
 * the session and puts a cursor on it; index, range, master link, scope and filter are plain
 * members that applyCursorSpec turns into the cursor's order and conditions. Whatever changes one
 * of these on an open table must therefore call applyCursorSpec and then re-read the rows. Writes
 * go straight to the handle by record id, and record locks are counted here because the handle is
 * shared. Key and range entry work on a key buffer that is saved before the mode changes.
 */
#include "UTable.h"
#include "DbErrors.h"
#include "StorageLayout.h"
#include "StorableText.h"
#include "TableCursor.h"
#include "TableHandle.h"
#include "UDataSource.h"
#include "USession.h"
#include "platform/text/Sjis.h"
#if __has_include("FilterText.h")
#include "FilterText.h"
#define ZEV_HAVE_FILTER_TEXT 1
#endif

namespace zev::db {

using detail::OrderColumn;
using detail::SqlCondition;

namespace {

// An invalid variant and a typed one without a value both count as a blank field.
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// Empty parts are dropped and the names trimmed, so " A; ;B " gives "A" and "B".
QStringList splitNames(const QString &s)
{
    QStringList out;
    for (const QString &p : s.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out;
}

// Returns the position in def.fields, which is also the field's position in a record's values, or
// -1 for an unknown name.
int fieldIndex(const TableDef &def, const QString &name)
{
    for (int i = 0; i < int(def.fields.size()); ++i)
        if (def.fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The highest character of code page 932: upper bound of any text.
QString highestChar()
{
    static const QString c = zev::sjis::decode(QByteArray("\xFC\x4B", 2));
    return c;
}

} // namespace

TTable::TTable(QObject *parent) : TDataSet(parent)
{
}

TTable::~TTable()
{
    // An exception that leaves a destructor ends the program, so a failing close is swallowed
    // here.
    try {
        Close();
    } catch (...) {
    }
}

// The names checked here choose the file at opening, and an open handle would not follow a change.
// The setters compare first, so setting the same value again on an open table is no error.
void TTable::checkInactive(const char *what) const
{
    if (Active())
        throw EDatabaseError(QStringLiteral("%1: 開いているﾃｰﾌﾞﾙの %2 は変更できません。").arg(objectName(), QString::fromLatin1(what)));
}

void TTable::SetDatabaseName(const QString &v)
{
    if (v == databaseName_)
        return;
    checkInactive("DatabaseName");
    databaseName_ = v;
}

void TTable::SetTableName(const QString &v)
{
    if (v == tableName_)
        return;
    checkInactive("TableName");
    tableName_ = v;
}

void TTable::SetSessionName(const QString &v)
{
    if (v == sessionName_)
        return;
    checkInactive("SessionName");
    sessionName_ = v;
}

// An empty session name gives the default session. An unknown one throws here, whereas TablePath
// makes do without the session.
TSession *TTable::session() const
{
    TSession *s = TSession::FindSession(sessionName_);
    if (!s)
        throw EDatabaseError(QStringLiteral("ｾｯｼｮﾝ '%1' が見つかりません。").arg(sessionName_));
    return s;
}

// An open table answers with its handle's path. A closed one works the path out from the names by
// the same folder rules as OpenSource, without opening anything; with no table name the result is
// empty.
QString TTable::TablePath() const
{
    if (handle_)
        return handle_->path();
    if (tableName_.isEmpty())
        return QString();
    QString folder;
    if (databaseName_.isEmpty()) {
        TSession *s = TSession::FindSession(sessionName_);
        folder = s && !s->NetFileDir().isEmpty() ? s->NetFileDir() : QString();
    } else {
        TSession *s = TSession::FindSession(sessionName_);
        // A session that does not exist yet is no error when just asking for the path: the default
        // session resolves the database name instead.
        folder = (s ? s : TSession::Default())->DatabaseFolder(databaseName_);
    }
    if (folder.isEmpty())
        return detail::resolveTableFile(QStringLiteral("."), tableName_);
    return detail::resolveTableFile(folder, tableName_);
}

// A closed table gives an empty definition, so callers such as IndexNames can walk it without
// testing for an open table first.
const TableDef &TTable::Definition() const
{
    static const TableDef empty;
    return handle_ ? handle_->def() : empty;
}

// ---------------------------------------------------------------- order and links

void TTable::SetIndexName(const QString &v)
{
    // The index name and the index field names exclude each other, and setting one clears the
    // other. The same name is therefore still a change while field names are in force.
    if (v == indexName_ && indexFieldNames_.isEmpty())
        return;
    if (Active())
        CheckBrowseMode();
    indexName_ = v;
    indexFieldNames_.clear();
    if (Active()) {
        // The range's values belong to the fields of the index being left and would mean something
        // else under the new one.
        rangeActive_ = false;
        applyCursorSpec();
        Resync();
    }
}

void TTable::SetIndexFieldNames(const QString &v)
{
    if (v == indexFieldNames_ && indexName_.isEmpty())
        return;
    if (Active())
        CheckBrowseMode();
    indexFieldNames_ = v;
    indexName_.clear();
    if (Active()) {
        rangeActive_ = false;
        applyCursorSpec();
        Resync();
    }
}

// The primary key is left out, just as chosenIndex refuses to find it by name; it is chosen by
// leaving both index properties empty.
QStringList TTable::IndexNames() const
{
    QStringList out;
    for (const IndexDef &ix : Definition().indexes)
        if (!ix.primary)
            out << ix.name;
    return out;
}

// Field names come first, then the index name, then the primary key. A null result is not an
// error: the rows are then sorted by the written field names, or by physical position when there
// are none.
const IndexDef *TTable::chosenIndex() const
{
    if (!handle_)
        return nullptr;
    const TableDef &def = handle_->def();
    if (!indexFieldNames_.isEmpty()) {
        const QStringList wanted = splitNames(indexFieldNames_);
        // The first index (the primary key before the others) whose leading fields are these.
        for (const IndexDef &ix : def.indexes) {
            // The wanted names must be the leading fields in the same order: "A;B" fits an index
            // on A, B, C but not one on B, A. The rows are then sorted by all fields of that
            // index.
            bool match = ix.fields.size() >= wanted.size();
            for (int i = 0; match && i < wanted.size(); ++i)
                match = ix.fields[i].compare(wanted[i], Qt::CaseInsensitive) == 0;
            if (match)
                return &ix;
        }
        if (wanted.size() == 1)
            for (const IndexDef &ix : def.indexes)
                if (!ix.fields.isEmpty() && ix.fields.front().compare(wanted.front(), Qt::CaseInsensitive) == 0)
                    return &ix;
        return nullptr;
    }
    if (!indexName_.isEmpty()) {
        for (const IndexDef &ix : def.indexes)
            if (!ix.primary && ix.name.compare(indexName_, Qt::CaseInsensitive) == 0)
                return &ix;
        throw EDatabaseError(QStringLiteral("ｲﾝﾃﾞｯｸｽ '%1' がありません。\nﾃｰﾌﾞﾙ: %2").arg(indexName_, handle_->path()));
    }
    // Relies on the primary key standing first in the definition's index list of a keyed table.
    if (handle_->keyed())
        return &def.indexes.front();
    return nullptr;
}

// Ranges, key searches and master links match their values by position with this list, so its
// order matters.
QStringList TTable::IndexFields() const
{
    if (!handle_)
        return {};
    if (const IndexDef *ix = chosenIndex())
        return ix->fields;
    return splitNames(indexFieldNames_); // fields without an index of their own
}

void TTable::SetMasterSource(TDataSource *s)
{
    if (s == masterSource_)
        return;
    if (Active())
        CheckBrowseMode();
    // Without this the former master would go on moving this table.
    for (auto &c : masterConns_)
        QObject::disconnect(c);
    masterSource_ = s;
    connectMaster();
    if (Active()) {
        applyCursorSpec();
        Resync();
    }
}

// The names are matched by position with the leading index fields, not by name: with "X;Y" the
// first index field must equal the master's X and the second its Y.
void TTable::SetMasterFields(const QString &v)
{
    if (v == masterFields_)
        return;
    if (Active())
        CheckBrowseMode();
    masterFields_ = v;
    if (Active()) {
        applyCursorSpec();
        Resync();
    }
}

// One step of the master can raise several of these signals. All lead to masterChanged, which does
// nothing when the link values are unchanged, so the rows are not read again for each signal.
void TTable::connectMaster()
{
    if (!masterSource_)
        return;
    masterConns_[0] = connect(masterSource_, &TDataSource::scrolled, this, [this] { masterChanged(); });
    masterConns_[1] = connect(masterSource_, &TDataSource::dataSetChanged, this, [this] { masterChanged(); });
    masterConns_[2] = connect(masterSource_, &TDataSource::stateChanged, this, [this] { masterChanged(); });
    masterConns_[3] = connect(masterSource_, &TDataSource::dataChanged, this, [this](TField *f) {
        // A change that names no field may concern a link field, so it is checked too.
        if (!f || splitNames(masterFields_).contains(f->FieldName(), Qt::CaseInsensitive))
            masterChanged();
    });
}

// The values come in the order of MasterFields, as the master holds them, not yet converted to
// this table's field types. The list is empty when the master is missing or closed.
QVariantList TTable::masterValues() const
{
    QVariantList out;
    TDataSet *m = masterSource_ ? masterSource_->DataSet() : nullptr;
    if (!m || !m->Active())
        return out;
    for (const QString &n : splitNames(masterFields_))
        out << m->FieldByName(n)->Value();
    return out;
}

// The cursor's conditions changed: back to the first record, with the scroll events.
void TTable::restart()
{
    if (BeforeScroll)
        BeforeScroll(this);
    Resync();
    NotifyScrolled();
    if (AfterScroll)
        AfterScroll(this);
}

void TTable::masterChanged()
{
    if (!Active() || masterFields_.isEmpty())
        return;
    TDataSet *m = masterSource_ ? masterSource_->DataSet() : nullptr;
    // A master record being inserted is not yet a current record, but its fields already hold
    // values that the detail can follow.
    const bool hasMaster = m && m->Active() && (m->HasCurrentRecord() || m->State() == dsInsert);
    const QVariantList values = hasMaster ? masterValues() : QVariantList();
    // Compared with what applyCursorSpec last stored. Leaving here before CheckBrowseMode keeps an
    // edit in this table undisturbed by master changes outside the link.
    if (hasMaster == linkHasMaster_ && values == linkValues_)
        return;
    CheckBrowseMode();
    // A store out of reach leaves the detail with the master it followed and the rows it read
    // (the link tried again at the master's next change): a master's step that meets the loss
    // tells it, and the other controls of the master are told of its change all the same.
    const MasterLink followed{linkHasMaster_, linkValues_};
    // Overwrites the stored link, which is why the link followed so far was copied just before.
    applyCursorSpec();
    if (BeforeScroll)
        BeforeScroll(this);
    try {
        ResyncOrKeep();
    } catch (const EServerUnreachable &) {
        // Puts the old link back into the stored state as well. If the master went from 5 to 6,
        // the link says 5 again, so the next signal finds 6 different from 5 and tries once more.
        applyCursorSpec(&followed);
        return;
    }
    NotifyScrolled();
    if (AfterScroll)
        AfterScroll(this);
}

// The cursor's order and conditions from the index, range, link and filter.
void TTable::applyCursorSpec(const MasterLink *link)
{
    // On a closed table the properties are just kept; OpenSource calls this again once the cursor
    // exists.
    if (!handle_ || !cursor_)
        return;
    const TableDef &def = handle_->def();
    // The index chosen by name (or the primary key), never another on the same fields.
    const IndexDef *ix = chosenIndex();
    // One order column is added for each of these fields before any other, so order[i] stands for
    // fields[i] in the link and range code below.
    const QStringList fields = ix ? ix->fields : IndexFields();
    std::vector<OrderColumn> order;
    for (const QString &f : fields) {
        const int fi = fieldIndex(def, f);
        if (fi < 0)
            throw EDatabaseError(QStringLiteral("ﾌｨｰﾙﾄﾞ '%1' が見つかりません。\nﾃｰﾌﾞﾙ: %2").arg(f, handle_->path()));
        OrderColumn c;
        c.expr = layout::quoted(def.fields[fi].name);
        if (layout::isTextType(def.fields[fi].type)) {
            const bool nocase = ix && ix->caseInsensitive;
            // Column and parameter must go through the same ordered form, with the same case rule,
            // or a comparison would set two different forms against each other.
            c.expr = handle_->db().dialect().ordered(c.expr, nocase);
            c.param = handle_->db().dialect().ordered(QStringLiteral("?"), nocase);
        }
        c.valueIndex = fi;
        c.desc = ix && ix->descending;
        order.push_back(c);
    }
    // A table without a primary key and without a chosen order shows its physical order.
    // OpenSource reads the position column after the fields, so its value sits one place past the
    // last field.
    if (order.empty() && !handle_->keyed()) {
        OrderColumn pos;
        pos.expr = QLatin1String(layout::kPosColumn);
        pos.valueIndex = int(def.fields.size());
        pos.nullable = false;
        order.push_back(pos);
    }
    // The record id ends each order, so records with equal keys still have a definite sequence and
    // reading on from a record neither skips nor repeats one. It runs in the index's direction.
    OrderColumn id;
    id.expr = QLatin1String(layout::kIdColumn);
    id.valueIndex = -1;
    id.desc = ix && ix->descending;
    id.nullable = false;
    order.push_back(id);

    std::vector<SqlCondition> base;
    if (!scopeField_.isEmpty()) {
        const int fi = fieldIndex(def, scopeField_);
        if (fi < 0)
            throw EDatabaseError(QStringLiteral("ﾌｨｰﾙﾄﾞ '%1' が見つかりません。\nﾃｰﾌﾞﾙ: %2").arg(scopeField_, handle_->path()));
        base.push_back({layout::quoted(def.fields[fi].name) + QStringLiteral(" = ?"), {scopeValue_}});
    }
    // Master-detail link: the leading index fields equal the master's fields.
    linkHasMaster_ = false;
    // Cleared first and filled again only when a master record exists, so the stored link matches
    // the conditions being built.
    linkValues_.clear();
    if (!masterFields_.isEmpty() && masterSource_) {
        TDataSet *m = masterSource_->DataSet();
        // A link handed in replaces the live state of the master, which may already stand on
        // another record.
        const bool hasMaster =
            link ? link->hasMaster : m && m->Active() && (m->HasCurrentRecord() || m->State() == dsInsert);
        if (!hasMaster) {
            // Without a master record the detail shows no rows, instead of the whole table.
            base.push_back({QStringLiteral("FALSE"), {}});
        } else {
            linkHasMaster_ = true;
            linkValues_ = link ? link->values : masterValues();
            for (int i = 0; i < linkValues_.size(); ++i) {
                if (i >= int(fields.size()))
                    throw EDatabaseError(QStringLiteral("%1: MasterFields がｲﾝﾃﾞｯｸｽのﾌｨｰﾙﾄﾞより多くあります。").arg(objectName()));
                TField *f = FindField(fields[i]);
                // The converted value goes into the condition only. linkValues_ keeps the master's
                // own value, because masterChanged compares it with unconverted values.
                QVariant v = linkValues_[i];
                // A value that the field cannot convert is compared as it stands, so the master's
                // step is not stopped by it.
                try {
                    if (f)
                        v = f->Normalize(v);
                } catch (const EDatabaseError &) {
                }
                // In SQL nothing equals NULL, so a blank link value needs a test of its own.
                if (isNull(v))
                    base.push_back({order[i].expr + QStringLiteral(" IS NULL"), {}});
                else
                    base.push_back({order[i].expr + QStringLiteral(" = ") + order[i].param, {v}});
            }
        }
    }
    // Range over the leading index fields, in index order (lexicographic).
    // nullsExcluded: the other bound already keeps blank first fields out, so this bound needs
    // no "or blank" alternative on the first field (which would stop the index from ending
    // the scan at the bound).
    auto bound = [&](const QVariantList &vals, bool lower, bool nullsExcluded) {
        // Values beyond the index's fields are ignored, and an empty list leaves this side of the
        // range open.
        const int k = std::min(int(vals.size()), int(fields.size()));
        if (k == 0)
            return;
        // The alternatives: (c0 > v0) or (c0 = v0 and c1 > v1) ... or all equal (inclusive).
        QStringList ors;
        QVariantList params;
        // Each turn adds one alternative: the fields before j are equal and field j decides. The
        // lower bound (5, 20) on ascending fields gives c0 > 5, then c0 = 5 AND c1 >= 20.
        for (int j = 0; j < k; ++j) {
            QStringList ands;
            QVariantList ps;
            for (int i = 0; i < j; ++i) {
                if (isNull(vals[i])) {
                    ands << order[i].expr + QStringLiteral(" IS NULL");
                } else {
                    ands << order[i].expr + QStringLiteral(" = ") + order[i].param;
                    ps << vals[i];
                }
            }
            // On a descending field the start of the range is its high end, so the comparison
            // turns round: a range from 9 to 3 becomes c0 <= 9 and c0 >= 3.
            const bool greater = lower != order[j].desc;
            // Just the last given field includes its own value; on an earlier field, equality is
            // left to the next alternative.
            const bool strict = j < k - 1;
            const QVariant &v = vals[j];
            QString c;
            // Blanks sort below every value. After a blank comes whatever is not blank, and "blank
            // or more" is true of every row.
            if (greater) {
                if (isNull(v))
                    c = strict ? order[j].expr + QStringLiteral(" IS NOT NULL") : QStringLiteral("TRUE");
                else {
                    c = order[j].expr + (strict ? QStringLiteral(" > ") : QStringLiteral(" >= ")) + order[j].param;
                    ps << v;
                }
            } else {
                // Nothing sorts before a blank, so the strict case is false and the inclusive one
                // keeps just the blanks.
                if (isNull(v))
                    c = strict ? QStringLiteral("FALSE") : order[j].expr + QStringLiteral(" IS NULL");
                else {
                    const QString op = strict ? QStringLiteral("<") : QStringLiteral("<=");
                    // A comparison with NULL is never true in SQL, so blanks, which sort below the
                    // bound, have to be named explicitly unless the other bound rules them out.
                    if (j == 0 && nullsExcluded)
                        c = QStringLiteral("%1 %2 %3").arg(order[j].expr, op, order[j].param);
                    else
                        c = QStringLiteral("(%1 %2 %3 OR %1 IS NULL)").arg(order[j].expr, op, order[j].param);
                    ps << v;
                }
            }
            ands << c;
            ors << ands.join(QStringLiteral(" AND "));
            params += ps;
        }
        SqlCondition cond{ors.size() == 1 ? ors.front() : QLatin1Char('(') + ors.join(QStringLiteral(") OR (")) + QLatin1Char(')'),
                          params};
        // A plain bound on the first field lets the index narrow the scan.
        if (k > 1 && !isNull(vals[0])) {
            const bool greater = lower != order[0].desc;
            // The alternatives already imply this extra condition, so it removes no row: for (5,
            // 20) it is c0 >= 5. Downwards, a plain <= would lose the blank rows, hence it is
            // added only when the other bound excludes them.
            if (greater)
                base.push_back({order[0].expr + QStringLiteral(" >= ") + order[0].param, {vals[0]}});
            else if (nullsExcluded)
                base.push_back({order[0].expr + QStringLiteral(" <= ") + order[0].param, {vals[0]}});
        }
        base.push_back(cond);
    };
    if (rangeActive_) {
        // The flag counts just for the bound that runs downwards. The opposite bound then runs
        // upwards on the first field, and with a value there it lets no blank through.
        const bool loKeepsNullsOut = !rangeLo_.isEmpty() && !isNull(rangeLo_[0]);
        const bool hiKeepsNullsOut = !rangeHi_.isEmpty() && !isNull(rangeHi_[0]);
        bound(rangeLo_, true, hiKeepsNullsOut);
        bound(rangeHi_, false, loKeepsNullsOut);
    }
    if (Filtered() && !Filter().trimmed().isEmpty()) {
#ifdef ZEV_HAVE_FILTER_TEXT
        FilterSql f;
        try {
            f = translateFilter(Filter(), def.fields, &handle_->db().dialect());
        } catch (const FilterError &e) {
            // Passed on as the error type that the rest of this class throws.
            throw EDatabaseError(e.message());
        }
        if (!f.where.trimmed().isEmpty())
            base.push_back({f.where, f.params});
#else
        throw EDatabaseError(QStringLiteral("ﾌｨﾙﾀは使用できません。"));
#endif
    }
    // The cursor is changed only here, after everything that can throw, so a bad field name or
    // filter leaves its former order and conditions. The order is moved away last because the
    // range code above still refers to it.
    cursor_->setOrder(std::move(order), ix && (ix->primary || ix->unique));
    cursor_->setBase(std::move(base));
}

// ---------------------------------------------------------------- opening

void TTable::OpenSource()
{
    // The folder is the named database's, else the session's network directory, else the current
    // directory. After a failure neither handle nor cursor remains.
    if (tableName_.isEmpty())
        throw EDatabaseError(QStringLiteral("%1: ﾃｰﾌﾞﾙ名がありません。").arg(objectName()));
    TSession *s = session();
    QString folder;
    if (!databaseName_.isEmpty())
        folder = s->DatabaseFolder(databaseName_);
    else if (!s->NetFileDir().isEmpty())
        folder = s->NetFileDir();
    else
        folder = QStringLiteral(".");
    const QString path = detail::resolveTableFile(folder, tableName_);
    // Tables of one session on the same file share this handle. Asking for exclusive use throws
    // when the session already holds the file without it.
    handle_ = s->AcquireTable(path, exclusive_);
    try {
        const TableDef &def = handle_->def();
        std::vector<FieldDef> defs = def.fields;
        QStringList cols;
        // Field order here fixes where each value lies in a record; the position column goes after
        // the fields, where applyCursorSpec and InsertRecord look for it.
        for (const FieldDef &f : defs)
            cols << layout::quoted(f.name);
        if (!handle_->keyed())
            cols << QLatin1String(layout::kPosColumn);
        SetFieldDefs(defs);
        cursor_ = std::make_unique<detail::TableCursor>(handle_.get(), cols);
        cursor_->setSpare(&SpareRecords());
        applyCursorSpec();
    } catch (...) {
        // The cursor holds a plain pointer to the handle, so it has to go first.
        cursor_.reset();
        handle_.reset();
        throw;
    }
    // Closing the session closes this table. Connected only after a successful open, and taken off
    // again in CloseSource.
    sessionConn_ = connect(s, &TSession::closing, this, [this] { Close(); });
}

void TTable::CloseSource()
{
    QObject::disconnect(sessionConn_);
    // The cursor goes before the handle it points to.
    cursor_.reset();
    handle_.reset();
    locks_.clear();
    // The range ends with the closing, while index, link, scope and filter stay set and apply
    // again at the next open.
    rangeActive_ = false;
    keyMode_ = 0;
}

std::vector<TRecord> TTable::FetchRecords(const TRecord *from, bool forward, int n)
{
    return cursor_->fetch(from, forward, n);
}

bool TTable::FetchRecord(qint64 id, TRecord &out)
{
    return cursor_ && cursor_->fetchById(id, out);
}

qint64 TTable::CountRecords()
{
    return cursor_ ? cursor_->count() : 0;
}

qint64 TTable::CountBefore(const TRecord &r)
{
    return cursor_ ? cursor_->countBefore(r) : 0;
}

bool TTable::CanModify() const
{
    return handle_ != nullptr;
}

// ---------------------------------------------------------------- writing

namespace {

// Gives the first column of the first row, or 0 when there is no row. InsertRecord also uses it to
// run an UPDATE, whose result it ignores.
qint64 scalar(detail::TableHandle &h, const QString &sql, const QVariantList &params = {})
{
    storage::Statement &st = h.statement(sql);
    st.bindAll(params);
    qint64 v = 0;
    if (st.step())
        v = st.columnInt64(0);
    st.reset();
    return v;
}

// Texts of the record (those changed, when `changed` is given) the code page can hold.
void checkStorableTexts(const TableDef &def, const QVariantList &values, const std::vector<bool> &changed)
{
    for (int i = 0; i < int(def.fields.size()) && i < values.size(); ++i) {
        if (layout::isTextType(def.fields[i].type) && (changed.empty() || (i < int(changed.size()) && changed[i])))
            checkStorableText(def.fields[i].name, values[i]);
    }
}

} // namespace

// The next number, the position and the row itself belong to one write scope, so what is read at
// the start still holds when the row goes in. Returns the new record's id.
qint64 TTable::InsertRecord(const TRecord &r, const TRecord *before)
{
    detail::TableHandle &h = *handle_;
    const TableDef &def = h.def();
    store::WriteScope scope(h.connection());
    qint64 numbered = 0;
    TRecord rec = r;
    // A record may come with fewer values than the table has fields; the missing ones are stored
    // blank.
    while (rec.values.size() < int(def.fields.size()))
        rec.values << QVariant();
    // Auto-increment fields are numbered by the engine, past every number it gave before
    // (a deleted last record's included); the write transaction keeps other writers out.
    for (int i = 0; i < int(def.fields.size()); ++i) {
        // A number supplied by the caller is kept and leaves the stored counter as it is.
        if (def.fields[i].type != TFieldType::ftAutoInc || !isNull(rec.values[i]))
            continue;
        const qint64 given = scalar(h, QStringLiteral("SELECT seq FROM zev_tables WHERE tbl = ?"), {h.sqlName()});
        const qint64 highest = scalar(h, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2").arg(layout::quoted(def.fields[i].name), h.table()));
        // Both sources are needed: with a counter of 12 and a highest stored value of 9 the next
        // number is 13, and with 12 and 20 it is 21.
        numbered = std::max(given, highest) + 1;
        rec.values[i] = numbered;
    }
    checkStorableTexts(def, rec.values, {});
    h.checkBlankKeys(rec.values, -1);
    QStringList cols, marks;
    QVariantList params;
    for (int i = 0; i < int(def.fields.size()); ++i) {
        cols << layout::quoted(def.fields[i].name);
        marks << QStringLiteral("?");
        params << rec.values[i];
    }
    if (!h.keyed()) {
        // Physical order: at the end, or just before the record the cursor stood on.
        const QString pos = QLatin1String(layout::kPosColumn);
        qint64 newPos = 0;
        const int posIndex = int(def.fields.size());
        // Without a record to stand before, or without its position, the new row goes to the end.
        if (before && posIndex < before->values.size() && !isNull(before->values[posIndex])) {
            // The position is read afresh, since a renumbering may have moved the record after it
            // was fetched.
            qint64 beforePos = scalar(h, QStringLiteral("SELECT %1 FROM %2 WHERE zev_id = ?").arg(pos, h.table()), {before->id});
            qint64 prev = scalar(h, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2 WHERE %1 < ?").arg(pos, h.table()), {beforePos});
            // Between neighbours such as 7 and 8 no whole number is free, so all rows are first
            // spread out to multiples of the step in their present order.
            if (beforePos - prev < 2) {
                h.exec(QStringLiteral("UPDATE %3 SET %1 = r.n * %2 FROM (SELECT zev_id AS rid, row_number() OVER "
                                      "(ORDER BY %1, zev_id) AS n FROM %3) AS r WHERE %3.zev_id = r.rid")
                           .arg(pos, QString::number(layout::kPosStep), h.table()));
                // The renumbering moved both neighbours, so both positions are read again.
                beforePos = scalar(h, QStringLiteral("SELECT %1 FROM %2 WHERE zev_id = ?").arg(pos, h.table()), {before->id});
                prev = scalar(h, QStringLiteral("SELECT coalesce(max(%1), 0) FROM %2 WHERE %1 < ?").arg(pos, h.table()), {beforePos});
            }
            // The middle of the gap leaves room on both sides: between 100 and 200 the row gets
            // 150, and the next one placed before it gets 125. Before the first row prev is 0.
            newPos = prev + (beforePos - prev) / 2;
            marks << QStringLiteral("?");
            params << newPos;
        } else {
            // At the end: found by the INSERT itself, not a round of its own.
            marks << QStringLiteral("(SELECT coalesce(max(%1), 0) + %2 FROM %3)").arg(pos, QString::number(layout::kPosStep), h.table());
        }
        // The position column comes last, matching the mark added last in either branch.
        cols << pos;
    }
    storage::Statement &st = h.statement(QStringLiteral("INSERT INTO %3 (%1) VALUES (%2)")
                                            .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")), h.table()));
    st.bindAll(params);
    st.step();
    st.reset();
    // Read straight after the INSERT, before the counter's UPDATE runs on the same connection.
    const qint64 id = h.db().lastInsertId();
    // The test on seq means that the counter can rise but not fall.
    if (numbered > 0)
        scalar(h, QStringLiteral("UPDATE zev_tables SET seq = ?1 WHERE tbl = ?2 AND seq < ?1"), {numbered, h.sqlName()});
    scope.commit();
    h.touch();
    return id;
}

// Writes just the columns marked as changed, so what others stored in the remaining columns stays.
// With no column marked it returns without touching the database.
void TTable::UpdateRecord(const TRecord &r, const std::vector<bool> &changed)
{
    detail::TableHandle &h = *handle_;
    const TableDef &def = h.def();
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < int(def.fields.size()) && i < int(changed.size()); ++i) {
        if (!changed[i])
            continue;
        sets << layout::quoted(def.fields[i].name) + QStringLiteral(" = ?");
        params << (i < r.values.size() ? r.values[i] : QVariant());
    }
    if (sets.isEmpty())
        return;
    checkLockKept(r.id);
    checkStorableTexts(def, r.values, changed);
    store::WriteScope scope(h.connection());
    h.checkBlankKeys(r.values, r.id);
    // The id fills the last mark, the one in the WHERE clause, so it must follow the column
    // values.
    params << r.id;
    storage::Statement &st = h.statement(QStringLiteral("UPDATE %2 SET %1 WHERE zev_id = ?").arg(sets.join(QStringLiteral(", ")), h.table()));
    st.bindAll(params);
    st.step();
    st.reset();
    // Taken before the commit and judged after it: no row changed means that no record with this
    // id exists any more.
    const bool updated = h.db().changes() != 0;
    scope.commit();
    h.touch();
    if (!updated)
        throw ERecordDeleted(h.path());
}

// Concerns only locks this table holds; a record it has not locked passes.
void TTable::checkLockKept(qint64 id)
{
    // Another workstation may have changed the record while the lock was gone: the edit
    // begun under it is not written over that.
    if (locks_.count(id) > 0 && handle_->recordLockLost(id))
        throw EConnectionLost(true);
}

// Unlike an update, deleting a record that is already gone raises no error.
void TTable::DeleteRecord(const TRecord &r)
{
    checkLockKept(r.id);
    detail::TableHandle &h = *handle_;
    storage::Statement &st = h.statement(QStringLiteral("DELETE FROM %1 WHERE zev_id = ?").arg(h.table()));
    st.bind(1, r.id);
    st.step();
    st.reset();
    h.touch();
}

// ---------------------------------------------------------------- locks

void TTable::LockRecord(qint64 id)
{
    if (!handle_)
        return;
    if (!handle_->lockRecord(id))
        throw ERecordLocked(handle_->path());
    // Locks are counted, so two calls for one record need two unlocks before the entry goes.
    ++locks_[id];
}

void TTable::UnlockRecord(qint64 id)
{
    auto it = locks_.find(id);
    if (it == locks_.end() || !handle_)
        return;
    handle_->unlockRecord(id);
    if (--it->second <= 0)
        locks_.erase(it);
}

// Gives back exactly as many locks as this table took, since other tables of the session may hold
// their own through the same handle.
void TTable::UnlockAllRecords()
{
    if (handle_)
        for (const auto &[id, n] : locks_)
            for (int i = 0; i < n; ++i)
                handle_->unlockRecord(id);
    locks_.clear();
}

bool TTable::IsLockedElsewhere(qint64 id)
{
    return handle_ && handle_->lockedElsewhere(id);
}

// Answers for this table's own locks, not for those of another table in the same session.
bool TTable::IsLockedHere(qint64 id) const
{
    return locks_.count(id) > 0;
}

bool TTable::IsLockLost(qint64 id)
{
    return handle_ && locks_.count(id) > 0 && handle_->recordLockLost(id);
}

// Gives up just the locks reported lost and keeps the others. Afterwards checkLockKept no longer
// stops a write to those records, so an edit begun under a lost lock must be settled before this
// is called.
void TTable::ForgetLostLocks()
{
    if (!handle_)
        return;
    for (auto it = locks_.begin(); it != locks_.end();) {
        if (!handle_->recordLockLost(it->first)) {
            ++it;
            continue;
        }
        for (int i = 0; i < it->second; ++i)
            handle_->unlockRecord(it->first);
        it = locks_.erase(it);
    }
}

// ---------------------------------------------------------------- searches

std::optional<TRecord> TTable::LocateRecord(const std::vector<TField *> &fields, const QVariantList &values,
                                            TLocateOptions options)
{
    std::vector<SqlCondition> conds;
    for (size_t i = 0; i < fields.size(); ++i) {
        const QString col = layout::quoted(fields[i]->FieldName());
        const QVariant &v = values[int(i)];
        const bool text = layout::isTextType(fields[i]->DataType());
        if (isNull(v)) {
            // A blank looks for blank fields, but in a partial search it is an empty beginning
            // that fits every text, so it adds no condition.
            if (!(options & loPartialKey))
                conds.push_back({col + QStringLiteral(" IS NULL"), {}});
            continue;
        }
        // No stored text holds a character code page 932 lacks.
        if (text && !isStorableText(v.toString()))
            return std::nullopt;
        // Texts equal as code page 932 holds them (two characters can share a code), through
        // the storage's ordered form: an index on the field serves the search.
        const storage::Dialect &dialect = handle_->db().dialect();
        const QString param = QStringLiteral("?");
        if (text && (options & loPartialKey)) {
            const QString s = v.toString();
            // The beginning is compared at the length of the searched text: "AB" is set against
            // substr(col, 1, 2).
            const QString prefix = QStringLiteral("substr(%1, 1, %2)").arg(col, QString::number(s.size()));
            if (options & loCaseInsensitive) {
                conds.push_back({dialect.ordered(prefix, true) + QStringLiteral(" = ") + dialect.ordered(param, true), {s}});
            } else {
                // The first condition lets an index start the scan at the text, and the second
                // decides: for "AB", "AC" passes the first but not the second.
                conds.push_back({dialect.ordered(col, false) + QStringLiteral(" >= ") + dialect.ordered(param, false), {s}});
                conds.push_back({prefix + QStringLiteral(" = ?"), {s}});
            }
        } else if (text) {
            const bool nocase = options & loCaseInsensitive;
            conds.push_back({dialect.ordered(col, nocase) + QStringLiteral(" = ") + dialect.ordered(param, nocase), {v}});
        } else {
            conds.push_back({col + QStringLiteral(" = ?"), {v}});
        }
    }
    // Finds the first match in the cursor's order and leaves the current record where it is.
    return cursor_->first(conds);
}

quint64 TTable::SourceVersion() const
{
    return handle_ ? handle_->generation() : 0;
}

void TTable::FilterChanged()
{
    applyCursorSpec();
}

// Limits the table to rows whose field equals the value. An empty field name lifts the limit, and
// on a closed table the setting waits for the next open.
void TTable::SetScope(const QString &field, const QVariant &value)
{
    scopeField_ = field;
    scopeValue_ = value;
    if (Active()) {
        applyCursorSpec();
        restart();
    }
}

// Fills in the scope's value and the master's values, so that a new record belongs to the rows now
// shown.
void TTable::InitNewRecord(TRecord &r)
{
    if (!scopeField_.isEmpty()) {
        if (TField *f = FindField(scopeField_); f && f->FieldNo() >= 0 && f->FieldNo() < int(r.values.size()))
            r.values[f->FieldNo()] = f->Normalize(scopeValue_);
    }
    if (masterFields_.isEmpty() || !masterSource_ || !linkHasMaster_)
        return;
    const QStringList fields = IndexFields();
    const QVariantList values = masterValues();
    for (int i = 0; i < values.size() && i < fields.size(); ++i) {
        TField *f = FindField(fields[i]);
        if (f && f->FieldNo() >= 0 && f->FieldNo() < r.values.size())
            r.values[f->FieldNo()] = f->Normalize(values[i]);
    }
}

// For index fields A, B, C with A = 1 and C = 3 the result is 1, blank, 3; with A = 1 alone it is
// just 1.
QVariantList TTable::keyValuesOf(const std::vector<QVariant> &buffer) const
{
    // The leading index fields up to the last one given a value.
    const QStringList fields = IndexFields();
    QVariantList out;
    int last = -1;
    for (int i = 0; i < fields.size(); ++i) {
        TField *f = FindField(fields[i]);
        const QVariant v = f && f->FieldNo() >= 0 && f->FieldNo() < int(buffer.size()) ? buffer[f->FieldNo()] : QVariant();
        out << v;
        if (!isNull(v))
            last = i;
    }
    // With no value at all, last is still -1 and the list is empty, which a range takes as an open
    // side.
    return out.mid(0, last + 1);
}

// Mode 1 is the range's start, 2 its end and 3 the search key. Outside dsSetKey nothing is saved,
// so callers must call this before they change the state or keyMode_.
void TTable::saveKeyBuffer()
{
    if (State() != dsSetKey)
        return;
    if (keyMode_ == 1)
        startKey_ = KeyBuffer();
    else if (keyMode_ == 2)
        endKey_ = KeyBuffer();
    else if (keyMode_ == 3)
        searchKey_ = KeyBuffer();
}

void TTable::enterKeyMode(int mode)
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: ﾃﾞｰﾀｾｯﾄが開いていません。").arg(objectName()));
    // Going from the start of a range to its end stays in key mode: the start typed so far is
    // saved while keyMode_ still names it.
    if (State() == dsSetKey)
        saveKeyBuffer();
    else
        CheckBrowseMode();
    keyMode_ = mode;
    std::vector<QVariant> &src = mode == 1 ? startKey_ : mode == 2 ? endKey_ : searchKey_;
    // The buffer is indexed by field number, so it must have one place for each field.
    src.resize(FieldDefs().size());
    if (mode == 3)
        std::fill(src.begin(), src.end(), QVariant());
    KeyBuffer() = src;
    SetState(dsSetKey);
}

void TTable::SetRangeStart()
{
    enterKeyMode(1);
    std::fill(KeyBuffer().begin(), KeyBuffer().end(), QVariant());
}

void TTable::SetRangeEnd()
{
    enterKeyMode(2);
    std::fill(KeyBuffer().begin(), KeyBuffer().end(), QVariant());
}

void TTable::ApplyRange()
{
    if (!Active())
        return;
    // Must come before the change to browse state, after which the typed values would no longer be
    // saved.
    saveKeyBuffer();
    if (State() == dsSetKey)
        SetState(dsBrowse);
    else
        CheckBrowseMode();
    keyMode_ = 0;
    // A side not entered again since the last range still has its earlier key, because CancelRange
    // and CloseSource leave startKey_ and endKey_ alone.
    rangeLo_ = keyValuesOf(startKey_);
    rangeHi_ = keyValuesOf(endKey_);
    rangeActive_ = true;
    applyCursorSpec();
    restart();
}

void TTable::CancelRange()
{
    if (!Active())
        return;
    CheckBrowseMode();
    rangeActive_ = false;
    rangeLo_.clear();
    rangeHi_.clear();
    applyCursorSpec();
    restart();
}

void TTable::SetRange(const QVariantList &startValues, const QVariantList &endValues)
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: ﾃﾞｰﾀｾｯﾄが開いていません。").arg(objectName()));
    CheckBrowseMode();
    const QStringList fields = IndexFields();
    // Surplus values are dropped, but trailing blanks stay and count, unlike in keyValuesOf. With
    // (1, blank) as both ends only rows with 1 and a blank second field remain, while (1) takes
    // all rows with 1.
    auto norm = [&](const QVariantList &vals) {
        QVariantList out;
        for (int i = 0; i < vals.size() && i < fields.size(); ++i) {
            TField *f = FindField(fields[i]);
            out << (f ? f->Normalize(vals[i]) : vals[i]);
        }
        return out;
    };
    rangeLo_ = norm(startValues);
    rangeHi_ = norm(endValues);
    rangeActive_ = true;
    applyCursorSpec();
    restart();
}

// Stores the value unconverted; FindKey and FindNearest convert it when they search. Outside key
// mode the call has no effect.
void TTable::SetKeyFieldValue(TField *field, const QVariant &v)
{
    if (State() == dsSetKey && field->FieldNo() >= 0 && field->FieldNo() < int(KeyBuffer().size()))
        KeyBuffer()[field->FieldNo()] = v;
}

// Fewer values than index fields are allowed and search by the leading fields; more are an error.
bool TTable::FindKey(const QVariantList &keyValues)
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: ﾃﾞｰﾀｾｯﾄが開いていません。").arg(objectName()));
    CheckBrowseMode();
    const QStringList fields = IndexFields();
    if (keyValues.size() > fields.size())
        throw EDatabaseError(QStringLiteral("%1: ｷｰの値がｲﾝﾃﾞｯｸｽのﾌｨｰﾙﾄﾞより多くあります。").arg(objectName()));
    std::vector<SqlCondition> conds;
    const auto &order = cursor_->order();
    for (int i = 0; i < keyValues.size(); ++i) {
        TField *f = FindField(fields[i]);
        const QVariant v = f ? f->Normalize(keyValues[i]) : keyValues[i];
        if (v.typeId() == QMetaType::QString && !isStorableText(v.toString()))
            return false; // no stored key holds it
        if (isNull(v))
            conds.push_back({order[i].expr + QStringLiteral(" IS NULL"), {}});
        else
            conds.push_back({order[i].expr + QStringLiteral(" = ") + order[i].param, {v}});
    }
    // The filter event runs in the program, not in SQL, so the first row the cursor finds might be
    // one it rejects. The search then goes through the base class instead.
    if (OnFilterActive()) {
        std::vector<TField *> fs;
        QVariantList vs;
        for (int i = 0; i < keyValues.size(); ++i) {
            fs.push_back(FieldByName(fields[i]));
            vs << fs.back()->Normalize(keyValues[i]);
        }
        return GotoRecord(TDataSet::LocateRecord(fs, vs, 0));
    }
    return GotoRecord(cursor_->first(conds));
}

namespace {
// Records read at once while a record filter rejects them.
constexpr int kFilterBatch = 64;
} // namespace

// Goes to the first accepted record at or after the key, or to the last record when there is none.
void TTable::FindNearest(const QVariantList &keyValues)
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: ﾃﾞｰﾀｾｯﾄが開いていません。").arg(objectName()));
    CheckBrowseMode();
    const QStringList fields = IndexFields();
    QVariantList key;
    for (int i = 0; i < keyValues.size() && i < fields.size(); ++i) {
        TField *f = FindField(fields[i]);
        QVariant v = f ? f->Normalize(keyValues[i]) : keyValues[i];
        // A text no table can hold stands where its storable beginning stands (the key ends there).
        if (v.typeId() == QMetaType::QString) {
            const QString text = v.toString();
            if (const qsizetype at = firstUnstorable(text); at >= 0) {
                const QString prefix = text.left(at);
                key << (f ? f->Normalize(prefix) : QVariant(prefix));
                // The remaining key values are dropped, as they would refine a first part that is
                // no longer the one asked for.
                break;
            }
        }
        key << v;
    }
    // With a record filter, read on in batches past every record it rejects.
    const int batch = OnFilterActive() ? kFilterBatch : 1;
    // Each further batch starts after the last record read. A record is moved out only just before
    // returning, so got.back() is still whole here.
    for (std::vector<TRecord> got = cursor_->seek(key, true, true, batch); !got.empty();
         got = cursor_->fetch(&got.back(), true, batch)) {
        for (TRecord &r : got) {
            if (AcceptRecord(r)) {
                GotoRecord(std::move(r));
                return;
            }
        }
        // A batch that is not full means that the end of the rows was reached.
        if (int(got.size()) < batch)
            break;
    }
    Last();
}

void TTable::SetKey()
{
    enterKeyMode(3);
}

// The key is saved first, then the state returns to browse, because FindKey expects browse mode.
// Without a new SetKey the previous search key is used again.
bool TTable::GotoKey()
{
    saveKeyBuffer();
    if (State() == dsSetKey)
        SetState(dsBrowse);
    keyMode_ = 0;
    return FindKey(keyValuesOf(searchKey_));
}

void TTable::GotoNearest()
{
    saveKeyBuffer();
    if (State() == dsSetKey)
        SetState(dsBrowse);
    keyMode_ = 0;
    FindNearest(keyValuesOf(searchKey_));
}

// Seeks a text that sorts after everything beginning with the prefix and reads backwards from
// there, so the first accepted record is the last one with the prefix.
bool TTable::FindLastWithPrefix(const QString &prefix)
{
    if (!Active())
        throw EDatabaseError(QStringLiteral("%1: ﾃﾞｰﾀｾｯﾄが開いていません。").arg(objectName()));
    CheckBrowseMode();
    const QStringList fields = IndexFields();
    if (fields.isEmpty())
        return false;
    TField *f = FieldByName(fields.front());
    // One more than the field can hold, so even a value full of highest characters lies before the
    // bound: a field of size 6 gets 7 of them after the prefix.
    const int width = std::max(f->Size(), 1) + 1;
    QString bound = prefix;
    for (int i = 0; i < width; ++i)
        bound += highestChar();
    const int batch = OnFilterActive() ? kFilterBatch : 1;
    for (std::vector<TRecord> got = cursor_->seek({QVariant(bound)}, true, false, batch); !got.empty();
         got = cursor_->fetch(&got.back(), false, batch)) {
        for (TRecord &r : got) {
            // Texts with a common beginning stand together in the order, so the first one without
            // it ends the search. A blank field reads as an empty text here.
            if (!r.values.value(f->FieldNo()).toString().startsWith(prefix))
                return false;
            if (AcceptRecord(r))
                return GotoRecord(std::move(r));
        }
        if (int(got.size()) < batch)
            break;
    }
    return false;
}

} // namespace zev::db
