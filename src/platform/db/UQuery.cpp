/*
 * Runs SQL text written against table files and presents a SELECT's rows as a data set. A change
 * to the SQL text rebuilds the parameter list, and a run translates the text afresh, opens the
 * tables it names and binds the parameters. The statement then goes to the session's own
 * connection if one database can serve it, which keeps it inside the open transaction, and
 * otherwise to a private connection with the databases attached. Opening copies the rows into a
 * private table numbered by zev_id, and record fetching, counting and filtering work on that copy.
 * The forward reader skips the copy and steps the statement directly, while ExecSQL sends changes
 * through record guards and index statements through a transaction of their own.
 */
#include "platform/db/UQuery.h"

#include "platform/db/DbErrors.h"
#include "platform/db/FilterText.h"
#include "platform/db/LocalSql.h"
#include "platform/db/SqliteConnection.h"
#include "platform/db/SqliteStorage.h"
#include "platform/db/StorableText.h"
#include "platform/db/StorageLayout.h"
#include "platform/db/TableFileWork.h"
#include "platform/db/FolderStore.h"
#include "platform/db/ServerLocation.h"
#include "platform/db/TableHandle.h"
#include "platform/db/USession.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <sqlite3.h>

namespace zev::db {

// ---- TParam ----

void TParam::SetValue(const QVariant &v)
{
    value_ = v;
    assigned_ = true;
    // Resets the kind, so the date setters below must set theirs after calling this.
    kind_ = Kind::Plain;
}

// A QDate or QDateTime is converted to a day number; other values are read as a number already in
// that form.
TDateTime TParam::AsDateTime() const
{
    if (value_.typeId() == QMetaType::QDate)
        return dateToDateTime(value_.toDate());
    if (value_.typeId() == QMetaType::QDateTime)
        return qDateTimeToDateTime(value_.toDateTime());
    return value_.toDouble();
}

void TParam::SetAsDateTime(TDateTime v)
{
    SetValue(v);
    kind_ = Kind::DateTime;
}

void TParam::SetAsDate(TDateTime v)
{
    // Drops the time of day: 45383.75 is kept as 45383.0.
    SetValue(std::trunc(v));
    kind_ = Kind::Date;
}

void TParam::SetAsDate(const QDate &d)
{
    // An invalid date empties the parameter instead of storing a meaningless day number.
    if (!d.isValid()) {
        Clear();
        return;
    }
    SetAsDate(dateToDateTime(d));
}

// Chooses the form a value is bound in from its kind and the type of the field it meets, which may
// be unknown. The date kinds are tested before the plain types because a date set as a number is
// held as a double and would otherwise pass for an ordinary number.
QVariant TParam::BindValue(std::optional<TFieldType> fieldType) const
{
    if (IsNull())
        return QVariant();
    const bool dateField = fieldType && *fieldType == TFieldType::ftDate;
    const bool timeField = fieldType && (*fieldType == TFieldType::ftDateTime || *fieldType == TFieldType::ftTime);
    // A pure date is bound as a whole number, as date fields hold it, but as a real against a time
    // or date-time field: 45383 or 45383.0.
    if (kind_ == Kind::Date || value_.typeId() == QMetaType::QDate)
        return timeField ? QVariant(AsDateTime()) : QVariant(qlonglong(AsDateTime()));
    if (kind_ == Kind::DateTime || value_.typeId() == QMetaType::QDateTime) {
        const double v = AsDateTime();
        // Against a date field the time is cut off, so 45383.75 is bound as 45383. With another or
        // an unknown field type the fraction stays.
        return dateField ? QVariant(qlonglong(std::trunc(v))) : QVariant(v);
    }
    // Tested before the text rule, so a boolean is bound as 1 or 0 even against a text field.
    if (value_.typeId() == QMetaType::Bool)
        return QVariant(qlonglong(value_.toBool() ? 1 : 0));
    // A number given for a text field compares and stores as the text a folder of files makes
    // of it: an integer as its digits, any other number as a real ("100.0").
    if (fieldType && layout::isTextType(*fieldType)) {
        switch (value_.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            return QString::number(value_.toLongLong());
        case QMetaType::Double:
        case QMetaType::Float:
            return realAsText(value_.toDouble());
        default:
            break;
        }
    }
    // Text that does not parse as a date falls through and is bound unchanged.
    if (value_.typeId() == QMetaType::QString && (dateField || timeField)) {
        // A date given as text ("2024/04/01") compares with a date field as a date.
        if (auto d = parseSqlDate(value_.toString()))
            return dateField ? QVariant(qlonglong(*d)) : QVariant(*d);
    }
    return value_;
}

// ---- TParams ----

TParam *TParams::FindParam(const QString &name) const
{
    for (const auto &p : items_) {
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    }
    return nullptr;
}

// Throws where FindParam returns nullptr, so callers can use the result without a check.
TParam *TParams::ParamByName(const QString &name) const
{
    TParam *p = FindParam(name);
    if (!p)
        throw EDatabaseError(QStringLiteral("ﾊﾟﾗﾒｰﾀ '%1' が見つかりません。").arg(name));
    return p;
}

// Makes the list match the names in their order. A parameter whose name survives, ignoring case,
// is moved over with its value, so pointers to it stay valid; those left in the old list are
// destroyed, and pointers to them dangle.
void TParams::Rebuild(const QStringList &names)
{
    std::vector<std::unique_ptr<TParam>> next;
    for (const QString &n : names) {
        std::unique_ptr<TParam> p;
        for (auto &old : items_) {
            // A parameter already moved out leaves a null pointer behind, hence the test before
            // its name is read. A name that occurs twice therefore gets the old parameter once and
            // a new one the second time.
            if (old && old->Name().compare(n, Qt::CaseInsensitive) == 0) {
                p = std::move(old);
                break;
            }
        }
        next.push_back(p ? std::move(p) : std::make_unique<TParam>(n));
    }
    items_ = std::move(next);
}

// ---- TSqlLines ----

void TSqlLines::Clear()
{
    lines_.clear();
    // Called after the lines have changed, because the query's handler reads the new text back.
    changed_();
}

void TSqlLines::Add(const QString &line)
{
    lines_ << line;
    changed_();
}

void TSqlLines::SetText(const QString &text)
{
    // Empty text gives one empty line, not an empty list.
    lines_ = text.split(u'\n');
    changed_();
}

// ---- TQuery ----

// The tables one statement reads or writes, held open in the session while it runs.
struct TQuery::Run {
    std::vector<std::shared_ptr<detail::TableHandle>> handles;
};

namespace {

// Text columns carry the storage's collation, so a filter on the copied rows compares text by it
// and not by SQLite's default byte order.
QString resultColumnSql(const FieldDef &f)
{
    QString c = layout::quoted(f.name) + u' ' + layout::columnType(f.type);
    if (layout::isTextType(f.type))
        c += QStringLiteral(" COLLATE ") + QLatin1String(layout::kCollation);
    return c;
}

// The databases of a statement over several, attached to a private connection: files only (a
// schema on a server is read on a connection to that server).
void attachAll(storage::Database &db, const LocalSqlStatement &st)
{
    for (const AttachedFile &a : st.attach) {
        if (store::isServerLocation(a.path))
            throw EDatabaseError(
                QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽｻｰﾊﾞｰのﾃｰﾌﾞﾙと他の場所のﾃｰﾌﾞﾙは一つのSQL文で使えません。\n%1").arg(a.path),
                kErrGeneral);
        db.attach(a.path, a.schema, false);
    }
}

// Statements on the connection must be finalized first, since SQLite refuses to detach a database
// that is still in use.
void detachAll(storage::Database &db, const LocalSqlStatement &st)
{
    for (const AttachedFile &a : st.attach)
        db.detach(a.schema);
}

} // namespace

TQuery::TQuery(QObject *parent) : TDataSet(parent), sql_([this] { sqlChanged(); }) {}

TQuery::~TQuery()
{
    if (Active()) {
        // An exception leaving a destructor would end the program, so it is dropped here. The
        // closeResult call below still frees the result if Close stopped halfway, and does nothing
        // if it is already gone.
        try {
            Close();
        } catch (...) {
        }
    }
    closeResult();
}

void TQuery::SetDatabaseName(const QString &v)
{
    if (Active())
        Close();
    databaseName_ = v;
}

void TQuery::SetSessionName(const QString &v)
{
    if (Active())
        Close();
    sessionName_ = v;
}

// Runs after each single edit of the text, so adding a statement line by line parses it once per
// line. A parameter whose name is missing from an intermediate text loses its value; set values
// after the text is complete.
void TQuery::sqlChanged()
{
    if (Active())
        Close();
    params_.Rebuild(localSqlParamNames(sql_.Text()));
}

TSession *TQuery::session() const
{
    TSession *s = TSession::FindSession(sessionName_);
    if (!s)
        throw EDatabaseError(QStringLiteral("ｾｯｼｮﾝ '%1' が見つかりません。").arg(sessionName_));
    return s;
}

// Turns a table name as written in the SQL into a file path. The folder comes from the alias in
// the name, from an absolute path, or else from the query's database, the session's net file
// folder or the current directory, in that order.
QString TQuery::ResolvePath(const QString &writtenName) const
{
    QString name = writtenName.trimmed();
    QString folder;
    if (name.startsWith(u':')) {
        // ":ALIAS:file.DB"
        const int end = name.indexOf(u':', 1);
        if (end < 0)
            throw EDatabaseError(QStringLiteral("ﾃｰﾌﾞﾙ名が正しくありません: %1").arg(writtenName));
        // For ":DATA:ORDERS" the second colon is at 5, so the alias is the 4 characters "DATA" and
        // the name left is "ORDERS", which gets ".DB" below.
        folder = session()->DatabaseFolder(name.mid(1, end - 1));
        name = name.mid(end + 1);
    } else {
        name.replace(u'\\', u'/');
        // A relative path keeps its subfolders in the name and is resolved below the default
        // folder chosen next.
        if (name.contains(u'/')) {
            const QFileInfo fi(name);
            if (fi.isAbsolute()) {
                folder = fi.path();
                name = fi.fileName();
            }
        }
        if (folder.isEmpty())
            folder = databaseName_.isEmpty() ? session()->NetFileDir() : session()->DatabaseFolder(databaseName_);
        if (folder.isEmpty())
            folder = QDir::currentPath();
    }
    // Looks at the last path part alone, so a dot in a folder name does not count as an extension.
    if (!QFileInfo(name).fileName().contains(u'.'))
        name += QStringLiteral(".DB");
    return detail::resolveTableFile(folder, name);
}

// Translates the SQL and, as a side effect, opens each table the translator asks for. The handles
// go into run, which must outlive the use of the statement. With mainDatabase empty, no attached
// databases and no dialect are passed on.
LocalSqlStatement TQuery::translate(Run &run, const QString &mainDatabase) const
{
    const QString text = sql_.Text();
    if (text.trimmed().isEmpty())
        throw EDatabaseError(QStringLiteral("SQL文がありません。"));
    TSession *s = session();
    TableResolver resolve = [&](const QString &written) {
        auto h = s->AcquireTable(ResolvePath(written));
        run.handles.push_back(h);
        return ResolvedTable{h->path(), h->def().fields, h->connection().file(), h->sqlName()};
    };
    // On a session connection, the databases it has attached are read there, in the SQL of
    // its storage.
    QHash<QString, QString> attached;
    const storage::Dialect *dialect = nullptr;
    if (!mainDatabase.isEmpty()) {
        if (auto conn = s->Connection(mainDatabase)) {
            attached = conn->attached();
            dialect = &conn->db().dialect();
        }
    }
    return translateLocalSql(text, resolve, mainDatabase, attached, dialect);
}

// Binds the i-th parameter name to placeholder i + 1, converted for the field type at the same
// position in paramTypes. The untyped pointer must really be a storage::Statement, as the cast
// checks nothing.
void TQuery::bindParams(const LocalSqlStatement &st, void *statement) const
{
    auto *s = static_cast<storage::Statement *>(statement);
    for (int i = 0; i < st.paramNames.size(); ++i) {
        TParam *p = params_.ParamByName(st.paramNames[i]);
        // Unassigned is not the same as null: a parameter set to null passes and binds null, one
        // that was not given a value stops the run.
        if (!p->Assigned())
            throw EDatabaseError(QStringLiteral("ﾊﾟﾗﾒｰﾀ '%1' の値がありません。").arg(p->Name()));
        QVariant v = p->BindValue(st.paramTypes[size_t(i)]);
        if (v.typeId() == QMetaType::QString) {
            const QString text = v.toString();
            // A NUL would end the text on a database server: refused on every storage, as
            // a field refuses it.
            if (text.contains(QChar(0)))
                throw EDatabaseError(QStringLiteral("ﾊﾟﾗﾒｰﾀ '%1' に使えない文字 \"NUL\" が含まれています。").arg(p->Name()));
            // No record holds a text code page 932 cannot hold: a search for one finds
            // nothing (a change that writes one is refused where it writes it).
            if (st.kind == LocalSqlKind::Select && !isStorableText(text))
                v = QVariant(QMetaType::fromType<QString>());
        }
        s->bind(i + 1, v);
    }
}

// Checks the statement by translating it, which throws on an error. Neither the translation nor
// the tables are kept, so a later open or run translates again.
void TQuery::Prepare()
{
    Run run;
    translate(run);
}

// Gives the columns a SELECT would return without running it, so the parameters need no values.
std::vector<FieldDef> TQuery::ResultColumns() const
{
    Run run;
    const LocalSqlStatement st = translate(run);
    if (st.kind != LocalSqlKind::Select)
        throw EDatabaseError(QStringLiteral("結果を返すSQL文ではありません。"));
    return st.columns;
}

// The session's connection a statement runs on (inside any transaction open there), when
// every table it names is in that connection's database; nullptr when it needs several.
std::shared_ptr<detail::TableHandle> TQuery::homeOf(Run &run, LocalSqlStatement &st, const QString &targetPath)
{
    std::shared_ptr<detail::TableHandle> home;
    // Starts with the first table and switches to the target when it comes up, so a change runs on
    // the connection of the table it writes. With an empty targetPath the first table decides.
    for (const auto &h : run.handles) {
        if (!home || h->path() == targetPath)
            home = h;
    }
    // A statement that names no table has no home and runs on a private connection.
    if (!home)
        return nullptr;
    store::Connection &conn = home->connection();
    Run again;
    // Translated again with this connection's file as the main database, since the SQL depends on
    // which databases are reached directly and which through an attached schema.
    LocalSqlStatement local = translate(again, conn.file());
    if (!local.attach.empty()) {
        // The other databases are read there, attached for good (never inside a transaction).
        for (const AttachedFile &a : local.attach) {
            if (!conn.attachForReading(a.path))
                return nullptr;
        }
        again = Run();
        // The attachments just made change what the translator sees, so the SQL is built once more
        // against them.
        local = translate(again, conn.file());
    }
    // Replaced at the very end: on each nullptr return above, st still holds the caller's
    // translation, which fits a private connection. The first handles stay in run beside the new
    // ones.
    st = std::move(local);
    run.handles.insert(run.handles.end(), again.handles.begin(), again.handles.end());
    return home;
}

void TQuery::OpenSource()
{
    Run run;
    LocalSqlStatement st = translate(run);
    if (st.kind != LocalSqlKind::Select)
        throw EDatabaseError(QStringLiteral("結果を返すSQL文ではありません。"));
    // Done after the translation, so a faulty statement leaves an earlier result in place.
    closeResult();
    const auto home = homeOf(run, st, QString());
    // The result is kept in a private database of its own, whatever the storage: big results
    // page through its cache instead of filling memory.
    std::unique_ptr<sqlite::Database> result = sqlite::openPrivate();
    storage::Database &db = *result;
    {
        QStringList defs, names, marks;
        for (const FieldDef &f : st.columns) {
            defs << resultColumnSql(f);
            names << layout::quoted(f.name);
            marks << QStringLiteral("?");
        }
        // zev_id is filled by SQLite in rising order as rows are inserted, so it preserves the
        // order of the SELECT and serves as the record's key and position.
        db.exec(QStringLiteral("CREATE TABLE zev_result (zev_id INTEGER PRIMARY KEY, %1)").arg(defs.join(QStringLiteral(", "))),
                QString());
        if (home) {
            // Read on the session's connection, so that its open transaction is seen.
            const auto read = home->db().prepareLarge(st.sql, home->path());
            bindParams(st, read.get());
            // One transaction around the copy; otherwise SQLite would commit after each inserted
            // row.
            db.exec(QStringLiteral("BEGIN"), QString());
            auto ins = db.prepare(QStringLiteral("INSERT INTO zev_result (%1) VALUES (%2)")
                                      .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                                  QString());
            const int n = int(st.columns.size());
            while (read->step()) {
                // SQLite rejects new bindings on a statement that has been stepped until it is
                // reset.
                ins->reset();
                for (int i = 0; i < n; ++i)
                    ins->bindColumn(i + 1, *read, i);
                ins->step();
            }
            ins.reset();
            db.exec(QStringLiteral("COMMIT"), QString());
        } else {
            // The schemas must be attached before the statement naming them is prepared. Reading
            // and inserting are one statement here, so a single step copies the whole result.
            attachAll(db, st);
            auto ins = db.prepare(QStringLiteral("INSERT INTO zev_result (%1) %2").arg(names.join(QStringLiteral(", ")), st.sql),
                                  st.attach.empty() ? QString() : st.attach.front().path);
            bindParams(st, ins.get());
            ins->step();
            // Finalized before the detach, which would fail while the statement still held the
            // databases.
            ins.reset();
            detachAll(db, st);
        }
        // zev_id comes first, so the value of field c is read from column c + 1 in the fetch
        // methods.
        selectColumns_ = QStringLiteral("zev_id, ") + names.join(QStringLiteral(", "));
    }
    // Until here the smart pointer frees the database if a step throws. From now on result_ owns
    // it and closeResult must close it.
    result_ = result->release();
    columns_ = st.columns;
    // Needs columns_ to be set, as the filter text is translated against those fields.
    applyFilter();
    SetFieldDefs(columns_);
}

// The reader's statement and what it needs kept: the tables it reads and, for a statement over
// several databases, the private connection attaching them (members go in reverse order).
struct TQueryReader::State {
    TQuery::Run run;
    std::unique_ptr<sqlite::Database> privateDb;
    std::unique_ptr<storage::Statement> statement;
};

TQueryReader::TQueryReader() : state_(std::make_unique<State>()) {}

TQueryReader::~TQueryReader() = default;

// Fills values with the next row and returns false at the end. The list is resized if its length
// differs, so a caller can pass the same one for row after row.
bool TQueryReader::Next(QVariantList &values)
{
    if (!state_->statement || !state_->statement->step()) {
        // Dropping the finished statement ends its read at once, and further calls keep returning
        // false.
        state_->statement.reset();
        return false;
    }
    const int n = int(columns_.size());
    if (values.size() != n)
        values.resize(n);
    state_->statement->readColumns(0, n, values.data());
    return true;
}

// True when the reader has a private connection, which can also happen through ReadForward if no
// single connection could serve the statement.
bool TQueryReader::Apart() const
{
    return state_->privateDb != nullptr;
}

void TQueryReader::Interrupt()
{
    // On the session's connection nothing is done: sqlite3_interrupt stops all statements running
    // on a connection, which would hit the session's other work.
    if (state_->privateDb)
        sqlite3_interrupt(state_->privateDb->handle());
}

std::unique_ptr<TQueryReader> TQuery::ReadForward()
{
    return readForward(false);
}

// A statement with a table on a database server is still read on the session's connection, because
// such a schema cannot be attached to a private one.
std::unique_ptr<TQueryReader> TQuery::ReadForwardApart()
{
    return readForward(true);
}

std::unique_ptr<TQueryReader> TQuery::readForward(bool apart)
{
    std::unique_ptr<TQueryReader> reader(new TQueryReader);
    TQueryReader::State &s = *reader->state_;
    LocalSqlStatement st = translate(s.run);
    if (st.kind != LocalSqlKind::Select)
        throw EDatabaseError(QStringLiteral("結果を返すSQL文ではありません。"));
    const bool onServer = std::any_of(st.attach.begin(), st.attach.end(), [](const AttachedFile &a) { return store::isServerLocation(a.path); });
    // When reading apart, homeOf is skipped, so st keeps the first translation with its attach
    // list, which the private connection below needs.
    const auto home = apart && !onServer ? nullptr : homeOf(s.run, st, QString());
    if (home) {
        // On the session's connection, so that its open transaction is seen.
        s.statement = home->db().prepareLarge(st.sql, home->path());
    } else {
        s.privateDb = sqlite::openPrivate();
        attachAll(*s.privateDb, st);
        s.statement = s.privateDb->prepare(st.sql, QString());
    }
    bindParams(st, s.statement.get());
    reader->columns_ = st.columns;
    return reader;
}

// Can be called repeatedly, since the pointer is cleared after closing.
void TQuery::closeResult()
{
    if (result_) {
        sqlite::close(result_);
        result_ = nullptr;
    }
}

void TQuery::CloseSource()
{
    closeResult();
    filterWhere_.clear();
    filterParams_.clear();
}

void TQuery::applyFilter()
{
    // Condition and values are cleared and set together, because the placeholders in one must
    // match the other.
    filterWhere_.clear();
    filterParams_.clear();
    if (Filtered() && !Filter().trimmed().isEmpty()) {
        const FilterSql f = translateFilter(Filter(), columns_);
        filterWhere_ = f.where;
        filterParams_ = f.params;
    }
}

void TQuery::FilterChanged()
{
    // Without a result there is nothing to filter yet; OpenSource applies the filter when it has
    // one.
    if (!result_)
        return;
    applyFilter();
    Resync();
}

// Returns up to n records after or before the given one, which is itself left out, or from the
// matching end when from is null. Going backward the nearest comes first: with ids 1 to 10, from 5
// and n 3 the result is 4, 3, 2.
std::vector<TRecord> TQuery::FetchRecords(const TRecord *from, bool forward, int n)
{
    QStringList where;
    // The parentheses keep an OR inside the filter from taking in the zev_id condition joined by
    // AND.
    if (!filterWhere_.isEmpty())
        where << u'(' + filterWhere_ + u')';
    if (from)
        where << (forward ? QStringLiteral("zev_id > ?") : QStringLiteral("zev_id < ?"));
    QString sql = QStringLiteral("SELECT %1 FROM zev_result").arg(selectColumns_);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += forward ? QStringLiteral(" ORDER BY zev_id LIMIT ?") : QStringLiteral(" ORDER BY zev_id DESC LIMIT ?");
    sqlite::Statement st(result_, sql, QString());
    // Values are bound in the order their placeholders appear in the SQL: filter, starting id,
    // limit.
    int k = 1;
    for (const QVariant &v : filterParams_)
        st.bind(k++, v);
    if (from)
        st.bind(k++, from->id);
    st.bind(k, n);
    std::vector<TRecord> out;
    const int cols = int(columns_.size());
    while (st.step()) {
        TRecord r;
        r.id = st.columnInt64(0);
        r.values.reserve(cols);
        for (int c = 0; c < cols; ++c)
            r.values << st.column(c + 1);
        out.push_back(std::move(r));
    }
    return out;
}

// Looks up by id alone, without the filter, so a record the filter hides is still found. If there
// is none, out is left unchanged.
bool TQuery::FetchRecord(qint64 id, TRecord &out)
{
    sqlite::Statement st(result_, QStringLiteral("SELECT %1 FROM zev_result WHERE zev_id = ?").arg(selectColumns_),
                         QString());
    st.bind(1, id);
    if (!st.step())
        return false;
    out.id = id;
    out.values.clear();
    for (int c = 0; c < int(columns_.size()); ++c)
        out.values << st.column(c + 1);
    return true;
}

qint64 TQuery::CountRecords()
{
    QString sql = QStringLiteral("SELECT count(*) FROM zev_result");
    if (!filterWhere_.isEmpty())
        sql += QStringLiteral(" WHERE ") + filterWhere_;
    sqlite::Statement st(result_, sql, QString());
    st.bindAll(filterParams_);
    return st.step() ? st.columnInt64(0) : 0;
}

// The number of filtered records ahead of r, which is its 0-based position: 0 for the first.
qint64 TQuery::CountBefore(const TRecord &r)
{
    QString sql = QStringLiteral("SELECT count(*) FROM zev_result WHERE zev_id < ?");
    if (!filterWhere_.isEmpty())
        sql += QStringLiteral(" AND (") + filterWhere_ + u')';
    sqlite::Statement st(result_, sql, QString());
    st.bind(1, r.id);
    // The id takes placeholder 1 here, so the filter's values start at 2, unlike in FetchRecords.
    st.bindAll(filterParams_, 2);
    return st.step() ? st.columnInt64(0) : 0;
}

void TQuery::ExecSQL()
{
    rowsAffected_ = 0;
    Run run;
    LocalSqlStatement st = translate(run);
    switch (st.kind) {
    case LocalSqlKind::CreateIndex:
    case LocalSqlKind::DropIndex:
        // This statement's own hold on the table is given up before execIndex asks for exclusive
        // use of it.
        run.handles.clear();
        execIndex(st);
        return;
    case LocalSqlKind::Select: {
        // Runs and drops the rows, as the engine did.
        if (const auto home = homeOf(run, st, QString())) {
            const auto s = home->db().prepare(st.sql, home->path());
            bindParams(st, s.get());
            // Stepped to the end so that an error in a later row still surfaces.
            while (s->step()) {
            }
            return;
        }
        const std::unique_ptr<sqlite::Database> db = sqlite::openPrivate();
        attachAll(*db, st);
        const auto s = db->prepare(st.sql, QString());
        bindParams(st, s.get());
        while (s->step()) {
        }
        return;
    }
    default:
        execChange(st, run);
    }
}

void TQuery::execChange(const LocalSqlStatement &first, Run &run)
{
    // homeOf may rewrite this copy for the session's connection; first stays as it was for the
    // private connection further down.
    LocalSqlStatement st = first;
    // An UPDATE or DELETE that touches a record another session holds fails whole, as a
    // table component's edit would.
    const bool guarded = first.kind == LocalSqlKind::Update || first.kind == LocalSqlKind::Delete;
    std::shared_ptr<detail::TableHandle> target;
    for (const auto &h : run.handles) {
        if (h->path() == first.targetPath)
            target = h;
    }
    if (target)
        target->connection().checkWritable();
    // Passing the target path makes homeOf prefer the connection of the table being changed.
    if (const auto home = homeOf(run, st, first.targetPath)) {
        // On the session's own connection, inside any transaction open there.
        store::WriteScope scope(home->connection());
        const auto write = [&] {
            const auto s = home->db().prepare(st.sql, home->path());
            bindParams(st, s.get());
            s->step();
            rowsAffected_ = int(home->db().changes());
        };
        if (guarded && target && &target->connection() == &home->connection())
            home->connection().guardedWrite(target->sqlName(), target->path(), write);
        else
            write();
        scope.commit();
        for (const auto &h : run.handles)
            h->touch();
        return;
    }
    // Over several databases: on a private connection that attaches them all.
    std::unique_ptr<storage::LockService> locks;
    // Declared after locks, so that if something throws, the database is destroyed before the
    // locks its guard reads.
    std::unique_ptr<sqlite::Database> db = sqlite::openPrivate();
    attachAll(*db, first);
    const auto write = [&] {
        const auto s = db->prepare(first.sql, first.targetPath);
        bindParams(first, s.get());
        s->step();
        rowsAffected_ = int(db->changes());
    };
    QString targetSchema;
    if (guarded && target) {
        // The guard needs the schema name under which the target's file is attached here. It stays
        // empty for an INSERT, which touches no existing record and is written directly below.
        for (const AttachedFile &a : first.attach) {
            if (a.path == target->connection().file())
                targetSchema = a.schema;
        }
    }
    if (!targetSchema.isEmpty()) {
        locks = target->connection().db().openLocks();
        db->guardedWrite(targetSchema, target->sqlName(), target->path(), *locks, write);
    } else {
        write();
    }
    detachAll(*db, first);
    db.reset(); // closed before the locks its guard reads
    for (const auto &h : run.handles)
        h->touch();
}

// Creates or drops a secondary index. The checks come before the transaction begins, so a refused
// request has nothing to undo.
void TQuery::execIndex(const LocalSqlStatement &st)
{
    const QString path = st.index.tablePath;
    const IndexDef &ix = st.index.index;
    // An unnamed index or one called PRIMARY means the primary index, which cannot be changed this
    // way.
    if (ix.name.isEmpty() || ix.name.compare(u"PRIMARY", Qt::CaseInsensitive) == 0)
        throw EDatabaseError(QStringLiteral("主ｲﾝﾃﾞｯｸｽは変更できません。\n%1").arg(path));
    store::Located l = store::locate(path);
    work::ExclusiveUse use(*l.conn, l.entry.no, l.path);
    storage::Database &db = l.conn->db();
    const TableDef def = work::readDefinition(db, l.entry.name, path);
    bool exists = false;
    QString name = ix.name;
    for (const IndexDef &d : def.indexes) {
        if (!d.primary && d.name.compare(ix.name, Qt::CaseInsensitive) == 0) {
            exists = true;
            // Keeps the stored spelling, as the name is matched without regard to case: dropping
            // "byname" removes an index stored as "ByName", and the DELETE below needs the exact
            // text.
            name = d.name;
        }
    }
    if (st.kind == LocalSqlKind::CreateIndex) {
        if (exists)
            throw EDatabaseError(QStringLiteral("ｲﾝﾃﾞｯｸｽ %1 は既に存在します。\n%2").arg(ix.name, path));
        // A descending index needs a table of at least kTableLevel; an older one is refused with
        // ETableLevel.
        if (ix.descending) {
            const auto lv = db.prepare(QStringLiteral("SELECT level FROM zev_tables WHERE no = ?1"), path);
            lv->bind(1, l.entry.no);
            if (lv->step() && lv->columnInt64(0) < layout::kTableLevel)
                throw ETableLevel(path);
        }
    } else if (!exists) {
        throw EDatabaseError(QStringLiteral("ｲﾝﾃﾞｯｸｽ %1 がありません。\n%2").arg(ix.name, path));
    }
    // The index and its row in zev_indexes change in one transaction, so a failure between the two
    // steps cannot leave one without the other.
    l.conn->begin();
    try {
        if (st.kind == LocalSqlKind::CreateIndex) {
            for (const QString &s : db.dialect().createIndexStatements(def, ix))
                db.exec(s, path);
        } else {
            db.exec(db.dialect().dropIndexStatement(def.fileName, name), path);
            const auto del = db.prepare(QStringLiteral("DELETE FROM zev_indexes WHERE tbl = ?1 AND name = ?2"), path);
            del->bind(1, layout::tableSqlName(def.fileName));
            del->bind(2, name);
            del->step();
        }
    } catch (...) {
        // The error is passed on after the rollback, so the caller sees the original cause.
        l.conn->rollback();
        throw;
    }
    l.conn->commit();
}

} // namespace zev::db
