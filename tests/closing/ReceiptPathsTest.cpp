// The pages "入  金" and "工事別入金" by every path a clerk takes: after a refused code, by Esc,
// under the detail list's range, by any key, click, page or button that leaves a field. No path
// stores a code that is no billing customer's (on the site page no site's), an amount without a
// code or without its total, or a money kind outside its list.
#include "MoneySlipWays.h"
#include "SeiFrmHarness.h"

#include "core/UMenFrm.h"

#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/UPageControl.h"

#include <QMap>

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

class ReceiptPathsTest : public test::SeiFrmHarness {
protected:
    void SetUp() override
    {
        SeiFrmHarness::SetUp();
        writeSettings(QStringLiteral("Q7SeiFrm.ini"), QStringLiteral("[請求ﾌｫｰﾑ]\n"));
        customer(QStringLiteral("H100"), QStringLiteral("本店商事"));
        customer(QStringLiteral("H101"), QStringLiteral("本店商事 支店"), 20, QStringLiteral("H100"));
        customer(QStringLiteral("W0002"), QStringLiteral("西商店"));
        appendTo(QStringLiteral("q71nhndt.DB"), {"NCD", "N0001", "STCD", "N0001", "NAM", QStringLiteral("駅前ビル新築工事")});
        // The construction variant: the site pages show.
        writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\nPass=Pass\n"));
        menu = std::make_unique<TMenFrm>();
        menu->TypeNo1 = 4;
    }
    void TearDown() override
    {
        SeiFrmHarness::TearDown();
        menu.reset();
    }
    // A new receipt on the receipt page (the site receipt page) of a window opened afresh (the
    // window before closed as the menu closes it, its module's tables with it: what was kept
    // typed in them goes).
    void newReceipt(bool site = false)
    {
        if (form) {
            form->FormClose();
            form.reset();
            for (db::TTable *t : {DatSei->TNKN, DatSei->TKNKN})
                t->Cancel();
        }
        openForm();
        test::clickTab(form->PageControl1, site ? form->SeiKnk : form->SeiNkn);
        test::click(site ? form->SpeedButton39 : form->SpeedButton2);
        ui.clear();
    }
    void typeAndTab(QLineEdit *field, const QString &text)
    {
        test::typeOver(*form, field, text);
        pressKey(*form, Qt::Key_Tab);
        processEvents();
    }
    int shownNumber(bool site = false)
    {
        return (site ? DatSei->TKNKN : DatSei->TNKN)->FieldByName(QStringLiteral("NNO"))->AsInteger();
    }
    QString question(int number)
    {
        return QStringLiteral("入金No.%1 には入金先が入っていません。\nこの伝票を削除しますか？").arg(number);
    }
    // Every stored receipt (site receipt) the typed checks would refuse, as "number: why": money
    // no paper finds.
    QStringList refusedStored(bool site = false)
    {
        QMap<QString, QString> billing; // billing codes (site codes) and their names
        auto c = openTable(site ? QStringLiteral("q71nhndt.DB") : QStringLiteral("q71tokdt.DB"));
        const QString code = site ? QStringLiteral("NCD") : QStringLiteral("TCD");
        for (c->First(); !c->Eof(); c->Next())
            if (site || c->FieldByName(code)->AsString() == c->FieldByName(QStringLiteral("STCD"))->AsString())
                billing.insert(c->FieldByName(code)->AsString(), c->FieldByName(QStringLiteral("NAM"))->AsString());
        QMap<QString, int> kinds;
        auto k = openTable(QStringLiteral("q70knsdt.DB"));
        for (k->First(); !k->Eof(); k->Next())
            kinds.insert(k->FieldByName(QStringLiteral("KNC"))->AsString(), k->FieldByName(QStringLiteral("KNB"))->AsInteger());
        QStringList out;
        auto t = openTable(site ? QStringLiteral("Knkndt.DB") : QStringLiteral("q72nkndt.DB"));
        for (t->First(); !t->Eof(); t->Next()) {
            const auto text = [&](const char *f) { return t->FieldByName(QLatin1String(f))->AsString(); };
            const auto number = [&](const char *f) { return t->FieldByName(QLatin1String(f))->AsFloat(); };
            const QString n = text("NNO") + QStringLiteral(": ");
            const QString code = text("STCD");
            if (!code.isEmpty() && !billing.contains(code))
                out << n + QStringLiteral("code %1 of no %2").arg(code, site ? QStringLiteral("site") : QStringLiteral("billing customer"));
            double total = 0;
            const char *const amounts[] = {"GNK", "TNK", "SNK", "NNK"}, *const codes[] = {"KCG", "KCT", "KCS", "KCN"};
            for (int i = 0; i < 4; ++i) {
                total += number(amounts[i]);
                if (!text(codes[i]).isEmpty() && kinds.value(text(codes[i]), -1) != i)
                    out << n + QStringLiteral("money kind %1 outside the list of %2").arg(text(codes[i]), QLatin1String(codes[i]));
            }
            if (code.isEmpty() && total != 0)
                out << n + QStringLiteral("%1 from nobody").arg(total);
            if (number("NKK") != total)
                out << n + QStringLiteral("total %1 of amounts %2").arg(number("NKK")).arg(total);
        }
        return out;
    }
    // "STCD GNK NKK KCG" of the stored receipt (site receipt) of this number.
    QString storedReceipt(int number, bool site = false)
    {
        auto t = openTable(site ? QStringLiteral("Knkndt.DB") : QStringLiteral("q72nkndt.DB"));
        if (!t->Locate(QStringLiteral("NNO"), number))
            return QStringLiteral("(none)");
        QStringList v;
        for (const char *f : {"STCD", "GNK", "NKK", "KCG"})
            v << t->FieldByName(QLatin1String(f))->AsString();
        return v.join(u' ');
    }
    // Every way out of a field of the page, after a refused code and after another message box:
    // the receipts stored hold nothing the typed checks refuse.
    void walkEveryWayOutOfAField(bool site)
    {
        const auto fieldOf = [this, site](const char *field) {
            const QString f = QLatin1String(field);
            return f == QLatin1String("STCD") ? (site ? form->DBEdit44 : form->DBEdit2)
                   : f == QLatin1String("GNK") ? (site ? form->DBEdit49 : form->DBEdit7)
                                               : (site ? form->DBEdit45 : form->DBEdit3);
        };
        const struct {
            const char *name;
            std::function<void()> happen;
        } befores[] = {
            {"after a refused code", [&] { typeAndTab(fieldOf("STCD"), QStringLiteral("Q999")); }},
            {"after another message box", [&] { typeAndTab(fieldOf("KCG"), QStringLiteral("77")); }},
        };
        const std::vector<test::TypedValue> values =
            site ? std::vector<test::TypedValue>{{"a code of nobody", "STCD", false, "X9999"},
                                                 {"a customer's code", "STCD", false, "W0002"},
                                                 {"an amount without a code", "GNK", false, "5000"},
                                                 {"a money kind outside its list", "KCG", false, "5"},
                                                 {"in the grid, a customer's code", "STCD", true, "W0002"},
                                                 {"in the grid, an amount without a code", "GNK", true, "5000"}}
                 : std::vector<test::TypedValue>{{"a code of nobody", "STCD", false, "Q999"},
                                                 {"a branch's code", "STCD", false, "H101"},
                                                 {"an amount without a code", "GNK", false, "5000"},
                                                 {"a money kind outside its list", "KCG", false, "5"},
                                                 {"in the grid, a branch's code", "STCD", true, "H101"},
                                                 {"in the grid, an amount without a code", "GNK", true, "5000"}};
        const auto page = site ? +[](TSeiFrm &w) {
            return test::SlipPageControls{w.DBEdit54, w.DBGrid9, w.SpeedButton39, w.DBNavigator4, w.SpeedButton1};
        } : &test::firstSlipPage<TSeiFrm>;
        for (const auto &b : befores) {
            for (const test::TypedValue &v : values) {
                for (const auto &w : test::waysOutOfAField<TSeiFrm>(page)) {
                    SCOPED_TRACE(std::string(b.name) + ", " + v.name + ", " + w.name);
                    newReceipt(site);
                    b.happen();
                    ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
                    test::typeValue(*form, v, fieldOf(v.field), site ? form->DBGrid9 : form->DBGrid1);
                    w.leave(*form, form->SeiSei);
                    processEvents();
                    EXPECT_EQ(refusedStored(site), QStringList());
                }
            }
        }
    }

    std::unique_ptr<TMenFrm> menu;
};

// A receipt whose code was refused is never stored with an amount: the code stays typed and is
// refused again by a tab change; abandoned by Esc, the receipt has no code and its amount is
// asked about at its post, "no" keeping the clerk on its code (the page is not left), "yes"
// deleting it; closing and opening the window again finds no money from nobody.
TEST_F(ReceiptPathsTest, AReceiptWhoseCodeWasRefusedStoresNoAmount)
{
    newReceipt();
    const int number = shownNumber();
    const QStringList refusal{QStringLiteral("ｺｰﾄﾞ S0002 の得意先は、ありません！")};
    typeAndTab(form->DBEdit2, QStringLiteral("S0002"));
    ASSERT_EQ(ui.texts(), refusal);
    EXPECT_EQ(focused(*form), form->DBEdit2);
    EXPECT_EQ(form->DBEdit2->Text(), QStringLiteral("S0002"));
    ui.clear();
    test::clickTab(form->PageControl1, form->SeiSei);
    EXPECT_EQ(ui.texts(), refusal);
    EXPECT_EQ(form->PageControl1->ActivePage(), form->SeiNkn);
    EXPECT_EQ(focused(*form), form->DBEdit2);
    pressKey(*form, Qt::Key_Escape);
    EXPECT_EQ(form->DBEdit2->Text(), QString());
    ui.clear();
    ui.answer(mrNo);
    test::typeOver(*form, form->DBEdit7, QStringLiteral("1234"));
    test::clickTab(form->PageControl1, form->SeiSei);
    EXPECT_EQ(ui.texts(), QStringList{question(number)});
    EXPECT_EQ(form->PageControl1->ActivePage(), form->SeiNkn);
    EXPECT_EQ(focused(*form), form->DBEdit2);
    EXPECT_EQ(storedReceipt(number), QStringLiteral(" 0 0 "));
    // "Yes" at 終了: the receipt goes, the window closes.
    ui.clear();
    ui.answer(mrYes);
    test::click(form->SpeedButton1);
    EXPECT_EQ(ui.texts(), QStringList{question(number)});
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(storedReceipt(number), QStringLiteral("(none)"));
    openForm();
    test::clickTab(form->PageControl1, form->SeiNkn);
    EXPECT_EQ(refusedStored(), QStringList());
}

// A code of no billing customer typed for a receipt whose amount waits for its code is refused
// with the code's own message, however the field is left: the typing stays for the clerk to
// mend and nothing is stored with it.
TEST_F(ReceiptPathsTest, ACodeOfNobodyBeforeThePendingAmountIsRefusedForItsCode)
{
    const struct {
        const char *name;
        std::function<void()> leave;
    } ways[] = {
        {"Tab", [this] { pressKey(*form, Qt::Key_Tab); }},
        {"a click on the amount", [this] { test::click(form->DBEdit8); }},
        {"a tab change", [this] { test::clickTab(form->PageControl1, form->SeiSei); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        newReceipt();
        const int number = shownNumber();
        ui.answer(mrNo); // the amount waits for its code
        test::typeOver(*form, form->DBEdit7, QStringLiteral("7000"));
        test::clickTab(form->PageControl1, form->SeiSei);
        ASSERT_EQ(ui.texts(), QStringList{question(number)});
        ASSERT_EQ(focused(*form), form->DBEdit2);
        ui.clear();
        test::typeOver(*form, form->DBEdit2, QStringLiteral("S0002"));
        w.leave();
        processEvents();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("ｺｰﾄﾞ S0002 の得意先は、ありません！")});
        EXPECT_EQ(form->PageControl1->ActivePage(), form->SeiNkn);
        EXPECT_EQ(focused(*form), form->DBEdit2);
        EXPECT_EQ(form->DBEdit2->Text(), QStringLiteral("S0002"));
        EXPECT_EQ(storedReceipt(number), QStringLiteral(" 0 0 "));
        EXPECT_EQ(refusedStored(), QStringList());
        // Mended, the receipt takes its customer, named, and the amount that waited.
        typeAndTab(form->DBEdit2, QStringLiteral("W0002"));
        EXPECT_EQ(storedReceipt(number), QStringLiteral("W0002 7000 7000 1"));
        auto t = openTable(QStringLiteral("q72nkndt.DB"));
        ASSERT_TRUE(t->Locate(QStringLiteral("NNO"), number));
        EXPECT_EQ(t->FieldByName(QStringLiteral("SNA"))->AsString(), QStringLiteral("西商店"));
    }
}

// A receipt typed amount first takes its customer's name with the code that follows, by Return
// as by Tab: the stored receipt names whom the money came from.
TEST_F(ReceiptPathsTest, AReceiptTypedAmountFirstIsStoredWithItsCustomersName)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Tab");
        newReceipt();
        const int number = shownNumber();
        ui.answer(mrNo); // the amount waits for its code
        test::typeOver(*form, form->DBEdit7, QStringLiteral("100"));
        pressKey(*form, Qt::Key_Return);
        processEvents();
        ASSERT_EQ(ui.texts(), QStringList{question(number)});
        ASSERT_EQ(focused(*form), form->DBEdit2);
        ui.clear();
        typeText(*form, QStringLiteral("W0002"));
        pressKey(*form, key);
        processEvents();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(storedReceipt(number), QStringLiteral("W0002 100 100 1"));
        auto t = openTable(QStringLiteral("q72nkndt.DB"));
        ASSERT_TRUE(t->Locate(QStringLiteral("NNO"), number));
        EXPECT_EQ(t->FieldByName(QStringLiteral("SNA"))->AsString(), QStringLiteral("西商店"));
    }
}

// Esc in an amount abandons what was typed: the field shows the stored amount again and the
// page left afterwards stores nothing of it, nor the kind code an amount would take.
TEST_F(ReceiptPathsTest, EscAbandonsAHalfTypedAmount)
{
    const struct {
        const char *name;
        TDBEdit *TSeiFrm::*amount;
        const char *kind;
    } cases[] = {{"cash", &TSeiFrm::DBEdit7, "KCG"}, {"bill", &TSeiFrm::DBEdit8, "KCT"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        newReceipt();
        const int number = shownNumber();
        typeAndTab(form->DBEdit2, QStringLiteral("W0002"));
        TDBEdit *amount = form.get()->*c.amount;
        test::focusIn(*form, amount);
        const QString shown = amount->Text();
        test::typeOver(*form, amount, QStringLiteral("500"));
        pressKey(*form, Qt::Key_Escape);
        EXPECT_EQ(amount->Text(), shown);
        test::clickTab(form->PageControl1, form->SeiSei);
        EXPECT_EQ(form->PageControl1->ActivePage(), form->SeiSei);
        EXPECT_EQ(storedReceipt(number), QStringLiteral("W0002 0 0 "));
        auto t = openTable(QStringLiteral("q72nkndt.DB"));
        ASSERT_TRUE(t->Locate(QStringLiteral("NNO"), number));
        EXPECT_EQ(t->FieldByName(QLatin1String(c.kind))->AsString(), QString());
    }
}

// A money kind is one of its kind's list: a code nobody has, or a kind of another list (a bill
// kind as the cash kind), is refused by every way out, again each time the field is left, and
// never stored.
TEST_F(ReceiptPathsTest, AMoneyKindOutsideItsListIsRefusedByEveryWay)
{
    const struct {
        const char *name;
        std::function<void()> leave;
    } ways[] = {
        {"Tab", [this] { pressKey(*form, Qt::Key_Tab); }},
        {"Enter", [this] { pressKey(*form, Qt::Key_Return); }},
        {"a tab change", [this] { test::clickTab(form->PageControl1, form->SeiSei); }},
        {"新規伝票", [this] { test::click(form->SpeedButton2); }},
    };
    for (const char *kind : {"70000", "5"}) {
        for (const auto &w : ways) {
            SCOPED_TRACE(std::string(kind) + ", " + w.name);
            newReceipt();
            typeAndTab(form->DBEdit2, QStringLiteral("W0002"));
            typeAndTab(form->DBEdit7, QStringLiteral("2000")); // the cash kind takes "1"
            const int number = shownNumber();
            ui.clear();
            test::typeOver(*form, form->DBEdit3, QString::fromLatin1(kind));
            const QStringList refusal{QStringLiteral("その金種ｺｰﾄﾞ（%1）は、ありません！").arg(QLatin1String(kind))};
            for (int leaving = 1; leaving <= 2; ++leaving) {
                w.leave();
                processEvents();
                EXPECT_EQ(ui.texts(), refusal) << "leaving " << leaving;
                EXPECT_EQ(focused(*form), form->DBEdit3) << "leaving " << leaving;
                ui.clear();
            }
            EXPECT_EQ(storedReceipt(number), QStringLiteral("W0002 2000 2000 1"));
            EXPECT_EQ(refusedStored(), QStringList());
        }
    }
}

// A new receipt is the receipt shown and typed into, whatever range the detail list left set:
// what is typed reaches it and no other receipt.
TEST_F(ReceiptPathsTest, ANewReceiptUnderTheDetailListsRangeIsTheReceiptTyped)
{
    receipt(97, QStringLiteral("H100"), QDate(2023, 3, 10), 754193);
    receipt(113, QStringLiteral("W0002"), QDate(2023, 4, 10), 10000);
    const QString before = storedReceipt(97) + u'|' + storedReceipt(113);
    openForm();
    test::clickTab(form->PageControl1, form->SeiNic);
    form->DateTimePicker6->SetQDate(QDate(2023, 3, 1));
    form->DateTimePicker7->SetQDate(QDate(2023, 3, 31));
    form->SpeedButton23->Click(); // 範囲設定: March only
    ASSERT_EQ(DatSei->TNKN->RecordCount(), 1);
    test::clickTab(form->PageControl1, form->SeiNkn);
    test::click(form->SpeedButton2);
    const int number = shownNumber();
    EXPECT_EQ(number, 114);
    EXPECT_EQ(form->DBEdit1->Text(), QStringLiteral("114"));
    typeAndTab(form->MaskEdit1, QStringLiteral("20230520"));
    typeAndTab(form->DBEdit2, QStringLiteral("W0002"));
    typeAndTab(form->DBEdit7, QStringLiteral("7777"));
    EXPECT_EQ(storedReceipt(97) + u'|' + storedReceipt(113), before);
    EXPECT_EQ(storedReceipt(114), QStringLiteral("W0002 7777 7777 1"));
}

// A receipt without a code takes its first code whatever its amounts, typed or picked; one with
// a code and amounts keeps it.
TEST_F(ReceiptPathsTest, AReceiptWithoutACodeTakesItsFirstCodeWhateverItsAmounts)
{
    for (const bool picked : {false, true}) {
        SCOPED_TRACE(picked ? "picked" : "typed");
        newReceipt();
        const int number = shownNumber();
        ui.answer(mrNo); // kept for its code
        typeAndTab(form->DBEdit7, QStringLiteral("5000"));
        ASSERT_EQ(focused(*form), form->DBEdit2);
        ui.clear();
        if (picked) {
            ui.onModal(QStringLiteral("SelSei"), [](TForm &f) {
                SelSei->TTOK->Locate(QStringLiteral("STCD"), QStringLiteral("W0002"));
                f.SetModalResult(mrOk);
            });
            test::click(form->SpeedButton4);
        } else {
            typeText(*form, QStringLiteral("W0002"));
            pressKey(*form, Qt::Key_Tab);
        }
        processEvents();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(storedReceipt(number), QStringLiteral("W0002 5000 5000 1"));
        typeAndTab(form->DBEdit2, QStringLiteral("H100"));
        EXPECT_EQ(storedReceipt(number).section(u' ', 0, 0), QStringLiteral("W0002"));
    }
}

// Every way out of a field, after a refused code and after another message box: the receipts
// stored hold nothing the typed checks refuse.
TEST_F(ReceiptPathsTest, NoWayOutOfAFieldStoresWhatItsCheckRefuses)
{
    walkEveryWayOutOfAField(false);
}

// The same on the site receipt page: no receipt is stored under a code of no site (a customer's
// code included), without a code, or with a money kind outside its list.
TEST_F(ReceiptPathsTest, NoWayOutOfASiteReceiptsFieldStoresWhatItsCheckRefuses)
{
    walkEveryWayOutOfAField(true);
}

// A site receipt names a site: a code of no site, or a customer's, is refused when left with its
// own message and stays typed for the clerk to mend, nothing stored under it; mended, the receipt
// takes the site, its name and the amount typed after it.
TEST_F(ReceiptPathsTest, ASiteReceiptTakesOnlyASitesCode)
{
    for (const char *code : {"X9999", "W0002"}) {
        SCOPED_TRACE(code);
        newReceipt(true);
        const int number = shownNumber(true);
        typeAndTab(form->DBEdit44, QString::fromLatin1(code));
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("ｺｰﾄﾞ %1 の工事は、ありません！").arg(QLatin1String(code))});
        EXPECT_EQ(focused(*form), form->DBEdit44);
        EXPECT_EQ(form->DBEdit44->Text(), QLatin1String(code));
        EXPECT_EQ(storedReceipt(number, true), QStringLiteral(" 0 0 "));
        ui.clear();
        typeAndTab(form->DBEdit44, QStringLiteral("N0001"));
        typeAndTab(form->DBEdit49, QStringLiteral("4321"));
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(storedReceipt(number, true), QStringLiteral("N0001 4321 4321 1"));
        auto t = openTable(QStringLiteral("Knkndt.DB"));
        ASSERT_TRUE(t->Locate(QStringLiteral("NNO"), number));
        EXPECT_EQ(t->FieldByName(QStringLiteral("SNA"))->AsString(), QStringLiteral("駅前ビル新築工事"));
        EXPECT_EQ(refusedStored(true), QStringList());
    }
}

// The question about a receipt without its customer has "いいえ" first: Enter keeps the amount
// just typed, on both receipt pages.
TEST_F(ReceiptPathsTest, TheQuestionAboutAReceiptWithoutItsCustomerHasNoFirst)
{
    for (const bool site : {false, true}) {
        SCOPED_TRACE(site ? "site receipts" : "receipts");
        newReceipt(site);
        const int number = shownNumber(site);
        ui.answer(mrNo);
        typeAndTab(site ? form->DBEdit49 : form->DBEdit7, QStringLiteral("5000"));
        ASSERT_FALSE(ui.messages().empty());
        const ShownMessage &asked = ui.messages().back();
        EXPECT_EQ(asked.text, question(number));
        EXPECT_EQ(asked.enterAnswer, mrNo);
    }
}

} // namespace
