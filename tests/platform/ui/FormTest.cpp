// Forms: Enter navigation, key preview, modal runs and messages driven by the test harness,
// exceptions in handlers, settings-style properties applied by component name.
#include "platform/db/UTable.h"
#include "platform/ui/ComponentProps.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/FontNames.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UForm.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMemo.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/ScriptedUi.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

// A small entry form: three edits (the second without tab stop), a memo and two buttons.
struct EntryForm : TForm {
    // Members are initialised in the order they are declared, so Panel1 has to stay ahead of the
    // label, edits and memo that take it as parent. The parents own the controls, so nothing here
    // deletes them. The quoted names are what Find and applyProperty look up.
    TPanel *Panel1 = new TPanel(this, QStringLiteral("Panel1"));
    TLabel *Label1 = new TLabel(Panel1, QStringLiteral("Label1"), QStringLiteral("得意先"));
    TEdit *Edit1 = new TEdit(Panel1, QStringLiteral("Edit1"));
    TEdit *Edit2 = new TEdit(Panel1, QStringLiteral("Edit2"));
    TEdit *Edit3 = new TEdit(Panel1, QStringLiteral("Edit3"));
    TMemo *Memo1 = new TMemo(Panel1, QStringLiteral("Memo1"));
    TButton *OKBtn = new TButton(this, QStringLiteral("OKBtn"), QStringLiteral("OK"));
    TButton *CancelBtn = new TButton(this, QStringLiteral("CancelBtn"), QStringLiteral("ｷｬﾝｾﾙ"));

    EntryForm()
        : TForm(nullptr, QStringLiteral("EntryForm"))
    {
        SetBounds(0, 0, 400, 300);
        Panel1->SetBounds(0, 0, 400, 200);
        Label1->SetBounds(8, 8, 60, 16);
        Edit1->SetBounds(80, 8, 100, 21);
        Edit2->SetBounds(80, 36, 100, 21);
        // This gap in the tab order is what the navigation tests lean on: from Edit1 both Enter
        // and Tab have to land on Edit3.
        Edit2->SetTabStop(false);
        Edit3->SetBounds(80, 64, 100, 21);
        Memo1->SetBounds(80, 92, 200, 60);
        // The buttons end at 200 + 80 = 280 across and 220 + 25 = 245 down. The test of the shown
        // size at the end counts on these numbers, so moving a button changes its expected values.
        OKBtn->SetBounds(100, 220, 80, 25);
        // Pressing the button hands this value to the form, which ends a modal run with it unless
        // a handler throws or the close query refuses.
        OKBtn->SetModalResult(mrOk);
        CancelBtn->SetBounds(200, 220, 80, 25);
        CancelBtn->SetModalResult(mrCancel);
        // Makes Escape press this button, so that key ends a modal run with mrCancel.
        CancelBtn->SetCancel(true);
    }
};

} // namespace

TEST(Form, EnterMovesToTheNextTabStopAndSkipsTheOthers)
{
    EntryForm form;
    // Keyboard focus belongs to the active window, so without activation the focus checks below
    // would mean nothing; ASSERT ends the test there.
    ASSERT_TRUE(showActive(form));
    form.Edit1->SetFocus();
    pressKey(form, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit3);
    pressKey(form, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Memo1);
    // A memo takes Enter as a new line.
    typeText(form, QStringLiteral("一行目"));
    pressKey(form, Qt::Key_Return);
    typeText(form, QStringLiteral("二行目"));
    EXPECT_EQ(QApplication::focusWidget(), form.Memo1);
    EXPECT_EQ(form.Memo1->Lines(), (QStringList{QStringLiteral("一行目"), QStringLiteral("二行目")}));
}

// Handlers get the key or character by reference and may change it before the focused control sees
// it. F5 is set to 0 and so leaves a form entry but no edit entry; Ctrl+Delete is left alone and
// leaves both. That gives the first three entries in the order form, form, edit.
TEST(Form, KeyPreviewSeesKeysFirstAndMaySwallowThem)
{
    EntryForm form;
    ASSERT_TRUE(showActive(form));
    form.SetKeyPreview(true);
    QStringList seen;
    form.OnKeyDown = [&](QObject *, int &key, TShiftState shift) {
        seen << QStringLiteral("form %1 %2").arg(key).arg(int(shift));
        if (key == Qt::Key_F5)
            key = 0;
    };
    form.Edit1->OnKeyDown = [&](QObject *, int &key, TShiftState) { seen << QStringLiteral("edit %1").arg(key); };
    form.OnKeyPress = [&](QObject *, QChar &c) {
        if (c == QLatin1Char('x'))
            c = QChar(); // swallowed: never reaches the edit
    };
    form.Edit1->SetFocus();
    pressKey(form, Qt::Key_F5);
    pressKey(form, Qt::Key_Delete, Qt::ControlModifier);
    typeText(form, QStringLiteral("axb"));
    // value() yields an empty string past the end of the list, so a missing entry fails the
    // comparison instead of reading out of range.
    EXPECT_EQ(seen.value(0), QStringLiteral("form %1 0").arg(int(Qt::Key_F5)));
    EXPECT_EQ(seen.value(1), QStringLiteral("form %1 %2").arg(int(Qt::Key_Delete)).arg(int(Qt::ControlModifier)));
    EXPECT_EQ(seen.value(2), QStringLiteral("edit %1").arg(int(Qt::Key_Delete)));
    EXPECT_EQ(form.Edit1->Text(), QStringLiteral("ab"));
}

TEST(Form, ScriptedModalRunTypesIntoTheDialogAndPressesOk)
{
    ScriptedUi ui;
    EntryForm form;
    // The script is registered under the form's object name before ShowModal, because that call
    // does not return until the form is closed. The script then runs inside the modal run.
    ui.onModal(QStringLiteral("EntryForm"), [](TForm &f) {
        f.Find<TEdit>(QStringLiteral("Edit1"))->SetFocus();
        typeText(f, QStringLiteral("ｱｲｳ123"));
        f.Find<TButton>(QStringLiteral("OKBtn"))->click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.Edit1->Text(), QStringLiteral("ｱｲｳ123"));
    EXPECT_EQ(ui.modalRuns(), QStringList{QStringLiteral("EntryForm")});
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(QLatin1Char('\n')).toStdString();
}

// A window whose OnShow turns the event loop (a message box, a progress bar) is driven only
// once OnShow has set it up: the script never types into what the window showed before.
TEST(Form, AModalScriptStartsOnceOnShowHasEndedEvenIfItTurnedTheEventLoop)
{
    ScriptedUi ui;
    EntryForm form;
    form.OnShow = [&](QObject *) {
        // This is the text a script would read if it were started while OnShow is still running.
        form.Edit1->SetText(QStringLiteral("前の伝票"));
        // Turning the loop here gives a script that was queued too early its chance to run. User
        // input is held back, so nothing but the script could interfere.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        form.Edit1->SetText(QStringLiteral("新しい伝票"));
    };
    QString seen;
    ui.onModal(QStringLiteral("EntryForm"), [&](TForm &f) {
        seen = f.Find<TEdit>(QStringLiteral("Edit1"))->Text();
        f.Find<TButton>(QStringLiteral("OKBtn"))->click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(seen, QStringLiteral("新しい伝票"));
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(QLatin1Char('\n')).toStdString();
}

TEST(Form, EscapePressesTheCancelButtonAndAnUnscriptedRunIsCancelled)
{
    ScriptedUi ui;
    EntryForm form;
    // One registration serves one run. The first ShowModal uses it up and ends through Escape; the
    // second finds no script, is cancelled by the harness and adds the single problem counted
    // below.
    ui.onModal(QStringLiteral("EntryForm"), [](TForm &f) { pressKey(f, Qt::Key_Escape); });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_TRUE(ui.problems().isEmpty());
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(ui.problems().size(), 1);
}

TEST(Form, CloseQueryMayRefuseTheModalResult)
{
    ScriptedUi ui;
    EntryForm form;
    int asked = 0;
    // The counter is raised before the comparison: the first OK gives 1 > 1 and is refused, the
    // second gives 2 > 1 and closes the form.
    form.OnCloseQuery = [&](QObject *, bool &canClose) { canClose = ++asked > 1; };
    ui.onModal(QStringLiteral("EntryForm"), [&](TForm &f) {
        f.Find<TButton>(QStringLiteral("OKBtn"))->click();
        // Lets the refused close run its course before the script checks that the modal run is
        // still on.
        processEvents();
        EXPECT_TRUE(f.InModalRun());
        f.Find<TButton>(QStringLiteral("OKBtn"))->click();
    });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(asked, 2);
}

// A script that returns while its form will not close (a failed assertion ended it early, or
// the window refused to be left) fails the test and leaves no modal run waiting for ever.
TEST(Form, AFormLeftOpenByItsScriptIsClosedAndFailsTheTest)
{
    ScriptedUi ui;
    EntryForm form;
    int asked = 0;
    // The query itself asks a question for which no answer was queued, so it gets "no" and the
    // form refuses to close.
    form.OnCloseQuery = [&](QObject *, bool &canClose) {
        ++asked;
        canClose = AskYesNo(QStringLiteral("閉じますか？")) == mrYes;
    };
    ui.onModal(QStringLiteral("EntryForm"), [](TForm &f) { f.Find<TButton>(QStringLiteral("OKBtn"))->click(); });
    int result = mrNone;
    // The macro passes when the statement raises exactly one non-fatal failure containing this
    // text, so the expected failure does not fail this test. The assignment inside it is still
    // carried out, which lets result be checked afterwards.
    EXPECT_NONFATAL_FAILURE(result = form.ShowModal(), "EntryForm was left open by its script");
    // A forced close must not look like a confirmed one to the caller.
    EXPECT_NE(result, mrOk);
    EXPECT_FALSE(form.isVisible());
    // The close asked once, unanswered: the safe answer "no" refused it.
    EXPECT_EQ(asked, 1);
    // Two things went wrong in the run: a question had no answer, and the form was left open.
    EXPECT_EQ(ui.problems().size(), 2) << ui.problems().join(u'\n').toStdString();
}

TEST(Messages, ScriptedAnswersAreUsedInOrderAndRecorded)
{
    ScriptedUi ui;
    // The answers form a queue: the yes goes to AskYesNo and the cancel to ConfirmOkCancel. The
    // warning takes no answer but is recorded as a message, which makes three; the beep is counted
    // apart.
    ui.answer(mrYes).answer(mrCancel);
    EXPECT_EQ(AskYesNo(QStringLiteral("削除しますか？\r元に戻せません")), mrYes);
    EXPECT_EQ(ConfirmOkCancel(QStringLiteral("印刷しますか？")), mrCancel);
    ShowWarning(QStringLiteral("ｺｰﾄﾞが未入力です"));
    Beep();
    // ASSERT rather than EXPECT, since the lines below index into the list.
    ASSERT_EQ(ui.messages().size(), 3u);
    // A carriage return in the text reaches the box as a line feed.
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("削除しますか？\n元に戻せません"));
    EXPECT_EQ(ui.messages()[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ui.messages()[1].buttons, MessageButtons::OkCancel);
    EXPECT_EQ(ui.messages()[2].kind, MessageKind::Warning);
    EXPECT_EQ(ui.beeps(), 1);
    // An unanswered question gets the safe answer and is reported.
    EXPECT_EQ(AskYesNoCancel(QStringLiteral("保存しますか？")), mrCancel);
    EXPECT_EQ(ui.problems().size(), 1);
}

TEST(Messages, AnExceptionInAHandlerIsShownAndKeepsTheFormOpen)
{
    ScriptedUi ui;
    EntryForm form;
    // The handler throws before the button's mrOk can take effect, so the form stays in its modal
    // run and the exception text comes up as an error message.
    form.OKBtn->OnClick = [](QObject *) { throw std::runtime_error("明細がありません"); };
    ui.onModal(QStringLiteral("EntryForm"), [](TForm &f) {
        f.Find<TButton>(QStringLiteral("OKBtn"))->click();
        processEvents();
        EXPECT_TRUE(f.InModalRun()); // the failed OK did not close the form
        f.Find<TButton>(QStringLiteral("CancelBtn"))->click();
    });
    EXPECT_EQ(form.ShowModal(), mrCancel);
    ASSERT_EQ(ui.messages().size(), 1u);
    EXPECT_EQ(ui.messages()[0].kind, MessageKind::Error);
    EXPECT_EQ(ui.messages()[0].text, QStringLiteral("明細がありません"));
}

TEST(Messages, AnAbortEndsTheHandlerSilently)
{
    ScriptedUi ui;
    // guarded returns false when the callable is ended by an exception. Abort takes the same way
    // out but shows no message.
    EXPECT_FALSE(guarded([] { Abort(); }));
    EXPECT_TRUE(ui.messages().empty());
}

// A message box is a real modal one: it takes the activation from the window in its own event
// loop and gives it back when answered, so what is typed next and the exit that follows are the
// window's as before the box. The same after a modal form.
TEST(Messages, ABoxOrAModalFormTakesTheActivationAndGivesItBackBeforeTheProgramGoesOn)
{
    ScriptedUi ui;
    EntryForm form;
    ASSERT_TRUE(showActive(form));
    QStringList exits;
    // Starts as true, the value the test rejects, so a hook that is never called fails the test
    // too. activeAfterTheBox below starts as false for the same reason.
    bool formActiveUnderTheBox = true;
    QString boxShown;
    // Runs while the box is up, the one moment at which its activation and text can be sampled.
    // The cast gives null when the active modal widget is no message box or there is none, and
    // boxShown then stays empty.
    ui.whileMessageShows([&](const QString &) {
        formActiveUnderTheBox = form.isActiveWindow();
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            boxShown = box->text();
    });
    bool activeAfterTheBox = false;
    // Plays a field that checks its code on leaving. "S9999" brings up the warning and pulls the
    // focus back; another text returns early and lets the focus go on. Every exit is logged first,
    // so an extra one caused by the box would show in the list.
    form.Edit1->OnExit = [&](QObject *) {
        exits << form.Edit1->Text();
        if (form.Edit1->Text() != QLatin1String("S9999"))
            return;
        ShowWarning(QStringLiteral("ｺｰﾄﾞ 'S9999' が、ありません！"));
        activeAfterTheBox = form.isActiveWindow();
        // Called from within the exit itself, this has to win over the Tab that is moving the
        // focus away; the check of the focused control below proves it.
        form.Edit1->SetFocus();
    };
    form.Edit1->SetFocus();
    processEvents();
    typeText(form, QStringLiteral("S9999"));
    pressKey(form, Qt::Key_Tab);
    processEvents();
    EXPECT_EQ(boxShown, QStringLiteral("ｺｰﾄﾞ 'S9999' が、ありません！"));
    EXPECT_FALSE(formActiveUnderTheBox) << "the box has the activation while it shows";
    EXPECT_TRUE(activeAfterTheBox) << "the window has it back when the box returns";
    ASSERT_EQ(focused(form), form.Edit1);
    // With the old text selected, typing replaces it. Without this the field could hold both
    // codes, and the log would not read "G0002".
    form.Edit1->selectAll();
    typeText(form, QStringLiteral("G0002"));
    pressKey(form, Qt::Key_Tab);
    processEvents();
    EXPECT_EQ(exits, (QStringList{QStringLiteral("S9999"), QStringLiteral("G0002")}));
    EXPECT_EQ(focused(form), form.Edit3);

    // A modal form (a pick list) likewise; its control taking the focus as it is activated is
    // no exit of the window's.
    EntryForm picker;
    // The constructor names every EntryForm alike and scripts are found by object name, so the
    // second form needs a name of its own.
    picker.setObjectName(QStringLiteral("Picker"));
    // Moves the focus inside the picker as it comes up, which must not count as leaving the field
    // of the window beneath.
    picker.OnActivate = [&](QObject *) { picker.Edit1->SetFocus(); };
    bool formActiveUnderThePicker = true;
    ui.onModal(QStringLiteral("Picker"), [&](TForm &f) {
        formActiveUnderThePicker = form.isActiveWindow();
        // Ends the run by setting the result directly, without a button.
        f.SetModalResult(mrOk);
    });
    // Attached while Edit3 already has the focus and before the picker opens, so a false exit
    // during the picker would be logged ahead of the real one.
    form.Edit3->OnExit = [&](QObject *) { exits << form.Edit3->Text(); };
    picker.ShowModal();
    EXPECT_FALSE(formActiveUnderThePicker);
    EXPECT_TRUE(form.isActiveWindow());
    typeText(form, QStringLiteral("5000"));
    pressKey(form, Qt::Key_Tab);
    processEvents();
    // Skips the two exits logged earlier. A single "5000" means that Edit3 was left once, by the
    // Tab, and not when the picker took over.
    EXPECT_EQ(exits.mid(2), QStringList{QStringLiteral("5000")});
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'\n').toStdString();
}

// A fault of the program itself (a field a data set lacks, a data set not open) names no
// component and no field to the clerk, and says what to do.
TEST(Messages, AFaultOfTheProgramShowsWhatToDoAndNoInternalName)
{
    ScriptedUi ui;
    zev::db::TTable conditions;
    // The name is set so that there is something internal to leak into the message.
    conditions.setObjectName(QStringLiteral("TSSL"));
    // The table was never given a file or opened. Asking it for a field and putting it into edit
    // mode are two different faults, and each must yield one message.
    EXPECT_FALSE(guarded([&] { conditions.FieldByName(QStringLiteral("GNK")); }));
    EXPECT_FALSE(guarded([&] { conditions.Edit(); }));
    ASSERT_EQ(ui.messages().size(), size_t(2));
    for (const QString &text : ui.texts()) {
        for (const char *internal : {"TSSL", "GNK", "ﾌｨｰﾙﾄﾞ", "ﾃﾞｰﾀｾｯﾄ"})
            EXPECT_FALSE(text.contains(QString::fromUtf8(internal))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("画面を閉じて開き直してください"))) << text.toStdString();
    }
}

TEST(ComponentProps, SettingsStylePropertiesApplyByComponentName)
{
    EntryForm form;
    // value is what a settings file or a caller would hand over, expected what reading the
    // property back gives. The types may differ: the text "0" comes back as false and the text
    // "40" as the number 40.
    struct Case {
        const char *component;
        const char *property;
        QVariant value;
        QVariant expected;
    };
    const Case cases[] = {
        {"Edit3", "Visible", QStringLiteral("0"), false},
        {"Edit3", "visible", QStringLiteral("1"), true},
        {"Label1", "Caption", QStringLiteral("出荷先"), QStringLiteral("出荷先")},
        {"Edit1", "Top", QStringLiteral("40"), 40},
        {"Edit1", "Left", 120, 120},
        {"Edit1", "Width", QStringLiteral("100"), 100},
        {"Panel1", "Height", 150, 150},
        {"Panel1", "Color", clAqua, clAqua},
        {"Label1", "FontName", QStringLiteral("ＭＳ 明朝"), QStringLiteral("ＭＳ 明朝")},
        {"Label1", "FontSize", 12, 12},
        {"Label1", "FontStylefsBold", QStringLiteral("1"), true},
        {"Label1", "FontColor", clRed, clRed},
        {"Edit1", "ReadOnly", QStringLiteral("true"), true},
        {"Edit1", "TabStop", 0, false},
        {"Edit1", "Enabled", 0, false},
        {"Edit1", "Hint", QStringLiteral("ｺｰﾄﾞ"), QStringLiteral("ｺｰﾄﾞ")},
    };
    // The rows run in order on one form, so Edit3 is hidden by the first and shown again by the
    // second. That second row also writes the property name in lower case, which has to work as
    // well.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.component) + "_" + c.property);
        ASSERT_TRUE(applyProperty(&form, QString::fromUtf8(c.component), QString::fromUtf8(c.property), c.value));
        QObject *o = findComponent(&form, QString::fromUtf8(c.component));
        EXPECT_EQ(readProperty(o, QString::fromUtf8(c.property)), c.expected);
    }
    // The property reads back the name it was given, while the font really in use is the installed
    // one it maps to.
    EXPECT_EQ(form.Label1->font().family(), QStringLiteral("IPAMincho"));
    // Both refusals return false: a component that does not exist, and a property that the
    // component found does not have.
    EXPECT_FALSE(applyProperty(&form, QStringLiteral("Edit99"), QStringLiteral("Visible"), 1));
    EXPECT_FALSE(applyProperty(&form, QStringLiteral("Panel1"), QStringLiteral("ReadOnly"), 1));
}

TEST(FontNames, JapaneseNamesMapToTheInstalledFonts)
{
    // Besides the plain names, the rows cover a leading '@', which is ignored, and an installed
    // family, which maps to itself.
    const std::pair<const char *, const char *> cases[] = {
        {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ 明朝", "IPAMincho"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},     {"MS UI Gothic", "IPAPGothic"}, {"@ＭＳ 明朝", "IPAMincho"},
        {"IPAGothic", "IPAGothic"},
    };
    for (const auto &[name, family] : cases)
        EXPECT_EQ(mapFontName(QString::fromUtf8(name)), QString::fromUtf8(family)) << name;
}

TEST(Form, DialogBorderHasNoMinimiseOrMaximiseButton)
{
    // A form with the default border serves as the comparison: it has the maximise button that
    // bsDialog takes away. The close button has to survive the change.
    zev::ui::TForm window;
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    zev::ui::TForm dialog;
    dialog.SetBorderStyle(zev::ui::TFormBorderStyle::bsDialog);
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST(Form, QtsOwnDialogsSpeakJapanese)
{
    // The translations are loaded before the button box is made, so that its captions come out in
    // Japanese.
    ASSERT_TRUE(zev::ui::loadQtTranslations());
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
    EXPECT_NE(buttons.button(QDialogButtonBox::Open)->text(), QStringLiteral("&Open"));
}

// A form sized smaller than its buttons (from settings or its columns) grows to hold them
// when shown; one that holds them keeps its size.
TEST(Form, AShownFormIsNeverSmallerThanItsButtons)
{
    EntryForm small;
    // Smaller than the buttons in both directions, so width and height both have to grow.
    small.SetBounds(0, 0, 120, 80);
    small.Show();
    // The far edges of the buttons, 280 and 245, plus a margin of 8 give 288 by 253. Panel1 is 400
    // wide and does not count, or the form would have grown to hold it.
    EXPECT_EQ(small.width(), 280 + 8);
    EXPECT_EQ(small.height(), 245 + 8);
    small.Close();

    EntryForm roomy;
    roomy.Show();
    // 400 by 300 already exceeds the 288 by 253 the buttons need, so nothing changes.
    EXPECT_EQ(roomy.size(), QSize(400, 300));
    roomy.Close();
}
