#pragma once
// The link between a data set and the data-aware controls (and detail tables): it forwards
// the data set's state and data changes as signals, and is the MasterSource of detail tables.
// While the data set's controls are disabled (DisableControls) nothing is signalled; on
// EnableControls one dataSetChanged follows.
#include "UDataSet.h"
#include <QObject>
#include <QPointer>

namespace zev::db {

class TDataSource : public QObject {
    Q_OBJECT
public:
    explicit TDataSource(QObject *parent = nullptr);
    ~TDataSource() override;

    TDataSet *DataSet() const { return dataSet_; }
    void SetDataSet(TDataSet *ds);
    TDataSetState State() const;
    // Controls may put the data set into edit state on a key press (Edit()).
    bool AutoEdit() const { return autoEdit_; }
    void SetAutoEdit(bool v) { autoEdit_ = v; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v);
    // Puts the data set into edit state when AutoEdit and it is browsing.
    void Edit();

    // Called by the data set (engine-internal).
    void DataSetNotify(int kind, TField *field);

    enum NotifyKind { kStateChanged, kDataSetChanged, kRecordChanged, kScrolled, kUpdateData };

signals:
    // The data set's state changed (opened, closed, edit, insert, browse).
    void stateChanged();
    // The whole data set changed (opened, refreshed, order, range, filter, many records).
    void dataSetChanged();
    // A field of the current record changed (field), or the whole record (nullptr).
    void dataChanged(zev::db::TField *field);
    // The cursor moved to another record.
    void scrolled();
    // Before a post: controls write their pending edits into the fields now.
    void updateData();

private:
    QPointer<TDataSet> dataSet_;
    bool autoEdit_ = true;
    bool enabled_ = true;
};

} // namespace zev::db
