/*
 * Stands in for the person at the screen during a test: it takes over message boxes, file, font
 * and colour dialogs and modal forms, answers them from queues filled beforehand, and records what
 * was shown. Answers are taken from the front of their queue, one per dialog, while scripts are
 * looked up by form name. A request that finds its queue empty gets a cancelling answer and a line
 * in problems_. For a modal form, drive runs the script inside the form's loop and
 * closeAfterScript then sees that the loop ends.
 */
#include "platform/ui/testing/ScriptedUi.h"

#include "platform/ui/Events.h"
#include "platform/ui/UForm.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QTest>
#include <QTimer>

namespace zev::ui::testing {

Q_LOGGING_CATEGORY(testFailure, "zev.test.failure")

namespace {

// What Enter answers in the box shown: its default button, or the button that has the focus.
int enterAnswerOf(QMessageBox *box)
{
    // Null when the active modal widget is not a QMessageBox; the answer is then mrNone.
    if (!box)
        return mrNone;
    // The default button wins; the focus counts only for a box without one, and only when a push
    // button holds it.
    QAbstractButton *button = box->defaultButton();
    if (!button)
        button = qobject_cast<QPushButton *>(box->focusWidget());
    if (!button)
        return mrNone;
    switch (box->buttonRole(button)) {
    case QMessageBox::YesRole: return mrYes;
    case QMessageBox::NoRole: return mrNo;
    case QMessageBox::AcceptRole: return mrOk;
    case QMessageBox::RejectRole: return mrCancel;
    default: return mrNone;
    }
}

} // namespace

// The setters' results are kept for the destructor to put back, so nested instances must end in
// the reverse order of their creation; otherwise a destroyed one would be installed again.
ScriptedUi::ScriptedUi()
    : previousBackend_(setMessageBackend(this)), previousDriver_(setModalDriver(this))
{
}

ScriptedUi::~ScriptedUi()
{
    setMessageBackend(previousBackend_);
    setModalDriver(previousDriver_);
}

ScriptedUi &ScriptedUi::answer(int modalResult)
{
    answers_.push_back(modalResult);
    return *this;
}

ScriptedUi &ScriptedUi::answerFile(const QString &path)
{
    dialogAnswers_.push_back(path);
    return *this;
}

ScriptedUi &ScriptedUi::answerFolder(const QString &path)
{
    // Files and folders share one queue, so their answers must be scripted in the order the
    // dialogs open, whichever kind comes first.
    return answerFile(path);
}

ScriptedUi &ScriptedUi::answerFont(const QFont &font)
{
    fonts_.push_back(font);
    return *this;
}

ScriptedUi &ScriptedUi::answerColor(const QColor &color)
{
    colors_.push_back(color);
    return *this;
}

ScriptedUi &ScriptedUi::onModal(const QString &formName, std::function<void(TForm &)> script)
{
    scripts_.push_back({formName, std::move(script)});
    return *this;
}

QStringList ScriptedUi::texts() const
{
    QStringList out;
    for (const ShownMessage &m : messages_)
        out << m.text;
    return out;
}

QStringList ScriptedUi::problems() const
{
    // Works on a copy, so that asking twice does not list the unused scripts and answers twice.
    QStringList out = problems_;
    for (const ModalScript &s : scripts_)
        out << QStringLiteral("script for modal form %1 was not used").arg(s.formName);
    if (!answers_.empty())
        out << QStringLiteral("%1 scripted answers were not used").arg(answers_.size());
    return out;
}

// Forgets the script and the record only; this object stays installed and the function given to
// whileMessageShows stays set.
void ScriptedUi::clear()
{
    answers_.clear();
    dialogAnswers_.clear();
    fonts_.clear();
    colors_.clear();
    scripts_.clear();
    messages_.clear();
    modalRuns_.clear();
    problems_.clear();
    beeps_ = 0;
}

int ScriptedUi::showMessage(const MessageRequest &r)
{
    // A plain OK box takes nothing from the queue, so notices between two questions do not shift
    // the scripted answers.
    int answer = mrOk;
    if (r.buttons != MessageButtons::Ok) {
        if (!answers_.empty()) {
            answer = answers_.front();
            answers_.pop_front();
        } else {
            // A Yes/No box has no Cancel to press, so it gets No; the other questions get Cancel.
            answer = r.buttons == MessageButtons::YesNo ? mrNo : mrCancel;
            problems_ << QStringLiteral("unanswered question: %1").arg(r.text);
        }
    }
    int enterAnswer = mrNone;
    const int pressed = runMessageBox(r, [&](const PressButton &press) {
        // Must be read before the press, while the box is still up and is the active modal widget.
        enterAnswer = enterAnswerOf(qobject_cast<QMessageBox *>(QApplication::activeModalWidget()));
        if (whileMessage_)
            whileMessage_(r.text);
        press(answer);
    });
    // Recorded only once the box has closed, with the button it really reported; messages() does
    // not yet hold this text while whileMessage_ runs.
    messages_.push_back({r.kind, r.buttons, r.caption, r.text, pressed, enterAnswer});
    return pressed;
}

// False has two meanings here: an empty queue is a problem and is recorded, a queued empty path is
// a scripted cancel and is not.
bool ScriptedUi::takeDialogAnswer(QString &answer)
{
    if (dialogAnswers_.empty()) {
        problems_ << QStringLiteral("unanswered file or folder dialog");
        return false;
    }
    answer = dialogAnswers_.front();
    dialogAnswers_.pop_front();
    return !answer.isEmpty();
}

bool ScriptedUi::chooseFiles(const FileDialogRequest &, QStringList &files)
{
    QString a;
    if (!takeDialogAnswer(a))
        return false;
    files = QStringList{a};
    return true;
}

bool ScriptedUi::chooseFolder(const QString &, QString &folder)
{
    QString a;
    if (!takeDialogAnswer(a))
        return false;
    folder = a;
    return true;
}

// Only the font is scripted; the caller's colour stays as it was.
bool ScriptedUi::chooseFont(QFont &font, QColor &)
{
    if (fonts_.empty()) {
        problems_ << QStringLiteral("unanswered font dialog");
        return false;
    }
    font = fonts_.front();
    fonts_.pop_front();
    return true;
}

bool ScriptedUi::chooseColor(QColor &color)
{
    if (colors_.empty()) {
        problems_ << QStringLiteral("unanswered colour dialog");
        return false;
    }
    color = colors_.front();
    colors_.pop_front();
    return true;
}

void ScriptedUi::drive(TForm &form)
{
    const QString name = form.objectName();
    modalRuns_ << name;
    // The wait for activation and the script both run events that may delete the form, so it is
    // checked before each later use.
    QPointer<TForm> alive(&form);
    // The earliest script that fits wins: with "*" queued before "SelInp", a run of SelInp uses
    // the "*" one.
    const auto it = std::find_if(scripts_.begin(), scripts_.end(), [&](const ModalScript &s) {
        return s.formName == name || s.formName == QLatin1String("*");
    });
    if (it == scripts_.end()) {
        problems_ << QStringLiteral("modal form %1 shown without a script").arg(name);
        form.SetModalResult(mrCancel);
        return;
    }
    // Taken out of the queue before it runs, since the script may open another modal form, which
    // comes back into drive and changes scripts_.
    const auto script = std::move(it->script);
    scripts_.erase(it);
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form, 2000); // scripts still run when the platform never activates
    if (alive)
        guarded([&] { script(form); });
    if (alive && form.InModalRun())
        closeAfterScript(form);
}

void ScriptedUi::closeAfterScript(TForm &form)
{
    if (!form.isVisible())
        return; // closed by the script; its loop ends as the script returns
    // A result the script has set is kept.
    if (form.ModalResult() == mrNone)
        form.SetModalResult(mrCancel);
    // The close runs from the form's own loop (the script may have run inside a box the form
    // showed before its loop began), its questions answered as scripted or with the safe
    // answer. A form that refused it, with no box of its own up, would wait for ever for a
    // script that has ended: it is ended here, and the test fails.
    auto *watch = new QTimer(&form);
    // Deleted later rather than at once, because this is also called from the timer's own timeout.
    const auto endWatch = [watch] {
        watch->stop();
        watch->deleteLater();
    };
    QObject::connect(&form, &QDialog::finished, watch, endWatch); // this run ended
    watch->setInterval(10);
    // Looks every 10 ms. The form counts as refusing when it is visible, its result is back at
    // mrNone and no other modal widget lies above it.
    QObject::connect(watch, &QTimer::timeout, &form, [this, endWatch, f = &form] {
        if (!f->isVisible()) {
            endWatch(); // this run ended by hiding the form
            return;
        }
        if (f->ModalResult() != mrNone || QApplication::activeModalWidget() != f)
            return; // closing, or a box of its close is up
        endWatch();
        const QString problem = QStringLiteral("modal form %1 was left open by its script (its close was refused); "
                                               "closed by the test harness")
                                    .arg(f->objectName());
        problems_ << problem;
        qCCritical(testFailure).noquote() << problem;
        f->done(mrCancel);
    });
    watch->start();
}

} // namespace zev::ui::testing
