// The page "出  金" by every path a clerk takes: after a message box, out of the slip grid, by
// Esc, under the detail list's range, by any key, click, page or button that leaves a field.
// No path stores a payee of nobody or of the other kind, a payee without its name and bank,
// an amount without a payee or without its total, or a money kind outside its list.
#include "MoneySlipWays.h"
#include "PaymentsFixture.h"

#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"

#include <QMap>

using namespace zev;
using namespace zev::ui;
using namespace zev::ui::testing;

namespace {

class PaymentPathsTest : public test::PaymentsFixture {
protected:
    void SetUp() override
    {
        PaymentsFixture::SetUp();
        writeSettings(QStringLiteral("Q7SihFrm.ini"), QStringLiteral("[支払ﾌｫｰﾑ]\n"));
        for (const char *code : {"G0001", "G0002"})
            payee("gai", QString::fromLatin1(code), QString::fromLatin1(code), bank(code));
        payee("sis", QStringLiteral("S0001"), QStringLiteral("S0001"), bank("S0001") + QVariantList{"SME", 20, "ZKB", 1});
        payee("sis", QStringLiteral("S0901"), QStringLiteral("S0901"), bank("S0901"));
        payee("sis", QStringLiteral("S0902"), QStringLiteral("S0901")); // a branch paid through its head office
    }
    static QVariantList bank(const char *code)
    {
        return {"BA1", QStringLiteral("銀行") + QLatin1String(code), "BST", QStringLiteral("支店"), "BYS", 0, "BKZ",
                QStringLiteral("12345") + QLatin1String(code).right(2)};
    }
    // A new slip of a supplier (or an outsourcer) on a window opened afresh.
    void newSlip(bool outsourcers = false)
    {
        form.reset();
        closeModules();
        open();
        test::click(form->SpeedButton2);
        test::click(outsourcers ? form->SpeedButton19 : form->SpeedButton20);
        ui.clear();
    }
    void typeAndTab(TDBEdit *field, const QString &text)
    {
        test::typeOver(*form, field, text);
        pressKey(*form, Qt::Key_Tab);
        processEvents();
    }
    // The payees of a kind by their paying code, with the name of the paying party's own record.
    QMap<QString, QString> payeeNames(const char *file)
    {
        QMap<QString, QString> out;
        auto t = openTable(QString::fromLatin1(file));
        for (t->First(); !t->Eof(); t->Next()) {
            const QString code = t->FieldByName(QStringLiteral("STCD"))->AsString();
            const QString own = t->FieldByName(QLatin1String(qstrcmp(file, "q71gaidt.DB") == 0 ? "GCD" : "SCD"))->AsString();
            if (!out.contains(code) || own == code)
                out.insert(code, t->FieldByName(QStringLiteral("NAM"))->AsString());
        }
        return out;
    }
    // Every stored slip the typed checks would refuse, as "number: why": what no paper finds.
    QStringList refusedStored()
    {
        const QMap<QString, QString> outsourcers = payeeNames("q71gaidt.DB"), suppliers = payeeNames("q71sisdt.DB");
        QMap<QString, int> kinds;
        auto k = openTable(QStringLiteral("q70knsdt.DB"));
        for (k->First(); !k->Eof(); k->Next())
            kinds.insert(k->FieldByName(QStringLiteral("KNC"))->AsString(), k->FieldByName(QStringLiteral("KNB"))->AsInteger());
        QStringList out;
        auto t = openTable(QStringLiteral("q72skndt.DB"));
        for (t->First(); !t->Eof(); t->Next()) {
            const auto text = [&](const char *f) { return t->FieldByName(QLatin1String(f))->AsString(); };
            const auto number = [&](const char *f) { return t->FieldByName(QLatin1String(f))->AsFloat(); };
            const QString n = text("NNO") + QStringLiteral(": ");
            const QString code = text("STCD");
            const QMap<QString, QString> &payees = number("DP3") == 2 ? outsourcers : suppliers;
            if (!code.isEmpty() && !payees.contains(code))
                out << n + QStringLiteral("payee %1 of nobody or of the other kind").arg(code);
            else if (!code.isEmpty() && (text("SNA") != payees.value(code) || text("BKZ").isEmpty()))
                out << n + QStringLiteral("payee %1 without its name or bank").arg(code);
            double total = 0;
            const char *const amounts[] = {"GNK", "TNK", "SNK", "NNK"}, *const codes[] = {"KCG", "KCT", "KCS", "KCN"};
            for (int i = 0; i < 4; ++i) {
                total += number(amounts[i]);
                if (!text(codes[i]).isEmpty() && kinds.value(text(codes[i]), -1) != i)
                    out << n + QStringLiteral("money kind %1 outside the list of %2").arg(text(codes[i]), QLatin1String(codes[i]));
            }
            if (code.isEmpty() && total != 0)
                out << n + QStringLiteral("%1 paid to nobody").arg(total);
            if (number("NKK") != total)
                out << n + QStringLiteral("total %1 of amounts %2").arg(number("NKK")).arg(total);
        }
        return out;
    }
    // "STCD SNA BA1 BKZ GNK NKK" of the stored slip of this number.
    QString storedSlip(int number)
    {
        auto t = openTable(QStringLiteral("q72skndt.DB"));
        if (!t->Locate(QStringLiteral("NNO"), number))
            return QStringLiteral("(none)");
        QStringList v;
        for (const char *f : {"STCD", "SNA", "BA1", "BKZ", "GNK", "NKK"})
            v << t->FieldByName(QLatin1String(f))->AsString();
        return v.join(u' ');
    }
    int shownNumber() { return slips().FieldByName(QStringLiteral("NNO"))->AsInteger(); }
};

// After a message box the window has the activation back: the payee typed next into the field
// the box left the clerk in is checked as it is typed, and taken with its name, bank, closing
// day and tax unit.
TEST_F(PaymentPathsTest, AfterAMessageBoxThePayeeTypedNextIsCheckedAndLinked)
{
    const struct {
        const char *name;
        bool outsourcers;
        std::function<void()> box;
        const char *next;
        QString refusal; // empty: taken
    } cases[] = {
        {"a code of nobody refused, then an outsourcer's", false,
         [this] { typeAndTab(form->DBEdit2, QStringLiteral("S9999")); }, "G0002",
         QStringLiteral("支払先ｺｰﾄﾞ 'G0002' は外注の支払先です！")},
        {"an outsourcer's refused, then a code of nobody", false,
         [this] { typeAndTab(form->DBEdit2, QStringLiteral("G0002")); }, "S9999",
         QStringLiteral("支払先ｺｰﾄﾞ 'S9999' が、ありません！")},
        {"a code of nobody refused, then the supplier", false,
         [this] { typeAndTab(form->DBEdit2, QStringLiteral("S9999")); }, "S0001", QString()},
        {"終了 answered No, then the supplier", false,
         [this] {
             typeAndTab(form->DBEdit12, QStringLiteral("memo"));
             ui.answer(mrNo);
             test::click(form->SpeedButton1);
         },
         "S0001", QString()},
        {"outsourcers: a code of nobody refused, then the outsourcer", true,
         [this] { typeAndTab(form->DBEdit2, QStringLiteral("S9999")); }, "G0001", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        newSlip(c.outsourcers);
        const int number = shownNumber();
        c.box();
        ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
        EXPECT_TRUE(form->isActiveWindow()) << "the box gave the activation back";
        ASSERT_EQ(focused(*form), form->DBEdit2);
        // The clerk types on into the field the box left the focus in.
        ui.clear();
        typeText(*form, QString::fromLatin1(c.next));
        pressKey(*form, Qt::Key_Tab);
        processEvents();
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(ui.texts(), QStringList{c.refusal});
            EXPECT_EQ(focused(*form), form->DBEdit2);
            EXPECT_EQ(storedSlip(number).section(u' ', 0, 0), QString());
        } else {
            EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
            const QString code = QString::fromLatin1(c.next);
            EXPECT_EQ(form->Edit1->Text(), QStringLiteral("支払先") + code);
            EXPECT_EQ(storedSlip(number).section(u' ', 0, 3),
                      code + QStringLiteral(" 支払先") + code + QStringLiteral(" 銀行") + code + QStringLiteral(" 12345")
                          + code.right(2));
            if (code == QLatin1String("S0001")) {
                EXPECT_EQ(form->Label13->Caption(), QStringLiteral("20日"));
                EXPECT_EQ(form->Label14->Caption(), QStringLiteral("伝票単位"));
            }
        }
        // The cash then, and the next slip: whatever was typed, nothing stored lacks its payee.
        ui.answer(mrNo);
        typeAndTab(form->DBEdit7, QStringLiteral("5000"));
        ui.answer(mrNo);
        test::click(form->SpeedButton2);
        EXPECT_EQ(refusedStored(), QStringList());
    }
}

// The slip grid stores no payee of the other kind, however its code cell is left (Tab out of
// the grid included), and an amount typed into it is stored with its total and kind code.
TEST_F(PaymentPathsTest, TheSlipGridStoresNoPayeeOfTheOtherKindAndNoAmountWithoutItsTotal)
{
    const struct {
        const char *name;
        std::function<void()> leave;
    } ways[] = {
        {"Tab out of the grid", [this] { pressKey(*form, Qt::Key_Tab); }},
        {"Enter", [this] { pressKey(*form, Qt::Key_Return); }},
        {"a click on another row", [this] { test::clickGridCell(*form->DBGrid1, 0, 1); }},
        {"a click on the remark", [this] { test::click(form->DBEdit12); }},
    };
    const int codeColumn = 1, cashColumn = 5;
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        // A slip before, so that the grid has another row.
        newSlip(true);
        typeAndTab(form->DBEdit2, QStringLiteral("G0001"));
        typeAndTab(form->DBEdit7, QStringLiteral("100"));
        test::click(form->SpeedButton2);
        test::click(form->SpeedButton19);
        const int number = shownNumber();
        ui.clear();
        ASSERT_EQ(form->DBGrid1->Column(codeColumn)->FieldName(), QStringLiteral("STCD"));
        typeIntoGridCell(*form->DBGrid1, codeColumn, QStringLiteral("S0001"), false);
        w.leave();
        processEvents();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("支払先ｺｰﾄﾞ 'S0001' は仕入の支払先です！")});
        EXPECT_EQ(storedSlip(number).section(u' ', 0, 0), QString());
        // With its payee, the cash typed into the grid is stored with its total.
        pressKey(*form, Qt::Key_Escape);
        typeAndTab(form->DBEdit2, QStringLiteral("G0002"));
        ASSERT_TRUE(slips().Locate(QStringLiteral("NNO"), number));
        ASSERT_EQ(form->DBGrid1->Column(cashColumn)->FieldName(), QStringLiteral("GNK"));
        typeIntoGridCell(*form->DBGrid1, cashColumn, QStringLiteral("12345"), false);
        w.leave();
        processEvents();
        EXPECT_EQ(storedSlip(number).section(u' ', 4), QStringLiteral("12345 12345"));
        EXPECT_EQ(refusedStored(), QStringList());
    }
}

// A money kind is one of its kind's list: a code nobody has, or a kind of another list (a bill
// kind as the cash kind), is refused by every way out and never stored.
TEST_F(PaymentPathsTest, AMoneyKindOutsideItsListIsRefusedByEveryWay)
{
    const struct {
        const char *name;
        std::function<void()> leave;
    } ways[] = {
        {"Tab", [this] { pressKey(*form, Qt::Key_Tab); }},
        {"Enter", [this] { pressKey(*form, Qt::Key_Return); }},
        {"a tab change", [this] { test::clickTab(form->PageControl1, form->SihSic); }},
        {"新規伝票", [this] { test::click(form->SpeedButton2); }},
    };
    for (const char *kind : {"70000", "5"}) {
        for (const auto &w : ways) {
            SCOPED_TRACE(std::string(kind) + ", " + w.name);
            newSlip();
            typeAndTab(form->DBEdit2, QStringLiteral("S0001"));
            typeAndTab(form->DBEdit7, QStringLiteral("2000")); // the cash kind takes "1"
            const int number = shownNumber();
            ui.clear();
            test::typeOver(*form, form->DBEdit3, QString::fromLatin1(kind));
            w.leave();
            processEvents();
            EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("金種ｺｰﾄﾞ '%1' が、ありません！").arg(QLatin1String(kind))});
            auto t = openTable(QStringLiteral("q72skndt.DB"));
            ASSERT_TRUE(t->Locate(QStringLiteral("NNO"), number));
            EXPECT_EQ(t->FieldByName(QStringLiteral("KCG"))->AsString(), QStringLiteral("1"));
            EXPECT_EQ(refusedStored(), QStringList());
        }
    }
}

// Esc in an amount abandons what was typed: the field shows the stored amount again and no
// way out afterwards stores it.
TEST_F(PaymentPathsTest, EscAbandonsAHalfTypedAmount)
{
    newSlip();
    typeAndTab(form->DBEdit2, QStringLiteral("S0001"));
    const int number = shownNumber();
    test::focusIn(*form, form->DBEdit7);
    const QString shown = form->DBEdit7->Text();
    test::typeOver(*form, form->DBEdit7, QStringLiteral("500"));
    pressKey(*form, Qt::Key_Escape);
    EXPECT_EQ(form->DBEdit7->Text(), shown);
    test::clickTab(form->PageControl1, form->SihSic);
    EXPECT_EQ(storedSlip(number).section(u' ', 4), QStringLiteral("0 0"));
}

// A new slip is the slip shown and typed into, whatever range the detail list left set: the
// new number follows the highest, and what is typed reaches it and no other slip.
TEST_F(PaymentPathsTest, ANewSlipUnderTheDetailListsRangeIsTheSlipTyped)
{
    auto t = openTable(QStringLiteral("q72skndt.DB"));
    append(*t, {"NNO", 97, "STCD", "S0001", "SNA", QStringLiteral("支払先S0001"), "DTE", test::day(2024, 3, 10), "DP3",
                0, "GNK", 754193, "KCG", "1", "NKK", 754193, "BA1", QStringLiteral("銀行S0001"), "BKZ", "1234501"});
    append(*t, {"NNO", 113, "STCD", "G0001", "SNA", QStringLiteral("支払先G0001"), "DTE", test::day(2024, 4, 10), "DP3",
                2, "GNK", 10000, "KCG", "1", "NKK", 10000, "BA1", QStringLiteral("銀行G0001"), "BKZ", "1234501"});
    t.reset();
    const QString before = storedSlip(97) + u'|' + storedSlip(113);
    open();
    showPage(form->SihSic);
    test::click(form->SpeedButton33); // 仕入
    form->DateTimePicker6->SetQDate(QDate(2024, 3, 1));
    form->DateTimePicker7->SetQDate(QDate(2024, 3, 31));
    form->SpeedButton27->Click(); // 範囲設定: March only
    ASSERT_EQ(slips().RecordCount(), 1);
    test::clickTab(form->PageControl1, form->SihSkn);
    test::click(form->SpeedButton2);
    EXPECT_EQ(shownNumber(), 114);
    EXPECT_EQ(form->DBEdit1->Text(), QStringLiteral("114"));
    test::click(form->SpeedButton20);
    typeAndTab(form->DBEdit2, QStringLiteral("S0001"));
    test::typeOver(*form, form->MaskEdit1, QStringLiteral("20240520"));
    pressKey(*form, Qt::Key_Tab);
    typeAndTab(form->DBEdit7, QStringLiteral("7777"));
    EXPECT_EQ(storedSlip(97) + u'|' + storedSlip(113), before);
    EXPECT_EQ(storedSlip(114).section(u' ', 0, 0), QStringLiteral("S0001"));
    EXPECT_EQ(storedSlip(114).section(u' ', 4), QStringLiteral("7777 7777"));
    // The list shows its range off again.
    showPage(form->SihSic);
    EXPECT_EQ(form->SpeedButton29->FontColor(), clBlue);
    EXPECT_EQ(slips().RecordCount(), 3);
}

// A slip without a payee takes its first payee whatever its amounts, typed or picked; a slip
// with a payee and amounts keeps it.
TEST_F(PaymentPathsTest, ASlipWithoutAPayeeTakesItsFirstPayeeWhateverItsAmounts)
{
    for (const bool picked : {false, true}) {
        SCOPED_TRACE(picked ? "picked" : "typed");
        newSlip();
        const int number = shownNumber();
        ui.answer(mrNo); // kept for its payee
        typeAndTab(form->DBEdit7, QStringLiteral("5000"));
        ASSERT_EQ(focused(*form), form->DBEdit2);
        ui.clear();
        if (picked) {
            ui.onModal(QStringLiteral("SelSih"), [](TForm &f) {
                SelSih->TSIS->Locate(QStringLiteral("STCD"), QStringLiteral("S0001"));
                f.SetModalResult(mrOk);
            });
            test::click(form->SpeedButton4);
        } else {
            typeText(*form, QStringLiteral("S0001"));
            pressKey(*form, Qt::Key_Tab);
        }
        processEvents();
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join(u'|').toStdString();
        EXPECT_EQ(storedSlip(number), QStringLiteral("S0001 支払先S0001 銀行S0001 1234501 5000 5000"));
        // Now with its payee and amount, the payee stays.
        typeAndTab(form->DBEdit2, QStringLiteral("S0901"));
        EXPECT_EQ(ui.lastText(), QStringLiteral("金額が入っているので変更出来ません！"));
        EXPECT_EQ(storedSlip(number).section(u' ', 0, 0), QStringLiteral("S0001"));
    }
}

// A code of nobody typed as the payee of a slip whose amount waits for it is refused with the
// code's own message, however the field is left: the typing stays for the clerk to mend.
TEST_F(PaymentPathsTest, ACodeOfNobodyBeforeThePendingAmountIsRefusedForItsCode)
{
    const struct {
        const char *name;
        std::function<void()> leave;
    } ways[] = {
        {"Tab", [this] { pressKey(*form, Qt::Key_Tab); }},
        {"a click on the remark", [this] { test::click(form->DBEdit12); }},
        {"a tab change", [this] { test::clickTab(form->PageControl1, form->SihSic); }},
    };
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        newSlip();
        const int number = shownNumber();
        test::typeOver(*form, form->DBEdit7, QStringLiteral("7000"));
        ui.answer(mrNo); // the amount waits for its payee
        test::click(form->DBEdit2);
        ASSERT_EQ(focused(*form), form->DBEdit2);
        ui.clear();
        test::typeOver(*form, form->DBEdit2, QStringLiteral("S9999"));
        w.leave();
        processEvents();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("支払先ｺｰﾄﾞ 'S9999' が、ありません！")});
        EXPECT_EQ(form->PageControl1->ActivePage(), form->SihSkn);
        EXPECT_EQ(focused(*form), form->DBEdit2);
        EXPECT_EQ(form->DBEdit2->Text(), QStringLiteral("S9999"));
        EXPECT_EQ(storedSlip(number).section(u' ', 0, 0), QString());
        EXPECT_EQ(refusedStored(), QStringList());
    }
}

// A branch paid through its head office is refused with the head office named, in the field
// and in the grid alike.
TEST_F(PaymentPathsTest, ABranchCodeNamesTheHeadOfficeItIsPaidThrough)
{
    const QString refusal = QStringLiteral("ｺｰﾄﾞ S0902 の支払先は S0901 です。\n出金は支払先ｺｰﾄﾞ S0901 で入力して下さい！");
    newSlip();
    typeAndTab(form->DBEdit2, QStringLiteral("S0902"));
    EXPECT_EQ(ui.texts(), QStringList{refusal});
    ui.clear();
    typeIntoGridCell(*form->DBGrid1, 1, QStringLiteral("S0902"));
    processEvents();
    EXPECT_EQ(ui.texts(), QStringList{refusal});
    EXPECT_EQ(storedSlip(1).section(u' ', 0, 0), QString());
}

// Every way out of a field, after a refused value and after another message box: the slips
// stored hold nothing the typed checks refuse.
TEST_F(PaymentPathsTest, NoWayOutOfAFieldStoresWhatItsCheckRefuses)
{
    const struct {
        const char *name;
        std::function<void()> happen;
    } befores[] = {
        {"after a refused value", [this] { typeAndTab(form->DBEdit2, QStringLiteral("S9999")); }},
        {"after another message box", [this] { typeAndTab(form->DBEdit3, QStringLiteral("77")); }},
    };
    const test::TypedValue values[] = {
        {"a payee of nobody", "STCD", false, "S9999"},
        {"a payee of the other kind", "STCD", false, "G0002"},
        {"a branch's code", "STCD", false, "S0902"},
        {"an amount without a payee", "GNK", false, "5000"},
        {"a money kind outside its list", "KCG", false, "5"},
        {"in the grid, a payee of the other kind", "STCD", true, "G0002"},
        {"in the grid, an amount without a payee", "GNK", true, "5000"},
    };
    const QMap<QString, TDBEdit *TSihFrm::*> fields{
        {QStringLiteral("STCD"), &TSihFrm::DBEdit2}, {QStringLiteral("GNK"), &TSihFrm::DBEdit7}, {QStringLiteral("KCG"), &TSihFrm::DBEdit3}};
    for (const auto &b : befores) {
        for (const test::TypedValue &v : values) {
            for (const auto &w : test::waysOutOfAField<TSihFrm>()) {
                SCOPED_TRACE(std::string(b.name) + ", " + v.name + ", " + w.name);
                newSlip();
                b.happen();
                ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
                test::typeValue(*form, v, form.get()->*fields.value(QLatin1String(v.field)));
                w.leave(*form, form->SihSic);
                processEvents();
                EXPECT_EQ(refusedStored(), QStringList());
            }
        }
    }
}

// The question about a slip without its payee has "いいえ" first: Enter keeps what was typed,
// whether an amount is posted or a remark is left by 終了.
TEST_F(PaymentPathsTest, TheQuestionAboutASlipWithoutItsPayeeHasNoFirst)
{
    const struct {
        const char *name;
        std::function<void()> leave;
    } cases[] = {
        {"an amount left", [this] { typeAndTab(form->DBEdit7, QStringLiteral("5000")); }},
        {"a remark left by 終了",
         [this] {
             typeAndTab(form->DBEdit12, QStringLiteral("memo"));
             test::click(form->SpeedButton1);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        newSlip();
        const int number = shownNumber();
        ui.answer(mrNo);
        c.leave();
        processEvents();
        ASSERT_FALSE(ui.messages().empty());
        const ShownMessage &asked = ui.messages().back();
        EXPECT_EQ(asked.text, QStringLiteral("出金No.%1 には支払先が入っていません。\nこの伝票を削除しますか？").arg(number));
        EXPECT_EQ(asked.enterAnswer, mrNo);
    }
}

// A refused payee stays for the clerk to mend, typed into the payee field or into the grid's ｺｰﾄﾞ
// cell (left by Enter for the next column), and is told once per action of the clerk: each way
// out of the field, one after another, tells it once, the focus kept in the field; nothing is
// stored with it.
TEST_F(PaymentPathsTest, ARefusedPayeeStaysToMendAndIsToldOncePerAction)
{
    const QString refusal = QStringLiteral("支払先ｺｰﾄﾞ 'G0001' は外注の支払先です！");
    const int codeColumn = 1;
    {
        SCOPED_TRACE("the grid's ｺｰﾄﾞ cell");
        newSlip();
        const int number = shownNumber();
        typeIntoGridCell(*form->DBGrid1, codeColumn, QStringLiteral("G0001"), false);
        pressKey(*form, Qt::Key_Return);
        processEvents();
        EXPECT_EQ(ui.texts(), QStringList{refusal});
        EXPECT_EQ(slip("STCD"), QStringLiteral("G0001"));
        EXPECT_EQ(form->DBEdit2->Text(), QStringLiteral("G0001"));
        EXPECT_EQ(storedSlip(number).section(u' ', 0, 0), QString());
    }
    const struct {
        const char *name;
        std::function<void()> leave;
    } ways[] = {
        {"Tab", [this] { pressKey(*form, Qt::Key_Tab); }},
        {"Enter", [this] { pressKey(*form, Qt::Key_Return); }},
        {"a click on the cash amount", [this] { test::click(form->DBEdit7); }},
        {"Shift+Tab", [this] { pressKey(*form, Qt::Key_Tab, Qt::ShiftModifier); }},
    };
    SCOPED_TRACE("the payee field");
    newSlip();
    const int number = shownNumber();
    test::typeOver(*form, form->DBEdit2, QStringLiteral("G0001"));
    for (const auto &w : ways) {
        SCOPED_TRACE(w.name);
        ui.clear();
        w.leave();
        processEvents();
        EXPECT_EQ(ui.texts(), QStringList{refusal});
        EXPECT_EQ(focused(*form), form->DBEdit2);
        EXPECT_EQ(form->DBEdit2->Text(), QStringLiteral("G0001"));
    }
    EXPECT_EQ(storedSlip(number).section(u' ', 0, 0), QString());
    EXPECT_EQ(refusedStored(), QStringList());
}

// A payee change refused on a slip with amounts, or a payee of the other kind, left by a press on
// another slip's row: on a window system the message box takes the release of that press, so the
// grid moves without its click. Answered OK, then Esc: the header shows the slip the grid shows, its
// payee's name, kind and closing day with its amounts, never the slip before.
TEST_F(PaymentPathsTest, AfterARefusedPayeeChangeTheHeaderFollowsTheSlipTheGridMovedTo)
{
    auto t = openTable(QStringLiteral("q72skndt.DB"));
    append(*t, {"NNO", 1, "STCD", "G0001", "SNA", QStringLiteral("支払先G0001"), "DTE", test::day(2024, 5, 31), "DP3", 2,
                "GNK", 100, "KCG", "1", "NKK", 100});
    append(*t, {"NNO", 2, "STCD", "S0001", "SNA", QStringLiteral("支払先S0001"), "DTE", test::day(2024, 5, 31), "DP3", 0,
                "GNK", 200, "KCG", "1", "NKK", 200});
    t.reset();
    for (const char *typed : {"G0002", "S0001"}) {
        SCOPED_TRACE(typed);
        newSlip();
        const auto cellOf = [this](int number) {
            const ui::TColumn *nno = form->DBGrid1->FindColumn(QStringLiteral("NNO"));
            const int gnk = form->DBGrid1->FindColumn(QStringLiteral("GNK"))->Index();
            for (int r = 0; r < form->DBGrid1->model()->rowCount(); ++r)
                if (form->DBGrid1->model()->index(r, nno->Index()).data().toInt() == number)
                    return form->DBGrid1->visualRect(form->DBGrid1->model()->index(r, gnk)).center();
            return QPoint(-1, -1);
        };
        test::clickGridCell(*form->DBGrid1, 0, 0); // the grid shows its rows
        QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, cellOf(1));
        processEvents();
        ASSERT_EQ(slip("NNO"), QStringLiteral("1"));
        ui.clear();
        test::typeOver(*form, form->DBEdit2, QString::fromLatin1(typed));
        QTest::mousePress(form->DBGrid1->viewport(), Qt::LeftButton, {}, cellOf(2));
        processEvents();
        EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
        pressKey(*form, Qt::Key_Escape);
        processEvents();
        ASSERT_EQ(slip("NNO"), QStringLiteral("2"));
        EXPECT_EQ(form->DBEdit2->Text(), QStringLiteral("S0001"));
        EXPECT_EQ(form->Edit1->Text(), QStringLiteral("支払先S0001"));
        EXPECT_EQ(form->Label13->Caption(), QStringLiteral("20日"));
        EXPECT_TRUE(form->SpeedButton20->Down()); // 仕入
        EXPECT_EQ(storedSlip(1), QStringLiteral("G0001 支払先G0001 銀行G0001 1234501 100 100"));
    }
}

} // namespace
