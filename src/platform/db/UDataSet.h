#pragma once
// The data set: a cursor over records with fields, the dataset states and the record events.
// TTable (a table file through an index) and TQuery (a local-SQL result) derive from it.
//
// The cursor keeps a small window of records read ahead; a subclass only supplies records
// in its order, through the protected virtuals below:
//   OpenSource / CloseSource      open the source and set the field definitions (SetFieldDefs)
//   FetchRecords                  up to n records from an end, or after/before a record
//   FetchRecord                   one record again by its id (false when gone)
//   CountRecords / CountBefore    counts under the current range, filter and link
//   CanModify, InsertRecord, UpdateRecord, DeleteRecord    editing (read-only by default)
//   LockRecord / UnlockRecord / ...                         record locks (none by default)
//   LocateRecord                  a search; the default walks the records
// A record's id identifies it for bookmarks and locks; ids never repeat within a source.
#include "UField.h"
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zev::db {

class EDatabaseError;
class TDataSource;

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert, dsSetKey, dsFilter };

enum TLocateOption : int { loCaseInsensitive = 1, loPartialKey = 2 };

// What an Edit or a Post that failed does after its error handler: the error goes on
// (daFail), or the step is tried again (daRetry: the handler set things right).
enum TDataAction { daFail, daRetry };
using TLocateOptions = int;

// One record as read from the source: its id and a value per record column.
struct TRecord {
    qint64 id = 0;
    QVariantList values;
};

struct TBookmark {
    qint64 id = 0;
    bool valid = false;
    bool IsValid() const { return valid; }
};

class TDataSet : public QObject {
    Q_OBJECT
public:
    explicit TDataSet(QObject *parent = nullptr);
    // A subclass closes itself in its own destructor (Close calls its CloseSource).
    ~TDataSet() override;

    // The component's class name without namespace ("TTable", "TQuery"): a container's
    // tables are its children whose ClassName() is "TTable".
    QString ClassName() const;

    using TDataSetNotifyEvent = std::function<void(TDataSet *)>;
    using TFilterRecordEvent = std::function<void(TDataSet *, bool &accept)>;

    // Opening.
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return state_; }
    bool Modified() const { return modified_; }

    // Fields. FieldByName throws EDatabaseError for an unknown name; FindField returns nullptr.
    int FieldCount() const { return int(fields_.size()); }
    TField *Fields(int i) const;
    TField *FieldByName(const QString &name) const;
    TField *FindField(const QString &name) const;
    QStringList FieldNames() const;
    // A persistent field list: the component reaches only these fields (declared before
    // opening; the fields keep their settings across Close and Open). Empty: all fields.
    void SetPersistentFields(const QStringList &names);
    const QStringList &PersistentFields() const { return persistentNames_; }
    // Values of several fields ("A;B") as one list.
    QVariantList FieldValues(const QString &fieldNames) const;

    // Cursor.
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const;
    int RecordCount();
    // 1-based position of the current record under range, filter and link; 0 when none.
    int RecNo();
    void SetRecNo(int recNo);
    // Reads the current record again (its neighbour when it is gone). Without the server the
    // records read before stay (as stored when read) and the loss passes on.
    void Refresh();
    // Refresh after a rollback, which may have undone what the records read show: a data set
    // that cannot read again shows no record until it reads.
    void RefreshUndone();

    // Reads beside the cursor without moving it: no post, no scroll events, the state and an
    // edited record stay as they are. Up to n records in cursor order (index, range, link,
    // filter text and OnFilterRecord), strictly after (forward) or before `from`, nearest
    // first; from == nullptr: from the first (forward) or the last (backward) record.
    std::vector<TRecord> PeekRecords(const TRecord *from, bool forward, int n);
    // The record under the cursor as last read (not the edit buffer); nullptr when none.
    const TRecord *PeekCurrentRecord() const { return CurrentRecord(); }

    TBookmark GetBookmark() const;
    void GotoBookmark(const TBookmark &b);
    bool BookmarkValid(const TBookmark &b);
    void FreeBookmark(TBookmark &b) { b = TBookmark{}; }

    // Searches: the first record in the current order whose fields ("A;B") equal the values.
    bool Locate(const QString &fieldNames, const QVariantList &values, TLocateOptions options = 0);
    bool Locate(const QString &fieldName, const QVariant &value, TLocateOptions options = 0)
    {
        return Locate(fieldName, QVariantList{value}, options);
    }
    // Finds without moving: the first value of resultFields ("A;B": a list) of the match.
    QVariant Lookup(const QString &keyFields, const QVariantList &keyValues, const QString &resultFields);

    // Editing.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Posts a modified record, cancels an untouched one (what moving the cursor does).
    void CheckBrowseMode();
    bool CanModifyData() const { return Active() && !readOnly_ && CanModify(); }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }

    // Filters: the filter text (in the engine's filter dialect) applies when Filtered;
    // OnFilterRecord too.
    const QString &Filter() const { return filter_; }
    void SetFilter(const QString &text);
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool on);

    // Data-aware controls.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // Record locks held by this component (read-only sources have none).
    // Releases the lock of the current record (all = false) or every lock of this component:
    // kOk, kErrNoCurrentRecord, kErrNotLocked or kErrInvalidHandle (closed).
    int ReleaseRecordLock(bool all);
    // True when another session holds the current record locked (cheap; for browsing).
    bool RecordLockedElsewhere();
    // Keeps the current record locked, and releases the record held before, so that another
    // session never finds it free between a Post and the next Edit. Throws ERecordLocked
    // when another session holds it (the record held before stays held).
    void HoldCurrentRecord();
    // Gives up the record HoldCurrentRecord keeps; an edit in progress keeps its own lock.
    void ReleaseHeldRecord();
    // True when the current record is the one HoldCurrentRecord keeps.
    bool HoldsCurrentRecord() const;
    // A record every workstation shares and changes a field at a time (a condition record):
    // Edit takes no lock (it reads the record afresh), and Post takes the record's lock only for
    // the write of the fields changed, giving it up at once; another session holding it then
    // makes the Post fail with ERecordLocked, the edit kept. A session that only looks holds
    // nothing.
    void SetLockedOnlyWhileWriting(bool on) { lockedOnlyWhileWriting_ = on; }

    // Events.
    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, OnNewRecord;
    TDataSetNotifyEvent BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    // The table's own rule at every post, after BeforePost: what the record may store whatever
    // window, page or path posts it (set by the owner of the table, a data module; a window's
    // BeforePost tells the clerk first). It refuses by raising.
    TDataSetNotifyEvent PostRule;
    TDataSetNotifyEvent BeforeDelete, AfterDelete;
    TDataSetNotifyEvent BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TFilterRecordEvent OnFilterRecord;
    // A database error of Edit or Post (a record locked or removed elsewhere): the handler
    // sees it and sets the action (daFail when none is set).
    using TDataSetErrorEvent = std::function<void(TDataSet *, EDatabaseError &, TDataAction &)>;
    TDataSetErrorEvent OnEditError, OnPostError;

    // Engine-internal: the data sources pointing here, and field-level access.
    void AttachSource(TDataSource *s);
    void DetachSource(TDataSource *s);
    // Valid until the cursor moves or the record changes.
    const QVariant &CurrentValue(int fieldNo) const;
    QVariant OriginalValue(int fieldNo) const;
    void SetCurrentValue(TField *field, const QVariant &v);
    bool HasCurrentRecord() const { return hasCurrent_; }

signals:
    // Emitted whatever the DisableControls state; TDataSource forwards them to controls.
    void activeChanged(bool active);
    // A record was stored (a new one, or one with a value other than it had) or deleted through
    // this component, after the AfterPost or AfterDelete event.
    void recordWritten();

protected:
    // ---- for subclasses ----
    virtual void OpenSource() = 0;
    virtual void CloseSource() = 0;
    // Up to n records in cursor order: from the first (from == nullptr, forward) or the last
    // (from == nullptr, backward) record, or strictly after (forward) / before `from`.
    // Backward results come nearest first.
    virtual std::vector<TRecord> FetchRecords(const TRecord *from, bool forward, int n) = 0;
    virtual bool FetchRecord(qint64 id, TRecord &out) = 0;
    virtual qint64 CountRecords() = 0;
    virtual qint64 CountBefore(const TRecord &r) = 0;
    virtual bool CanModify() const { return false; }
    // Stores a new record (values per record column; null = blank) and returns its id.
    // `before` is the current record when Insert (not Append) made it (unkeyed order).
    virtual qint64 InsertRecord(const TRecord &r, const TRecord *before);
    // Writes the changed columns of a record.
    virtual void UpdateRecord(const TRecord &r, const std::vector<bool> &changed);
    virtual void DeleteRecord(const TRecord &r);
    // Record locks (default: none). LockRecord throws ERecordLocked when held elsewhere.
    virtual void LockRecord(qint64 id);
    virtual void UnlockRecord(qint64 id);
    virtual void UnlockAllRecords();
    virtual bool IsLockedElsewhere(qint64 id);
    virtual bool IsLockedHere(qint64 id) const;
    // A record lock of this component that went with a lost connection to the server (default:
    // none), and the forgetting of every such lock (the server freed them already).
    virtual bool IsLockLost(qint64 id) { return (void)id, false; }
    virtual void ForgetLostLocks() {}
    // A search in cursor order; default: walks the records from the first.
    virtual std::optional<TRecord> LocateRecord(const std::vector<TField *> &fields,
                                                const QVariantList &values, TLocateOptions options);
    // The filter text or filter switch changed (while open); default: nothing.
    virtual void FilterChanged() {}
    // A number that changes whenever the source was written through this process's session
    // (by any component): the cursor then reads around its record again. Default: 0.
    virtual quint64 SourceVersion() const { return 0; }
    // Called after Insert/Append filled a new record, before OnNewRecord (master links).
    virtual void InitNewRecord(TRecord &) {}

    // Sets the field definitions (in OpenSource): one per record column.
    void SetFieldDefs(const std::vector<FieldDef> &defs);
    const std::vector<FieldDef> &FieldDefs() const { return fieldDefs_; }
    // Re-reads the cursor from the first record (range, link or order changed).
    void Resync();
    // Resync; when the store cannot be reached the records read before stay as they were
    // (the loss passes on, and no control is told of a change).
    void ResyncOrKeep();
    // Puts the cursor on a record that the subclass found (e.g. FindKey); empty: stays.
    bool GotoRecord(const std::optional<TRecord> &r);
    // The record under the cursor (as last read).
    const TRecord *CurrentRecord() const;
    bool OnFilterActive() const { return filtered_ && bool(OnFilterRecord); }
    bool AcceptRecord(const TRecord &r);
    // Records that left the read-ahead window, for a subclass to fill again (saves allocations
    // on long walks). Take from the back.
    std::vector<TRecord> &SpareRecords() { return spare_; }
    // Notifications to the data sources.
    void NotifyStateChanged();
    void NotifyDataSetChanged();
    void NotifyRecordChanged(TField *field);
    void NotifyScrolled();
    void NotifyUpdateData();
    // Key buffer of dsSetKey (TTable's ranges and key searches).
    std::vector<QVariant> &KeyBuffer() { return keyBuffer_; }
    void SetState(TDataSetState s);

private:
    void editOnce();
    void postOnce();
    // Edit, Post and Delete: a connection lost under them drops the edit, so that the record
    // shows as stored, and the locks that went with it; the loss is passed on.
    template <class Step>
    void droppingEditOnLoss(Step step);
    void deleteOnce();
    void refresh(bool undone);
    // Runs a read of the window; when the store cannot be reached, the window read before is
    // put back as it was (and the loss passes on).
    template <class Read>
    void keepingWindowOnLoss(Read read);
    // The locks that went with a lost connection forgotten (all of them, or when the lock of
    // the record `id` is one).
    void forgetLostLocks();
    void forgetLockIfLost(qint64 id);
    void buildFields();
    void clearWindow();
    // Puts the cursor on the first record, reading the first batch unless the window
    // already holds it and may be reused.
    void positionOnFirst(bool reuseWindow);
    bool fetchForward(int n);
    bool fetchBackward(int n);
    std::vector<TRecord> fetchAccepted(const TRecord *from, bool forward, int n);
    // A move between the scroll events: beginScroll, the move, endScroll.
    void beginScroll();
    void endScroll();
    void notifySources(int kind, TField *field);
    void startEdit(TDataSetState st);
    void afterRecordWritten(qint64 id);
    void positionOn(const TRecord &r);
    void releaseEditLock();
    void writeChangedFields(qint64 id);
    void relockIfLost(qint64 id);
    void reanchorIfStale();

    TDataSetState state_ = dsInactive;
    std::vector<FieldDef> fieldDefs_;
    std::vector<TField *> fields_;                          // the reachable fields
    std::vector<std::unique_ptr<TField>> dynamicFields_;    // made at each Open
    std::vector<std::unique_ptr<TField>> persistentFields_; // kept across Close/Open
    QStringList persistentNames_;

    // The window of records read around the cursor, in cursor order.
    std::deque<TRecord> window_;
    std::vector<TRecord> spare_;
    int cur_ = -1;
    bool hasCurrent_ = false;
    bool eof_ = true;
    bool bof_ = true;
    bool windowHasFirst_ = false; // the window starts at the first record
    bool windowHasLast_ = false;  // the window ends at the last record
    quint64 windowVersion_ = 0;   // SourceVersion() when the window was read
    int forwardBatch_ = 0;        // read-ahead grows while the cursor keeps going one way
    int backwardBatch_ = 0;

    // Editing.
    TRecord edit_;              // the record being edited or inserted
    TRecord original_;          // as read before the edit
    std::vector<bool> changed_; // per record column
    bool modified_ = false;
    bool insertAppend_ = false;
    std::optional<TRecord> insertBefore_;
    qint64 editLockId_ = -1;
    qint64 heldId_ = -1; // the record HoldCurrentRecord keeps locked
    bool lockedOnlyWhileWriting_ = false;
    bool readOnly_ = false;

    QString filter_;
    bool filtered_ = false;
    int disableCount_ = 0;
    bool pendingDataChange_ = false;
    std::vector<TDataSource *> sources_;
    std::vector<QVariant> keyBuffer_;
};

} // namespace zev::db
