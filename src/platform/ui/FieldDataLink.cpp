/*
 * Keeps one control in step with one field by turning the data source's signals into the control's
 * callbacks. Signals about the data reach dataChanged, which clears modified_ and calls
 * OnDataChange; updateData reaches UpdateRecord, which calls OnUpdateData if a change is pending.
 * Edit comes first when the user starts to type, and the control then marks its change with
 * SetModified. The flags modified_ and writing_ keep a refresh and a write from undoing each
 * other.
 */
#include "platform/ui/FieldDataLink.h"

#include "platform/db/DbErrors.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UField.h"
#include "platform/ui/Events.h"

namespace zev::ui {

namespace {

void editNoting(db::TDataSet &ds)
{
    try {
        ds.Edit();
    } catch (db::EConnectionLost &lost) {
        lost.SetDroppedTyping();
        throw;
    }
}

} // namespace

void editForTyping(db::TDataSet &ds)
{
    // Taken before the edit, because afterwards the data set may already hold the record made in
    // its place.
    const bool wasEmpty = ds.IsEmpty();
    try {
        editNoting(ds);
    } catch (const EAbort &) {
        // Typing where no record is shown may make a record of its own (a numbered new slip)
        // in place of the insert it began: the typing goes on in that record, no key lost.
        if (!wasEmpty || ds.IsEmpty() || ds.State() != db::dsBrowse)
            throw;
        editNoting(ds);
    }
}

TFieldDataLink::TFieldDataLink(QObject *owner)
    : QObject(owner)
{
}

void TFieldDataLink::SetDataSource(db::TDataSource *source)
{
    if (source == source_)
        return;
    source_ = source;
    connectSource();
    dataChanged();
}

void TFieldDataLink::SetFieldName(const QString &name)
{
    // The field is looked up by name at each use, so a new name needs no new connections.
    fieldName_ = name;
    dataChanged();
}

void TFieldDataLink::connectSource()
{
    // Without this, signals of the former source would go on refreshing the control.
    for (const auto &c : connections_)
        disconnect(c);
    connections_.clear();
    if (!source_)
        return;
    connections_ << connect(source_, &db::TDataSource::dataSetChanged, this, [this] { dataChanged(); });
    connections_ << connect(source_, &db::TDataSource::scrolled, this, [this] { dataChanged(); });
    // A signal without a field concerns the whole record; one for another field is ignored, so it
    // can't wipe a pending change here.
    connections_ << connect(source_, &db::TDataSource::dataChanged, this, [this](db::TField *f) {
        if (!f || f == Field())
            dataChanged();
    });
    connections_ << connect(source_, &db::TDataSource::stateChanged, this, [this] {
        // No refresh while editing: dataChanged would clear modified_ and lose what was typed.
        if (!Editing())
            dataChanged();
        if (OnStateChange)
            following([this] { OnStateChange(); });
    });
    connections_ << connect(source_, &db::TDataSource::updateData, this, [this] { UpdateRecord(); });
}

db::TDataSet *TFieldDataLink::DataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

bool TFieldDataLink::Active() const
{
    db::TDataSet *ds = DataSet();
    return ds && ds->Active();
}

db::TField *TFieldDataLink::Field() const
{
    db::TDataSet *ds = DataSet();
    if (!ds || !ds->Active() || fieldName_.isEmpty())
        return nullptr;
    return ds->FindField(fieldName_);
}

bool TFieldDataLink::Editing() const
{
    db::TDataSet *ds = DataSet();
    return ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
}

bool TFieldDataLink::CanModify() const
{
    db::TField *f = Field();
    return f && !f->ReadOnly() && DataSet()->CanModifyData();
}

bool TFieldDataLink::Edit()
{
    if (!CanModify())
        return false;
    if (!Editing()) {
        // AutoEdit matters only for starting an edit; a data set already in edit or insert state
        // passes.
        if (!source_->AutoEdit())
            return false;
        editForTyping(*DataSet());
    }
    return Editing();
}

void TFieldDataLink::UpdateRecord()
{
    if (!modified_ || writing_)
        return;
    // Writing the field can signal a data change back to this link; the flag makes dataChanged and
    // a nested UpdateRecord return at once.
    writing_ = true;
    try {
        if (OnUpdateData && Field())
            OnUpdateData();
    } catch (...) {
        // modified_ stays set after a failure, so the next UpdateRecord tries the write again.
        writing_ = false;
        throw;
    }
    writing_ = false;
    modified_ = false;
}

void TFieldDataLink::Reset()
{
    modified_ = false;
    dataChanged();
}

void TFieldDataLink::dataChanged()
{
    if (writing_)
        return;
    modified_ = false;
    if (OnDataChange)
        following([this] { OnDataChange(); });
}

} // namespace zev::ui
