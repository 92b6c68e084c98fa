// The page "出  金" as a clerk uses it: the Enter path of a slip's fields, what was typed
// stored on every way out, no empty slips left behind, refused money kinds and the amounts
// shown with thousands separators.
#include "ClerkInput.h"
#include "PaymentsFixture.h"

#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/USpeedButton.h"

#include <QApplication>

#include <functional>

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

class SihSlipLeaveTest : public test::PaymentsFixture {
protected:
    void SetUp() override
    {
        PaymentsFixture::SetUp();
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\n"));
        payee("gai", "G01", "G01");
        payee("sis", "S0001", "S0001");
    }
    // Slip 1 of the worked example: G01, cash 1,627,340.
    void slipOne()
    {
        auto t = openTable(QStringLiteral("q72skndt.DB"));
        append(*t, {"NNO", 1, "STCD", "G01", "SNA", QStringLiteral("支払先G01"), "DTE", test::day(2024, 5, 31), "DP3",
                    2, "GNK", 1627340, "KCG", "1", "TNK", 0, "NKK", 1627340});
    }
    // "NNO STCD GNK TNK NKK" (and with `bank` "BKC BIK") of every stored slip.
    QStringList storedSlips(bool bank = false)
    {
        auto t = openTable(QStringLiteral("q72skndt.DB"));
        QStringList out;
        for (t->First(); !t->Eof(); t->Next()) {
            QStringList v;
            for (const char *f : {"NNO", "STCD", "GNK", "TNK", "NKK", "BKC", "BIK"})
                if (bank || (qstrcmp(f, "BKC") != 0 && qstrcmp(f, "BIK") != 0))
                    v << t->FieldByName(QString::fromLatin1(f))->AsString();
            out << v.join(u'/');
        }
        return out;
    }
    // The window closed and every slip dropped: the next case starts on an empty table.
    void closeWithoutSlips()
    {
        form.reset();
        closeModules();
        auto t = openTable(QStringLiteral("q72skndt.DB"));
        while (!t->IsEmpty())
            t->Delete();
    }
    QWidget *focusedHere() { return focused(*form); }
    // Presses Enter until the focus is on `target` (at most 12 times); false when it never is.
    bool enterUntil(QWidget *target)
    {
        for (int i = 0; i < 12 && focusedHere() != target; ++i) {
            pressKey(*form, Qt::Key_Return);
            processEvents();
        }
        return focusedHere() == target;
    }
    void typeHere(TEdit *e, const QString &text)
    {
        e->SetFocus();
        processEvents();
        e->selectAll();
        typeText(e, text);
    }
    QString gridText(TDBGrid *grid, const QString &field)
    {
        for (int c = 0; c < grid->ColumnCount(); ++c)
            if (grid->Column(c)->FieldName() == field)
                return grid->model()->index(grid->currentIndex().row() < 0 ? 0 : grid->currentIndex().row(), c)
                    .data(Qt::DisplayRole)
                    .toString();
        return QStringLiteral("<no column %1>").arg(field);
    }
};

TEST_F(SihSlipLeaveTest, EnterFromThePaymentDateNeverJumpsToSlipOne)
{
    slipOne();
    open(); // the last slip has a payee: slip 2 is started
    ASSERT_EQ(slip("NNO"), QStringLiteral("2"));
    typeHere(form->MaskEdit1, QStringLiteral("20240610"));
    pressKey(*form, Qt::Key_Return);
    processEvents();
    EXPECT_NE(focusedHere(), form->Edit2) << "the search box is not a field of the slip";
    ASSERT_TRUE(enterUntil(form->DBEdit2));
    typeText(form->DBEdit2, QStringLiteral("G01"));
    ASSERT_TRUE(enterUntil(form->DBEdit7));
    typeText(form->DBEdit7, QStringLiteral("100000"));
    ASSERT_TRUE(enterUntil(form->DBEdit8));
    typeText(form->DBEdit8, QStringLiteral("50000"));
    pressKey(*form, Qt::Key_Return);
    processEvents();
    EXPECT_EQ(storedSlips(), (QStringList{"1/G01/1627340/0/1627340", "2/G01/100000/50000/150000"}));

    // The search box still jumps when a number is typed into it.
    typeHere(form->Edit2, QStringLiteral("1"));
    form->DBEdit2->SetFocus();
    processEvents();
    EXPECT_EQ(slip("NNO"), QStringLiteral("1"));
    // Visited and left unchanged, it stays where the slips are.
    form->DBNavigator1->BtnClick(TNavigateBtn::nbLast);
    form->Edit2->SetFocus();
    processEvents();
    form->DBEdit2->SetFocus();
    processEvents();
    EXPECT_EQ(slip("NNO"), QStringLiteral("2"));
}

TEST_F(SihSlipLeaveTest, WhatWasTypedLastIsStoredOnEveryWayOut)
{
    struct Way {
        const char *name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"終了", [this] { form->SpeedButton1->Click(); }},
        {"window closed", [this] { form->Close(); }},
        {"page change", [this] { showPage(form->SihSic); }},
        {"navigator", [this] { form->DBNavigator1->BtnClick(TNavigateBtn::nbFirst); }},
        {"new slip", [this] { form->SpeedButton2->Click(); }},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.name);
        open();
        form->SpeedButton2->Click();
        form->SpeedButton20->SetDown(true);
        form->SpeedButton20->Click(); // 仕入
        typeHere(form->DBEdit2, QStringLiteral("S0001"));
        typeHere(form->DBEdit7, QStringLiteral("2000"));
        typeHere(form->DBEdit11, QStringLiteral("4"));
        typeHere(form->DBEdit12, QStringLiteral("memo")); // the focus stays here
        w.leave();
        processEvents();
        EXPECT_EQ(storedSlips(true).value(0), QStringLiteral("1/S0001/2000/0/2000/4/memo"));
        auto t = openTable(QStringLiteral("q72skndt.DB"));
        EXPECT_EQ(t->FieldByName(QStringLiteral("KCG"))->AsString(), QStringLiteral("1"));
        t->First();
        while (!t->IsEmpty())
            t->Delete();
        t.reset();
        form.reset();
        closeModules();
    }
}

TEST_F(SihSlipLeaveTest, NoEmptySlipIsLeftWhateverPageTheWindowIsClosedFrom)
{
    struct Way {
        const char *name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"notices page, 終了",
         [this] {
             showPage(form->SihSih);
             form->SpeedButton1->Click();
         }},
        {"payables page, window closed",
         [this] {
             showPage(form->SihKkk);
             form->Close();
         }},
        {"detail list, 終了",
         [this] {
             showPage(form->SihSic);
             form->SpeedButton1->Click();
         }},
        {"transfer requests, 終了",
         [this] {
             showPage(form->SihIri);
             form->SpeedButton1->Click();
         }},
    };
    for (const Way &w : ways) {
        SCOPED_TRACE(w.name);
        slipOne();
        open(); // slip 2 started at once
        form->SpeedButton2->Click(); // slip 2 dropped, slip 3 started
        form->DBNavigator1->BtnClick(TNavigateBtn::nbFirst); // slip 3 left empty behind
        ASSERT_EQ(openTable(QStringLiteral("q72skndt.DB"))->RecordCount(), 2);
        w.leave();
        processEvents();
        EXPECT_EQ(storedSlips(), (QStringList{"1/G01/1627340/0/1627340"}));
        auto t = openTable(QStringLiteral("q72skndt.DB"));
        while (!t->IsEmpty())
            t->Delete();
        t.reset();
        form.reset();
        closeModules();
    }
}

// Moving in the slip grid checks the slip left, never the one arrived at: Down onto the new
// slip the window just made keeps it; Page Up from it, still empty, removes it.
TEST_F(SihSlipLeaveTest, MovingInTheSlipGridChecksTheSlipLeft)
{
    slipOne();
    open(); // slip 2 started at once
    db::TTable &t = slips();
    ASSERT_EQ(t.RecordCount(), 2);
    form->DBGrid1->SetFocus();
    t.First();
    processEvents();
    pressKey(form->DBGrid1, Qt::Key_Down);
    processEvents();
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(t.FieldByName(QStringLiteral("NNO"))->AsInteger(), 2);
    pressKey(form->DBGrid1, Qt::Key_PageUp);
    processEvents();
    EXPECT_EQ(storedSlips(), (QStringList{"1/G01/1627340/0/1627340"}));
    EXPECT_EQ(t.FieldByName(QStringLiteral("NNO"))->AsInteger(), 1);
}

TEST_F(SihSlipLeaveTest, AMoneyKindCodeTheKindsLackIsRefused)
{
    open();
    form->SpeedButton2->Click();
    typeHere(form->DBEdit2, QStringLiteral("G01"));
    typeHere(form->DBEdit4, QStringLiteral("77"));
    form->DBEdit11->SetFocus();
    processEvents();
    EXPECT_EQ(ui.lastText(), QStringLiteral("金種ｺｰﾄﾞ '77' が、ありません！"));
    EXPECT_EQ(form->DBEdit4->Text(), QStringLiteral("77")); // kept for the clerk to mend
    EXPECT_EQ(storedSlips(), QStringList{QStringLiteral("1/G01/0/0/0")});
    EXPECT_EQ(focusedHere(), form->DBEdit4);
    // Left again, by a key this time, it is refused again.
    for (const int key : {Qt::Key_Tab, Qt::Key_Return}) {
        ui.clear();
        pressKey(form->DBEdit4, key);
        processEvents();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("金種ｺｰﾄﾞ '77' が、ありません！")}) << key;
        EXPECT_EQ(focusedHere(), form->DBEdit4) << key;
    }
    ui.clear();
    // A code the kinds hold is taken.
    typeHere(form->DBEdit4, QStringLiteral("5"));
    form->DBEdit11->SetFocus();
    processEvents();
    EXPECT_EQ(slip("KCT"), QStringLiteral("5"));
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
}

// A payee code is checked as it is typed: a code no payee has, or a payee of the other kind,
// is refused; the typing stays in the field for the clerk to mend, the slip keeps the payee it
// had, and leaving the field again is refused again. Mended, the slip takes its payee and amount.
TEST_F(SihSlipLeaveTest, APayeeCodeOfNobodyOrOfTheOtherKindIsRefusedWhenTyped)
{
    const struct {
        bool outsourcers;
        const char *before, *typed;
        QString refusal;
    } cases[] = {
        {false, "", "S9999", QStringLiteral("支払先ｺｰﾄﾞ 'S9999' が、ありません！")},
        {false, "", "G0002", QStringLiteral("支払先ｺｰﾄﾞ 'G0002' は外注の支払先です！")},
        {true, "", "S0001", QStringLiteral("支払先ｺｰﾄﾞ 'S0001' は仕入の支払先です！")},
        {false, "S0001", "S9999", QStringLiteral("支払先ｺｰﾄﾞ 'S9999' が、ありません！")},
    };
    payee("gai", "G0002", "G0002");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        open();
        form->SpeedButton2->Click();
        (c.outsourcers ? form->SpeedButton19 : form->SpeedButton20)->Click();
        if (*c.before) {
            typeHere(form->DBEdit2, QString::fromLatin1(c.before));
            form->DBEdit3->SetFocus();
            processEvents();
        }
        const QString storedBefore = QStringLiteral("1/%1/0/0/0").arg(QString::fromLatin1(c.before));
        ui.clear();
        typeHere(form->DBEdit2, QString::fromLatin1(c.typed));
        form->DBEdit7->SetFocus();
        processEvents();
        EXPECT_EQ(ui.texts(), QStringList{c.refusal});
        EXPECT_EQ(form->DBEdit2->Text(), QString::fromLatin1(c.typed));
        EXPECT_EQ(focusedHere(), form->DBEdit2);
        EXPECT_EQ(storedSlips(), QStringList{storedBefore});
        EXPECT_EQ(slip("DP3"), c.outsourcers ? QStringLiteral("2") : QStringLiteral("0"));
        // Leaving it again, towards an amount, is refused again: no amount goes in under it.
        ui.clear();
        form->DBEdit7->SetFocus();
        processEvents();
        EXPECT_EQ(ui.texts(), QStringList{c.refusal});
        EXPECT_EQ(focusedHere(), form->DBEdit2);
        EXPECT_EQ(storedSlips(), QStringList{storedBefore});
        // The right payee is taken, then the amount.
        typeHere(form->DBEdit2, c.outsourcers ? QStringLiteral("G01") : QStringLiteral("S0001"));
        form->DBEdit7->SetFocus();
        processEvents();
        typeHere(form->DBEdit7, QStringLiteral("5000"));
        form->DBEdit8->SetFocus();
        processEvents();
        EXPECT_EQ(storedSlips(), QStringList{QStringLiteral("1/%1/5000/0/5000").arg(c.outsourcers ? "G01" : "S0001")});
        closeWithoutSlips();
    }
}

// A payee typed but not stored is no payee yet: the other kind button switches the slip, and
// the typed code is taken when that kind has it, put back (empty) when it has not, whether the
// field was left first (and the code refused) or not.
TEST_F(SihSlipLeaveTest, TheKindButtonsSwitchASlipWhoseTypedPayeeWasRefused)
{
    const struct {
        bool toOutsourcers;
        const char *typed, *stored;
        bool leftFirst;
    } cases[] = {
        {false, "S0001", "S0001", true}, // 外注 refused it, 仕入 takes it
        {true, "G01", "G01", true},      // 仕入 refused it, 外注 takes it
        {false, "S9999", "", true},      // nobody's: refused again by the other kind, put back
        {false, "S0001", "S0001", false},
        {false, "G01", "", false}, // 外注's own payee, not yet left: 仕入 lacks it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.typed) + (c.leftFirst ? ", left first" : ", still typed"));
        open();
        form->SpeedButton2->Click();
        (c.toOutsourcers ? form->SpeedButton20 : form->SpeedButton19)->Click();
        typeHere(form->DBEdit2, QString::fromLatin1(c.typed));
        if (c.leftFirst) {
            form->DBEdit7->SetFocus();
            processEvents();
            ASSERT_EQ(ui.texts().size(), 1);
        }
        ui.clear();
        test::click(c.toOutsourcers ? form->SpeedButton19 : form->SpeedButton20);
        processEvents();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(slip("DP3"), c.toOutsourcers ? QStringLiteral("2") : QStringLiteral("0"));
        EXPECT_EQ(storedSlips(), QStringList{QStringLiteral("1/%1/0/0/0").arg(QLatin1String(c.stored))});
        EXPECT_EQ(form->DBEdit2->Text(), QLatin1String(c.stored));
        if (*c.stored) {
            EXPECT_EQ(slip("SNA"), QStringLiteral("支払先%1").arg(QLatin1String(c.stored)));
        }
        // The payee field then takes a payee of the kind the buttons show.
        typeHere(form->DBEdit2, c.toOutsourcers ? QStringLiteral("G01") : QStringLiteral("S0001"));
        form->DBEdit7->SetFocus();
        processEvents();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(storedSlips().value(0).section(u'/', 1, 1), c.toOutsourcers ? QStringLiteral("G01") : QStringLiteral("S0001"));
        closeWithoutSlips();
    }
}

// A kind switch of a slip whose amount waits for its payee is asked about at its post; kept
// ("no"), the slip, its buttons and its payee checks are all of the kind clicked, and a payee of
// that kind is taken with the amount, however often the clerk switches.
TEST_F(SihSlipLeaveTest, AKindSwitchAskedAboutLeavesTheSlipAndItsButtonsOnOneKind)
{
    for (const bool backAgain : {false, true}) {
        SCOPED_TRACE(backAgain ? "仕入, then 外注 again" : "仕入");
        open();
        form->SpeedButton2->Click();
        form->SpeedButton19->Click(); // 外注
        ui.answer(mrNo);              // every question: keep the slip
        typeHere(form->DBEdit7, QStringLiteral("7000"));
        form->DBEdit2->SetFocus();
        processEvents();
        typeHere(form->DBEdit2, QStringLiteral("G01")); // not left
        test::click(form->SpeedButton20);            // 仕入
        processEvents();
        if (backAgain) {
            test::click(form->SpeedButton19);
            processEvents();
        }
        TSpeedButton *shown = backAgain ? form->SpeedButton19 : form->SpeedButton20;
        TSpeedButton *other = backAgain ? form->SpeedButton20 : form->SpeedButton19;
        EXPECT_TRUE(shown->Down());
        EXPECT_EQ(shown->FontColor(), clBlue);
        EXPECT_EQ(other->FontColor(), clBlack);
        EXPECT_EQ(slip("DP3"), backAgain ? QStringLiteral("2") : QStringLiteral("0"));
        ui.clear();
        const QString payee = backAgain ? QStringLiteral("G01") : QStringLiteral("S0001");
        typeHere(form->DBEdit2, payee);
        form->DBEdit8->SetFocus();
        processEvents();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(storedSlips(), QStringList{QStringLiteral("1/%1/7000/0/7000").arg(payee)});
        EXPECT_EQ(slip("DP3"), backAgain ? QStringLiteral("2") : QStringLiteral("0"));
        closeWithoutSlips();
    }
}

// The slip grid is no way round a refused payee: an amount typed into its money columns after
// the payee was refused stores nothing, however the clerk leaves the cell. Refused in the payee
// field or in the grid's code column, the code is still typed there and is told again, once. The
// clerk is on its payee, and after a payee the amount is taken.
TEST_F(SihSlipLeaveTest, ASlipWhosePayeeWasRefusedTakesNoAmountThroughTheGridEither)
{
    struct Way {
        const char *name;
        std::function<void()> leave;
    };
    const Way ways[] = {
        {"Enter", [] { pressKey(QApplication::focusWidget(), Qt::Key_Return); }},
        {"Tab", [] { pressKey(QApplication::focusWidget(), Qt::Key_Tab); }},
        {"Up", [] { pressKey(QApplication::focusWidget(), Qt::Key_Up); }},
        {"a click on the remark", [this] { form->DBEdit12->SetFocus(); }},
    };
    const auto column = [this](const char *field) { return form->DBGrid1->FindColumn(QLatin1String(field))->Index(); };
    for (const bool inGrid : {false, true}) {
        for (const Way &w : ways) {
            SCOPED_TRACE(std::string(inGrid ? "refused in the grid, " : "refused in the field, ") + w.name);
            slipOne();
            open(); // slip 2 started
            form->SpeedButton20->Click(); // 仕入
            ui.clear();
            if (inGrid) {
                typeIntoGridCell(*form->DBGrid1, column("STCD"), QStringLiteral("S9999"));
            } else {
                typeHere(form->DBEdit2, QStringLiteral("S9999"));
                form->DBEdit7->SetFocus();
            }
            processEvents();
            ASSERT_EQ(ui.lastText(), QStringLiteral("支払先ｺｰﾄﾞ 'S9999' が、ありません！"));
            ASSERT_EQ(slip("NNO"), QStringLiteral("2"));
            ui.clear();
            typeIntoGridCell(*form->DBGrid1, column("GNK"), QStringLiteral("5000"), false);
            w.leave();
            processEvents();
            // The refused code stays typed, and is told again.
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("支払先ｺｰﾄﾞ 'S9999' が、ありません！")});
            EXPECT_EQ(storedSlips(), (QStringList{"1/G01/1627340/0/1627340", "2//0/0/0"}));
            EXPECT_EQ(focusedHere(), form->DBEdit2);
            // With its payee the slip takes the amount from the grid.
            typeHere(form->DBEdit2, QStringLiteral("S0001"));
            form->DBEdit7->SetFocus();
            processEvents();
            ui.clear();
            typeIntoGridCell(*form->DBGrid1, column("GNK"), QStringLiteral("5000"));
            processEvents();
            EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
            EXPECT_EQ(storedSlips().value(1), QStringLiteral("2/S0001/5000/0/5000"));
            closeWithoutSlips();
        }
    }
}

// The refusal stays with its slip: its typing abandoned by Esc and that slip dropped (nothing
// was stored in it), the next new slip takes its number and, like any slip, takes an amount with
// its payee; an amount typed before the payee is asked about and kept for it.
TEST_F(SihSlipLeaveTest, ANewSlipOfARefusedSlipsNumberTakesAmountsWithItsPayee)
{
    slipOne();
    open(); // slip 2 started
    form->SpeedButton20->Click();
    typeHere(form->DBEdit2, QStringLiteral("S9999"));
    form->DBEdit7->SetFocus();
    processEvents();
    ASSERT_EQ(ui.lastText(), QStringLiteral("支払先ｺｰﾄﾞ 'S9999' が、ありません！"));
    ASSERT_EQ(focusedHere(), form->DBEdit2);
    pressKey(form->DBEdit2, Qt::Key_Escape);
    processEvents();
    EXPECT_EQ(form->DBEdit2->Text(), QString());
    form->SpeedButton2->Click(); // the refused slip, empty, goes
    ASSERT_EQ(slip("NNO"), QStringLiteral("2"));
    ui.clear();
    ui.answer(mrNo);
    typeHere(form->DBEdit7, QStringLiteral("5000"));
    form->DBEdit8->SetFocus();
    processEvents();
    EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("出金No.2 には支払先が入っていません。\nこの伝票を削除しますか？")});
    EXPECT_EQ(storedSlips(), (QStringList{"1/G01/1627340/0/1627340", "2//0/0/0"}));
    ASSERT_EQ(focusedHere(), form->DBEdit2);
    typeText(form->DBEdit2, QStringLiteral("S0001"));
    form->DBEdit8->SetFocus();
    processEvents();
    EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
    EXPECT_EQ(storedSlips(), (QStringList{"1/G01/1627340/0/1627340", "2/S0001/5000/0/5000"}));
}

// A slip without a payee, or whose typed payee was refused, shows no payee's closing day and
// tax unit, never those of the slip shown before.
TEST_F(SihSlipLeaveTest, ASlipWithoutAPayeeShowsNoPayeesClosingDayOrTaxUnit)
{
    payee("sis", "S0002", "S0002", {"SME", 15, "ZKB", 2});
    open();
    form->SpeedButton2->Click();
    form->SpeedButton20->Click();
    typeHere(form->DBEdit2, QStringLiteral("S0002"));
    form->DBEdit7->SetFocus();
    processEvents();
    ASSERT_EQ(form->Label13->Caption(), QStringLiteral("15日"));
    ASSERT_EQ(form->Label14->Caption(), QStringLiteral("請求単位"));
    form->SpeedButton2->Click(); // a new slip: no payee yet
    EXPECT_EQ(form->Label13->Caption(), QString());
    EXPECT_EQ(form->Label14->Caption(), QString());
    typeHere(form->DBEdit2, QStringLiteral("S9999")); // refused
    form->DBEdit7->SetFocus();
    processEvents();
    EXPECT_EQ(form->Label13->Caption(), QString());
    EXPECT_EQ(form->Label14->Caption(), QString());
}

// A payee closing on day 0 (or with no closing day) closes at the month's end, as one on 99
// does: the payment page shows it so.
TEST_F(SihSlipLeaveTest, APaymentShowsAClosingDayOfZeroAsTheMonthEnd)
{
    const struct {
        const char *code;
        QVariant closingDay;
        QString shown;
    } cases[] = {{"S0100", 0, QStringLiteral("月 末")},
                 {"S0199", 99, QStringLiteral("月 末")},
                 {"S01NN", QVariant(), QStringLiteral("月 末")},
                 {"S0115", 15, QStringLiteral("15日")}};
    for (const auto &c : cases)
        payee("sis", QString::fromLatin1(c.code), QString::fromLatin1(c.code), {"SME", c.closingDay});
    open();
    form->SpeedButton20->Click();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        form->SpeedButton2->Click();
        typeHere(form->DBEdit2, QString::fromLatin1(c.code));
        form->DBEdit7->SetFocus();
        processEvents();
        EXPECT_EQ(form->Label13->Caption(), c.shown);
    }
}

// A slip with an amount keeps its payee: typing another one is refused with the picker's word.
TEST_F(SihSlipLeaveTest, ASlipWithAnAmountKeepsItsPayee)
{
    open();
    form->SpeedButton2->Click();
    form->SpeedButton20->Click();
    typeHere(form->DBEdit2, QStringLiteral("S0001"));
    typeHere(form->DBEdit7, QStringLiteral("5000"));
    form->DBEdit8->SetFocus();
    processEvents();
    payee("sis", "S0002", "S0002");
    typeHere(form->DBEdit2, QStringLiteral("S0002"));
    form->DBEdit7->SetFocus();
    processEvents();
    EXPECT_EQ(ui.lastText(), QStringLiteral("金額が入っているので変更出来ません！"));
    EXPECT_EQ(slip("STCD"), QStringLiteral("S0001"));
}

// A slip with an amount and no payee is asked about at its post, and again on every way out
// (closing, another page, the navigator): "No" goes back to its payee field with the amount kept
// in the slip but not stored, "Yes" deletes it; a slip with nothing typed goes without a word.
TEST_F(SihSlipLeaveTest, ASlipTypedWithoutAPayeeIsAskedAboutWhenTheWindowCloses)
{
    slipOne();
    open(); // slip 2 started
    const QString question = QStringLiteral("出金No.2 には支払先が入っていません。\nこの伝票を削除しますか？");
    ui.answer(mrNo);
    typeHere(form->DBEdit7, QStringLiteral("5000"));
    form->DBEdit8->SetFocus();
    processEvents();
    EXPECT_EQ(ui.texts(), QStringList{question});
    ui.clear();
    ui.answer(mrNo);
    form->SpeedButton1->Click();
    processEvents();
    EXPECT_EQ(ui.texts(), QStringList{question});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(focusedHere(), form->DBEdit2);
    EXPECT_EQ(slip("GNK"), QStringLiteral("5000")) << "the amount stays in the slip for its payee";
    EXPECT_EQ(storedSlips(), (QStringList{"1/G01/1627340/0/1627340", "2//0/0/0"}));
    // Another page is not reached either.
    bool allow = true;
    ui.answer(mrNo);
    form->PageControl1->OnChanging(form->PageControl1, allow);
    processEvents();
    EXPECT_FALSE(allow);
    // "Yes": the slip goes, the window closes.
    ui.answer(mrYes);
    form->SpeedButton1->Click();
    processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(storedSlips(), (QStringList{"1/G01/1627340/0/1627340"}));

    // Nothing typed: dropped without a question.
    form.reset();
    closeModules();
    open();
    ui.clear();
    form->SpeedButton1->Click();
    processEvents();
    EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('|').toStdString();
    EXPECT_EQ(storedSlips(), (QStringList{"1/G01/1627340/0/1627340"}));
}

// Moving on from a slip typed without a payee never deletes it: every way asks first.
TEST_F(SihSlipLeaveTest, ASlipWithAnAmountAndNoPayeeIsNeverDroppedSilently)
{
    slipOne();
    open();
    for (int i = 0; i < 3; ++i)
        ui.answer(mrNo);
    typeHere(form->DBEdit7, QStringLiteral("5000"));
    form->DBEdit8->SetFocus();
    processEvents();
    form->DBNavigator1->BtnClick(TNavigateBtn::nbLast);
    processEvents();
    test::clickTab(form->PageControl1, form->SihSic);
    EXPECT_EQ(ui.texts().size(), 3) << ui.texts().join('|').toStdString();
    EXPECT_EQ(form->PageControl1->ActivePage(), form->SihSkn);
    EXPECT_EQ(storedSlips(), (QStringList{"1/G01/1627340/0/1627340", "2//0/0/0"}));
}

TEST_F(SihSlipLeaveTest, TheSlipGridsShowAmountsWithThousandsSeparators)
{
    slipOne();
    writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\n出金伝票MakeNew=0\n"));
    open();
    EXPECT_EQ(gridText(form->DBGrid1, QStringLiteral("GNK")), QStringLiteral("1,627,340"));
    EXPECT_EQ(gridText(form->DBGrid1, QStringLiteral("NKK")), QStringLiteral("1,627,340"));
    showPage(form->SihSic);
    EXPECT_EQ(gridText(form->DBGrid5, QStringLiteral("NKK")), QStringLiteral("1,627,340"));
    EXPECT_EQ(form->EditHex1->Text().trimmed(), QStringLiteral("1,627,340"));
    showPage(form->SihIri);
    form->DateTimePicker8->SetQDate(QDate(2024, 5, 1));
    form->DateTimePicker9->SetQDate(QDate(2024, 5, 31));
    form->BitBtn3->click();
    EXPECT_EQ(gridText(form->DBGrid6, QStringLiteral("GNK")), QStringLiteral("1,627,340"));
    EXPECT_EQ(form->EditHex2->Text().trimmed(), QStringLiteral("1,627,340"));
}

} // namespace
