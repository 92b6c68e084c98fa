#pragma once
// A date picker: a date (no time) shown "yyyy/MM/dd" with a drop-down calendar; OnChange on
// every change and OnCloseUp when the calendar closes.
#include "platform/sys/DateTime.h"
#include "platform/ui/UControl.h"

#include <QDateEdit>

namespace zev::ui {

class TDateTimePicker : public TControlOf<QDateEdit> {
    Q_OBJECT
public:
    explicit TDateTimePicker(QWidget *parent, const QString &name = {});

    // The date as a day number (whole days; 0 is 30 Dec 1899).
    TDateTime Date() const { return dateToDateTime(date()); }
    void SetDate(TDateTime v);
    QDate AsQDate() const { return date(); }
    void SetQDate(const QDate &d) { setDate(d); }
    // Same as Date(); pickers of the screens hold dates only.
    TDateTime DateTime() const { return Date(); }
    void SetDateTime(TDateTime v) { SetDate(v); }

    TNotifyEvent OnChange;
    TNotifyEvent OnCloseUp;
    TNotifyEvent OnDropDown;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void watchCalendar();
    bool watching_ = false;
};

} // namespace zev::ui
