// Orders taken over into sales and purchase slips, and the balances that sales lines move.
#include "SlipLinesFixture.h"

#include "platform/ui/USpeedButton.h"
#include "slips/USelInp.h"

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

// The order, P2's completion (5 December) and the sales slip have three different dates, so a KND
// read back shows which of them wrote it.
const QDate kOrderDate(2026, 12, 1);
const QDate kSalesDate(2026, 12, 20);
// Expected sales-line balances: the line is gone, or the take-over copied none yet.
constexpr double kGone = 1e9, kNotCopied = 2e9;

// The figures compared after a step, read back from one stored order line. P1 starts as {5, 0, 0};
// selling 7 of its 5 makes it {-2, 7, 1}, so MNQ may go below zero.
struct OrderBalanceLineState {
    double mnq, skq;
    int kns;
};

class OrderBalances : public SlipLinesHarness {
protected:
    // Order J0005 of customer T9001: P1 5 open, P2 shipped, P3 3 open.
    void prepare()
    {
        withClosedTables([&] {
            addCustomer(QStringLiteral("T9001"), {});
            for (const char *code : {"P1", "P2", "P3"})
                addProduct(QString::fromLatin1(code), 100, 60, 50);
            setRates();
        });
        // KNS starts at 0 because two of the three lines still have an open quantity.
        addRecords("q72jdhdt.DB", {{{"DID", 9001}, {"DNO", 9001}, {"JNO", "J0005"}, {"DTE", date(kOrderDate)},
                                    {"TCD", "T9001"}, {"GCD", "G0001"}, {"DP1", 0}, {"KNS", 0}}});
        // The lines already keep SKQ = QTY − MNQ: 5 − 5 = 0, 4 − 0 = 4 and 3 − 3 = 0. P2 is
        // complete with its own date, so a take-over must neither copy nor redate it.
        addRecords("q72jdmdt.DB",
                   {{{"MID", 9101}, {"DID", 9001}, {"HCD", "P1"}, {"QTY", 5}, {"MNQ", 5}, {"SKQ", 0}, {"KNS", 0},
                     {"UTK", 100}, {"UK2", 60}},
                    {{"MID", 9102}, {"DID", 9001}, {"HCD", "P2"}, {"QTY", 4}, {"MNQ", 0}, {"SKQ", 4}, {"KNS", 1},
                     {"KND", date(QDate(2026, 12, 5))}, {"UTK", 100}, {"UK2", 60}},
                    {{"MID", 9103}, {"DID", 9001}, {"HCD", "P3"}, {"QTY", 3}, {"MNQ", 3}, {"SKQ", 0}, {"KNS", 0},
                     {"UTK", 100}, {"UK2", 60}}});
    }
    static QVariant date(const QDate &d) { return dateToDateTime(d); }

    // The order as another session reads it.
    QVariant orderField(double mid, const char *field)
    {
        // Opened anew for each read, so the value comes from the stored file and not from the
        // dataset the form is working on. A missing line gives an invalid QVariant, which converts
        // to 0.
        DataFile lines(data.path(), QStringLiteral("q72jdmdt.DB"));
        if (!lines.t.Locate(QStringLiteral("MID"), mid))
            return {};
        return lines.t.FieldByName(QString::fromLatin1(field))->Value();
    }
    // A deleted order line reads as {0, 0, 0}. No step expects that state, so a line lost by
    // mistake fails the comparison.
    OrderBalanceLineState orderLine(double mid)
    {
        return {orderField(mid, "MNQ").toDouble(), orderField(mid, "SKQ").toDouble(), orderField(mid, "KNS").toInt()};
    }
    QVariant orderHeader(const char *field)
    {
        DataFile headers(data.path(), QStringLiteral("q72jdhdt.DB"));
        headers.t.Locate(QStringLiteral("DID"), 9001);
        return headers.t.FieldByName(QString::fromLatin1(field))->Value();
    }
    // SKQ = QTY − MNQ and KNS 1 exactly when MNQ ≤ 0 on every line; the header complete
    // exactly when every line is.
    void expectInvariant(const char *step)
    {
        DataFile lines(data.path(), QStringLiteral("q72jdmdt.DB"));
        // Starts true and is lost at the first open line. With P1 at MNQ 2, the header must have
        // KNS 0 although P2 and P3 are complete.
        bool allComplete = true;
        for (lines.t.First(); !lines.t.Eof(); lines.t.Next()) {
            if (lines.t.FieldByName("DID")->AsFloat() != 9001)
                continue;
            const double qty = lines.t.FieldByName("QTY")->AsFloat(), mnq = lines.t.FieldByName("MNQ")->AsFloat();
            // SKQ follows MNQ below zero too: QTY 5 with MNQ -2 needs SKQ 7 and KNS 1.
            EXPECT_EQ(lines.t.FieldByName("SKQ")->AsFloat(), qty - mnq) << step;
            EXPECT_EQ(lines.t.FieldByName("KNS")->AsInteger() == 1, mnq <= 0) << step;
            allComplete = allComplete && lines.t.FieldByName("KNS")->AsInteger() == 1;
        }
        EXPECT_EQ(orderHeader("KNS").toInt() == 1, allComplete) << step;
    }
    // The slip date has to be in place before a take-over, since the steps expect it as the
    // completion date of the order lines.
    static void newSalesSlip(TInpFrm &f)
    {
        f.SpeedButton3Click(&f);
        f.PostHeader([] { HTable->FieldByName("DTE")->SetAsDateTime(dateToDateTime(kSalesDate)); });
        chooseCustomer(f, QStringLiteral("T9001"));
    }
    void takeOver(TInpFrm &f, const char *button)
    {
        // The answer is registered before the click, because the click is what opens the dialog.
        // It puts the dialog's TJDH on order 9001 and closes it with mrOk.
        ui.onModal(QStringLiteral("SelInp"), [](ui::TForm &s) {
            SelInp->TJDH->Locate(QStringLiteral("DID"), 9001);
            s.SetModalResult(ui::mrOk);
        });
        f.Find<ui::TSpeedButton>(QString::fromLatin1(button))->Click();
    }
};

} // namespace

TEST_F(OrderBalances, SalesLinesMoveTheOrderLinesTheyCameFrom)
{
    prepare();
    struct Step {
        const char *name;
        std::function<void(TInpFrm &)> action;
        double mid;
        OrderBalanceLineState line;
        int headerKns;
        double salesMnq, salesSkq; // of the sales line of that order line (kGone, kNotCopied)
    };
    const double d = dateToDateTime(kSalesDate);
    // The steps run in this order on one slip, each starting from the balances the one before
    // left. P1's MNQ goes 0, 2, 0, -2 as 5, 3, 5 and 7 are sold of the 5 ordered, so a step moved
    // or removed changes the expectations after it.
    const std::vector<Step> steps{
        {"take-over", [&](TInpFrm &f) { takeOver(f, "SpeedButton26"); }, 9101, {0, 5, 1}, 1, kNotCopied, kNotCopied},
        {"5 to 3", [](TInpFrm &) { changeQuantity("P1", "3"); }, 9101, {2, 3, 0}, 0, 2, 3},
        {"3 to 5", [](TInpFrm &) { changeQuantity("P1", "5"); }, 9101, {0, 5, 1}, 1, 0, 5},
        {"5 to 7", [](TInpFrm &) { changeQuantity("P1", "7"); }, 9101, {-2, 7, 1}, 1, -2, 7},
        {"delete 3",
         [](TInpFrm &f) {
             // Deleting the sales line gives its 3 back to the order line, MNQ 0 to 3. That
             // reopens the header although P1 is over-shipped at -2.
             MTable->Locate(QStringLiteral("HCD"), QStringLiteral("P3"));
             f.SpeedButton11Click(&f);
         },
         9103, {3, 0, 0}, 0, kGone, kGone},
        {"typed 4 over 5, deleted before leaving",
         [](TInpFrm &f) {
             // The 5 is posted and booked, the 4 is typed but not posted. The deletion must return
             // the booked 5, giving MNQ 5; returning the typed 4 would leave MNQ 4 and SKQ 1.
             changeQuantity("P1", "5");
             MTable->Locate(QStringLiteral("HCD"), QStringLiteral("P1"));
             MTable->Edit();
             MTable->FieldByName("QTY")->SetAsFloat(4);
             f.SpeedButton11Click(&f);
         },
         9101, {5, 0, 0}, 0, kGone, kGone},
    };
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        newSalesSlip(f);
        for (const Step &s : steps) {
            s.action(f);
            const OrderBalanceLineState got = orderLine(s.mid);
            EXPECT_EQ(got.mnq, s.line.mnq) << s.name;
            EXPECT_EQ(got.skq, s.line.skq) << s.name;
            EXPECT_EQ(got.kns, s.line.kns) << s.name;
            EXPECT_EQ(orderHeader("KNS").toInt(), s.headerKns) << s.name;
            // A completed line takes the date of the sales slip. A reopened one loses it, and both
            // null and 0 count as no date.
            if (s.line.kns == 1)
                EXPECT_EQ(orderField(s.mid, "KND").toDouble(), d) << s.name;
            else
                EXPECT_TRUE(orderField(s.mid, "KND").isNull() || orderField(s.mid, "KND").toDouble() == 0) << s.name;
            // JMID in the sales line holds the MID of its order line. A successful search also
            // leaves MTable on that sales line, which the checks below read.
            const bool found = MTable->Locate(QStringLiteral("JMID"), s.mid);
            EXPECT_EQ(found, s.salesMnq != kGone) << s.name;
            if (found && s.salesMnq != kGone && s.salesMnq != kNotCopied) {
                // After a quantity change the sales line shows the same balances as its order
                // line, such as 2 and 3 after "5 to 3".
                EXPECT_EQ(MTable->FieldByName("MNQ")->AsFloat(), s.salesMnq) << s.name;
                EXPECT_EQ(MTable->FieldByName("SKQ")->AsFloat(), s.salesSkq) << s.name;
                EXPECT_EQ(MTable->FieldByName("TQT")->AsFloat(), MTable->FieldByName("QTY")->AsFloat()) << s.name;
            }
            if (std::string(s.name) == "take-over") {
                // P1 and P3 come over; P2 has nothing open and is left out.
                EXPECT_EQ(MTable->RecordCount(), 2);
                EXPECT_EQ(lineValue("P3", "QTY"), 3);
                EXPECT_EQ(lineValue("P3", "TQT"), 3);
                // The take-over completes the last open lines, so the header is dated as well.
                EXPECT_EQ(orderHeader("KND").toDouble(), d);
                EXPECT_EQ(HTable->FieldByName("JNO")->AsString(), QStringLiteral("J0005"));
                // The shipped line stays as it was.
                EXPECT_EQ(orderLine(9102).mnq, 0);
                EXPECT_EQ(orderField(9102, "KND").toDouble(), dateToDateTime(QDate(2026, 12, 5)));
            }
            expectInvariant(s.name);
        }
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// Buying for an order sets HTS in its header but ships nothing, so MNQ stays at 5 and 3 and KNS at
// 0.
TEST_F(OrderBalances, PurchaseTakeOverMarksTheOrderAndLeavesItsBalances)
{
    prepare();
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpSir);
        f.SpeedButton3Click(&f);
        takeOver(f, "SpeedButton36");
        EXPECT_EQ(MTable->RecordCount(), 2);
        // The purchase line is priced at 60, where the order line's own UTK is 100.
        EXPECT_EQ(lineValue("P1", "UTK"), 60);
    });
    EXPECT_EQ(orderHeader("HTS").toInt(), 1);
    EXPECT_EQ(orderHeader("KNS").toInt(), 0);
    EXPECT_EQ(orderLine(9101).mnq, 5);
    EXPECT_EQ(orderLine(9103).mnq, 3);
}

TEST_F(OrderBalances, TakeOverIsRefusedOnASlipWithLines)
{
    prepare();
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        newSalesSlip(f);
        enterLine("P1", "1");
        // No answer for the dialog is registered here, because the refusal has to come before any
        // dialog opens.
        f.Find<ui::TSpeedButton>(QStringLiteral("SpeedButton26"))->Click();
        EXPECT_EQ(ui.lastText(), QStringLiteral("明細があるので読み込めません!\n新規伝票にして下さい。"));
    });
    // Neither the refused take-over nor the hand-typed line of the same product touches the order.
    EXPECT_EQ(orderLine(9101).mnq, 5);
}

// Order-line mode: the line is found by its id alone; a line without an order moves nothing.
TEST_F(OrderBalances, OrderLineModeAndLinesWithoutOrder)
{
    prepare();
    setting("Type", "受注type", "1");
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        newSalesSlip(f);
        // The line is entered without an order, so its 2 are booked while the order keeps MNQ 5.
        // The link is written into the line afterwards.
        enterLine("P1", "2");
        MTable->Edit();
        MTable->FieldByName("JMID")->SetAsFloat(9101);
        MTable->FieldByName("MJN")->SetAsString(QStringLiteral("M001"));
        MTable->Post();
        changeQuantity("P1", "4"); // booked 2, now 4: two more off the order
        // Just the difference of 4 − 2 is taken off: 5 − 2 = 3. Taking the full 4 would give 1.
        EXPECT_EQ(orderLine(9101).mnq, 3);
        EXPECT_EQ(orderLine(9101).skq, 2);
        // The order line gone meanwhile: the change moves nothing and says nothing.
        DataFile lines(data.path(), QStringLiteral("q72jdmdt.DB"));
        ASSERT_TRUE(lines.t.Locate(QStringLiteral("MID"), 9101));
        lines.t.Delete();
        changeQuantity("P1", "1");
        // The booked quantity still follows the line down to 1, and no other line of the order
        // receives the difference.
        EXPECT_EQ(lineValue("P1", "TQT"), 1);
        EXPECT_EQ(orderLine(9103).mnq, 3);
    });
}
