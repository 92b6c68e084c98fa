#pragma once
// Checks at the post: a check that guards what a record stores (a code of nobody or of the
// other kind, a value outside its list, amounts without their total) runs where the record is
// posted as well as where the value is typed, so no path of keys, clicks, message boxes, page
// changes or closing stores what the typed check refuses. A refusal tells the clerk as the
// typed check does, puts the focus on the field to mend and stops the post without a word
// (EAbort): the record keeps what was typed, still in edit state.
//
// The clerk is told once: a refusal of a record while the clerk is being told or asked (the
// message box's loop turning, the focus going to the field to mend), or once more in the key
// press or click that told the clerk about that record already (a field left and the page
// changed by one click), stops its post without a second message.
#include <QObject>
#include <QWidget>

#include <functional>

namespace zev::ui {

class PostRefusal {
public:
    // Refuses the post of `record` (its id): beeps, runs `tell` (the message) and puts the focus
    // on `field` when it can take it; then stops the post.
    [[noreturn]] void refuse(double record, const std::function<void()> &tell, QWidget *field);
    // Tells as a refusal does, without stopping anything: a check where the value is typed that
    // keeps the typing, so a post in the same action refuses it without a second message.
    void tell(double record, const std::function<void()> &tell, QWidget *field);
    // Asks about `record` with `question` (a message box) as a refusal tells, and returns the
    // answer; any answer but "yes" puts the focus on `field`. Told already: "no", unasked.
    int ask(double record, const std::function<int()> &question, QWidget *field);

private:
    bool toldAlready(double record) const { return telling_ || (toldInAction_ && told_ == record); }
    void told(double record);
    bool telling_ = false;
    bool toldInAction_ = false; // the clerk was told about told_ in the action under way
    double told_ = 0;
    QObject actionEnd_;         // ends the action under way when the event loop turns again
};

} // namespace zev::ui
