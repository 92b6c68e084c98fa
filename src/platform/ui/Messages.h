#pragma once
// The one service for message boxes, beeps and the common dialogs. Screens call the free
// functions; the backend shows real dialogs, or answers from a script in tests.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

namespace zev::ui {

// Modal results, as forms and message boxes return them.
enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
};

enum class MessageKind { Plain, Information, Warning, Error, Confirmation };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };

struct MessageRequest {
    MessageKind kind = MessageKind::Plain;
    MessageButtons buttons = MessageButtons::Ok;
    QString caption;
    QString text;            // line breaks already as "\n"
    int defaultButton = mrNone; // mrNone: the first button
};

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    QString title;
    QString initialDir;
    QString fileName;   // proposed name
    QString filter;     // "CSV (*.csv)|*.csv|All (*.*)|*.*" or Qt style "CSV (*.csv);;All (*)"
    QString defaultExt; // without the dot
    bool multiSelect = false;
    bool overwritePrompt = false;
};

// Where the service sends its requests. The default shows Qt dialogs; tests install a script.
class MessageBackend {
public:
    virtual ~MessageBackend() = default;
    // Returns the modal result of the pressed button (mrOk for a plain message).
    virtual int showMessage(const MessageRequest &request) = 0;
    virtual void beep() = 0;
    // Each returns false when the user cancelled; otherwise the answer is in the out parameter.
    virtual bool chooseFiles(const FileDialogRequest &request, QStringList &files) = 0;
    virtual bool chooseFolder(const QString &title, QString &folder) = 0;
    virtual bool chooseFont(QFont &font, QColor &color) = 0;
    virtual bool chooseColor(QColor &color) = 0;
};

// The program's message box for a request, run modally in its own event loop over the active
// window. Once the box is up (has the activation), `whileUp`, when given, runs inside that loop
// and may press one of its buttons by the modal result the button stands for, as a clerk
// answers it. Returns the modal result of the button pressed (Escape and the close box give
// OK for a plain message, else No or Cancel).
using PressButton = std::function<void(int modalResult)>;
int runMessageBox(const MessageRequest &request, const std::function<void(const PressButton &press)> &whileUp = {});

// Installs a backend (nullptr restores the default); returns the previous one.
MessageBackend *setMessageBackend(MessageBackend *backend);
MessageBackend &messageBackend();

// Runs before every message box and common dialog is shown (a start-up splash that stays on
// top gives way to it). An empty function removes it.
void setBeforeDialogHook(std::function<void()> hook);

// A bare "\r" (as the screens write line breaks) and "\r\n" become "\n".
QString normalizeLineBreaks(const QString &text);

// The caption of messages without one of their own: the application's name.
QString applicationTitle();

void ShowMessage(const QString &text);
void ShowInformation(const QString &text, const QString &caption = {});
void ShowWarning(const QString &text, const QString &caption = {});
void ShowError(const QString &text, const QString &caption = {});
// Returns mrOk or mrCancel.
int ConfirmOkCancel(const QString &text, const QString &caption = {}, MessageKind kind = MessageKind::Confirmation);
// Returns mrYes or mrNo; defaultNo puts the initial focus on "いいえ".
int AskYesNo(const QString &text, const QString &caption = {}, bool defaultNo = false,
             MessageKind kind = MessageKind::Confirmation);
// Returns mrYes, mrNo or mrCancel.
int AskYesNoCancel(const QString &text, const QString &caption = {}, MessageKind kind = MessageKind::Confirmation);
int ShowMessageRequest(MessageRequest request);
// The message of an exception that reached an event handler's edge.
void showException(const QString &text);
void Beep();

bool PromptOpenFile(FileDialogRequest request, QString &fileName);
bool PromptSaveFile(FileDialogRequest request, QString &fileName);
bool PromptFolder(const QString &title, QString &folder);
bool PromptFont(QFont &font, QColor &color);
bool PromptColor(QColor &color);

} // namespace zev::ui
