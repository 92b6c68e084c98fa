/*
 * Tracks the slips a page made, derives the next slip number from the table, and installs a
 * handler that carries typed values over to a fresh slip when the shown one is gone. The handler
 * keeps its callbacks until stopKeepingTyping clears it, so whatever they refer to must live that
 * long.
 */
#include "core/data/NewSlips.h"

#include "platform/db/DbErrors.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UField.h"
#include "platform/db/UQuery.h"
#include "platform/db/UTable.h"
#include "platform/ui/Messages.h"

#include <utility>
#include <vector>

namespace zev::data {

double NewSlips::idOf(const db::TDataSet &slips) const
{
    return slips.FieldByName(idField_)->AsFloat();
}

void NewSlips::made(const db::TDataSet &slips)
{
    ids_ << idOf(slips);
}

bool NewSlips::madeHere(const db::TDataSet &slips) const
{
    // The id is read last, so a closed or empty data set answers false without a field access.
    return slips.Active() && !slips.IsEmpty() && ids_.contains(idOf(slips));
}

double nextSlipNumber(const db::TTable &slips, const QString &numberField)
{
    db::TQuery q;
    q.SetSessionName(slips.SessionName());
    q.SetDatabaseName(slips.DatabaseName());
    q.SQL().Add(QStringLiteral("SELECT MAX(%1) FROM \"%2\"").arg(numberField, slips.TableName()));
    q.Open();
    // MAX over an empty table is null and gives 1; a highest number of 41 gives 42.
    return q.Fields(0)->IsNull() ? 1 : q.Fields(0)->AsFloat() + 1;
}

void keepTypingInNewSlip(db::TDataSet &slips, const QStringList &except, const QString &numberField,
                         std::function<bool()> applies, std::function<void()> newSlip)
{
    const auto rescue = [except, numberField, applies = std::move(applies), newSlip = std::move(newSlip)](
                            db::TDataSet *ds, db::EDatabaseError &e, db::TDataAction &action) {
        if (e.ErrorCode() != db::kErrRecordDeleted || !applies())
            return;
        // The record as typed (its edit buffer while edited, else as last read).
        std::vector<std::pair<db::TField *, QVariant>> typed;
        for (int i = 0; i < ds->FieldCount(); ++i) {
            db::TField *f = ds->Fields(i);
            if (!except.contains(f->FieldName(), Qt::CaseInsensitive))
                typed.emplace_back(f, f->Value());
        }
        // Cancel drops the edit buffer, so the values are copied before it. newSlip must leave the
        // data set on the new slip, because Edit and SetValue act on the current record, and must
        // keep the field objects that `typed` points to.
        ds->Cancel();
        newSlip();
        ds->Edit();
        for (const auto &[field, value] : typed)
            field->SetValue(value);
        ui::ShowMessage(QStringLiteral("表示していた伝票は他の端末で削除されました。\n"
                                       "入力した内容は新しい伝票 No.%1 に入れました。")
                            .arg(ds->FieldByName(numberField)->AsString()));
        // The values are so far only in the new slip's edit buffer; the retry repeats the failed
        // edit or post there.
        action = db::daRetry;
    };
    slips.OnEditError = rescue;
    slips.OnPostError = rescue;
}

void stopKeepingTyping(db::TDataSet &slips)
{
    slips.OnEditError = nullptr;
    slips.OnPostError = nullptr;
}

} // namespace zev::data
