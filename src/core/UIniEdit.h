#pragma once
// The settings editor: a small text editor for the per-window settings files, with the list
// of the file's sections, find and replace, a jump to the next section and the renumbering of
// a grid section's column keys ("No.振り"). The hidden maintenance key of every window opens
// its file here (OpenSettingsAt); the editor closes with OK only after it saved the file, and
// the window then applies the file again.
//
// The text logic lives in IniEditBuffer and IniEditDocument; this form keeps the text control
// in step with them around every command.
#include "core/IniEditDocument.h"
#include "platform/ui/UForm.h"

#include <QString>
#include <memory>

class QAction;
class QCheckBox;
class QDialog;
class QLabel;
class QLineEdit;
class QMenuBar;
class QStatusBar;

namespace zev::ui {
class TListBox;
class TMemo;
} // namespace zev::ui

namespace zev {

class TIniEdit : public ui::TForm {
    Q_OBJECT
public:
    // The first one created becomes IniEdit.
    explicit TIniEdit(QWidget *owner = nullptr);
    ~TIniEdit() override;

    // ---- What the gates use ----------------------------------------------------------
    // Loads a settings file, puts the caret on the section header (selected whole) when the
    // text has it, captions the window with the file name, runs the editor modally and tells
    // whether it closed with OK (the file was saved). A file that cannot be read is reported
    // and the editor is not shown. An empty header leaves the caret at the start.
    bool OpenSettingsAt(const QString &path, const QString &sectionHeader);

    void SetCurFile(const QString &FileName);
    void SetChange(bool Value);
    const QString &CurFile() const { return document_->curFile(); }
    bool Modified() const { return document_->buffer.modified(); }
    IniSearchOptions &SearchOptions() { return document_->buffer.searchOptions; }
    bool Found() const { return document_->buffer.found; }
    const QString &SearchText() const { return document_->buffer.searchText; }
    bool ConfirmSave();
    bool ConfirmOverWrite(const QString &FileName);
    void SecAdd();

    // ---- Commands (menu items, keys and the list) ---------------------------------------
    void New1Click();
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Exit1Click();
    void FindNext1Click();
    void ReplaceMarked1Click();
    void ReplaceAll1Click();
    void NextSection1Click();
    void Renumber1Click();
    void ListBox1Click();
    // The find dialog's and the replace dialog's Find buttons.
    void FindDialog1Find();
    void ReplaceDialog1Find();

    ui::TListBox *ListBox1 = nullptr;
    ui::TMemo *RichEdit1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QMenuBar *MainMenu1 = nullptr;
    // Find and replace dialogs (non-modal): text, whole word, match case; the replace dialog
    // also holds the replace text.
    QDialog *FindDialog1 = nullptr;
    QLineEdit *FindText = nullptr;
    QCheckBox *FindWholeWord = nullptr;
    QCheckBox *FindMatchCase = nullptr;
    QDialog *ReplaceDialog1 = nullptr;
    QLineEdit *ReplaceFindText = nullptr;
    QLineEdit *ReplaceText = nullptr;
    QCheckBox *ReplaceWholeWord = nullptr;
    QCheckBox *ReplaceMatchCase = nullptr;

private:
    class Prompts;

    void buildMenu();
    void buildFindDialogs();
    void showFindDialog(QDialog *dialog, QLineEdit *searchField);
    QAction *addItem(class QMenu *menu, const QString &caption, const QKeySequence &key,
                     void (TIniEdit::*command)());
    void FormShow();
    void FormCloseQuery(bool &CanClose);
    // Brings the buffer up to the text control (text and selection) and back again.
    void pullFromView();
    void pushToView();
    // Runs a command on the buffer between a pull and a push; ends the modal run with OK
    // when the command saved the file.
    template <class F> void runCommand(F &&command);

    std::unique_ptr<Prompts> prompts_;
    std::unique_ptr<IniEditDocument> document_;
    QLabel *changePanel_ = nullptr;
    bool pushing_ = false;
};

// The editor of the whole run, created at start.
extern TIniEdit *IniEdit;

} // namespace zev
