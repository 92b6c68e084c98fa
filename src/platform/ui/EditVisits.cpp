#include "platform/ui/EditVisits.h"

#include "platform/ui/UEdit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QPointer>

namespace zev::ui {

namespace {

// Kept as a child of the edit: the text at the start of the visit and whether the user typed.
class EditVisitWatch : public QObject {
public:
    explicit EditVisitWatch(QLineEdit *edit)
        : QObject(edit), edit_(edit), start_(edit->text())
    {
        setObjectName(QStringLiteral("EditVisitWatch"));
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textEdited, this, [this] { typed_ = true; });
    }
    bool edited() const { return typed_ && edit_ && edit_->text() != start_; }
    bool typed() const { return typed_; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == edit_ && e->type() == QEvent::FocusIn) {
            const auto reason = static_cast<QFocusEvent *>(e)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                // The edit's own entry first (a data-aware edit shows its field's edit text then):
                // the visit starts from what the user sees.
                typed_ = false;
                const bool handled = static_cast<QObject *>(edit_.data())->event(e);
                start_ = edit_->text();
                typed_ = false;
                return handled;
            }
        }
        return false;
    }

private:
    QPointer<QLineEdit> edit_;
    QString start_;
    bool typed_ = false;
};

EditVisitWatch *watchOf(const QLineEdit *edit)
{
    return edit ? edit->findChild<EditVisitWatch *>(QStringLiteral("EditVisitWatch"), Qt::FindDirectChildrenOnly)
                : nullptr;
}

} // namespace

void watchEditVisits(QLineEdit *edit)
{
    if (edit && !watchOf(edit))
        new EditVisitWatch(edit);
}

bool editedInVisit(const QLineEdit *edit)
{
    const EditVisitWatch *w = watchOf(edit);
    return w && w->edited();
}

bool typedInVisit(const QLineEdit *edit)
{
    const EditVisitWatch *w = watchOf(edit);
    return w && w->typed();
}

void bindRangeFromExit(TEdit *from, std::function<void()> copy, std::function<void()> always)
{
    if (!from)
        return;
    watchEditVisits(from);
    from->OnExit = [from, copy = std::move(copy), always = std::move(always)](QObject *) {
        if (always)
            always();
        if (copy && editedInVisit(from))
            copy();
    };
}

} // namespace zev::ui
