#include "platform/ui/PostRefusal.h"

#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

#include <QTimer>

namespace zev::ui {

namespace {

struct Telling {
    bool &flag;
    explicit Telling(bool &f) : flag(f) { flag = true; }
    ~Telling() { flag = false; }
};

// The focus going to the field to mend leaves the control the clerk was in, which may post the
// same record once more (a grid does): that refusal is not told again.
void focusField(QWidget *field)
{
    if (field && field->isVisible() && field->isEnabled())
        field->setFocus(Qt::OtherFocusReason);
}

} // namespace

void PostRefusal::told(double record)
{
    told_ = record;
    if (toldInAction_)
        return;
    toldInAction_ = true;
    QTimer::singleShot(0, &actionEnd_, [this] { toldInAction_ = false; });
}

void PostRefusal::refuse(double record, const std::function<void()> &tell, QWidget *field)
{
    this->tell(record, tell, field);
    Abort();
}

void PostRefusal::tell(double record, const std::function<void()> &tell, QWidget *field)
{
    if (toldAlready(record))
        return;
    {
        const Telling scope(telling_);
        Beep();
        tell();
        focusField(field);
    }
    told(record);
}

int PostRefusal::ask(double record, const std::function<int()> &question, QWidget *field)
{
    if (toldAlready(record))
        return mrNo;
    int answer = mrNo;
    {
        const Telling scope(telling_);
        Beep();
        answer = question();
        if (answer != mrYes)
            focusField(field);
    }
    told(record);
    return answer;
}

} // namespace zev::ui
