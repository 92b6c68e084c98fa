/*
 * Passes a data set's notifications on to controls as Qt signals, and registers with at most one
 * data set at a time. Switching the data set or the enabled flag emits stateChanged before
 * dataSetChanged. While disabled it reports dsInactive and drops notifications instead of queueing
 * them; the pair of signals sent on enabling makes up for those lost.
 */
#include "UDataSource.h"

namespace zev::db {

TDataSource::TDataSource(QObject *parent) : QObject(parent)
{
}

TDataSource::~TDataSource()
{
    // The QPointer turns null when the data set is destroyed first, so there is then nothing to
    // detach from.
    if (dataSet_)
        dataSet_->DetachSource(this);
}

void TDataSource::SetDataSet(TDataSet *ds)
{
    if (ds == dataSet_)
        return;
    if (dataSet_)
        dataSet_->DetachSource(this);
    dataSet_ = ds;
    if (dataSet_)
        dataSet_->AttachSource(this);
    emit stateChanged();
    emit dataSetChanged();
}

TDataSetState TDataSource::State() const
{
    return dataSet_ && enabled_ ? dataSet_->State() : dsInactive;
}

void TDataSource::SetEnabled(bool v)
{
    if (v == enabled_)
        return;
    enabled_ = v;
    emit stateChanged();
    emit dataSetChanged();
}

void TDataSource::Edit()
{
    if (autoEdit_ && dataSet_ && dataSet_->State() == dsBrowse)
        dataSet_->Edit();
}

void TDataSource::DataSetNotify(int kind, TField *field)
{
    if (!enabled_)
        return;
    switch (kind) {
    case kStateChanged:
        emit stateChanged();
        break;
    case kDataSetChanged:
        emit dataSetChanged();
        break;
    case kRecordChanged:
        emit dataChanged(field);
        break;
    case kScrolled:
        emit scrolled();
        break;
    case kUpdateData:
        emit updateData();
        break;
    default:
        break;
    }
}

} // namespace zev::db
