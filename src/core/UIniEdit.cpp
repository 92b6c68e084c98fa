/*
 * Shows a settings file in a text control beside the list of its sections and runs the menu, key
 * and list commands on it. The document's buffer does the text work, while the control holds what
 * the user sees and types. Commands on the buffer go through runCommand, which pulls text and
 * selection in, runs the command and pushes the outcome back. pushing_ marks the changes the form
 * itself makes to the control. An editor built while IniEdit is empty also registers itself as the
 * one the maintenance key opens, through OpenSettingsAt.
 */
#include "core/UIniEdit.h"

#include "core/MaintenanceKey.h"
#include "platform/ui/Messages.h"
#include "platform/ui/UListBox.h"
#include "platform/ui/UMemo.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace zev {

TIniEdit *IniEdit = nullptr;

namespace {

const QString kOpenFilter = QStringLiteral(
    "初期設定ﾌｧｲﾙ (*ini)|*.ini|ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|ﾘｯﾁ ﾃｷｽﾄ形式 (*.rtf)|*.rtf");
const QString kSaveFilter = QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ (*.txt)|*.txt|ﾘｯﾁ ﾃｷｽﾄ形式 (*.rtf)|*.rtf");

} // namespace

// The editor's questions and file choices through the message service.
class TIniEdit::Prompts : public IniEditPrompts {
public:
    Answer askSave(const QString &question) override
    {
        // Any result other than yes or no counts as Cancel.
        switch (ui::AskYesNoCancel(question)) {
        case ui::mrYes: return Answer::Yes;
        case ui::mrNo: return Answer::No;
        default: return Answer::Cancel;
        }
    }
    bool askOverwrite(const QString &question) override
    {
        return ui::ConfirmOkCancel(question) == ui::mrOk;
    }
    QString chooseSaveFile() override { return choose(true); }
    QString chooseOpenFile() override { return choose(false); }
    void showError(const QString &text) override { ui::ShowError(text); }

private:
    QString choose(bool save)
    {
        ui::FileDialogRequest request;
        request.filter = save ? kSaveFilter : kOpenFilter;
        request.defaultExt = QStringLiteral("ini");
        QString name;
        const bool chosen = save ? ui::PromptSaveFile(request, name) : ui::PromptOpenFile(request, name);
        return chosen ? name : QString();
    }
};

// The document is given the prompts by reference, so prompts_ is declared before document_: it is
// built first and destroyed last.
TIniEdit::TIniEdit(QWidget *owner)
    : ui::TForm(owner, QStringLiteral("IniEdit"))
    , prompts_(std::make_unique<Prompts>())
    , document_(std::make_unique<IniEditDocument>(*prompts_))
{
    // Only the first instance registers; a later one works as a plain editor and leaves the hook
    // alone.
    if (!IniEdit) {
        IniEdit = this;
        // The hidden maintenance key of every window opens its settings file here.
        setSettingsEditor([](const QString &path, const QString &sectionHeader) {
            // Looks IniEdit up at each call instead of capturing this, so a call without an editor
            // returns false.
            return IniEdit && IniEdit->OpenSettingsAt(path, sectionHeader);
        });
    }
    SetCaption(QStringLiteral("Editer"));
    SetPosition(ui::TPosition::poScreenCenter);
    SetClientSize(400, 700);
    // Enter has to start a new line in the text, not move to the next control.
    SetEnterMovesFocus(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout->setMenuBar(MainMenu1);

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    ListBox1 = new ui::TListBox(this, QStringLiteral("ListBox1"));
    ListBox1->setFixedWidth(137);
    RichEdit1 = new ui::TMemo(this, QStringLiteral("RichEdit1"));
    RichEdit1->SetWordWrap(false);
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    body->addWidget(ListBox1);
    body->addWidget(RichEdit1, 1);
    layout->addLayout(body, 1);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    changePanel_ = new QLabel(StatusBar1);
    changePanel_->setFixedWidth(50);
    StatusBar1->addWidget(changePanel_);
    StatusBar1->addWidget(new QLabel(QStringLiteral("F4で置換、F3で次の検索語へ"), StatusBar1), 1);
    layout->addWidget(StatusBar1);

    buildMenu();
    buildFindDialogs();

    document_->curFileChanged = [this](const QString &f) { SetCaption(f); };
    QObject::connect(RichEdit1, &QPlainTextEdit::textChanged, this, [this] {
        // pushToView rewrites the control with pushing_ set. Without this test its own insertText
        // would mark the buffer modified, and the flag it reads back at its end would be true
        // after every rewrite.
        if (!pushing_)
            SetChange(true);
    });
    QObject::connect(ListBox1, &QListWidget::itemClicked, this, [this] { ListBox1Click(); });
    OnShow = [this](QObject *) { FormShow(); };
    OnCloseQuery = [this](QObject *, bool &CanClose) { FormCloseQuery(CanClose); };
    // Comes last, once the panel exists and the text signal is connected, so the editor starts out
    // unmodified.
    SetChange(false);
}

// Takes the hook back only when this instance owns it, so destroying a second editor leaves the
// first one reachable.
TIniEdit::~TIniEdit()
{
    if (IniEdit == this) {
        IniEdit = nullptr;
        setSettingsEditor({});
    }
}

// Adds a menu entry that runs a member function under ui::guarded, so that an exception is dealt
// with there and does not pass through Qt's signal call. runCommand relies on this when it
// rethrows.
QAction *TIniEdit::addItem(QMenu *menu, const QString &caption, const QKeySequence &key,
                           void (TIniEdit::*command)())
{
    QAction *action = menu->addAction(caption);
    if (!key.isEmpty()) {
        action->setShortcut(key);
        addAction(action); // the key works while the menu is closed
    }
    QObject::connect(action, &QAction::triggered, this, [this, command] {
        ui::guarded([&] { (this->*command)(); });
    });
    return action;
}

void TIniEdit::buildMenu()
{
    QMenu *file = MainMenu1->addMenu(QStringLiteral("ﾌｧｲﾙ(&F)"));
    addItem(file, QStringLiteral("新規作成(&N)"), {}, &TIniEdit::New1Click);
    addItem(file, QStringLiteral("開く(&O)"), {}, &TIniEdit::Open1Click);
    addItem(file, QStringLiteral("上書き保存(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), &TIniEdit::Save1Click);
    addItem(file, QStringLiteral("名前を付けて保存(&A)"), {}, &TIniEdit::SaveAs1Click);
    file->addSeparator();
    addItem(file, QStringLiteral("終了(&X)"), {}, &TIniEdit::Exit1Click);

    QMenu *edit = MainMenu1->addMenu(QStringLiteral("編集(&E)"));
    // Cut, copy and paste act on the control directly. textChanged sets the modified mark, and the
    // buffer gets the new text at the next pull.
    QAction *cut = edit->addAction(QStringLiteral("切り取り(&T)"));
    cut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    QObject::connect(cut, &QAction::triggered, RichEdit1, &QPlainTextEdit::cut);
    QAction *copy = edit->addAction(QStringLiteral("コピー(&C)"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    QObject::connect(copy, &QAction::triggered, RichEdit1, &QPlainTextEdit::copy);
    QAction *paste = edit->addAction(QStringLiteral("貼り付け(&P)"));
    paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    QObject::connect(paste, &QAction::triggered, RichEdit1, &QPlainTextEdit::paste);

    QMenu *search = MainMenu1->addMenu(QStringLiteral("検索(&S)"));
    QAction *find = search->addAction(QStringLiteral("検索語の設定(&F)"));
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    addAction(find);
    // Each dialog has a search field of its own, whose text reaches the buffer only when that
    // dialog's Find button is pressed.
    QObject::connect(find, &QAction::triggered, this, [this] { showFindDialog(FindDialog1, FindText); });
    QAction *replace = search->addAction(QStringLiteral("置換語の設定(&R)"));
    replace->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    addAction(replace);
    QObject::connect(replace, &QAction::triggered, this,
                     [this] { showFindDialog(ReplaceDialog1, ReplaceFindText); });
    addItem(search, QStringLiteral("次を検索(&N)"), QKeySequence(Qt::Key_F3), &TIniEdit::FindNext1Click);
    addItem(search, QStringLiteral("マークされた単語を置換(&M)"), QKeySequence(Qt::Key_F4),
            &TIniEdit::ReplaceMarked1Click);
    addItem(search, QStringLiteral("すべて置換(&A)"), {}, &TIniEdit::ReplaceAll1Click);

    // The two top-level items run at once, without a drop-down.
    QAction *next = MainMenu1->addAction(QStringLiteral("次のｾｸｼｮﾝ(&N)"));
    QObject::connect(next, &QAction::triggered, this, [this] { ui::guarded([&] { NextSection1Click(); }); });
    QAction *renumber = MainMenu1->addAction(QStringLiteral("No.振り(&B)"));
    QObject::connect(renumber, &QAction::triggered, this, [this] { ui::guarded([&] { Renumber1Click(); }); });
}

void TIniEdit::showFindDialog(QDialog *dialog, QLineEdit *searchField)
{
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    // Reopened, it starts again at the search field with the last text selected.
    searchField->setFocus();
    searchField->selectAll();
}

// One lambda builds both dialogs and fills the form's members through reference parameters. The
// replace variant has one more field, which moves the check boxes from rows 1 and 2 to rows 2 and
// 3.
void TIniEdit::buildFindDialogs()
{
    const auto makeDialog = [this](const QString &name, const QString &caption, bool withReplace,
                                   QLineEdit *&text, QLineEdit *&replaceText, QCheckBox *&wholeWord,
                                   QCheckBox *&matchCase, void (TIniEdit::*onFind)()) {
        // A dialog window: no minimise or maximise buttons.
        auto *dialog = new QDialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        dialog->setObjectName(name);
        dialog->setWindowTitle(caption);
        dialog->setModal(false);
        auto *grid = new QGridLayout(dialog);
        // Each label is its edit's buddy, so "(&N)" is a mnemonic and not shown as typed.
        const auto labelled = [&](const QString &label, QLineEdit *edit, int row) {
            auto *l = new QLabel(label, dialog);
            l->setBuddy(edit);
            grid->addWidget(l, row, 0);
            grid->addWidget(edit, row, 1);
        };
        text = new QLineEdit(dialog);
        text->setObjectName(QStringLiteral("FindText"));
        labelled(QStringLiteral("検索する文字列(&N):"), text, 0);
        int row = 1;
        if (withReplace) {
            replaceText = new QLineEdit(dialog);
            replaceText->setObjectName(QStringLiteral("ReplaceText"));
            labelled(QStringLiteral("置換後の文字列(&P):"), replaceText, row++);
        }
        wholeWord = new QCheckBox(QStringLiteral("単語単位で探す(&W)"), dialog);
        matchCase = new QCheckBox(QStringLiteral("大文字と小文字を区別する(&C)"), dialog);
        grid->addWidget(wholeWord, row++, 0, 1, 2);
        grid->addWidget(matchCase, row++, 0, 1, 2);
        auto *findButton = new QPushButton(QStringLiteral("次を検索(&F)"), dialog);
        findButton->setDefault(true);
        auto *cancel = new QPushButton(QStringLiteral("キャンセル"), dialog);
        grid->addWidget(findButton, 0, 2);
        grid->addWidget(cancel, 1, 2);
        QObject::connect(findButton, &QPushButton::clicked, this,
                         [this, onFind] { ui::guarded([&] { (this->*onFind)(); }); });
        // Hidden, not destroyed: pullFromView goes on reading the replace field, and the texts are
        // still there at the next opening.
        QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::hide);
        return dialog;
    };
    // The plain find dialog has no replace field, but the reference parameter needs something to
    // bind to; this stays null.
    QLineEdit *unused = nullptr;
    FindDialog1 = makeDialog(QStringLiteral("FindDialog1"), QStringLiteral("検索"), false, FindText, unused,
                             FindWholeWord, FindMatchCase, &TIniEdit::FindDialog1Find);
    ReplaceDialog1 = makeDialog(QStringLiteral("ReplaceDialog1"), QStringLiteral("置換"), true, ReplaceFindText,
                                ReplaceText, ReplaceWholeWord, ReplaceMatchCase, &TIniEdit::ReplaceDialog1Find);
}

// ---- Keeping the text control and the buffer in step ------------------------------------

void TIniEdit::pullFromView()
{
    IniEditBuffer &b = document_->buffer;
    // Saved here and put back below, so that a pull leaves the modified mark as it was, whatever
    // setText does to it.
    const bool modified = b.modified();
    const QTextCursor c = RichEdit1->textCursor();
    const QString text = RichEdit1->toPlainText();
    if (text != b.text())
        b.setText(text);
    b.setModified(modified);
    // The buffer takes a start and a length: a selection from 10 to 14 becomes select(10, 4), a
    // bare caret has length 0.
    b.select(c.selectionStart(), c.selectionEnd() - c.selectionStart());
    // Taken at every pull, so F4 and replace-all use what the replace dialog holds now, even if
    // its Find button was not pressed.
    if (ReplaceText)
        b.replaceText = ReplaceText->text();
}

void TIniEdit::pushToView()
{
    const IniEditBuffer &b = document_->buffer;
    pushing_ = true;
    // Equal text is not written again, which would add an undo step for commands that only move
    // the selection.
    if (RichEdit1->toPlainText() != b.text()) {
        // One edit step, so that the user can undo a replacement or a renumbering.
        QTextCursor all(RichEdit1->document());
        all.select(QTextCursor::Document);
        all.insertText(b.text());
    }
    QTextCursor c = RichEdit1->textCursor();
    c.setPosition(b.selStart());
    c.setPosition(b.selEnd(), QTextCursor::KeepAnchor);
    RichEdit1->setTextCursor(c);
    RichEdit1->ensureCursorVisible();
    pushing_ = false;
    // The buffer's flag is written back unchanged; what this line brings up to date is the status
    // panel.
    SetChange(b.modified());
}

// The frame around a buffer command. If the command throws, the control still gets the buffer as
// it was left, so the two stay in step, and the exception goes on to the caller; an accept request
// is then not acted on.
template <class F>
void TIniEdit::runCommand(F &&command)
{
    pullFromView();
    // Cleared first, so that a request left by an earlier command that threw cannot close the
    // window now.
    document_->acceptRequested = false;
    try {
        command();
    } catch (...) {
        pushToView();
        throw;
    }
    pushToView();
    if (document_->acceptRequested) {
        document_->acceptRequested = false;
        SetModalResult(ui::mrOk);
    }
}

// ---- Gate interface ----------------------------------------------------------------------

bool TIniEdit::OpenSettingsAt(const QString &path, const QString &sectionHeader)
{
    if (!document_->load(path))
        return false;
    IniEditBuffer &b = document_->buffer;
    pushToView();
    SetCaption(QFileInfo(path).fileName());
    SetClientSize(300, 700); // the show handler makes it 400 wide again
    // The gate searches with the editor's options but leaves its search text alone.
    const int pos = b.find(sectionHeader, 0, b.searchOptions);
    // A missing header gives pos -1: found is false and the caret goes to 0 with nothing selected.
    // With "[Grid]" at 120 the selection runs from 120 to 126.
    b.found = pos >= 0;
    b.select(std::max(pos, 0), pos >= 0 ? static_cast<int>(sectionHeader.size()) : 0);
    // Has to come before the modal run: FormShow calls SecAdd, which pulls the selection from the
    // control and would overwrite the one just set in the buffer.
    pushToView();
    return ShowModal() == ui::mrOk;
}

void TIniEdit::SetCurFile(const QString &FileName) { document_->setCurFile(FileName); }

void TIniEdit::SetChange(bool Value)
{
    document_->buffer.setModified(Value);
    changePanel_->setText(Value ? QStringLiteral("変更") : QString());
}

// Goes through runCommand so that the question concerns the text now on screen, and a save made
// during it ends the modal run with OK.
bool TIniEdit::ConfirmSave()
{
    bool result = false;
    runCommand([&] { result = document_->confirmSave(); });
    return result;
}

bool TIniEdit::ConfirmOverWrite(const QString &FileName) { return document_->confirmOverWrite(FileName); }

// Pulls first, so the list shows the sections of the text as it is typed, saved or not.
void TIniEdit::SecAdd()
{
    pullFromView();
    ListBox1->SetItems(document_->buffer.sections());
}

// ---- Events ------------------------------------------------------------------------------

void TIniEdit::FormShow()
{
    resize(400, height());
    SecAdd();
}

void TIniEdit::FormCloseQuery(bool &CanClose)
{
    // A save made here sets the result to OK before the modal run ends.
    CanClose = ConfirmSave();
}

void TIniEdit::New1Click()
{
    runCommand([&] { document_->newFile(); });
}

void TIniEdit::Open1Click()
{
    // The list is rebuilt only after a file was opened; a cancelled choice leaves it and its
    // selected row alone.
    bool opened = false;
    runCommand([&] { opened = document_->open(); });
    if (opened)
        SecAdd();
}

void TIniEdit::Save1Click()
{
    runCommand([&] { document_->save(); });
}

void TIniEdit::SaveAs1Click()
{
    runCommand([&] { document_->saveAs(); });
}

void TIniEdit::Exit1Click() { Close(); }

void TIniEdit::FindNext1Click()
{
    runCommand([&] { document_->buffer.findNext(); });
}

void TIniEdit::ReplaceMarked1Click()
{
    runCommand([&] { document_->buffer.replaceMarked(); });
}

void TIniEdit::ReplaceAll1Click()
{
    runCommand([&] { document_->buffer.replaceAll(); });
}

void TIniEdit::NextSection1Click()
{
    runCommand([&] { document_->buffer.nextSection(); });
}

// Works on the row selected in the list; with none selected, entry stays without a value. The
// outcome is kept until runCommand has pushed the text, so a warning appears over the finished
// state.
void TIniEdit::Renumber1Click()
{
    std::optional<QString> entry;
    if (ListBox1->ItemIndex() >= 0)
        entry = ListBox1->item(ListBox1->ItemIndex())->text();
    RenumberResult result = RenumberResult::Done;
    runCommand([&] { result = document_->buffer.renumber(entry); });
    switch (result) {
    case RenumberResult::NoEntry:
        ui::Beep();
        ui::ShowWarning(QStringLiteral("[ Section ]を左ﾍﾟｲﾝで、選んで下さい！"));
        break;
    case RenumberResult::NoFieldCount:
        ui::Beep();
        ui::ShowWarning(QStringLiteral("FieldCountが、指定されていません！"));
        break;
    case RenumberResult::Done:
    case RenumberResult::NoKeyLines:
        break;
    }
}

// Jumps only to rows that begin with a bracket. Any other row, or a click with no current row,
// just hands the focus to the text.
void TIniEdit::ListBox1Click()
{
    const int index = ListBox1->ItemIndex();
    if (index >= 0) {
        const QString entry = ListBox1->item(index)->text();
        const QString last = ListBox1->item(ListBox1->ItemCount() - 1)->text();
        if (entry.startsWith(u'[')) {
            // Scrolled to the end first, the view then shows the chosen header at its top.
            RichEdit1->verticalScrollBar()->setValue(RichEdit1->verticalScrollBar()->maximum());
            // The ensureCursorVisible in pushToView scrolls back up only as far as the caret
            // needs, which leaves the header at the upper edge.
            runCommand([&] { document_->buffer.selectSection(entry, last); });
        }
    }
    RichEdit1->setFocus(Qt::OtherFocusReason);
}

// Options and text are set after the pull and stay in the buffer, so F3 goes on with the same
// search. The dialog is hidden last: if the search throws out of runCommand, it stays open.
void TIniEdit::FindDialog1Find()
{
    runCommand([&] {
        IniEditBuffer &b = document_->buffer;
        b.searchOptions = {FindWholeWord->isChecked(), FindMatchCase->isChecked()};
        b.searchText = FindText->text();
        b.findFromCaret();
    });
    FindDialog1->hide();
}

// Only looks for a match; replacing is left to F4 and the replace-all command. The replace text
// needs no line here, since the pull in runCommand fetches it.
void TIniEdit::ReplaceDialog1Find()
{
    ReplaceDialog1->hide();
    runCommand([&] {
        IniEditBuffer &b = document_->buffer;
        b.searchOptions = {ReplaceWholeWord->isChecked(), ReplaceMatchCase->isChecked()};
        b.searchText = ReplaceFindText->text();
        b.findNext();
    });
}

} // namespace zev
