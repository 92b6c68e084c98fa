// Master data that slip entry writes while lines and headers are typed: the product's unit
// and the customer's serial.
#include "SlipLinesFixture.h"

#include "platform/ui/UDBNavigator.h"

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

class SlipMasterData : public SlipLinesHarness {
protected:
    QString productUnit(const QString &code)
    {
        DataFile shn(data.path(), QStringLiteral("q71shndt.DB"));
        return shn.t.Locate(QStringLiteral("HCD"), code) ? text(&shn.t, "TNI") : QStringLiteral("(none)");
    }
    // The unit cell left with Enter, as typed or untouched.
    static void leaveUnit(const QString &typed)
    {
        MTable->Last();
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("TNI"), typed);
    }
};

} // namespace

// With the shipped settings a line takes its product's unit, and Enter past the unit cell
// never blanks the product's.
TEST_F(SlipMasterData, ALineTakesTheProductsUnitAndNeverBlanksIt)
{
    withClosedTables([&] {
        addCustomer(QStringLiteral("T9001"), Rounding{});
        addProduct(QStringLiteral("ZP01"), 100, 60, 100);
        addProduct(QStringLiteral("ZP010"), 100, 60, 100);
        setProduct(QStringLiteral("ZP010"), {{"TNI", QStringLiteral("箱")}});
    });
    const struct {
        const char *code, *unit;
    } demo[] = {{"A00001", "本"}, {"A00005", "個"}, {"A00003", "冊"}, {"A00004", "箱"}};
    runToEnd([&](TInpFrm &f) {
        chooseCustomer(f, QStringLiteral("T9001"));
        for (const auto &p : demo) {
            ASSERT_EQ(productUnit(QString::fromLatin1(p.code)), QString::fromUtf8(p.unit));
            enterLine(QString::fromLatin1(p.code), QStringLiteral("1"));
            EXPECT_EQ(text(MTable, "TNI"), QString::fromUtf8(p.unit)) << p.code;
            leaveUnit(QString());
        }
        // A unit emptied on the line leaves the product's.
        MTable->Edit();
        MTable->FieldByName("TNI")->SetAsString(QString());
        MTable->Post();
        UInpFrm::CurGrid->SetSelectedIndex(column("TNI"));
        f.DBGrid1ColExit(UInpFrm::CurGrid);

        // An unregistered code writes to no product that merely begins with it.
        enterLine(QStringLiteral("ZP0"), QStringLiteral("1"));
        leaveUnit(QStringLiteral("個"));
        // A unit typed for a registered product is its new unit.
        enterLine(QStringLiteral("ZP01"), QStringLiteral("1"));
        leaveUnit(QStringLiteral("袋"));
    });
    for (const auto &p : demo)
        EXPECT_EQ(productUnit(QString::fromLatin1(p.code)), QString::fromUtf8(p.unit)) << p.code;
    EXPECT_EQ(productUnit(QStringLiteral("ZP010")), QStringLiteral("箱"));
    EXPECT_EQ(productUnit(QStringLiteral("ZP01")), QStringLiteral("袋"));
    EXPECT_EQ(productUnit(QStringLiteral("ZP0")), QStringLiteral("(none)"));
}

// The shipped settings number a sales slip's FS1 after the customer's last serial (FF1); a
// customer without one gets none.
TEST_F(SlipMasterData, ACustomerWithoutASerialGetsNone)
{
    withClosedTables([&] {
        addCustomer(QStringLiteral("T9001"), Rounding{});
        addCustomer(QStringLiteral("T9002"), Rounding{});
        DataFile tok(data.path(), QStringLiteral("q71tokdt.DB"));
        ASSERT_TRUE(tok.t.Locate(QStringLiteral("TCD"), QStringLiteral("T9002")));
        tok.t.Edit();
        tok.t.FieldByName("FF1")->SetAsFloat(41);
        tok.t.Post();
    });
    runToEnd([&](TInpFrm &f) {
        openTab(f, 1);
        f.SpeedButton3Click(&f);
        chooseCustomer(f, QStringLiteral("T9001"));
        EXPECT_EQ(text(HTable, "FS1"), QString());
        f.SpeedButton3Click(&f);
        chooseCustomer(f, QStringLiteral("T9002"));
        EXPECT_EQ(text(HTable, "FS1"), QStringLiteral("42"));
        f.SpeedButton3Click(&f);
    });
    DataFile tok(data.path(), QStringLiteral("q71tokdt.DB"));
    ASSERT_TRUE(tok.t.Locate(QStringLiteral("TCD"), QStringLiteral("T9001")));
    EXPECT_EQ(text(&tok.t, "FF1"), QString());
}

// The customer of a slip with lines changes only through the picker: a code typed into its
// box anyway (the cursor stayed there while the user browsed onto the slip) goes back when
// the box is left, with one message; a take-over's code is no typing and stays.
TEST_F(SlipMasterData, ACodeTypedOverTheCustomerOfASlipWithLinesGoesBack)
{
    withClosedTables([&] {
        addCustomer(QStringLiteral("T9001"), Rounding{});
        addCustomer(QStringLiteral("T9002"), Rounding{});
        addProduct(QStringLiteral("ZP01"), 100, 60, 100);
    });
    for (const char *typed : {"T9002", "NOSUCH"}) {
        SCOPED_TRACE(typed);
        QString kept, shown;
        runToEnd([&](TInpFrm &f) {
            openTab(f, 1);
            f.SpeedButton3Click(&f);
            chooseCustomer(f, QStringLiteral("T9001"));
            enterLine(QStringLiteral("ZP01"), QStringLiteral("2"));
            const double withLines = HTable->FieldByName("DID")->AsFloat();
            f.SpeedButton3Click(&f); // a new slip: the cursor goes into the customer box
            ui::TDBEdit *code = UInpFrm::PartnerCodeEdit;
            code->setFocus(Qt::TabFocusReason);
            f.Tabs[1].Navigator->BtnClick(ui::TNavigateBtn::nbPrior);
            ASSERT_EQ(HTable->FieldByName("DID")->AsFloat(), withLines);
            ASSERT_TRUE(code->hasFocus());
            ui.clear();
            code->selectAll();
            ui::testing::typeText(code, QString::fromLatin1(typed));
            ui::testing::pressKey(code, Qt::Key_Tab);
            kept = text(HTable, "TCD");
            shown = code->Text();
        });
        EXPECT_EQ(kept, QStringLiteral("T9001"));
        EXPECT_EQ(shown, QStringLiteral("T9001"));
        ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join('|').toStdString();
        EXPECT_EQ(ui.texts().first(), QStringLiteral("明細があるので得意先は変更出来ません！"));
    }
}
