#pragma once
// The settings editor's file handling without a window: the current file, the change mark,
// New, Open, Save and Save as with their questions. The questions and file choices go through
// IniEditPrompts, which the editor form answers with its dialogs and tests answer by script.
//
// Only a save that really wrote the file asks the editor to close with OK (acceptRequested):
// a cancelled or failed save writes nothing, keeps the change mark and leaves the editor open.
#include "core/IniEditBuffer.h"

#include <QString>
#include <functional>

namespace zev {

class IniEditPrompts {
public:
    enum class Answer { Yes, No, Cancel };
    virtual ~IniEditPrompts() = default;
    // "<file>を保存しますか?" with Yes, No and Cancel.
    virtual Answer askSave(const QString &question) = 0;
    // "<file>に上書きしますか?" with Yes and Cancel; true for Yes.
    virtual bool askOverwrite(const QString &question) = 0;
    // The file chosen in the save or open dialog; empty when the dialog was cancelled.
    virtual QString chooseSaveFile() = 0;
    virtual QString chooseOpenFile() = 0;
    // A file that cannot be read or written.
    virtual void showError(const QString &text) = 0;
};

class IniEditDocument {
public:
    // The name of a new text that has no file yet.
    static QString untitledName();

    explicit IniEditDocument(IniEditPrompts &prompts) : prompts_(prompts) {}

    IniEditBuffer buffer;

    const QString &curFile() const { return curFile_; }
    void setCurFile(const QString &fileName);
    // Called after every change of the current file name (the form shows it as caption).
    std::function<void(const QString &)> curFileChanged;

    // Reads a file into the buffer (caret at the start, change mark cleared) and makes it the
    // current file. A file that cannot be read is reported and changes nothing.
    bool load(const QString &path);

    // May the current text be abandoned? Asks when it has changes; Yes saves and says yes
    // only when the save was done.
    bool confirmSave();
    // May that file be overwritten? Asks only when it exists.
    bool confirmOverWrite(const QString &fileName);

    void newFile();
    // True when a file was opened (the section list is to be rebuilt).
    bool open();
    // Writes the text to the current file, asking a name first for an untitled text. True when
    // written; then acceptRequested is set.
    bool save();
    // Writes the text under a chosen name, which becomes the current file; the editor stays open.
    bool saveAs();

    // Set by a real save: the editor's modal run is to end with OK.
    bool acceptRequested = false;

private:
    bool write(const QString &path);

    IniEditPrompts &prompts_;
    QString curFile_ = untitledName();
};

} // namespace zev
