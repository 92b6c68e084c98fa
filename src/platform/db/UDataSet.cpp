/*
 * Implements the record cursor shared by the data sets: a window of records read ahead from a
 * source, one current position in it, and an edit buffer over it. Scrolling goes through
 * beginScroll and endScroll, which settle a pending edit, re-read a stale window and raise the
 * events. Edit or Insert fills edit_, field writes change it, and Post hands it to the source's
 * write methods and then re-reads the stored record. Opening must come before anything that reads
 * or writes records. Record locks follow the edit, an explicit hold, or the write alone, and a
 * lost connection drops the edit together with its locks.
 */
#include "UDataSet.h"
#include "DbErrors.h"
#include "UDataSource.h"
#include <algorithm>

namespace zev::db {

namespace {
// Read-ahead grows fourfold while the scroll keeps its direction: 32, 128, 512, then 2048 records
// a fetch. A short look at a few records stays cheap, a long run needs few fetches.
constexpr int kFirstBatch = 32;
constexpr int kMaxBatch = 2048;
// The window is trimmed to this many records at the end away from the cursor, so a long scroll
// does not keep the whole source in memory.
constexpr size_t kMaxWindow = 2048;

} // namespace

TDataSet::TDataSet(QObject *parent) : QObject(parent)
{
}

TDataSet::~TDataSet()
{
    const auto copy = sources_; // SetDataSet detaches from sources_
    for (TDataSource *s : copy)
        s->SetDataSet(nullptr);
}

QString TDataSet::ClassName() const
{
    const QString full = QString::fromLatin1(metaObject()->className());
    return full.mid(full.lastIndexOf(QLatin1Char(':')) + 1);
}

// ---------------------------------------------------------------- opening

void TDataSet::SetActive(bool active)
{
    if (active == Active())
        return;
    if (active) {
        if (BeforeOpen)
            BeforeOpen(this);
        OpenSource();
        // If the fields do not fit or the first read fails, the source is closed again and the
        // error passed on. Neither activeChanged nor AfterOpen has been raised by then.
        try {
            buildFields();
            state_ = dsBrowse;
            positionOnFirst(/*reuseWindow=*/false);
        } catch (...) {
            state_ = dsInactive;
            CloseSource();
            throw;
        }
        emit activeChanged(true);
        NotifyStateChanged();
        NotifyDataSetChanged();
        if (AfterOpen)
            AfterOpen(this);
        if (AfterScroll && hasCurrent_)
            AfterScroll(this);
    } else {
        if (BeforeClose)
            BeforeClose(this);
        // Closing drops an unfinished edit, it does not post it. This happens while the set is
        // still open, so that Cancel can give up the edit's lock and raise its events.
        if (state_ == dsEdit || state_ == dsInsert)
            Cancel();
        state_ = dsInactive;
        // Locks are given up before CloseSource, and the ids that refer to them are cleared so
        // that nothing later releases them a second time.
        UnlockAllRecords();
        editLockId_ = -1;
        heldId_ = -1;
        clearWindow();
        CloseSource();
        // fields_ holds plain pointers into dynamicFields_, so it is emptied first. Persistent
        // field objects survive the close.
        fields_.clear();
        dynamicFields_.clear();
        emit activeChanged(false);
        NotifyStateChanged();
        NotifyDataSetChanged();
        if (AfterClose)
            AfterClose(this);
    }
}

// The position of a definition in this list is the field number, the index of its value in every
// record; buildFields and the value access rely on that order.
void TDataSet::SetFieldDefs(const std::vector<FieldDef> &defs)
{
    fieldDefs_ = defs;
}

void TDataSet::SetPersistentFields(const QStringList &names)
{
    // Replacing the field objects of an open set would leave fields_ pointing at destroyed ones,
    // so the set must be closed.
    if (Active())
        throw EDatabaseError(QStringLiteral("開いているﾃﾞｰﾀｾｯﾄには実行できません。"));
    persistentNames_ = names;
    persistentFields_.clear();
    for (const QString &n : names) {
        FieldDef def;
        def.name = n;
        // Number -1 means not yet bound to a column: CurrentValue gives blank for it until
        // buildFields sets the real number at opening.
        persistentFields_.push_back(std::make_unique<TField>(this, def, -1));
    }
}

void TDataSet::buildFields()
{
    fields_.clear();
    dynamicFields_.clear();
    if (persistentNames_.isEmpty()) {
        for (int i = 0; i < int(fieldDefs_.size()); ++i) {
            if (fieldDefs_[i].name.isEmpty())
                continue; // an engine column carried in the record, not a field
            dynamicFields_.push_back(std::make_unique<TField>(this, fieldDefs_[i], i));
            // The index counts visible fields, the field number counts columns. With columns A, an
            // unnamed one and B, field B gets index 1 but field number 2.
            dynamicFields_.back()->index_ = int(fields_.size());
            fields_.push_back(dynamicFields_.back().get());
        }
        return;
    }
    // Persistent fields keep their objects (and settings); they take the file's definition.
    int index = 0;
    for (auto &pf : persistentFields_) {
        // Names are compared without regard to case, and the last column of that name wins. A
        // persistent field without a column makes the opening fail.
        int found = -1;
        for (int i = 0; i < int(fieldDefs_.size()); ++i)
            if (fieldDefs_[i].name.compare(pf->def_.name, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            throw EDatabaseError(QStringLiteral("ﾌｨｰﾙﾄﾞ '%1' が見つかりません。").arg(pf->def_.name));
        pf->def_ = fieldDefs_[found];
        pf->fieldNo_ = found;
        pf->index_ = index++;
    }
    for (auto &pf : persistentFields_)
        fields_.push_back(pf.get());
}

TField *TDataSet::Fields(int i) const
{
    if (i < 0 || i >= int(fields_.size()))
        throw EDatabaseError(QStringLiteral("ﾌｨｰﾙﾄﾞ番号 %1 は範囲外です。").arg(i));
    return fields_[i];
}

TField *TDataSet::FindField(const QString &name) const
{
    for (TField *f : fields_)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f;
    // While the set is closed fields_ is empty, so persistent fields are looked up in their own
    // list; this lets their settings be reached before opening.
    if (!Active())
        for (const auto &f : persistentFields_)
            if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
                return f.get();
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    // For names the program takes for granted: a missing one is raised as a program fault, where
    // FindField returns null.
    TField *f = FindField(name);
    if (!f)
        throw EProgramFault(QStringLiteral("%1: ﾌｨｰﾙﾄﾞ '%2' が見つかりません。").arg(objectName(), name));
    return f;
}

QStringList TDataSet::FieldNames() const
{
    QStringList out;
    for (TField *f : fields_)
        out << f->FieldName();
    return out;
}

QVariantList TDataSet::FieldValues(const QString &fieldNames) const
{
    QVariantList out;
    // Takes names such as "A; B": empty parts are skipped and blanks around a name trimmed. An
    // unknown name throws.
    for (const QString &n : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out << FieldByName(n.trimmed())->Value();
    return out;
}

// ---------------------------------------------------------------- values

const QVariant &TDataSet::CurrentValue(int fieldNo) const
{
    // The result is a reference, so blank needs an object that outlives the call. References to
    // real values point into the window or a buffer and hold only until that changes.
    static const QVariant blank;
    if (fieldNo < 0)
        return blank;
    const TRecord *r = nullptr;
    // The state decides which record the fields show: the edit buffer while editing or inserting,
    // the key buffer while a key is set, the record under test while a filter handler runs, else
    // the window's current record.
    switch (state_) {
    case dsEdit:
    case dsInsert:
        r = &edit_;
        break;
    case dsSetKey:
        return fieldNo < int(keyBuffer_.size()) ? keyBuffer_[fieldNo] : blank;
    case dsFilter:
        r = &edit_;
        break;
    case dsBrowse:
        r = CurrentRecord();
        break;
    default:
        return blank;
    }
    if (!r || fieldNo >= r->values.size())
        return blank;
    return r->values[fieldNo];
}

QVariant TDataSet::OriginalValue(int fieldNo) const
{
    // During an edit this is the value read when the edit began, which relockIfLost also compares
    // against. A new record has no earlier value, so it gives blank.
    if (state_ == dsEdit)
        return fieldNo >= 0 && fieldNo < original_.values.size() ? original_.values[fieldNo] : QVariant();
    if (state_ == dsInsert)
        return QVariant();
    return CurrentValue(fieldNo);
}

void TDataSet::SetCurrentValue(TField *field, const QVariant &v)
{
    const int no = field->FieldNo();
    // Key values go to their own buffer. They neither mark the record as modified nor notify the
    // sources, and a read-only field may be used in a key.
    if (state_ == dsSetKey) {
        if (no >= 0 && no < int(keyBuffer_.size()))
            keyBuffer_[no] = v;
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        throw EProgramFault(QStringLiteral("%1: ﾃﾞｰﾀｾｯﾄが編集ﾓｰﾄﾞまたは挿入ﾓｰﾄﾞではありません。").arg(objectName()));
    if (field->ReadOnly())
        throw EProgramFault(QStringLiteral("ﾌｨｰﾙﾄﾞ '%1' は変更できません。").arg(field->FieldName()));
    if (no < 0 || no >= edit_.values.size())
        return;
    edit_.values[no] = v;
    // The mark is set even when the new value equals the old one; postOnce compares with original_
    // where it needs to know of a real difference.
    changed_[no] = true;
    modified_ = true;
    NotifyRecordChanged(field);
}

// Returns a pointer into window_, or null when there is no current record. A fetch, a trim or
// clearWindow can invalidate it, so callers copy the record before they change the window.
const TRecord *TDataSet::CurrentRecord() const
{
    if (!hasCurrent_ || cur_ < 0 || cur_ >= int(window_.size()))
        return nullptr;
    return &window_[cur_];
}

// ---------------------------------------------------------------- window

void TDataSet::clearWindow()
{
    // The version is noted before the records are read anew; reanchorIfStale compares against it.
    // eof_ and bof_ are left alone and must be set by the caller.
    windowVersion_ = SourceVersion();
    window_.clear();
    forwardBatch_ = backwardBatch_ = 0;
    cur_ = -1;
    hasCurrent_ = false;
    windowHasFirst_ = false;
    windowHasLast_ = false;
}

// Asks the filter handler about one record. The handler reads it through the ordinary fields, so
// the record is lent to edit_ under dsFilter, and the real buffer and state are put back
// afterwards, also when the handler throws.
bool TDataSet::AcceptRecord(const TRecord &r)
{
    if (!OnFilterActive())
        return true;
    const TDataSetState saved = state_;
    const TRecord savedEdit = edit_;
    edit_ = r;
    // Set directly and not through SetState, so that the sources are not told of a state change
    // for each record tested.
    state_ = dsFilter;
    // A handler that leaves the flag alone keeps the record.
    bool accept = true;
    try {
        OnFilterRecord(this, accept);
    } catch (...) {
        state_ = saved;
        edit_ = savedEdit;
        throw;
    }
    state_ = saved;
    edit_ = savedEdit;
    return accept;
}

// Reads up to n records that pass the filter handler, nearest to the anchor first in either
// direction; without an anchor it starts at the source's end for that direction. Fewer than n in
// the result means that the source is exhausted, which fetchForward and fetchBackward rely on.
std::vector<TRecord> TDataSet::fetchAccepted(const TRecord *from, bool forward, int n)
{
    if (!OnFilterActive())
        return FetchRecords(from, forward, n);
    std::vector<TRecord> out;
    std::optional<TRecord> last;
    if (from)
        last = *from;
    while (int(out.size()) < n) {
        std::vector<TRecord> batch = FetchRecords(last ? &*last : nullptr, forward, n);
        if (batch.empty())
            break;
        // The next read goes on from the last record read, accepted or not, so a run of rejected
        // records is not read again. It is copied before the loop below moves records out of the
        // batch.
        last = batch.back();
        for (TRecord &r : batch)
            if (AcceptRecord(r))
                out.push_back(std::move(r));
        if (int(batch.size()) < n)
            break;
    }
    // Two batches of 32 with 20 accepted in each give 40; the last 8 are cut off. A later fetch
    // starts from the 32nd and finds them again.
    if (int(out.size()) > n)
        out.resize(n);
    return out;
}

// Lets a caller look at neighbouring records, as the filter handler passes them, without moving
// the cursor or touching the window.
std::vector<TRecord> TDataSet::PeekRecords(const TRecord *from, bool forward, int n)
{
    if (!Active() || n <= 0)
        return {};
    const TRecord anchor = from ? *from : TRecord{}; // `from` may point into the window
    return fetchAccepted(from ? &anchor : nullptr, forward, n);
}

bool TDataSet::fetchForward(int n)
{
    const TRecord *from = window_.empty() ? nullptr : &window_.back();
    std::vector<TRecord> got = fetchAccepted(from, true, n);
    // A short result proves that the window now reaches the last record, so MoveBy need not ask
    // the source again.
    if (int(got.size()) < n)
        windowHasLast_ = true;
    if (got.empty())
        return false;
    for (TRecord &r : got)
        window_.push_back(std::move(r));
    // Records leave at the front but never the current one, and cur_ is shifted with them. At 2080
    // records with cur_ 2047, 32 go and cur_ becomes 2015. The window then no longer starts at the
    // first record.
    while (window_.size() > kMaxWindow && cur_ > 0) {
        if (spare_.size() < size_t(kMaxBatch))
            spare_.push_back(std::move(window_.front()));
        window_.pop_front();
        --cur_;
        windowHasFirst_ = false;
    }
    return true;
}

bool TDataSet::fetchBackward(int n)
{
    const TRecord *from = window_.empty() ? nullptr : &window_.front();
    std::vector<TRecord> got = fetchAccepted(from, false, n);
    if (int(got.size()) < n)
        windowHasFirst_ = true;
    if (got.empty())
        return false;
    // Backward reads deliver the nearest record first, so pushing them one by one to the front
    // restores the source's order. Raising cur_ each time keeps it on the same record; from -1 it
    // ends on the last one.
    for (TRecord &r : got) {
        window_.push_front(std::move(r));
        ++cur_;
    }
    // Trims the far end, stopping at the current record. Once a record has gone, the window no
    // longer reaches the last one and a forward move must fetch again.
    while (window_.size() > kMaxWindow && cur_ < int(window_.size()) - 1) {
        if (spare_.size() < size_t(kMaxBatch))
            spare_.push_back(std::move(window_.back()));
        window_.pop_back();
        windowHasLast_ = false;
    }
    return true;
}

// Makes the given record the whole window, with neither end known, so the next step either way
// fetches its neighbours. The record must not be a reference into window_, which is emptied before
// the copy is made.
void TDataSet::positionOn(const TRecord &r)
{
    clearWindow();
    window_.push_back(r);
    cur_ = 0;
    hasCurrent_ = true;
    eof_ = bof_ = false;
}

// ---------------------------------------------------------------- cursor

// Another component of the session wrote to the source: the records read ahead may be out of
// date, so read on from the current record's key again.
void TDataSet::reanchorIfStale()
{
    if (SourceVersion() == windowVersion_)
        return;
    const TRecord *r = CurrentRecord();
    if (!r) {
        clearWindow();
        return;
    }
    TRecord anchor = *r;
    // positionOn clears both flags, but re-reading does not move the cursor, so they are carried
    // over.
    const bool atEof = eof_, atBof = bof_;
    TRecord fresh;
    // If the record has been deleted meanwhile, the old copy stays as the anchor, and the next
    // move goes on from its place in the order.
    if (FetchRecord(anchor.id, fresh))
        anchor = std::move(fresh);
    positionOn(anchor);
    eof_ = atEof;
    bof_ = atBof;
}

void TDataSet::beginScroll()
{
    if (!Active())
        throw EProgramFault(QStringLiteral("%1: ﾃﾞｰﾀｾｯﾄが開いていません。").arg(objectName()));
    // A pending edit is posted or cancelled first. If that post throws, the scroll does not take
    // place.
    CheckBrowseMode();
    if (BeforeScroll)
        BeforeScroll(this);
    // Comes last because the post above or a BeforeScroll handler may itself have written to the
    // source.
    reanchorIfStale();
}

void TDataSet::endScroll()
{
    NotifyScrolled();
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::First()
{
    beginScroll();
    positionOnFirst(/*reuseWindow=*/true);
    endScroll();
}

void TDataSet::positionOnFirst(bool reuseWindow)
{
    // A window that already begins at the first record is used as it stands, without a read.
    // Opening and Resync pass false because they need the records afresh.
    if (!(reuseWindow && windowHasFirst_ && !window_.empty())) {
        clearWindow();
        fetchForward(kFirstBatch);
        windowHasFirst_ = true;
    }
    hasCurrent_ = !window_.empty();
    cur_ = hasCurrent_ ? 0 : -1;
    // On a filled set only bof_ is true, on an empty one both flags are, so a loop that runs until
    // eof_ ends at once.
    bof_ = true;
    eof_ = !hasCurrent_;
}

void TDataSet::Last()
{
    beginScroll();
    // Mirrors positionOnFirst: the window is reused if it reaches the last record, else it is
    // filled backward from the end. eof_ is true at once, although the cursor stands on a record.
    if (!(windowHasLast_ && !window_.empty())) {
        clearWindow();
        fetchBackward(kFirstBatch);
        windowHasLast_ = true;
    }
    hasCurrent_ = !window_.empty();
    cur_ = hasCurrent_ ? int(window_.size()) - 1 : -1;
    eof_ = true;
    bof_ = !hasCurrent_;
    endScroll();
}

void TDataSet::Next()
{
    MoveBy(1);
}

void TDataSet::Prior()
{
    MoveBy(-1);
}

// Moves by up to the given distance and returns the signed number of records really moved. With 3
// records left, MoveBy(5) returns 3, stays on the last record and sets eof_.
int TDataSet::MoveBy(int distance)
{
    int moved = 0;
    beginScroll();
    if (!hasCurrent_) {
        eof_ = bof_ = true;
        endScroll();
        return 0;
    }
    while (distance > 0) {
        if (cur_ + 1 >= int(window_.size())) {
            // Each fetch in one direction enlarges the next one; a change of direction starts at
            // 32 again.
            forwardBatch_ = forwardBatch_ ? std::min(forwardBatch_ * 4, kMaxBatch) : kFirstBatch;
            backwardBatch_ = 0;
            // eof_ is set by the attempt to pass the last record, not by arriving on it. A short
            // fetch that brought something still lets the move go on.
            if (windowHasLast_ || !fetchForward(forwardBatch_)) {
                eof_ = true;
                break;
            }
        }
        ++cur_;
        --distance;
        ++moved;
        bof_ = false;
        eof_ = false;
    }
    while (distance < 0) {
        if (cur_ <= 0) {
            // Same growth as forward. After a successful fetch cur_ has been raised past the new
            // records, so the step below lands on the nearest of them.
            backwardBatch_ = backwardBatch_ ? std::min(backwardBatch_ * 4, kMaxBatch) : kFirstBatch;
            forwardBatch_ = 0;
            if (windowHasFirst_ || !fetchBackward(backwardBatch_)) {
                bof_ = true;
                break;
            }
        }
        --cur_;
        ++distance;
        --moved;
        eof_ = false;
        bof_ = false;
    }
    endScroll();
    return moved;
}

bool TDataSet::IsEmpty() const
{
    // A new record being typed counts as content, even in a set that has no stored records.
    return !hasCurrent_ && state_ != dsInsert;
}

int TDataSet::RecordCount()
{
    if (!Active())
        return 0;
    // The source can count by itself, but it does not know what the filter handler accepts. With a
    // handler the whole source is read in batches and each record tested, which is slow on large
    // tables.
    if (!OnFilterActive())
        return int(CountRecords());
    qint64 n = 0;
    std::optional<TRecord> last;
    for (;;) {
        std::vector<TRecord> batch = FetchRecords(last ? &*last : nullptr, true, kMaxBatch);
        if (batch.empty())
            break;
        last = batch.back();
        for (const TRecord &r : batch)
            if (AcceptRecord(r))
                ++n;
        if (int(batch.size()) < kMaxBatch)
            break;
    }
    return int(n);
}

// Gives the position from 1, or 0 when the set is closed, has no current record or is inserting.
// With a filter handler the accepted records before the current one are read and counted: 4 of
// them make it number 5.
int TDataSet::RecNo()
{
    if (!Active())
        return 0;
    if (state_ == dsInsert)
        return 0;
    const TRecord *r = CurrentRecord();
    if (!r)
        return 0;
    if (!OnFilterActive())
        return int(CountBefore(*r)) + 1;
    const TRecord target = *r;
    qint64 n = 0;
    std::optional<TRecord> last = target;
    for (;;) {
        std::vector<TRecord> batch = FetchRecords(&*last, false, kMaxBatch);
        if (batch.empty())
            break;
        last = batch.back();
        for (const TRecord &b : batch)
            if (AcceptRecord(b))
                ++n;
        if (int(batch.size()) < kMaxBatch)
            break;
    }
    return int(n) + 1;
}

void TDataSet::SetRecNo(int recNo)
{
    First();
    // Number 5 is the first record plus a move of 4. Numbers below 2 stay on the first record, and
    // a number past the end stops on the last with eof_ set.
    if (recNo > 1)
        MoveBy(recNo - 1);
}

void TDataSet::Resync()
{
    if (!Active())
        return;
    // Goes to the first record, not back to the current one, and raises no scroll events. Used
    // when the set of records itself may have changed, as after a filter change.
    positionOnFirst(/*reuseWindow=*/false);
    NotifyDataSetChanged();
}

template <class Read>
void TDataSet::keepingWindowOnLoss(Read read)
{
    // The whole cursor state is copied beforehand because the read clears the window before it
    // asks the server. It is put back only when the server cannot be reached; after other errors
    // the caller deals with what is left.
    std::deque<TRecord> kept = window_;
    const int keptCur = cur_, keptForward = forwardBatch_, keptBackward = backwardBatch_;
    const bool keptCurrent = hasCurrent_, keptEof = eof_, keptBof = bof_, keptFirst = windowHasFirst_,
               keptLast = windowHasLast_;
    const quint64 keptVersion = windowVersion_;
    try {
        read();
    } catch (const EServerUnreachable &) {
        window_ = std::move(kept);
        cur_ = keptCur, forwardBatch_ = keptForward, backwardBatch_ = keptBackward;
        hasCurrent_ = keptCurrent, eof_ = keptEof, bof_ = keptBof, windowHasFirst_ = keptFirst, windowHasLast_ = keptLast;
        // With the old version restored, a stale window is still recognised as stale at the next
        // scroll.
        windowVersion_ = keptVersion;
        throw;
    }
}

void TDataSet::ResyncOrKeep()
{
    if (!Active())
        return;
    keepingWindowOnLoss([this] { positionOnFirst(/*reuseWindow=*/false); });
    NotifyDataSetChanged();
}

void TDataSet::Refresh()
{
    refresh(false);
}

void TDataSet::RefreshUndone()
{
    refresh(true);
}

void TDataSet::refresh(bool undone)
{
    if (!Active())
        return;
    CheckBrowseMode();
    if (BeforeRefresh)
        BeforeRefresh(this);
    try {
        // Without the server the records read before stay, as stored when they were read,
        // unless a rollback may have undone what they show.
        const auto reread = [this] {
            const TRecord *r = CurrentRecord();
            if (r) {
                // Copied because the window is cleared below, while the old values are still
                // needed to find the neighbours of a record that is gone.
                const TRecord old = *r;
                TRecord fresh;
                if (FetchRecord(old.id, fresh) && AcceptRecord(fresh)) {
                    positionOn(fresh);
                } else {
                    // Gone: the record after it, else the one before it.
                    clearWindow();
                    std::vector<TRecord> next = fetchAccepted(&old, true, 1);
                    if (next.empty())
                        next = fetchAccepted(&old, false, 1);
                    if (!next.empty())
                        positionOn(next.front());
                    else
                        Resync();
                }
            } else {
                Resync();
            }
        };
        if (undone)
            reread();
        else
            keepingWindowOnLoss(reread);
    } catch (const EServerUnreachable &) {
        // Without a rollback the old window has already been put back by keepingWindowOnLoss.
        // After a rollback it may show values that were never kept, so nothing is shown instead.
        if (undone) {
            clearWindow();
            eof_ = bof_ = true;
        }
        throw;
    } catch (...) {
        // What it showed may be gone: it shows no record until it reads again.
        clearWindow();
        eof_ = bof_ = true;
        throw;
    }
    NotifyDataSetChanged();
    if (AfterRefresh)
        AfterRefresh(this);
}

bool TDataSet::GotoRecord(const std::optional<TRecord> &r)
{
    // Without a record nothing happens: no pending edit is posted and no scroll event raised.
    // Locate passes its search result straight in and returns this answer.
    if (!r)
        return false;
    beginScroll();
    positionOn(*r);
    endScroll();
    return true;
}

TBookmark TDataSet::GetBookmark() const
{
    const TRecord *r = CurrentRecord();
    // A bookmark holds only the record's id, so it survives scrolling and re-reading. A record
    // being inserted has no id yet and gives an invalid one.
    if (!r || state_ == dsInsert)
        return TBookmark{};
    return TBookmark{r->id, true};
}

void TDataSet::GotoBookmark(const TBookmark &b)
{
    if (!b.valid)
        return;
    TRecord r;
    // The record is read afresh by its id, and a deleted one is reported as an error. The filter
    // handler is not asked here.
    if (!FetchRecord(b.id, r))
        throw EDatabaseError(QStringLiteral("ﾚｺｰﾄﾞが見つかりません。"));
    GotoRecord(r);
}

bool TDataSet::BookmarkValid(const TBookmark &b)
{
    TRecord r;
    return b.valid && Active() && FetchRecord(b.id, r);
}

bool TDataSet::Locate(const QString &fieldNames, const QVariantList &values, TLocateOptions options)
{
    if (!Active())
        return false;
    CheckBrowseMode();
    std::vector<TField *> fields;
    for (const QString &n : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.push_back(FieldByName(n.trimmed()));
    if (fields.empty() || int(fields.size()) != values.size())
        throw EDatabaseError(QStringLiteral("Locate のﾌｨｰﾙﾄﾞと値の数が合いません。"));
    QVariantList norm;
    for (size_t i = 0; i < fields.size(); ++i) {
        // Text for a partial match is taken as typed, not normalised as a full field value. An
        // empty one becomes blank, which LocateRecord treats as matching everything.
        QVariant v = values[int(i)];
        if ((options & loPartialKey) && v.typeId() == QMetaType::QString
            && (fields[i]->DataType() == TFieldType::ftString || fields[i]->DataType() == TFieldType::ftMemo))
            norm << (v.toString().isEmpty() ? QVariant() : v);
        else
            norm << fields[i]->Normalize(v);
    }
    std::optional<TRecord> found;
    // With a filter handler the search must test each match with it, so the base class's scan is
    // called by name; otherwise a derived class may use its own search.
    if (OnFilterActive())
        found = TDataSet::LocateRecord(fields, norm, options);
    else
        found = LocateRecord(fields, norm, options);
    return GotoRecord(found);
}

// Reads values from the first matching record without moving the cursor or ending an edit in
// progress. One result field gives its value, several give a list in the order named, and no match
// gives a blank value.
QVariant TDataSet::Lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultFields)
{
    if (!Active())
        return QVariant();
    std::vector<TField *> fields;
    for (const QString &n : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.push_back(FieldByName(n.trimmed()));
    QVariantList norm;
    for (size_t i = 0; i < fields.size() && int(i) < keyValues.size(); ++i)
        norm << fields[i]->Normalize(keyValues[int(i)]);
    std::optional<TRecord> found = OnFilterActive() ? TDataSet::LocateRecord(fields, norm, 0) : LocateRecord(fields, norm, 0);
    if (!found)
        return QVariant();
    const QStringList names = resultFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QVariantList out;
    for (const QString &n : names) {
        const int no = FieldByName(n.trimmed())->FieldNo();
        out << (no < found->values.size() ? found->values[no] : QVariant());
    }
    return out.size() == 1 ? out.front() : QVariant(out);
}

// Plain search from the first record on, wherever the cursor stands, in batches of 2048. Returns
// the first match that the filter handler accepts.
std::optional<TRecord> TDataSet::LocateRecord(const std::vector<TField *> &fields, const QVariantList &values,
                                              TLocateOptions options)
{
    auto matches = [&](const TRecord &r) {
        for (size_t i = 0; i < fields.size(); ++i) {
            const int no = fields[i]->FieldNo();
            const QVariant a = no < r.values.size() ? r.values[no] : QVariant();
            const QVariant &b = values[int(i)];
            const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
            // A blank search value matches only a blank field, except in a partial search, where
            // it matches any. A blank field does not match a given value.
            if (bn) {
                if (!an && !(options & loPartialKey))
                    return false;
                continue;
            }
            if (an)
                return false;
            // One text side is enough to compare both as text, so the number 10 matches "10". With
            // both options "ab" finds "Abc".
            if (a.typeId() == QMetaType::QString || b.typeId() == QMetaType::QString) {
                const QString sa = a.toString(), sb = b.toString();
                const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
                if ((options & loPartialKey) ? !sa.startsWith(sb, cs) : sa.compare(sb, cs) != 0)
                    return false;
            } else if (a.toDouble() != b.toDouble()) {
                return false;
            }
        }
        return true;
    };
    std::optional<TRecord> last;
    for (;;) {
        std::vector<TRecord> batch = FetchRecords(last ? &*last : nullptr, true, kMaxBatch);
        if (batch.empty())
            return std::nullopt;
        last = batch.back();
        for (TRecord &r : batch)
            if (matches(r) && AcceptRecord(r))
                return std::move(r);
        if (int(batch.size()) < kMaxBatch)
            return std::nullopt;
    }
}

// ---------------------------------------------------------------- editing

void TDataSet::CheckBrowseMode()
{
    if (!Active())
        throw EProgramFault(QStringLiteral("%1: ﾃﾞｰﾀｾｯﾄが開いていません。").arg(objectName()));
    switch (state_) {
    case dsEdit:
    case dsInsert:
        // Must come before modified_ is tested: the sources may still hold typed text, and writing
        // it to a field sets the flag.
        NotifyUpdateData();
        if (modified_)
            Post();
        else
            Cancel();
        break;
    case dsSetKey:
        SetState(dsBrowse);
        break;
    default:
        break;
    }
}

void TDataSet::startEdit(TDataSetState st)
{
    // One mark per column, indexed by field number. Marks and flag are reset before SetState, so
    // sources told of the new state start from a clean record.
    changed_.assign(fieldDefs_.size(), false);
    modified_ = false;
    SetState(st);
}

namespace {

// Runs an edit or a post; a database error goes to the component's error handler, which may
// set things right and have it tried again.
template<class Step>
void withErrorHandler(TDataSet *ds, const TDataSet::TDataSetErrorEvent &handler, Step step)
{
    for (;;) {
        try {
            step();
            return;
        } catch (EDatabaseError &e) {
            // The error goes on to the caller unless the handler asks for a retry; the step then
            // runs again from its start. There is no limit on the number of retries.
            TDataAction action = daFail;
            if (handler)
                handler(ds, e, action);
            if (action != daRetry)
                throw;
        }
    }
}

} // namespace

template <class Step>
void TDataSet::droppingEditOnLoss(Step step)
{
    try {
        step();
    } catch (EConnectionLost &lost) {
        // The lost locks are forgotten before Cancel, which would otherwise try to release a lock
        // that no longer exists.
        forgetLostLocks();
        if (state_ == dsEdit || state_ == dsInsert) {
            // Marks the error when typed data or a new record goes with it. The error is caught by
            // reference, so the rethrow below carries the mark to the caller.
            if (modified_ || state_ == dsInsert)
                lost.SetDroppedTyping();
            try {
                Cancel();
            } catch (...) {
                // A control that cannot follow without the server: the loss is what is told.
            }
        }
        throw;
    }
}

void TDataSet::Edit()
{
    droppingEditOnLoss([this] { withErrorHandler(this, OnEditError, [this] { editOnce(); }); });
}

// Starts an edit: settle the state, lock the record, read it again, then fill the buffers. The
// read follows the lock so that the values edited are the stored ones and not those read ahead
// earlier.
void TDataSet::editOnce()
{
    // A second call during an edit is harmless and keeps what was typed.
    if (state_ == dsEdit || state_ == dsInsert)
        return;
    if (!Active())
        throw EProgramFault(QStringLiteral("%1: ﾃﾞｰﾀｾｯﾄが開いていません。").arg(objectName()));
    if (!CanModifyData())
        throw EDatabaseError(QStringLiteral("%1: 読み取り専用のﾃﾞｰﾀｾｯﾄは変更できません。").arg(objectName()));
    CheckBrowseMode();
    // With no record to edit, the edit becomes an insert.
    if (!hasCurrent_) {
        Insert();
        return;
    }
    if (BeforeEdit)
        BeforeEdit(this);
    const qint64 id = window_[cur_].id;
    // A lock kept since before the connection was lost is gone: the edit takes a new one and
    // reads the record afresh under it.
    forgetLockIfLost(id);
    const bool hadLock = IsLockedHere(id);
    // No lock is taken when this session has one already, or when the set locks only during the
    // write; writeChangedFields then does it.
    const bool lockNow = !hadLock && !lockedOnlyWhileWriting_;
    if (lockNow)
        LockRecord(id); // throws ERecordLocked when another session holds it
    TRecord fresh;
    try {
        if (!FetchRecord(id, fresh))
            throw ERecordDeleted();
    } catch (...) {
        // A failed read must not leave the record locked; a lock that was there before is left
        // alone.
        if (lockNow)
            UnlockRecord(id);
        throw;
    }
    // A lock held before (explicitly) stays after the edit; none taken, none to give up.
    editLockId_ = hadLock ? -2 - id : lockNow ? id : -1;
    // The fresh values go to three places: the window, which shows them again after a cancel, the
    // buffer being typed into, and the baseline that a post compares with.
    window_[cur_] = fresh;
    edit_ = fresh;
    original_ = fresh;
    startEdit(dsEdit);
    NotifyRecordChanged(nullptr);
    if (AfterEdit)
        AfterEdit(this);
}

void TDataSet::releaseEditLock()
{
    // editLockId_ is the record's id when the edit took the lock, -1 for no lock, and -2 - id for
    // a lock held before the edit. Record 7 held before gives -9, so only a lock of the edit's own
    // is released here.
    if (editLockId_ >= 0)
        UnlockRecord(editLockId_);
    editLockId_ = -1;
}

void TDataSet::Insert()
{
    if (!Active())
        throw EProgramFault(QStringLiteral("%1: ﾃﾞｰﾀｾｯﾄが開いていません。").arg(objectName()));
    CheckBrowseMode();
    if (!CanModifyData())
        throw EDatabaseError(QStringLiteral("%1: 読み取り専用のﾃﾞｰﾀｾｯﾄは変更できません。").arg(objectName()));
    if (BeforeInsert)
        BeforeInsert(this); // an exception here cancels the insert
    if (BeforeScroll)
        BeforeScroll(this);
    // The current record is remembered as the place to insert before. Append skips this, and
    // InsertRecord then gets no place.
    insertBefore_.reset();
    if (!insertAppend_ && CurrentRecord())
        insertBefore_ = *CurrentRecord();
    edit_ = TRecord{};
    for (size_t i = 0; i < fieldDefs_.size(); ++i)
        edit_.values << QVariant();
    // The baseline is taken before InitNewRecord, so it stays blank whatever is preset in the new
    // record.
    original_ = edit_;
    InitNewRecord(edit_);
    startEdit(dsInsert);
    try {
        if (OnNewRecord)
            OnNewRecord(this);
    } catch (...) {
        // A failing OnNewRecord takes the set back to browsing. The cursor has not moved, so the
        // former current record shows again.
        SetState(dsBrowse);
        NotifyDataSetChanged();
        throw;
    }
    // Values set by OnNewRecord do not count as typing, so a record left as it was preset is
    // cancelled, not posted, when the user moves on.
    modified_ = false;
    NotifyDataSetChanged();
    if (AfterInsert)
        AfterInsert(this);
    if (AfterScroll)
        AfterScroll(this);
}

void TDataSet::Append()
{
    // The flag holds for this one Insert and is reset on both ways out; otherwise a later Insert
    // would append as well.
    insertAppend_ = true;
    try {
        Insert();
    } catch (...) {
        insertAppend_ = false;
        throw;
    }
    insertAppend_ = false;
}

void TDataSet::afterRecordWritten(qint64 id)
{
    TRecord fresh;
    // Reads the record back, since what is stored may differ from what was typed, and checks that
    // the filter still lets it through.
    if (FetchRecord(id, fresh) && AcceptRecord(fresh)) {
        positionOn(fresh);
        return;
    }
    // The record left the range or filter: stand on its neighbour.
    TRecord probe = edit_;
    // The typed values with the record's id mark the place it would have in the order. The record
    // after that place is taken, else the one before it.
    probe.id = id;
    clearWindow();
    std::vector<TRecord> near = fetchAccepted(&probe, true, 1);
    if (near.empty())
        near = fetchAccepted(&probe, false, 1);
    if (!near.empty())
        positionOn(near.front());
    else
        eof_ = bof_ = true;
}

void TDataSet::Post()
{
    droppingEditOnLoss([this] { withErrorHandler(this, OnPostError, [this] { postOnce(); }); });
}

void TDataSet::postOnce()
{
    if (state_ == dsSetKey) {
        SetState(dsBrowse);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    // The sources write their pending text first, then BeforePost and PostRule may fill in values,
    // and only then are required fields checked. An error in any of these leaves the edit open
    // with its lock.
    NotifyUpdateData();
    if (BeforePost)
        BeforePost(this);
    if (PostRule)
        PostRule(this);
    for (TField *f : fields_) {
        if (f->Required() && f->FieldNo() >= 0 && f->FieldNo() < edit_.values.size()) {
            const QVariant &v = edit_.values[f->FieldNo()];
            if (!v.isValid() || v.isNull())
                throw EDatabaseError(QStringLiteral("ﾌｨｰﾙﾄﾞ '%1' には値が必要です。").arg(f->FieldName()));
        }
    }
    // Whether the post stores anything new: a new record, or a value other than the one read.
    bool writes = state_ == dsInsert;
    // Decides only whether recordWritten is emitted. A field changed from 5 to 7 and back to 5 is
    // marked as changed but equals the baseline, so alone it does not count.
    for (int i = 0; !writes && modified_ && i < int(changed_.size()) && i < edit_.values.size(); ++i)
        writes = changed_[i] && (i >= original_.values.size() || edit_.values[i] != original_.values[i]);
    if (state_ == dsEdit) {
        const qint64 id = edit_.id;
        // An edit without changes writes nothing; it just gives up its lock.
        if (modified_) {
            relockIfLost(id);
            writeChangedFields(id);
        }
        // The lock is kept until the write has succeeded. If the write throws, the record stays
        // locked and in edit, so it can be corrected and posted again.
        releaseEditLock();
        SetState(dsBrowse);
        afterRecordWritten(id);
    } else {
        const TRecord *before = insertBefore_ ? &*insertBefore_ : nullptr;
        // The buffer stays in insert state until the source has taken the record, so after an
        // error it can be posted again.
        const qint64 id = InsertRecord(edit_, before);
        insertBefore_.reset();
        SetState(dsBrowse);
        afterRecordWritten(id);
    }
    modified_ = false;
    NotifyDataSetChanged();
    if (AfterPost)
        AfterPost(this);
    // Emitted last, when the cursor stands on the stored record and AfterPost has run.
    if (writes)
        emit recordWritten();
}

void TDataSet::relockIfLost(qint64 id)
{
    if (!IsLockedHere(id) || !IsLockLost(id))
        return;
    // The edit's lock went with a lost connection: taken again, the edit is written only while
    // the record is still as it was read when the edit began (no other workstation changed it
    // meanwhile); else the loss is what the clerk is told.
    const bool held = heldId_ == id;
    forgetLostLocks();
    LockRecord(id); // throws ERecordLocked when another session holds it now
    TRecord now;
    bool unchanged = false;
    try {
        // All columns are compared with the values read at the start of the edit, not just the
        // changed ones.
        unchanged = FetchRecord(id, now) && now.values == original_.values;
    } catch (...) {
        UnlockRecord(id);
        throw;
    }
    if (!unchanged) {
        UnlockRecord(id);
        // Caught by droppingEditOnLoss, which cancels the edit and passes the error on.
        throw EConnectionLost(true);
    }
    // forgetLostLocks cleared the hold, so it is restored, and editLockId_ gets the matching form:
    // -2 - id for a held record, else the id itself.
    if (held)
        heldId_ = id;
    editLockId_ = held ? -2 - id : id;
}

void TDataSet::writeChangedFields(qint64 id)
{
    // With locking limited to the write, the lock lasts just for this update and is released on
    // success and failure alike. A lock the session already has is used and left in place.
    const bool lockNow = lockedOnlyWhileWriting_ && !IsLockedHere(id);
    if (lockNow)
        LockRecord(id); // throws ERecordLocked when another session holds it now
    try {
        UpdateRecord(edit_, changed_);
    } catch (...) {
        if (lockNow)
            UnlockRecord(id);
        throw;
    }
    if (lockNow)
        UnlockRecord(id);
}

void TDataSet::Cancel()
{
    if (state_ == dsSetKey) {
        SetState(dsBrowse);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert)
        return;
    if (BeforeCancel)
        BeforeCancel(this);
    // Typing went to edit_ only, so leaving the state is enough to show the window's record again;
    // nothing is read from the source.
    if (state_ == dsEdit)
        releaseEditLock();
    insertBefore_.reset();
    modified_ = false;
    SetState(dsBrowse);
    // After a cancelled insert into an empty set there is no record to stand on, so both ends are
    // flagged.
    if (!hasCurrent_)
        eof_ = bof_ = true;
    NotifyDataSetChanged();
    if (AfterCancel)
        AfterCancel(this);
}

void TDataSet::Delete()
{
    droppingEditOnLoss([this] { deleteOnce(); });
}

// Lets the source drop its lost locks, then clears the ids here that refer to locks no longer
// held. The -2 - id form needs no clearing, since releaseEditLock does not release by it.
void TDataSet::forgetLostLocks()
{
    ForgetLostLocks();
    if (heldId_ >= 0 && !IsLockedHere(heldId_))
        heldId_ = -1;
    if (editLockId_ >= 0 && !IsLockedHere(editLockId_))
        editLockId_ = -1;
}

void TDataSet::forgetLockIfLost(qint64 id)
{
    if (IsLockedHere(id) && IsLockLost(id))
        forgetLostLocks();
}

void TDataSet::deleteOnce()
{
    if (!Active())
        throw EProgramFault(QStringLiteral("%1: ﾃﾞｰﾀｾｯﾄが開いていません。").arg(objectName()));
    // A new record is not stored yet, so deleting it means cancelling the insert.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    if (!CanModifyData())
        throw EDatabaseError(QStringLiteral("%1: 読み取り専用のﾃﾞｰﾀｾｯﾄは変更できません。").arg(objectName()));
    if (state_ == dsSetKey)
        SetState(dsBrowse);
    const TRecord *cr = CurrentRecord();
    if (!cr)
        throw EDatabaseError(QStringLiteral("%1: 空のﾃﾞｰﾀｾｯﾄでは削除できません。").arg(objectName()));
    if (BeforeDelete)
        BeforeDelete(this);
    if (BeforeScroll)
        BeforeScroll(this);
    // Copied because the window is cleared later, while its place is needed to find the neighbour.
    // During an edit the values as read are used: typed ones are not stored and could point to
    // another place in the order.
    const TRecord victim = state_ == dsEdit ? original_ : *cr;
    const bool editing = state_ == dsEdit;
    if (!editing)
        forgetLockIfLost(victim.id); // a lock kept since before a lost connection is gone
    const bool hadLock = IsLockedHere(victim.id);
    // The record is locked for the delete unless an edit or an earlier lock covers it; only a lock
    // taken here is given back.
    if (!editing && !hadLock)
        LockRecord(victim.id);
    try {
        DeleteRecord(victim);
    } catch (...) {
        if (!editing && !hadLock)
            UnlockRecord(victim.id);
        throw;
    }
    if (editing)
        releaseEditLock();
    else if (!hadLock)
        UnlockRecord(victim.id);
    // An explicit hold on the deleted record ends with it, so that no lock is left on an id that
    // is gone.
    if (heldId_ == victim.id) {
        UnlockRecord(heldId_);
        heldId_ = -1;
    }
    modified_ = false;
    SetState(dsBrowse);
    clearWindow();
    // The record after the deleted one becomes current. If the last was deleted, it is the one
    // before, with eof_ set so that a loop over the records ends.
    std::vector<TRecord> next = fetchAccepted(&victim, true, 1);
    if (!next.empty()) {
        positionOn(next.front());
    } else {
        std::vector<TRecord> prev = fetchAccepted(&victim, false, 1);
        if (!prev.empty()) {
            positionOn(prev.front());
            eof_ = true;
        } else {
            eof_ = bof_ = true;
        }
    }
    NotifyDataSetChanged();
    if (AfterDelete)
        AfterDelete(this);
    emit recordWritten();
    if (AfterScroll)
        AfterScroll(this);
}

// The three write methods refuse by default, so a source that can be written must override them.
qint64 TDataSet::InsertRecord(const TRecord &, const TRecord *)
{
    throw EDatabaseError(QStringLiteral("%1: 読み取り専用のﾃﾞｰﾀｾｯﾄは変更できません。").arg(objectName()));
}

void TDataSet::UpdateRecord(const TRecord &, const std::vector<bool> &)
{
    throw EDatabaseError(QStringLiteral("%1: 読み取り専用のﾃﾞｰﾀｾｯﾄは変更できません。").arg(objectName()));
}

void TDataSet::DeleteRecord(const TRecord &)
{
    throw EDatabaseError(QStringLiteral("%1: 読み取り専用のﾃﾞｰﾀｾｯﾄは変更できません。").arg(objectName()));
}

// Defaults for a source without record locks: locking succeeds without effect and no record counts
// as locked, so the edit code needs no special case.
void TDataSet::LockRecord(qint64) {}
void TDataSet::UnlockRecord(qint64) {}
void TDataSet::UnlockAllRecords() {}
bool TDataSet::IsLockedElsewhere(qint64)
{
    return false;
}
bool TDataSet::IsLockedHere(qint64) const
{
    return false;
}

// Reports by result code where the other methods throw. A running edit goes on without its lock.
int TDataSet::ReleaseRecordLock(bool all)
{
    if (!Active())
        return kErrInvalidHandle;
    if (all) {
        // Cleared so that the post or cancel of the edit does not release the lock again.
        if (state_ == dsEdit)
            editLockId_ = -1;
        heldId_ = -1;
        UnlockAllRecords();
        return kOk;
    }
    const TRecord *r = CurrentRecord();
    if (!r)
        return kErrNoCurrentRecord;
    if (!IsLockedHere(r->id))
        return kErrNotLocked;
    // The edit may refer to this record's lock in either form, as its own or as one held before.
    if (state_ == dsEdit && (editLockId_ == r->id || editLockId_ == -2 - r->id))
        editLockId_ = -1;
    if (heldId_ == r->id)
        heldId_ = -1;
    UnlockRecord(r->id);
    // A record can be locked more than once, for instance by a hold and by an edit, so it is
    // unlocked until the source reports no lock.
    while (IsLockedHere(r->id))
        UnlockRecord(r->id);
    return kOk;
}

void TDataSet::HoldCurrentRecord()
{
    const TRecord *r = state_ == dsInsert ? nullptr : CurrentRecord();
    const qint64 id = r ? r->id : -1;
    if (id == heldId_)
        return;
    // The new lock is taken before the old one is released: if it is refused, the former hold
    // stays. From record 5 to 8, 8 is locked, 5 released, then heldId_ is 8. Without a current
    // record the old hold just ends.
    if (id >= 0)
        LockRecord(id);
    ReleaseHeldRecord();
    heldId_ = id;
}

void TDataSet::ReleaseHeldRecord()
{
    if (heldId_ < 0)
        return;
    // With record 7 held before its edit, editLockId_ is -9 and becomes 7 here.
    if (state_ == dsEdit && editLockId_ == -2 - heldId_)
        editLockId_ = heldId_; // the edit in progress keeps the lock: its post releases it
    else
        UnlockRecord(heldId_);
    heldId_ = -1;
}

bool TDataSet::HoldsCurrentRecord() const
{
    const TRecord *r = state_ == dsInsert ? nullptr : CurrentRecord();
    return r && r->id == heldId_;
}

bool TDataSet::RecordLockedElsewhere()
{
    const TRecord *r = CurrentRecord();
    return r && Active() && IsLockedElsewhere(r->id);
}

// ---------------------------------------------------------------- filters

void TDataSet::SetFilter(const QString &text)
{
    if (text == filter_)
        return;
    // A pending edit is settled under the old filter. If its post fails, the filter stays as it
    // was.
    if (Active())
        CheckBrowseMode();
    filter_ = text;
    // While filtering is off the text is only stored; SetFiltered applies it later. FilterChanged
    // must come before Resync, which reads the records again.
    if (Active() && filtered_) {
        FilterChanged();
        Resync();
    }
}

void TDataSet::SetFiltered(bool on)
{
    if (on == filtered_)
        return;
    if (Active())
        CheckBrowseMode();
    filtered_ = on;
    if (Active()) {
        FilterChanged();
        Resync();
    }
}

// ---------------------------------------------------------------- notifications

void TDataSet::SetState(TDataSetState s)
{
    // Sources are told of real changes only, so callers may set the state without testing it
    // first.
    if (s == state_)
        return;
    state_ = s;
    NotifyStateChanged();
}

void TDataSet::AttachSource(TDataSource *s)
{
    // A source is listed once however often it is attached, so it gets each notice once.
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end())
        sources_.push_back(s);
}

void TDataSet::DetachSource(TDataSource *s)
{
    sources_.erase(std::remove(sources_.begin(), sources_.end(), s), sources_.end());
}

void TDataSet::DisableControls()
{
    // Calls are counted, so nested pairs work: the controls follow again when the outermost
    // EnableControls is reached. Extra calls to that one are ignored.
    ++disableCount_;
}

void TDataSet::EnableControls()
{
    if (disableCount_ == 0)
        return;
    if (--disableCount_ == 0) {
        const auto copy = sources_;
        for (TDataSource *s : copy) {
            // Notices were dropped while the controls were disabled, so each source gets the state
            // and the data once to catch up. The copy keeps the loop valid if a source detaches
            // meanwhile.
            s->DataSetNotify(TDataSource::kStateChanged, nullptr);
            s->DataSetNotify(TDataSource::kDataSetChanged, nullptr);
        }
    }
}

// By index: a source may detach (or attach one) while it is told.
void TDataSet::notifySources(int kind, TField *field)
{
    for (size_t i = 0; i < sources_.size(); ++i) {
        TDataSource *s = sources_[i];
        s->DataSetNotify(kind, field);
        // At index 0 the unsigned value wraps round, and the loop's increment brings it back to 0.
        if (i < sources_.size() && sources_[i] != s)
            --i; // s detached itself: the next one moved into its place
    }
}

void TDataSet::NotifyStateChanged()
{
    if (disableCount_ > 0)
        return;
    notifySources(TDataSource::kStateChanged, nullptr);
}

void TDataSet::NotifyDataSetChanged()
{
    if (disableCount_ > 0)
        return;
    notifySources(TDataSource::kDataSetChanged, nullptr);
}

// A null field stands for the whole record, as when an edit starts with freshly read values.
void TDataSet::NotifyRecordChanged(TField *field)
{
    if (disableCount_ > 0)
        return;
    notifySources(TDataSource::kRecordChanged, field);
}

void TDataSet::NotifyScrolled()
{
    if (disableCount_ > 0)
        return;
    notifySources(TDataSource::kScrolled, nullptr);
}

void TDataSet::NotifyUpdateData()
{
    // Sent even while controls are disabled: this notice collects typed text instead of showing
    // data, and a post would otherwise miss it.
    notifySources(TDataSource::kUpdateData, nullptr);
}

} // namespace zev::db
