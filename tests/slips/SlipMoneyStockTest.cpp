// Money and stock through slip entry: one order per slip, picks that change only their own
// line, deletes that give back what was booked, and changes that are stored as one unit.
#include "SlipEntryProbeProcess.h"
#include "SlipLinesFixture.h"

#include "core/UMenFrm.h"
#include "core/data/UDatSir.h"
#include "platform/ui/USpeedButton.h"
#include "slips/UChgDlg.h"
#include "slips/USelInp.h"

#include <QFile>

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

struct OrderLineState {
    double mnq, skq;
    int kns;
    bool operator==(const OrderLineState &o) const { return mnq == o.mnq && skq == o.skq && kns == o.kns; }
};
std::ostream &operator<<(std::ostream &os, const OrderLineState &s)
{
    return os << "MNQ " << s.mnq << " SKQ " << s.skq << " KNS " << s.kns;
}

class SlipMoneyStock : public SlipLinesHarness {
protected:
    // Order J0005 of T9001: P1 23 and P3 3 open; order J0006 of T9002: P1 2 open. Products
    // P1 and P3 hold 50, ZP01 and ZP02 100.
    void SetUp() override
    {
        SlipLinesHarness::SetUp();
        withClosedTables([&] {
            addCustomer(QStringLiteral("T9001"), Rounding{});
            addCustomer(QStringLiteral("T9002"), Rounding{});
            for (const char *code : {"P1", "P3"})
                addProduct(QString::fromLatin1(code), 100, 60, 50);
            addProduct(QStringLiteral("ZP01"), 100, 60, 100);
            addProduct(QStringLiteral("ZP02"), 50, 30, 100);
            setRates();
        });
        addRecords("q72jdhdt.DB", {{{"DID", 9001}, {"DNO", 9001}, {"JNO", "J0005"}, {"TCD", "T9001"}, {"GCD", "G0001"}, {"KNS", 0}},
                                   {{"DID", 9002}, {"DNO", 9002}, {"JNO", "J0006"}, {"TCD", "T9002"}, {"KNS", 0}}});
        addRecords("q72jdmdt.DB",
                   {{{"MID", 9101}, {"DID", 9001}, {"HCD", "P1"}, {"QTY", 23}, {"MNQ", 23}, {"SKQ", 0}, {"KNS", 0}, {"UTK", 100}},
                    {{"MID", 9103}, {"DID", 9001}, {"HCD", "P3"}, {"QTY", 3}, {"MNQ", 3}, {"SKQ", 0}, {"KNS", 0}, {"UTK", 100}},
                    {{"MID", 9201}, {"DID", 9002}, {"HCD", "P1"}, {"QTY", 2}, {"MNQ", 2}, {"SKQ", 0}, {"KNS", 0}, {"UTK", 100}}});
    }
    OrderLineState orderLine(double mid)
    {
        DataFile lines(data.path(), QStringLiteral("q72jdmdt.DB"));
        if (!lines.t.Locate(QStringLiteral("MID"), mid))
            return {-1, -1, -1};
        return {lines.t.FieldByName("MNQ")->AsFloat(), lines.t.FieldByName("SKQ")->AsFloat(),
                lines.t.FieldByName("KNS")->AsInteger()};
    }
    int orderDone(const char *jno)
    {
        DataFile headers(data.path(), QStringLiteral("q72jdhdt.DB"));
        return headers.t.Locate(QStringLiteral("JNO"), QString::fromLatin1(jno)) ? headers.t.FieldByName("KNS")->AsInteger() : -1;
    }
    // Stock read through slip entry's own copy of the products (a record held elsewhere
    // keeps fresh readers out).
    static double stock(const char *code, const char *field = "ZKQ")
    {
        SelInp->TSHN->Refresh();
        return SelInp->TSHN->Locate("HCD", QString::fromLatin1(code)) ? SelInp->TSHN->FieldByName(QString::fromLatin1(field))->AsFloat()
                                                                      : -1e99;
    }
    static void newSalesSlip(TInpFrm &f, const char *customer = nullptr)
    {
        enterTab(f, f.InpUri);
        f.SpeedButton3Click(&f);
        if (customer)
            chooseCustomer(f, QString::fromLatin1(customer));
    }
    // The order taken over by its button, the list answered with OK on that order.
    void takeOrder(TInpFrm &f, const char *jno)
    {
        ui.onModal(QStringLiteral("SelInp"), [jno](ui::TForm &s) {
            SelInp->TJDH->Locate(QStringLiteral("JNO"), QString::fromLatin1(jno));
            s.SetModalResult(ui::mrOk);
        });
        f.Find<ui::TSpeedButton>(QStringLiteral("SpeedButton26"))->Click();
    }
    static void deleteEveryLine(TInpFrm &f)
    {
        while (!MTable->IsEmpty()) {
            MTable->First();
            f.SpeedButton11Click(&f);
        }
    }
    // A second program holding one record of a table file until the test ends.
    struct Holder {
        Holder(const QString &data, const char *file, const char *key)
            : quit(data + QStringLiteral("/quit-") + QString::fromLatin1(key).remove('=')),
              probe(data, {QStringLiteral("lock"), QString::fromLatin1(file), quit, QString::fromLatin1(key)})
        {
            held = !probe.waitFor(QStringLiteral("LOCKED ")).isEmpty();
        }
        void release()
        {
            QFile(quit).open(QIODevice::WriteOnly);
            probe.finish();
        }
        ~Holder() { release(); }
        QString quit;
        Probe probe;
        bool held = false;
    };
};

} // namespace

// The open-order list takes one order into a slip: "取込み" closes the list once the order's
// lines are in, and the Esc that follows takes nothing more.
TEST_F(SlipMoneyStock, TheOrderListTakesOneOrderIntoASlip)
{
    runSlipEntry([&](TInpFrm &f) {
        newSalesSlip(f);
        bool closedByTakeOver = false;
        ui.onModal(QStringLiteral("SelInp"), [&](ui::TForm &s) {
            EXPECT_EQ(text(SelInp->TJDH, "JNO"), QStringLiteral("J0005")); // the typed number
            SelInp->BitBtn3->click();                                       // "取込み"
            closedByTakeOver = s.ModalResult() != ui::mrNone;
            SelInp->TJDH->Locate(QStringLiteral("JNO"), QStringLiteral("J0006"));
            ui::testing::pressKey(SelInp->DBGrid1, Qt::Key_Escape);
        });
        UInpFrm::OrderLoadEdit->SetText(QStringLiteral("J0005"));
        f.Edit15Exit(UInpFrm::OrderLoadEdit);
        EXPECT_TRUE(closedByTakeOver);
        EXPECT_EQ(MTable->RecordCount(), 2);
        EXPECT_EQ(text(HTable, "JNO"), QStringLiteral("J0005"));
        EXPECT_EQ(text(HTable, "TCD"), QStringLiteral("T9001"));
    });
    EXPECT_EQ(orderDone("J0005"), 1);
    EXPECT_EQ(orderDone("J0006"), 0);
    EXPECT_EQ(orderLine(9201), (OrderLineState{2, 0, 0}));
}

TEST_F(SlipMoneyStock, AnOrderNeverJoinsASlipWithLinesNorChangesItsCustomer)
{
    runSlipEntry([&](TInpFrm &f) {
        // The list of a slip with a customer shows only that customer's open orders; Esc
        // closes it taking nothing.
        newSalesSlip(f, "T9001");
        QStringList listed;
        ui.onModal(QStringLiteral("SelInp"), [&](ui::TForm &) {
            for (SelInp->TJDH->First(); !SelInp->TJDH->Eof(); SelInp->TJDH->Next())
                listed << text(SelInp->TJDH, "JNO");
            ui::testing::pressKey(SelInp->DBGrid1, Qt::Key_Escape);
        });
        f.Find<ui::TSpeedButton>(QStringLiteral("SpeedButton26"))->Click();
        EXPECT_EQ(listed, QStringList{QStringLiteral("J0005")});
        EXPECT_TRUE(MTable->IsEmpty());

        // Another customer's order, reached through the list's take-over, is refused.
        SelInp->TJDH->SetFiltered(false);
        ASSERT_TRUE(SelInp->TJDH->Locate(QStringLiteral("JNO"), QStringLiteral("J0006")));
        f.ReplaceJTY();
        EXPECT_EQ(ui.lastText(), QStringLiteral("得意先が違うので読み込めません!\n新規伝票にして下さい。"));
        EXPECT_EQ(text(HTable, "TCD"), QStringLiteral("T9001"));
        EXPECT_TRUE(MTable->IsEmpty());

        // A slip with lines takes no order, the customer's own neither.
        enterLine(QStringLiteral("ZP01"), QStringLiteral("1"));
        ASSERT_TRUE(SelInp->TJDH->Locate(QStringLiteral("JNO"), QStringLiteral("J0005")));
        f.ReplaceJTY();
        EXPECT_EQ(ui.lastText(), QStringLiteral("明細があるので読み込めません!\n新規伝票にして下さい。"));
        EXPECT_EQ(MTable->RecordCount(), 1);
    });
    EXPECT_EQ(orderLine(9101), (OrderLineState{23, 0, 0}));
    EXPECT_EQ(orderLine(9201), (OrderLineState{2, 0, 0}));
}

// The order-line picker opened from a code typed into a new row: Esc takes nothing, OK fills
// that row; the line taken before stays as the user left it.
TEST_F(SlipMoneyStock, APickChangesOnlyTheLineItWasOpenedFor)
{
    runSlipEntry([&](TInpFrm &f) {
        newSalesSlip(f, "T9001");
        takeOrder(f, "J0005");
        changeQuantity(QStringLiteral("P1"), QStringLiteral("20"));
        ASSERT_EQ(orderLine(9101), (OrderLineState{3, 20, 0}));

        const auto typeCodeIntoNewRow = [&] {
            MTable->Last();
            ui::testing::pressKey(UInpFrm::CurGrid, Qt::Key_Down);
            ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("HCD"), QStringLiteral("P1"));
        };
        ui.onModal(QStringLiteral("SelInp"), [](ui::TForm &) { ui::testing::pressKey(SelInp->DBGrid1, Qt::Key_Escape); });
        typeCodeIntoNewRow();
        EXPECT_EQ(MTable->FieldByName("QTY")->AsFloat(), 0); // the row keeps only its code
        EXPECT_EQ(MTable->FieldByName("JMID")->AsFloat(), 0);
        MTable->Locate(QStringLiteral("JMID"), 9101);
        EXPECT_EQ(MTable->FieldByName("QTY")->AsFloat(), 20);
        EXPECT_EQ(orderLine(9101), (OrderLineState{3, 20, 0}));

        // The code typed again into that row, and the order line taken with Enter.
        ui.onModal(QStringLiteral("SelInp"), [](ui::TForm &) {
            ASSERT_TRUE(SelInp->TJDM->Locate(QStringLiteral("MID"), 9101));
            ui::testing::pressKey(SelInp->DBGrid1, Qt::Key_Return);
        });
        MTable->Last();
        ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("HCD"), QStringLiteral("P1"));
        double first = 0, second = 0;
        for (MTable->First(); !MTable->Eof(); MTable->Next())
            if (MTable->FieldByName("JMID")->AsFloat() == 9101)
                (first == 0 ? first : second) = MTable->FieldByName("QTY")->AsFloat();
        EXPECT_EQ(first, 20);
        EXPECT_EQ(second, 3);
        EXPECT_EQ(MTable->RecordCount(), 3); // P1 20, P3 3, P1 3
    });
    EXPECT_EQ(orderLine(9101), (OrderLineState{0, 23, 1}));
    EXPECT_EQ(ui.problems(), QStringList());
}

// Lines deleted after bookings that partly failed, on every kind of sales slip: stock and order
// balances come back to where they started.
TEST_F(SlipMoneyStock, DeletedLinesGiveBackWhatWasBookedOnEverySlipKind)
{
    Holder holder(data.path(), "q71shndt.DB", "ZP02");
    ASSERT_TRUE(holder.held) << holder.probe.describe();
    struct Case {
        int dp4;
        const char *name;
    };
    const Case cases[] = {{0, "現金"}, {1, "掛売"}, {2, "返品"}, {3, "値引"}};
    runSlipEntry([&](TInpFrm &f) {
        for (const Case &c : cases) {
            newSalesSlip(f, "T9001");
            f.PostHeader([&] { HTable->FieldByName("DP4")->SetAsInteger(c.dp4); });
            takeOrder(f, "J0005");
            ASSERT_EQ(MTable->RecordCount(), 2) << c.name;
            changeQuantity(QStringLiteral("P1"), QStringLiteral("20"));
            // Booked at 5, then 4 typed and deleted before the cell was left.
            enterLine(QStringLiteral("ZP01"), QStringLiteral("5"));
            MTable->Locate(QStringLiteral("HCD"), QStringLiteral("ZP01"));
            MTable->Edit();
            MTable->FieldByName("QTY")->SetAsFloat(4);
            f.SpeedButton11Click(&f);
            EXPECT_EQ(stock("ZP01"), 100) << c.name;
            // The product is held by the other program: the booking fails.
            enterLine(QStringLiteral("ZP02"), QStringLiteral("3"));
            EXPECT_EQ(lineValue(QStringLiteral("ZP02"), "TQT"), 0) << c.name;
            deleteEveryLine(f);

            for (const char *code : {"P1", "P3", "ZP01", "ZP02"}) {
                const double start = QByteArray(code).startsWith("ZP") ? 100 : 50;
                EXPECT_EQ(stock(code), start) << c.name << " " << code;
                EXPECT_EQ(stock(code, "URQ"), 0) << c.name << " " << code;
            }
            EXPECT_EQ(orderLine(9101), (OrderLineState{23, 0, 0})) << c.name;
            EXPECT_EQ(orderLine(9103), (OrderLineState{3, 0, 0})) << c.name;
            EXPECT_EQ(orderDone("J0005"), 0) << c.name;
        }
    });
}

// A discount line books nothing, so its delete gives nothing back.
TEST_F(SlipMoneyStock, ADiscountLineDeletedLeavesTheStock)
{
    runSlipEntry([&](TInpFrm &f) {
        newSalesSlip(f, "T9001");
        f.PostHeader([] { HTable->FieldByName("DP4")->SetAsInteger(3); });
        enterLine(QStringLiteral("ZP01"), QStringLiteral("4"));
        EXPECT_EQ(stock("ZP01"), 100);
        f.SpeedButton11Click(&f);
        EXPECT_EQ(stock("ZP01"), 100);
        EXPECT_EQ(stock("ZP01", "URQ"), 0);
    });
}

// In order-line mode a line taken over with its order carries no order-line number; deleting
// it still gives back to its order line.
TEST_F(SlipMoneyStock, AnOrderLineModeTakeOverGivesBackWithoutANumber)
{
    setting("Type", "受注type", "1");
    runSlipEntry([&](TInpFrm &f) {
        newSalesSlip(f, "T9001");
        takeOrder(f, "J0005");
        ASSERT_EQ(MTable->RecordCount(), 2);
        EXPECT_EQ(orderDone("J0005"), 1);
        deleteEveryLine(f);
    });
    EXPECT_EQ(orderLine(9101), (OrderLineState{23, 0, 0}));
    EXPECT_EQ(orderLine(9103), (OrderLineState{3, 0, 0}));
    EXPECT_EQ(orderDone("J0005"), 0);
    EXPECT_EQ(product("P1", "ZKQ"), 50);
}

// An order-line pick while the order line is held by another program stores nothing; the
// next pick ships what the order owes, once.
TEST_F(SlipMoneyStock, AnOrderLinePickIsOneUnit)
{
    setting("Type", "受注type", "1");
    withClosedTables([&] {
        DataFile m(data.path(), QStringLiteral("q72jdmdt.DB"));
        ASSERT_TRUE(m.t.Locate(QStringLiteral("MID"), 9101));
        m.t.Edit();
        m.t.FieldByName("MJN")->SetAsString(QStringLiteral("M0001"));
        m.t.FieldByName("MJT")->SetAsString(QStringLiteral("T9001"));
        m.t.FieldByName("QTY")->SetAsFloat(10);
        m.t.FieldByName("SKQ")->SetAsFloat(4);
        m.t.FieldByName("MNQ")->SetAsFloat(6);
        m.t.Post();
    });
    auto holder = std::make_unique<Holder>(data.path(), "q72jdmdt.DB", "MID=9101");
    ASSERT_TRUE(holder->held) << holder->probe.describe();
    const auto pick = [&](TInpFrm &f) {
        ui.onModal(QStringLiteral("SelInp"), [](ui::TForm &dlg) {
            SelInp->TJDM2->Locate(QStringLiteral("MID"), 9101);
            dlg.SetModalResult(ui::mrOk);
        });
        f.Find<ui::TSpeedButton>(QStringLiteral("SpeedButton77"))->Click();
    };
    runSlipEntry([&](TInpFrm &f) {
        newSalesSlip(f, "T9001");
        pick(f);
        EXPECT_FALSE(ui.messages().empty());
        EXPECT_EQ(MTable->Locate(QStringLiteral("JMID"), 9101), false);
        EXPECT_EQ(stock("P1"), 50);

        holder.reset();
        pick(f);
        EXPECT_EQ(lineValue(QStringLiteral("P1"), "QTY"), 6);
        EXPECT_EQ(lineValue(QStringLiteral("P1"), "TQT"), 6);
        EXPECT_EQ(stock("P1"), 44);
    });
    EXPECT_EQ(orderLine(9101), (OrderLineState{0, 10, 1}));
}

// A purchase slip's delete and the order's purchase mark go together: a delete refused leaves
// the mark.
TEST_F(SlipMoneyStock, APurchaseSlipDeleteAndTheOrderMarkAreOneUnit)
{
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpSir);
        f.SpeedButton3Click(&f);
        ui.onModal(QStringLiteral("SelInp"), [](ui::TForm &s) {
            SelInp->TJDH->Locate(QStringLiteral("JNO"), QStringLiteral("J0005"));
            s.SetModalResult(ui::mrOk);
        });
        f.Find<ui::TSpeedButton>(QStringLiteral("SpeedButton36"))->Click();
        const double slip = HTable->FieldByName("DID")->AsFloat();
        deleteEveryLine(f);
        DatJty->TJDH->Refresh();
        ASSERT_TRUE(DatJty->TJDH->Locate(QStringLiteral("DID"), 9001));
        EXPECT_EQ(DatJty->TJDH->FieldByName("HTS")->AsInteger(), 1);
        const auto kept = HTable->BeforeDelete;
        HTable->BeforeDelete = [](db::TDataSet *) { throw std::runtime_error("refused"); };
        EXPECT_ANY_THROW(f.SpeedButton12Click(&f));
        HTable->BeforeDelete = kept;
        EXPECT_TRUE(HTable->Locate(QStringLiteral("DID"), slip));
        DataFile orders(data.path(), QStringLiteral("q72jdhdt.DB"));
        ASSERT_TRUE(orders.t.Locate(QStringLiteral("DID"), 9001));
        EXPECT_EQ(orders.t.FieldByName("HTS")->AsInteger(), 1);
    });
}

// The change dialog's OK stores the tendered amount and the change at once.
TEST_F(SlipMoneyStock, TheChangeIsStoredWhenOkIsPressed)
{
    if (!ChgDlg)
        new TChgDlg(MenFrm);
    runSlipEntry([&](TInpFrm &f) {
        newSalesSlip(f, "T9001");
        enterLine(QStringLiteral("ZP01"), QStringLiteral("10"));
        const double slip = HTable->FieldByName("DID")->AsFloat();
        ui.onModal(QStringLiteral("ChgDlg"), [](ui::TForm &d) {
            ChgDlg->SaNumEdit2->SetText(QStringLiteral("2000"));
            d.SetModalResult(ui::mrOk);
        });
        f.Action3Execute(&f);
        DataFile headers(data.path(), QStringLiteral("q72udhdt.DB"));
        EXPECT_EQ(headers.number(QStringLiteral("DID"), QString::number(slip, 'f', 0), QStringLiteral("AZK")), 2000);
        EXPECT_EQ(headers.number(QStringLiteral("DID"), QString::number(slip, 'f', 0), QStringLiteral("CHG")),
                  2000 - headValue("DGK"));
    });
}

// Returns on the shipped settings ("返品値引ﾏｲﾅｽ計算" 1), their quantities typed with or
// without a sign: a sales return brings its goods back into stock, a purchase return takes them
// out, whichever step books them: a new line, a quantity changed, a product changed, a line
// deleted, the lines and the slip deleted. Each line's money is negative.
TEST_F(SlipMoneyStock, ReturnsBookTheirGoodsBackWhicheverStepBooksThem)
{
    const struct {
        const char *name;
        int tab;
        const char *partner;
        double way; // what one returned unit does to the stock
    } kinds[] = {{"sales", 1, "T9001", 1}, {"purchases", 2, "S0001", -1}};
    for (const auto &k : kinds) {
        for (const char *sign : {"", "-"}) {
            SCOPED_TRACE(std::string(k.name) + " typed " + sign);
            const auto typed = [sign](int n) { return QString::fromLatin1(sign) + QString::number(n); };
            runSlipEntry([&](TInpFrm &f) {
                enterTab(f, k.tab == 1 ? f.InpUri : f.InpSir);
                f.SpeedButton3Click(&f);
                f.PostHeader([&] {
                    if (k.tab == 2) {
                        HTable->FieldByName("DP2")->SetAsInteger(1);
                        HTable->FieldByName("DP3")->SetAsInteger(0);
                    }
                });
                f.ScrStaConf();
                f.TableChange();
                HTable->Edit();
                HTable->FieldByName(UInpFrm::PartnerCodeEdit->DataField())->SetAsString(QString::fromLatin1(k.partner));
                f.DBEdit3Exit(UInpFrm::PartnerCodeEdit);
                f.PostHeader([] { HTable->FieldByName("DP4")->SetAsInteger(2); }); // "返品"
                const double zp01 = stock("ZP01"), zp02 = stock("ZP02");
                enterLine(QStringLiteral("ZP01"), typed(3));
                ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("UTK"), QStringLiteral("100"));
                EXPECT_EQ(stock("ZP01"), zp01 + 3 * k.way);
                EXPECT_EQ(lineValue(QStringLiteral("ZP01"), "KIN"), -300);
                changeQuantity(QStringLiteral("ZP01"), typed(5));
                EXPECT_EQ(stock("ZP01"), zp01 + 5 * k.way);
                enterLine(QStringLiteral("ZP02"), typed(2));
                EXPECT_EQ(stock("ZP02"), zp02 + 2 * k.way);
                // The product of the second line typed over: its goods go to the other product.
                MTable->Locate(QStringLiteral("HCD"), QStringLiteral("ZP02"));
                ui::testing::typeIntoGridCell(*UInpFrm::CurGrid, column("HCD"), QStringLiteral("ZP01"));
                EXPECT_EQ(stock("ZP02"), zp02);
                EXPECT_EQ(stock("ZP01"), zp01 + 7 * k.way);
                MTable->First();
                f.SpeedButton11Click(&f);
                EXPECT_EQ(stock("ZP01"), zp01 + 2 * k.way);
                deleteEveryLine(f);
                f.SpeedButton12Click(&f);
                EXPECT_EQ(stock("ZP01"), zp01);
                EXPECT_EQ(stock("ZP02"), zp02);
            });
        }
    }
}

// A sales return filled from an order on the shipped settings: the lines the take-over books
// bring their goods back into stock with negative money, as a typed return line does.
TEST_F(SlipMoneyStock, AReturnFilledFromAnOrderBooksItsGoodsBack)
{
    runSlipEntry([&](TInpFrm &f) {
        newSalesSlip(f, "T9001");
        f.PostHeader([] { HTable->FieldByName("DP4")->SetAsInteger(2); }); // "返品"
        const double p1 = stock("P1"), p3 = stock("P3");
        takeOrder(f, "J0005");
        EXPECT_EQ(MTable->RecordCount(), 2);
        EXPECT_EQ(stock("P1"), p1 + 23);
        EXPECT_EQ(stock("P3"), p3 + 3);
        for (MTable->First(); !MTable->Eof(); MTable->Next())
            EXPECT_LT(MTable->FieldByName("KIN")->AsFloat(), 0) << text(MTable, "HCD").toStdString();
        deleteEveryLine(f);
        EXPECT_EQ(stock("P1"), p1);
        EXPECT_EQ(stock("P3"), p3);
    });
}
