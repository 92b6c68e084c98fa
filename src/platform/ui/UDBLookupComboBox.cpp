#include "platform/ui/UDBLookupComboBox.h"

#include "platform/db/DbErrors.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UField.h"
#include "platform/ui/UDBEdit.h"

namespace zev::ui {

TDBLookupComboBox::TDBLookupComboBox(QWidget *parent, const QString &name)
    : TComboBox(parent, name), link_(new TFieldDataLink(this))
{
    SetStyle(TComboStyle::csDropDownList);
    link_->OnDataChange = [this] { showField(); };
    connect(this, &QComboBox::activated, this, [this](int index) { userChose(index); });
}

void TDBLookupComboBox::SetListSource(db::TDataSource *s)
{
    if (listConnection_)
        disconnect(listConnection_);
    listSource_ = s;
    if (s)
        listConnection_ = connect(s, &db::TDataSource::dataSetChanged, this, [this] { reloadList(); });
    reloadList();
}

void TDBLookupComboBox::reloadList()
{
    // Walking the list data set announces a change when its controls come back on: that is
    // this reload itself.
    if (showing_)
        return;
    showing_ = true;
    clear();
    keys_.clear();
    db::TDataSet *ds = listSource_ ? listSource_->DataSet() : nullptr;
    if (ds && ds->Active() && !keyField_.isEmpty() && ds->State() == db::dsBrowse) {
        // A list the store cannot give now stays empty until the next reload.
        const auto load = [&] {
            db::TField *key = ds->FieldByName(keyField_);
            db::TField *shown = ds->FieldByName(listField_.isEmpty() ? keyField_ : listField_.section(QLatin1Char(';'), 0, 0));
            const db::TBookmark here = ds->GetBookmark();
            ds->DisableControls();
            try {
                for (ds->First(); !ds->Eof(); ds->Next()) {
                    keys_.push_back(key->Value());
                    addItem(shown->DisplayText());
                }
                ds->GotoBookmark(here);
            } catch (...) {
                ds->EnableControls();
                throw;
            }
            ds->EnableControls();
        };
        guarded([&] { following(load); });
    }
    showing_ = false;
    showField();
}

QVariant TDBLookupComboBox::KeyValue() const
{
    const int i = currentIndex();
    return i >= 0 && i < int(keys_.size()) ? keys_[size_t(i)] : QVariant();
}

void TDBLookupComboBox::SetKeyValue(const QVariant &key)
{
    int found = -1;
    for (size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].toString() == key.toString()) {
            found = int(i);
            break;
        }
    showing_ = true;
    setCurrentIndex(found);
    showing_ = false;
}

void TDBLookupComboBox::showField()
{
    if (showing_)
        return;
    db::TField *f = link_->Field();
    SetKeyValue(f && !f->IsNull() ? f->Value() : QVariant());
}

void TDBLookupComboBox::userChose(int index)
{
    if (showing_ || index < 0 || index >= int(keys_.size()))
        return;
    const bool written = guarded([&] {
        if (!link_->Edit())
            throw db::EDatabaseError(QStringLiteral("ﾃﾞｰﾀｾｯﾄが編集ﾓｰﾄﾞではありません。"));
        link_->Field()->SetValue(keys_[size_t(index)]);
    });
    if (!written)
        showField();
}

bool TDBLookupComboBox::EnterPressed()
{
    postAndKeepEditing(link_->DataSet());
    return true;
}

} // namespace zev::ui
