#pragma once
// Answers message boxes and drives modal runs from a test, and records what was shown.
// While one exists it is the message backend and the modal driver; nothing waits for a person:
// a question without a scripted answer gets the safe answer (No / Cancel) and a modal form
// without a script is closed with mrCancel, both recorded under problems(). A script that
// returns leaves its form closing, with mrCancel unless it set a result; a form that refuses
// that close (a script cut short by a failed assertion, a window that will not be left) would
// wait for ever, so it is ended all the same and the running test fails: the failure is logged
// in the category "zev.test.failure", which the test programs turn into a test failure.
// A message box is the program's real one, in its own event loop: it takes the activation from
// the window, and is answered from inside its loop once it is up, as a clerk answers it.
#include "platform/ui/Messages.h"
#include "platform/ui/ModalDriver.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

namespace zev::ui {
class TForm;
}

namespace zev::ui::testing {

struct ShownMessage {
    MessageKind kind;
    MessageButtons buttons;
    QString caption;
    QString text;
    int answer;
    int enterAnswer; // what Enter in the box shown answers (mrNone: nothing)
};

class ScriptedUi final : public MessageBackend, public ModalDriver {
public:
    ScriptedUi();
    ~ScriptedUi() override;
    ScriptedUi(const ScriptedUi &) = delete;
    ScriptedUi &operator=(const ScriptedUi &) = delete;

    // The next question (OK/Cancel, Yes/No, Yes/No/Cancel) is answered with this modal result.
    ScriptedUi &answer(int modalResult);
    // The next file, folder, font or colour dialog returns this; an empty path cancels it.
    ScriptedUi &answerFile(const QString &path);
    ScriptedUi &answerFolder(const QString &path);
    ScriptedUi &answerFont(const QFont &font);
    ScriptedUi &answerColor(const QColor &color);
    // The next modal run of the form with this name (objectName; "*" for any) runs the script
    // inside the modal loop. A script that sets no modal result leaves the form closed with mrCancel.
    ScriptedUi &onModal(const QString &formName, std::function<void(TForm &)> script);

    // Runs inside each message box's loop before it is answered (to look at the screen behind
    // it); empty: none.
    ScriptedUi &whileMessageShows(std::function<void(const QString &text)> look)
    {
        whileMessage_ = std::move(look);
        return *this;
    }

    const std::vector<ShownMessage> &messages() const { return messages_; }
    QStringList texts() const;
    QString lastText() const { return messages_.empty() ? QString() : messages_.back().text; }
    int beeps() const { return beeps_; }
    // Names of the forms shown modally, in order.
    const QStringList &modalRuns() const { return modalRuns_; }
    // Unanswered questions, unscripted modal runs, scripts left unused.
    QStringList problems() const;
    void clear();

    int showMessage(const MessageRequest &request) override;
    void beep() override { ++beeps_; }
    bool chooseFiles(const FileDialogRequest &request, QStringList &files) override;
    bool chooseFolder(const QString &title, QString &folder) override;
    bool chooseFont(QFont &font, QColor &color) override;
    bool chooseColor(QColor &color) override;
    void drive(TForm &form) override;

private:
    struct ModalScript {
        QString formName;
        std::function<void(TForm &)> script;
    };
    bool takeDialogAnswer(QString &answer);
    void closeAfterScript(TForm &form);

    MessageBackend *previousBackend_;
    ModalDriver *previousDriver_;
    std::deque<int> answers_;
    std::deque<QString> dialogAnswers_; // empty: cancelled
    std::deque<QFont> fonts_;
    std::deque<QColor> colors_;
    std::deque<ModalScript> scripts_;
    std::vector<ShownMessage> messages_;
    QStringList modalRuns_;
    QStringList problems_;
    std::function<void(const QString &)> whileMessage_;
    int beeps_ = 0;
};

} // namespace zev::ui::testing
