// Controls many screens share: page control order and visibility, grouped speed buttons,
// masks, alignment in containers, the hourglass and the common dialogs through the harness.
#include "platform/ui/Cursor.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UCommonDialogs.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UForm.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/UPanel.h"
#include "platform/ui/USpeedButton.h"
#include "platform/ui/testing/KeyInput.h"
#include "platform/ui/testing/ScriptedUi.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zev::ui;
using namespace zev::ui::testing;

TEST(PageControl, VisiblePagesMoveToTheFrontAndCountFromThere)
{
    TForm form;
    auto *pc = new TPageControl(&form, QStringLiteral("PageControl1"));
    pc->SetBounds(0, 0, 400, 300);
    auto *orders = new TTabSheet(pc, QStringLiteral("TabSheet1"), QStringLiteral("受注"));
    auto *sales = new TTabSheet(pc, QStringLiteral("TabSheet2"), QStringLiteral("売上"));
    auto *purchases = new TTabSheet(pc, QStringLiteral("TabSheet3"), QStringLiteral("仕入"));
    auto *production = new TTabSheet(pc, QStringLiteral("TabSheet4"), QStringLiteral("生産"));
    orders->SetTabVisible(false);
    purchases->SetTabVisible(false);
    pc->MoveVisiblePagesToFront();
    EXPECT_EQ(sales->PageIndex(), 0);
    EXPECT_EQ(production->PageIndex(), 1);
    EXPECT_EQ(pc->VisiblePageCount(), 2);
    pc->SetActivePageIndex(1);
    EXPECT_EQ(pc->ActivePage(), production);
    EXPECT_EQ(production->TabIndex(), 1);
    // A hidden page cannot become active; the active page stays.
    pc->SetActivePageIndex(orders->PageIndex());
    EXPECT_EQ(pc->ActivePage(), production);
    EXPECT_TRUE(pc->ActivateVisiblePage(0));
    EXPECT_EQ(pc->ActivePage(), sales);
    EXPECT_FALSE(pc->ActivateVisiblePage(5));
    EXPECT_EQ(pc->tabText(sales->PageIndex()), QStringLiteral("売上"));
}

TEST(PageControl, TheUserChangingPagesAsksFirstAndCodeDoesNot)
{
    TForm form;
    form.SetBounds(0, 0, 400, 300);
    auto *pc = new TPageControl(&form, QStringLiteral("PageControl1"));
    pc->SetBounds(0, 0, 400, 300);
    new TTabSheet(pc, QStringLiteral("TabSheet1"), QStringLiteral("見積"));
    new TTabSheet(pc, QStringLiteral("TabSheet2"), QStringLiteral("一覧"));
    bool allow = false;
    int changes = 0;
    pc->OnChanging = [&](QObject *, bool &ok) { ok = allow; };
    pc->OnChange = [&](QObject *) { ++changes; };
    ASSERT_TRUE(showActive(form));
    const QPoint second = pc->tabBar()->tabRect(1).center();
    QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, second);
    EXPECT_EQ(pc->ActivePageIndex(), 0);
    allow = true;
    QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, second);
    EXPECT_EQ(pc->ActivePageIndex(), 1);
    EXPECT_EQ(changes, 1);
    pc->SetActivePageIndex(0);
    EXPECT_EQ(changes, 1);
}

// A click on a tab takes the focus, so the edit left sees its exit before the page changes; a
// click inside a page on a speed button leaves the focus (and the edit) where it is.
TEST(PageControl, AClickOnATabTakesTheFocusAndOneOnASpeedButtonInAPageDoesNot)
{
    TForm form;
    form.SetBounds(0, 0, 400, 300);
    auto *pc = new TPageControl(&form, QStringLiteral("PageControl1"));
    pc->SetBounds(0, 0, 400, 300);
    auto *page = new TTabSheet(pc, QStringLiteral("TabSheet1"), QStringLiteral("出  金"));
    new TTabSheet(pc, QStringLiteral("TabSheet2"), QStringLiteral("出金明細"));
    auto *edit = new TMaskEdit(page, QStringLiteral("Edit1"));
    edit->SetBounds(8, 8, 100, 21);
    auto *button = new TSpeedButton(page, QStringLiteral("SpeedButton4"), QStringLiteral("支 払 先"));
    button->SetBounds(8, 40, 80, 22);
    int exits = 0, clicks = 0;
    edit->OnExit = [&](QObject *) { ++exits; };
    button->OnClick = [&](QObject *) { ++clicks; };
    ASSERT_TRUE(showActive(form));
    edit->SetFocus();
    processEvents();
    QTest::mouseClick(button, Qt::LeftButton);
    processEvents();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(QApplication::focusWidget(), edit);
    QTest::mouseClick(pc->tabBar(), Qt::LeftButton, {}, pc->tabBar()->tabRect(1).center());
    processEvents();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(pc->ActivePageIndex(), 1);
}

TEST(SpeedButton, AGroupKeepsExactlyOneDownUnlessAllMayBeUp)
{
    TForm form;
    auto *panel = new TPanel(&form, QStringLiteral("Panel1"));
    std::vector<TSpeedButton *> b;
    for (const char *name : {"SpeedButton15", "SpeedButton16", "SpeedButton44"}) {
        b.push_back(new TSpeedButton(panel, QString::fromLatin1(name)));
        b.back()->SetGroupIndex(1);
    }
    int clicks = 0;
    b[1]->OnClick = [&](QObject *) { ++clicks; };
    b[0]->Click();
    b[1]->Click();
    EXPECT_FALSE(b[0]->Down());
    EXPECT_TRUE(b[1]->Down());
    b[1]->Click(); // the one down stays down
    EXPECT_TRUE(b[1]->Down());
    EXPECT_EQ(clicks, 2);
    b[2]->SetDown(true);
    EXPECT_FALSE(b[1]->Down());
    for (TSpeedButton *x : b)
        x->SetAllowAllUp(true);
    b[2]->Click();
    EXPECT_FALSE(b[2]->Down());
}

TEST(MaskEdit, MasksOfTheScreensBecomeInputMasks)
{
    const std::pair<const char *, const char *> cases[] = {
        {"9999/99/99;1;_", "0000/00/00;_"}, // optional digits
        {"0000/00/00;1;_", "9999/99/99;_"}, // required digits
        {"!000-0000;1;_", "999-9999;_"},
        {"LL-aa;0;*", "AA-nn;*"},
        {"", ""},
    };
    for (const auto &[mask, expected] : cases)
        EXPECT_EQ(toQtInputMask(QString::fromLatin1(mask)), QString::fromLatin1(expected)) << mask;

    TForm form;
    auto *e = new TMaskEdit(&form, QStringLiteral("MaskEdit1"));
    e->SetEditMask(kDateMask);
    e->SetText(QStringLiteral("2024/03/05"));
    EXPECT_EQ(e->Text(), QStringLiteral("2024/03/05"));
    e->SetText({});
    EXPECT_EQ(e->Text(), QStringLiteral("    /  /  "));
}

TEST(Align, AlignedPanelsShareTheirContainer)
{
    TForm form;
    form.resize(400, 300);
    auto *top = new TPanel(&form, QStringLiteral("Panel2"));
    top->SetHeight(51);
    top->SetAlign(TAlign::alTop);
    auto *right = new TPanel(&form, QStringLiteral("Panel1"));
    right->SetWidth(100);
    right->SetAlign(TAlign::alRight);
    auto *rest = new TPanel(&form, QStringLiteral("Panel3"));
    rest->SetAlign(TAlign::alClient);
    form.resize(500, 400);
    ASSERT_TRUE(showActive(form)); // a hidden window gets its resize when shown
    EXPECT_EQ(top->geometry(), QRect(0, 0, 500, 51));
    EXPECT_EQ(right->geometry(), QRect(400, 51, 100, 349));
    EXPECT_EQ(rest->geometry(), QRect(0, 51, 400, 349));
    top->SetVisible(false);
    EXPECT_EQ(rest->geometry(), QRect(0, 0, 400, 400));
}

TEST(Cursor, TheHourglassComesBackOffAfterAnException)
{
    try {
        THourglass wait;
        EXPECT_EQ(ScreenCursor(), TCursor::crHourGlass);
        throw std::runtime_error("x");
    } catch (const std::exception &) {
    }
    EXPECT_EQ(ScreenCursor(), TCursor::crDefault);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(CommonDialogs, ExecuteIsAnsweredByTheScript)
{
    ScriptedUi ui;
    TForm form;
    auto *open = new TOpenDialog(&form, QStringLiteral("OpenDialog1"));
    auto *save = new TSaveDialog(&form, QStringLiteral("SaveDialog1"));
    ui.answerFile(QStringLiteral("/tmp/売上.csv")).answerFile({});
    EXPECT_TRUE(open->Execute());
    EXPECT_EQ(open->FileName, QStringLiteral("/tmp/売上.csv"));
    save->FileName = QStringLiteral("keep.csv");
    EXPECT_FALSE(save->Execute());
    EXPECT_EQ(save->FileName, QStringLiteral("keep.csv"));
    EXPECT_TRUE(ui.problems().isEmpty());
}

TEST(DateTimePicker, TheEmptyDateShowsEmptyAndAnyRealDayAsItIs)
{
    TForm form(nullptr, QStringLiteral("PickerForm"));
    auto *picker = new TDateTimePicker(&form, QStringLiteral("DateTimePicker1"));
    const struct {
        zev::TDateTime set;
        const char *shown;
        zev::TDateTime read;
    } cases[] = {
        {0, "", 0}, // an empty date field reads as day 0
        {zev::dateToDateTime(QDate(1900, 1, 1)), "1900/01/01", zev::dateToDateTime(QDate(1900, 1, 1))},
        {zev::dateToDateTime(QDate(2026, 12, 14)), "2026/12/14", zev::dateToDateTime(QDate(2026, 12, 14))},
    };
    for (const auto &c : cases) {
        picker->SetDate(c.set);
        EXPECT_EQ(picker->findChild<QLineEdit *>()->text().trimmed(), QString::fromLatin1(c.shown)) << c.set;
        EXPECT_EQ(picker->Date(), c.read) << c.set;
    }
}

// A button acts on what the screen shows: a value typed or picked into the focused control and
// not yet left is taken as leaving takes it (the exit event) before the button acts, once; the
// focus stays, and the leave that follows takes it no more unless it changed again. A speed
// button clicked and a push button by its accelerator alike; an exit that fails stops the button;
// a cancel button abandons the value, taking nothing.
TEST(Buttons, AValueTypedOrPickedAndNotLeftIsTakenOnceBeforeTheButtonActs)
{
    const struct {
        const char *name;
        bool picker;
        bool accelerator; // the push button by its accelerator, else the speed button clicked
    } cases[] = {
        {"typed, speed button", false, false},
        {"picked, speed button", true, false},
        {"typed, accelerator", false, true},
        {"picked, accelerator", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedUi ui;
        TForm form;
        form.SetBounds(0, 0, 400, 200);
        auto *edit = new TMaskEdit(&form, QStringLiteral("Edit1"));
        edit->SetBounds(8, 8, 100, 21);
        auto *picker = new TDateTimePicker(&form, QStringLiteral("DateTimePicker1"));
        picker->SetBounds(8, 36, 110, 24);
        picker->SetQDate(QDate(2024, 12, 20));
        auto *other = new TMaskEdit(&form, QStringLiteral("Edit2"));
        other->SetBounds(8, 70, 100, 21);
        auto *speed = new TSpeedButton(&form, QStringLiteral("SpeedButton1"), QStringLiteral("発行"));
        speed->SetBounds(200, 8, 80, 22);
        auto *push = new TButton(&form, QStringLiteral("Button1"), QStringLiteral("発行(&O)"));
        push->SetBounds(200, 40, 80, 22);
        auto *cancel = new TButton(&form, QStringLiteral("Button2"), QStringLiteral("ｷｬﾝｾﾙ"));
        cancel->SetBounds(200, 70, 80, 22);
        cancel->SetCancel(true);
        QStringList seen;
        const auto shown = [&] { return c.picker ? picker->AsQDate().toString(Qt::ISODate) : edit->Text(); };
        bool failExit = false;
        for (IControl *field : std::initializer_list<IControl *>{edit, picker})
            field->OnExit = [&](QObject *) {
                seen << QStringLiteral("exit ") + shown();
                if (failExit)
                    throw std::runtime_error("refused");
            };
        for (IControl *b : std::initializer_list<IControl *>{speed, push, cancel})
            b->OnClick = [&](QObject *) { seen << QStringLiteral("click ") + shown(); };
        ASSERT_TRUE(showActive(form));
        QWidget *field = c.picker ? static_cast<QWidget *>(picker) : edit;
        const auto change = [&](int n) {
            if (c.picker)
                picker->SetQDate(QDate(2024, 12, 20 + n)); // as the calendar picks it
            else
                typeText(form, QString::number(n));
        };
        const auto press = [&] {
            if (c.accelerator)
                push->click(); // as its accelerator clicks it: the focus stays where it is
            else
                QTest::mouseClick(speed, Qt::LeftButton);
            processEvents();
        };
        field->setFocus();
        processEvents();
        seen.clear();
        change(5);
        press();
        const QString value = shown();
        EXPECT_EQ(seen, (QStringList{QStringLiteral("exit ") + value, QStringLiteral("click ") + value}));
        EXPECT_EQ(QApplication::focusWidget() == field || field->isAncestorOf(QApplication::focusWidget()), true);
        // Taken once: nothing changed, neither the next button nor the leave takes it again.
        seen.clear();
        press();
        other->SetFocus();
        processEvents();
        EXPECT_EQ(seen, QStringList{QStringLiteral("click ") + value});
        // Changed again and left: the leave takes it.
        field->setFocus();
        processEvents();
        seen.clear();
        change(7);
        other->SetFocus();
        processEvents();
        EXPECT_EQ(seen, QStringList{QStringLiteral("exit ") + shown()});
        // An exit that fails: the button does not act.
        field->setFocus();
        processEvents();
        seen.clear();
        change(9);
        failExit = true;
        press();
        failExit = false;
        EXPECT_EQ(seen, QStringList{QStringLiteral("exit ") + shown()});
        // Cancel: nothing taken.
        field->setFocus();
        processEvents();
        change(3);
        seen.clear();
        cancel->click();
        processEvents();
        EXPECT_EQ(seen, QStringList{QStringLiteral("click ") + shown()});
        form.close();
    }
}
