#pragma once
// The dates a closing page put into its pickers. Looking at a page changes nothing: a
// picker's close-up or exit writes the shared condition row only when the clerk changed its
// date from the one the page showed there.
#include "platform/ui/UDateTimePicker.h"

#include <QDate>
#include <QHash>

namespace zev::closing {

class ShownDates {
public:
    // Shows the date in the picker.
    void show(ui::TDateTimePicker *picker, const QDate &d)
    {
        picker->SetQDate(d);
        shown_.insert(picker, picker->AsQDate());
    }
    // The clerk put another date into the picker than the page showed (a picker the page never
    // showed a date in counts as changed).
    bool changed(const ui::TDateTimePicker *picker) const
    {
        const auto it = shown_.constFind(picker);
        return it == shown_.constEnd() || *it != picker->AsQDate();
    }

private:
    QHash<const ui::TDateTimePicker *, QDate> shown_;
};

} // namespace zev::closing
