/*
 * Sends message boxes, beeps and the common dialogs to one exchangeable backend. The message
 * functions fill a request in ask, and ShowMessageRequest cleans its texts and picks a caption;
 * the Prompt functions go to the backend with their own arguments. Whatever waits for the user
 * passes dialogBackend, which runs a check and the hook before it hands out the backend. With none
 * installed, that is QtBackend, whose message boxes are run by runMessageBox.
 */
#include "platform/ui/Messages.h"
#include "platform/ui/EngineWaits.h"
#include "platform/ui/WindowActivation.h"
#include "platform/db/DbErrors.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>

namespace zev::ui {

namespace {

// Turns a "name|patterns" filter into Qt's form; a filter without "|" is taken as Qt style already
// and passes unchanged.
QString qtFilter(const QString &filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Takes the parts in pairs, and a last part without a partner is dropped. "CSV
    // (*.csv)|*.csv|Text|*.txt;*.log" becomes "CSV (*.csv);;Text (*.txt *.log)": a name with a
    // bracket is kept as it is, another gets its patterns added.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << (parts[i].contains(QLatin1Char('(')) ? parts[i] : parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return out.join(QStringLiteral(";;"));
}

class QtBackend final : public MessageBackend {
public:
    int showMessage(const MessageRequest &r) override { return runMessageBox(r); }

    void beep() override { QApplication::beep(); }

    bool chooseFiles(const FileDialogRequest &r, QStringList &files) override
    {
        QFileDialog dialog(QApplication::activeWindow(), r.title, r.initialDir, qtFilter(r.filter));
        dialog.setAcceptMode(r.kind == FileDialogKind::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // multiSelect counts only when opening; a save dialog takes one name, which need not exist
        // yet.
        dialog.setFileMode(r.kind == FileDialogKind::Save ? QFileDialog::AnyFile
                           : r.multiSelect                ? QFileDialog::ExistingFiles
                                                          : QFileDialog::ExistingFile);
        if (!r.defaultExt.isEmpty())
            dialog.setDefaultSuffix(r.defaultExt);
        if (!r.overwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!r.fileName.isEmpty())
            dialog.selectFile(r.fileName);
        // `files` is written only after the user accepts, so a cancelled dialog leaves the
        // caller's list alone.
        if (dialog.exec() != QDialog::Accepted)
            return false;
        files = dialog.selectedFiles();
        return !files.isEmpty();
    }

    bool chooseFolder(const QString &title, QString &folder) override
    {
        // The folder passed in is also where the dialog starts; an empty answer means cancelled.
        const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, folder);
        if (chosen.isEmpty())
            return false;
        folder = chosen;
        return true;
    }

    // The colour parameter is unnamed because Qt's font dialog offers no colour: the caller's
    // colour stays unchanged even when a font is chosen.
    bool chooseFont(QFont &font, QColor &) override
    {
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, QApplication::activeWindow());
        if (ok)
            font = chosen;
        return ok;
    }

    bool chooseColor(QColor &color) override
    {
        const QColor chosen = QColorDialog::getColor(color, QApplication::activeWindow());
        // Qt reports a cancelled colour dialog as an invalid colour.
        if (!chosen.isValid())
            return false;
        color = chosen;
        return true;
    }
};

// Once the box has the activation (or after a while on a platform that never gives it),
// `whileUp` runs inside the box's loop.
constexpr int kBoxUpWaitMs = 5000;

} // namespace

int runMessageBox(const MessageRequest &r, const std::function<void(const PressButton &press)> &whileUp)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(r.caption);
    box.setText(r.text);
    switch (r.kind) {
    case MessageKind::Plain: box.setIcon(QMessageBox::NoIcon); break;
    case MessageKind::Information: box.setIcon(QMessageBox::Information); break;
    case MessageKind::Warning: box.setIcon(QMessageBox::Warning); break;
    case MessageKind::Error: box.setIcon(QMessageBox::Critical); break;
    case MessageKind::Confirmation: box.setIcon(QMessageBox::Question); break;
    }
    // Ties each label to the modal result it stands for, so callers never see Qt's own button
    // codes.
    struct Button { const char *text; QMessageBox::ButtonRole role; int result; };
    std::vector<Button> buttons;
    switch (r.buttons) {
    case MessageButtons::Ok: buttons = {{"OK", QMessageBox::AcceptRole, mrOk}}; break;
    case MessageButtons::OkCancel:
        buttons = {{"OK", QMessageBox::AcceptRole, mrOk}, {"キャンセル", QMessageBox::RejectRole, mrCancel}};
        break;
    case MessageButtons::YesNo:
        buttons = {{"はい(&Y)", QMessageBox::YesRole, mrYes}, {"いいえ(&N)", QMessageBox::NoRole, mrNo}};
        break;
    case MessageButtons::YesNoCancel:
        buttons = {{"はい(&Y)", QMessageBox::YesRole, mrYes},
                   {"いいえ(&N)", QMessageBox::NoRole, mrNo},
                   {"キャンセル", QMessageBox::RejectRole, mrCancel}};
        break;
    }
    // Remembers which button stands for which result, both for presses from `whileUp` and for the
    // answer after the box has closed.
    std::vector<std::pair<QAbstractButton *, int>> made;
    for (const Button &b : buttons) {
        QPushButton *pb = box.addButton(QString::fromUtf8(b.text), b.role);
        made.emplace_back(pb, b.result);
        // mrNone matches no entry here, and the choice of the default button is then left to Qt.
        if (b.result == r.defaultButton)
            box.setDefaultButton(pb);
    }
    QTimer up;
    if (whileUp) {
        QElapsedTimer waited;
        waited.start();
        up.setInterval(1);
        QObject::connect(&up, &QTimer::timeout, &box, [&] {
            if (!box.isVisible() || (!box.isActiveWindow() && !waited.hasExpired(kBoxUpWaitMs)))
                return;
            // Stopped before the call, since `whileUp` may run an event loop of its own, in which
            // the timer would fire again and start it a second time.
            up.stop();
            whileUp([&](int result) {
                // A result the box has no button for presses nothing, and the box stays open:
                // mrYes does nothing in an OK and Cancel box.
                for (const auto &[button, value] : made)
                    if (value == result)
                        button->click();
            });
        });
        up.start();
    }
    box.exec();
    // The box's buttons are added by hand, so the answer is found by comparing the clicked button,
    // not from the value exec returns.
    for (const auto &[button, result] : made)
        if (box.clickedButton() == button)
            return result;
    // Closed by the close box or Escape.
    return r.buttons == MessageButtons::Ok ? mrOk : r.buttons == MessageButtons::YesNo ? mrNo : mrCancel;
}

namespace {

QtBackend &qtBackend()
{
    static QtBackend backend;
    return backend;
}

// Not owned: whoever installs a backend must keep it alive until another one, or nullptr, is
// installed.
MessageBackend *g_backend = nullptr;

QString defaultCaption(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information: return QStringLiteral("情報");
    case MessageKind::Warning: return QStringLiteral("警告");
    case MessageKind::Error: return QStringLiteral("エラー");
    case MessageKind::Confirmation: return QStringLiteral("確認");
    // Plain messages have no caption word of their own and fall through to the application's
    // title.
    case MessageKind::Plain: break;
    }
    return applicationTitle();
}

std::function<void()> &beforeDialogHook()
{
    // A static inside the function is built at its first use, so the hook can be set even while
    // other globals are still being set up.
    static std::function<void()> hook;
    return hook;
}

// The backend for a dialog that waits for the user (`what` names it).
MessageBackend &dialogBackend(const QString &what)
{
    // The check comes before the hook and the backend: if it throws, nothing has been hidden or
    // shown yet.
    checkNoWriteAcrossInput(what);
    if (beforeDialogHook())
        beforeDialogHook()();
    return messageBackend();
}

int ask(MessageKind kind, MessageButtons buttons, const QString &text, const QString &caption, int defaultButton = mrNone)
{
    MessageRequest r;
    r.kind = kind;
    r.buttons = buttons;
    r.text = text;
    r.caption = caption;
    r.defaultButton = defaultButton;
    return ShowMessageRequest(std::move(r));
}

} // namespace

void setBeforeDialogHook(std::function<void()> hook)
{
    beforeDialogHook() = std::move(hook);
}

MessageBackend *setMessageBackend(MessageBackend *backend)
{
    MessageBackend *previous = g_backend;
    g_backend = backend;
    return previous;
}

MessageBackend &messageBackend()
{
    return g_backend ? *g_backend : static_cast<MessageBackend &>(qtBackend());
}

QString normalizeLineBreaks(const QString &text)
{
    QString s = text;
    // The pair must go first. With the order reversed, "a\r\nb" would turn into "a\n\nb", a blank
    // line too many.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

QString applicationTitle()
{
    const QString name = QApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("ZEV") : name;
}

int ShowMessageRequest(MessageRequest request)
{
    // An address shown in a message never shows its password (one the engine refused, say).
    request.text = zev::db::withoutPasswords(normalizeLineBreaks(request.text));
    request.caption = zev::db::withoutPasswords(request.caption);
    // Captions are filled in here and not in ask, so requests passed in directly get them too.
    if (request.caption.isEmpty())
        request.caption = defaultCaption(request.kind);
    // Lives until the function returns, so its destructor runs after the dialog has closed and its
    // result is taken. The Prompt functions below rely on the same order.
    const ActivationReturn giveBack;
    // The cleaned text also names the dialog for the check, so no password gets there either.
    return dialogBackend(request.text).showMessage(request);
}

void ShowMessage(const QString &text) { ask(MessageKind::Plain, MessageButtons::Ok, text, {}); }
void ShowInformation(const QString &text, const QString &caption) { ask(MessageKind::Information, MessageButtons::Ok, text, caption); }
void ShowWarning(const QString &text, const QString &caption) { ask(MessageKind::Warning, MessageButtons::Ok, text, caption); }
void ShowError(const QString &text, const QString &caption) { ask(MessageKind::Error, MessageButtons::Ok, text, caption); }

int ConfirmOkCancel(const QString &text, const QString &caption, MessageKind kind)
{
    return ask(kind, MessageButtons::OkCancel, text, caption);
}

int AskYesNo(const QString &text, const QString &caption, bool defaultNo, MessageKind kind)
{
    // The default is named in both cases, so the initial button doesn't depend on Qt's choice.
    return ask(kind, MessageButtons::YesNo, text, caption, defaultNo ? mrNo : mrYes);
}

int AskYesNoCancel(const QString &text, const QString &caption, MessageKind kind)
{
    return ask(kind, MessageButtons::YesNoCancel, text, caption);
}

void showException(const QString &text)
{
    // The application's title is given as caption, otherwise an error would get the general error
    // caption.
    ask(MessageKind::Error, MessageButtons::Ok, text, applicationTitle());
}

// A beep doesn't wait for the user, so it goes straight to the backend without the check or the
// hook.
void Beep() { messageBackend().beep(); }

bool PromptOpenFile(FileDialogRequest request, QString &fileName)
{
    request.kind = FileDialogKind::Open;
    // `fileName` works both ways: its old value is proposed unless the request names a file, and
    // it changes only when the user accepts.
    if (request.fileName.isEmpty())
        request.fileName = fileName;
    QStringList files;
    const ActivationReturn giveBack;
    if (!dialogBackend(request.title).chooseFiles(request, files))
        return false;
    // Hands back the first file alone, even if the request allowed several.
    fileName = files.value(0);
    return true;
}

bool PromptSaveFile(FileDialogRequest request, QString &fileName)
{
    // Set here whatever the caller put in, so a request prepared for opening can be used again for
    // saving.
    request.kind = FileDialogKind::Save;
    if (request.fileName.isEmpty())
        request.fileName = fileName;
    QStringList files;
    const ActivationReturn giveBack;
    if (!dialogBackend(request.title).chooseFiles(request, files))
        return false;
    fileName = files.value(0);
    return true;
}

bool PromptFolder(const QString &title, QString &folder)
{
    const ActivationReturn giveBack;
    return dialogBackend(title).chooseFolder(title, folder);
}

bool PromptFont(QFont &font, QColor &color)
{
    const ActivationReturn giveBack;
    // This dialog has no title from the caller, so a fixed word names it for the check.
    return dialogBackend(QStringLiteral("font")).chooseFont(font, color);
}

bool PromptColor(QColor &color)
{
    const ActivationReturn giveBack;
    return dialogBackend(QStringLiteral("color")).chooseColor(color);
}

} // namespace zev::ui
