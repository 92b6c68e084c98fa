#pragma once
// A table component: a cursor over one table file, in the order of an index, with ranges,
// a master-detail link, filters, key searches and record locks.
//
//   TTable t(dataModule); t.setObjectName("TTOK");
//   t.SetDatabaseName("ZEV"); t.SetTableName("q71tokdt.DB"); t.SetIndexName("");
//   t.Open(); t.FindKey({"A001"}); t.Edit(); t.FieldByName("NAM")->SetAsString(v); t.Post();
#include "UDataSet.h"
#include "UDataSource.h"
#include <QPointer>
#include <map>
#include <memory>

namespace zev::db {

class TSession;
class TDataSource;
namespace detail {
class TableHandle;
class TableCursor;
} // namespace detail

class TTable : public TDataSet {
    Q_OBJECT
public:
    explicit TTable(QObject *parent = nullptr);
    ~TTable() override;

    // Where the file is. Changing these needs the table closed.
    const QString &DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString &v);
    const QString &TableName() const { return tableName_; }
    void SetTableName(const QString &v);
    const QString &SessionName() const { return sessionName_; }
    void SetSessionName(const QString &v);
    // The file's full path (resolved without case); empty before it could be resolved.
    QString TablePath() const;
    // The definition read from the file (valid while open).
    const TableDef &Definition() const;
    bool Exclusive() const { return exclusive_; }
    void SetExclusive(bool v) { exclusive_ = v; }

    // Order. IndexName names a secondary index ("" = the primary key, or the physical order
    // of an unkeyed table); IndexFieldNames ("TCD") selects the index whose first field it is.
    const QString &IndexName() const { return indexName_; }
    void SetIndexName(const QString &v);
    const QString &IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString &v);
    // The fields of the active index, in key order (while open).
    QStringList IndexFields() const;
    QStringList IndexNames() const;

    // Master-detail: the records whose first index fields equal MasterFields ("DID" or
    // "A;B") of the master's current record. Can change while open (relinks).
    TDataSource *MasterSource() const { return masterSource_; }
    void SetMasterSource(TDataSource *s);
    const QString &MasterFields() const { return masterFields_; }
    void SetMasterFields(const QString &v);

    // A scope: the component sees only the records whose field holds the value, whatever its
    // filter, range or link, and a new record gets the value (work tables shared by several
    // workstations, each seeing its own rows). An empty field name removes the scope.
    void SetScope(const QString &field, const QVariant &value);
    const QString &ScopeField() const { return scopeField_; }
    const QVariant &ScopeValue() const { return scopeValue_; }

    // Ranges over the leading fields of the active index.
    void SetRangeStart();   // dsSetKey: assignments to index fields set the start
    void SetRangeEnd();     // ... the end
    void EditRangeStart() { SetRangeStart(); }
    void EditRangeEnd() { SetRangeEnd(); }
    void ApplyRange();
    void CancelRange();
    void SetRange(const QVariantList &startValues, const QVariantList &endValues);

    // Key searches on the active index.
    bool FindKey(const QVariantList &keyValues);
    // The first record whose key is >= the values (the last when none).
    void FindNearest(const QVariantList &keyValues);
    void SetKey();          // dsSetKey: assignments set the search key
    bool GotoKey();
    void GotoNearest();
    // The last record whose first index field (a text) begins with the prefix; false when none.
    bool FindLastWithPrefix(const QString &prefix);

    // Engine-internal.
    detail::TableHandle *Handle() const { return handle_.get(); }
    std::shared_ptr<detail::TableHandle> SharedHandle() const { return handle_; }
    void SetKeyFieldValue(TField *field, const QVariant &v);

protected:
    void OpenSource() override;
    void CloseSource() override;
    std::vector<TRecord> FetchRecords(const TRecord *from, bool forward, int n) override;
    bool FetchRecord(qint64 id, TRecord &out) override;
    qint64 CountRecords() override;
    qint64 CountBefore(const TRecord &r) override;
    bool CanModify() const override;
    qint64 InsertRecord(const TRecord &r, const TRecord *before) override;
    void UpdateRecord(const TRecord &r, const std::vector<bool> &changed) override;
    void DeleteRecord(const TRecord &r) override;
    void LockRecord(qint64 id) override;
    void UnlockRecord(qint64 id) override;
    void UnlockAllRecords() override;
    bool IsLockedElsewhere(qint64 id) override;
    bool IsLockedHere(qint64 id) const override;
    bool IsLockLost(qint64 id) override;
    void ForgetLostLocks() override;
    std::optional<TRecord> LocateRecord(const std::vector<TField *> &fields, const QVariantList &values,
                                        TLocateOptions options) override;
    void FilterChanged() override;
    void InitNewRecord(TRecord &r) override;
    quint64 SourceVersion() const override;

private:
    // The index the cursor follows: by IndexName, IndexFieldNames or the primary key.
    const IndexDef *chosenIndex() const;
    friend class detail::TableCursor;
    void checkInactive(const char *what) const;
    // Throws when this table holds the record's lock and the storage lost it meanwhile.
    void checkLockKept(qint64 id);
    // The master a detail follows, as its cursor links it.
    struct MasterLink {
        bool hasMaster = false;
        QVariantList values;
    };
    // `link`: the link to a master as given, instead of the master's current record.
    void applyCursorSpec(const MasterLink *link = nullptr);
    void masterChanged();
    void restart();
    void connectMaster();
    QVariantList masterValues() const;
    TSession *session() const;

    QString databaseName_;
    QString tableName_;
    QString sessionName_;
    QString indexName_;
    QString indexFieldNames_;
    QString masterFields_;
    QString scopeField_;
    QVariant scopeValue_;
    QPointer<TDataSource> masterSource_;
    QMetaObject::Connection masterConns_[4];
    bool exclusive_ = false;

    std::shared_ptr<detail::TableHandle> handle_;
    std::unique_ptr<detail::TableCursor> cursor_;
    void enterKeyMode(int mode);
    void saveKeyBuffer();
    QVariantList keyValuesOf(const std::vector<QVariant> &buffer) const;
    std::vector<QVariant> startKey_, endKey_, searchKey_;
    QVariantList rangeLo_, rangeHi_;
    bool rangeActive_ = false;
    int keyMode_ = 0; // 1 range start, 2 range end, 3 search key
    QVariantList linkValues_;
    bool linkHasMaster_ = false;
    std::map<qint64, int> locks_; // record locks taken through this component
    QMetaObject::Connection sessionConn_;
};

} // namespace zev::db
