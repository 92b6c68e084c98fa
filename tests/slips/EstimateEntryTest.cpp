/*
 * Drives the estimate window through its own event handlers and checks what reaches the header,
 * line and master tables. SetUp empties both estimate tables and reads customer and product codes
 * from the master files, so the tests depend on no fixed code. A test body is a script that runs
 * while the window is shown modally, and the answer to a nested dialog has to be queued with
 * ui.onModal before the handler that opens it is called. HTable and MTable are the window's live
 * header and line tables: helpers and expectations act on whichever record is current, so cursor
 * moves matter.
 */
#include "EstimateHarness.h"
#include "SlipEntryProbeProcess.h"

#include "platform/db/USession.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UEdit.h"
#include "core/util/Func.h"
#include "platform/ui/UDBText.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UMaskEdit.h"
#include "platform/ui/USpeedButton.h"
#include "slips/UInpFrm.h"

using namespace zev;
using namespace zev::test;
using UMitFrm::HTable;
using UMitFrm::MTable;

namespace {

class EstimateEntry : public EstimateHarness {
protected:
    void SetUp() override
    {
        EstimateHarness::SetUp();
        emptyEstimates();
        // The codes are taken by position, so both master files need at least two records with
        // different codes for the "other" values to mean anything.
        customer = codeAt("q71tokdt.DB", "TCD", 0);
        otherCustomer = codeAt("q71tokdt.DB", "TCD", 1);
        product = codeAt("q71shndt.DB", "HCD", 0);
        otherProduct = codeAt("q71shndt.DB", "HCD", 1);
    }
    // A new estimate for the customer.
    void newEstimate(TMitFrm &f)
    {
        f.SpeedButton7Click(&f);
        // Enter, text, Exit is the order a user's focus change gives; it is the Exit handler that
        // takes the code into the header record.
        f.DBEdit2Enter(f.DBEdit2);
        f.DBEdit2->SetText(customer);
        f.DBEdit2Exit(f.DBEdit2);
    }
    // Writes straight to the line table without passing through the grid, so the work done on
    // leaving a column has not run. Tests that need it call leaveCell or SaiKeisan afterwards.
    void addLine(const QString &hcd, double qty = 0, double utk = 0, const QString &nam = QString())
    {
        MTable->Append();
        MTable->FieldByName("HCD")->SetAsString(hcd);
        MTable->FieldByName("NAM")->SetAsString(nam);
        MTable->FieldByName("QTY")->SetAsFloat(qty);
        MTable->FieldByName("UTK")->SetAsFloat(utk);
        MTable->Post();
    }
    // The column is selected first because the exit handler is given only the grid and has to
    // learn from it which column is being left. The field must be a column of the grid's current
    // layout.
    void leaveCell(TMitFrm &f, const char *field)
    {
        f.DBGrid1->SetSelectedIndex(f.DBGrid1->FindColumn(QString::fromLatin1(field))->Index());
        f.DBGrid1ColExit(f.DBGrid1);
    }
    // Joins one field of the current estimate's lines in table order; an empty value still takes
    // its place, as in "A,,A". The walk leaves the cursor at the end, so a caller that needs a
    // certain line must move there again.
    QString column(const char *field)
    {
        QStringList out;
        for (MTable->First(); !MTable->Eof(); MTable->Next())
            out << text(MTable, field);
        return out.join(',');
    }
    // Only queues the answer, so it has to come before SHNSelect. The code is captured by value
    // because the script runs later, when the dialog opens. It stands on the wanted product and
    // closes with OK.
    void pickProduct(const QString &code)
    {
        ui.onModal(QStringLiteral("SelInp"), [code](ui::TForm &f) {
            SelInp->TSHN->Locate("HCD", code);
            f.SetModalResult(ui::mrOk);
        });
    }
    QString customer, otherCustomer, product, otherProduct;
};

// ---- numbering -----------------------------------------------------------------------------

TEST_F(EstimateEntry, NumbersFollowTheLastEstimateAndStayUniqueAcrossSessions)
{
    runEstimates([&](TMitFrm &f) {
        f.SpeedButton7Click(&f);
        // With both tables empty, the number DNO and the id DID start together at 1.
        EXPECT_EQ(num(HTable, "DNO"), 1);
        EXPECT_EQ(num(HTable, "DID"), 1);
        EXPECT_EQ(num(HTable, "DTE"), Date()) << "today";
        f.SpeedButton7Click(&f);
        f.SpeedButton7Click(&f); // the current estimate has no lines
        f.SpeedButton7Click(&f);
        EXPECT_EQ(num(HTable, "DNO"), 4);
        EXPECT_EQ(num(HTable, "DID"), 4);
        EXPECT_EQ(f.Label5->Caption(), "4");

        // Raising DNO by hand from 4 to 10 pulls the two sequences apart: the next estimate gets
        // DNO 11, one past the last estimate, while DID just goes from 4 to 5.
        HTable->Edit();
        HTable->FieldByName("DNO")->SetAsFloat(10);
        HTable->Post();
        f.SpeedButton7Click(&f);
        EXPECT_EQ(num(HTable, "DNO"), 11);
        EXPECT_EQ(num(HTable, "DID"), 5);
        // With this setting DNO follows DID, so both become 6 instead of DNO going on to 12. It is
        // written while the window is open, so the value cannot be one remembered from opening.
        mitSetting("見積ﾌｫｰﾑ", "伝票NextNo", "1");
        f.SpeedButton7Click(&f);
        EXPECT_EQ(num(HTable, "DNO"), 6);
        EXPECT_EQ(num(HTable, "DID"), 6);

        // Another PC asks for the next id before this one adds its estimate.
        db::TSession other;
        other.SetSessionName("OtherPC");
        DataFile elsewhere(data.path(), "q72mdhdt.DB");
        // The table is already open in the default session, so it is closed before it is moved to
        // the other one.
        elsewhere.t.Close();
        elsewhere.t.SetSessionName("OtherPC");
        elsewhere.t.Open();
        QVariant reserved;
        // The other session takes 7 without adding a record. This window must then use 8, which
        // shows that a reserved id counts even though no estimate carries it.
        Func::NextFieldValue(&elsewhere.t, "DID", reserved);
        EXPECT_EQ(reserved.toDouble(), 7);
        f.SpeedButton7Click(&f);
        EXPECT_EQ(num(HTable, "DID"), 8);
    });
}

TEST_F(EstimateEntry, ARangeOnTheListDoesNotHideTheLastEstimateFromNumbering)
{
    runEstimates([&](TMitFrm &f) {
        f.SpeedButton7Click(&f);
        f.SpeedButton7Click(&f);
        // The range 1 to 1 leaves only the first estimate in the list. Numbering that looked only
        // at the visible records would hand out 2 a second time.
        f.Edit6->SetText("1");
        f.Edit7->SetText("1");
        f.SpeedButton15Click(&f);
        f.SpeedButton7Click(&f); // numbered past the hidden estimate 2
    });
    // Read through a separate table after the window has closed, so the list's range does not
    // limit what is counted.
    DataFile headers(data.path(), "q72mdhdt.DB");
    QStringList ids;
    for (headers.t.First(); !headers.t.Eof(); headers.t.Next())
        ids << text(&headers.t, "DID") + "/" + text(&headers.t, "DNO");
    EXPECT_EQ(ids, (QStringList{"1/1", "2/2", "3/3"}));
}

// ---- customer and deletion -----------------------------------------------------------------

TEST_F(EstimateEntry, WithLinesTheCustomerStaysAndTheEstimateCannotBeDeleted)
{
    runEstimates([&](TMitFrm &f) {
        newEstimate(f);
        addLine(product, 1, 100);
        f.DBEdit2Enter(f.DBEdit2);
        f.DBEdit2->SetText(otherCustomer);
        // The refusal arrives as an exception, and ADD_FAILURE right after the call catches the
        // case where the change is quietly accepted.
        try {
            f.DBEdit2Exit(f.DBEdit2);
            ADD_FAILURE() << "changed";
        } catch (const ERecError &e) {
            EXPECT_EQ(e.message(), "伝票明細がすでにあるので変更出来ません！\r明細を消すか、新規の伝票に入力して下さい!");
        }
        // A refused change has to leave both sides on the old customer: the stored field and the
        // text in the edit box, which had already been overwritten.
        EXPECT_EQ(text(HTable, "TCD"), customer);
        EXPECT_EQ(f.DBEdit2->Text(), customer);
        try {
            f.SpeedButton5Click(&f);
            ADD_FAILURE() << "deleted";
        } catch (const ERecError &e) {
            EXPECT_EQ(e.message(), "伝票明細がすでにあるので消せません！\r明細を消すか、新規の伝票に入力して下さい!");
        }
        EXPECT_EQ(HTable->RecordCount(), 1);
        // The last line gone, the same button that just refused now deletes the header.
        MTable->Delete();
        f.SpeedButton5Click(&f);
        EXPECT_EQ(HTable->RecordCount(), 0);
        EXPECT_EQ(f.Label5->Caption(), "0");
    });
}

// A new estimate after one with lines keeps the customer's serial numbers only where they move
// on: a customer another workstation holds takes estimates from everyone.
TEST_F(EstimateEntry, AnEstimateOfACustomerHeldElsewhereIsStored)
{
    const QString quit = data.file("quit");
    // The probe is a separate process that reports LOCKED once it holds the customer's record.
    // Waiting for that report makes sure the lock exists before the window is opened.
    Probe holder(data.path(), {"lock", "q71tokdt.DB", quit, "TCD=" + customer});
    ASSERT_EQ(holder.waitFor("LOCKED "), "TCD=" + customer) << holder.describe();
    runEstimates([&](TMitFrm &f) {
        newEstimate(f);
        addLine(product, 2, 100);
        // guarded turns an exception into a message, as a real click does, so the empty message
        // list below proves that the held customer record stopped nothing.
        ui::guarded([&] { f.SpeedButton7Click(&f); });
        EXPECT_TRUE(ui.messages().empty()) << ui.texts().join('\n').toStdString();
        EXPECT_EQ(HTable->RecordCount(), 2);
    });
    // Creating this file tells the probe to let go, so it must exist before finish is called.
    QFile(quit).open(QIODevice::WriteOnly);
    holder.finish();
    DataFile h(data.path(), "q72mdhdt.DB"), m(data.path(), "q72mdmdt.DB");
    ASSERT_TRUE(h.t.Locate("TCD", customer));
    ASSERT_TRUE(m.t.Locate("DID", h.t.FieldByName("DID")->AsFloat()));
    EXPECT_EQ(m.t.FieldByName("QTY")->AsFloat(), 2);
}

TEST_F(EstimateEntry, ACustomerCodeWithAQuoteIsTakenAsTyped)
{
    // An apostrophe would end a quoted string early if the code were pasted into a search or
    // filter expression. The master record is renamed before the window opens, and a filled TNA
    // shows that it was found.
    changeRecord("q71tokdt.DB", "TCD", customer, [](db::TTable &t) { t.FieldByName("TCD")->SetAsString("O'K"); });
    customer = "O'K";
    runEstimates([&](TMitFrm &f) {
        newEstimate(f);
        EXPECT_EQ(text(HTable, "TCD"), "O'K");
        EXPECT_FALSE(text(HTable, "TNA").isEmpty());
    });
}

// ---- lines -----------------------------------------------------------------------------------

TEST_F(EstimateEntry, APickReplacesOnlyALineWithoutQuantity)
{
    runEstimates([&](TMitFrm &f) {
        newEstimate(f);
        // With quantity 3 the line keeps its product and its typed name, even though an OK on
        // another product is waiting.
        addLine(otherProduct, 3, 50, "kept");
        pickProduct(product);
        f.SHNSelect();
        EXPECT_EQ(text(MTable, "HCD"), otherProduct);
        EXPECT_EQ(text(MTable, "NAM"), "kept");

        // The same line with quantity 0 may be replaced. BIK is filled first so that its emptying
        // can be seen.
        MTable->Edit();
        MTable->FieldByName("QTY")->SetAsFloat(0);
        MTable->FieldByName("BIK")->SetAsString("note");
        MTable->Post();
        // These ids are noted because the emptying must spare them: without MID and DID the line
        // would lose its identity and its estimate. The line number FF5 stays 1 too.
        const double mid = num(MTable, "MID"), did = num(MTable, "DID");
        pickProduct(product);
        f.SHNSelect();
        EXPECT_EQ(text(MTable, "HCD"), product);
        EXPECT_EQ(text(MTable, "BIK"), "") << "every other field emptied";
        EXPECT_EQ(num(MTable, "MID"), mid);
        EXPECT_EQ(num(MTable, "DID"), did);
        EXPECT_EQ(num(MTable, "FF5"), 1);
    });
}

TEST_F(EstimateEntry, TypedCodesPricesAndUnitsReachTheMasters)
{
    // The code without its last character stands for a half-typed one. Several products may begin
    // with it, so the test checks only the beginning and reads back which product was taken.
    const QString prefix = product.left(product.size() - 1);
    runEstimates([&](TMitFrm &f) {
        newEstimate(f);
        addLine(prefix);
        leaveCell(f, "HCD");
        EXPECT_EQ(text(MTable, "HCD").left(prefix.size()), prefix);
        EXPECT_FALSE(text(MTable, "NAM").isEmpty()) << "a product beginning with the code";
        const QString taken = text(MTable, "HCD");

        // Leaving the price column stores the price for this product and customer with an empty
        // USS, which is the key the Locate below uses.
        MTable->Edit();
        MTable->FieldByName("UTK")->SetAsFloat(345);
        MTable->Post();
        leaveCell(f, "UTK");
        EXPECT_TRUE(SelInp->TTNK->Locate("HCD;TCD;USS", QVariantList{taken, customer, QString()}));
        EXPECT_EQ(num(SelInp->TTNK, "UTK"), 345);

        // With UTN 2 on the customer, the 999 stays on the line alone and the remembered 345 is
        // not overwritten.
        DatMit->TTOK->Edit();
        DatMit->TTOK->FieldByName("UTN")->SetAsInteger(2);
        DatMit->TTOK->Post();
        MTable->Edit();
        MTable->FieldByName("UTK")->SetAsFloat(999);
        MTable->Post();
        leaveCell(f, "UTK");
        SelInp->TTNK->Locate("HCD;TCD;USS", QVariantList{taken, customer, QString()});
        EXPECT_EQ(num(SelInp->TTNK, "UTK"), 345) << "price level 2 remembers nothing";

        // The line took the product's unit; an emptied unit never blanks the product's, and a
        // code that only begins alike is another product.
        SelInp->TSHN->Locate("HCD", taken);
        const QString stored = text(SelInp->TSHN, "TNI");
        ASSERT_FALSE(stored.isEmpty());
        EXPECT_EQ(text(MTable, "TNI"), stored);
        leaveCell(f, "TNI");
        MTable->Edit();
        MTable->FieldByName("TNI")->SetAsString("");
        MTable->Post();
        leaveCell(f, "TNI");
        SelInp->TSHN->Locate("HCD", taken);
        EXPECT_EQ(text(SelInp->TSHN, "TNI"), stored);
        // The line now holds only the beginning of the code. If the unit were stored by the same
        // loose match as the typed code, 箱 would land on the product found earlier.
        MTable->Edit();
        MTable->FieldByName("HCD")->SetAsString(prefix);
        MTable->FieldByName("TNI")->SetAsString("箱");
        MTable->Post();
        leaveCell(f, "TNI");
        SelInp->TSHN->Locate("HCD", taken);
        EXPECT_EQ(text(SelInp->TSHN, "TNI"), stored);
    });
}

TEST_F(EstimateEntry, DeletingTheMiddleLineRenumbersAndUpdatesTotals)
{
    runEstimates([&](TMitFrm &f) {
        newEstimate(f);
        addLine(product, 1, 100);
        addLine(product, 1, 200);
        addLine(product, 1, 400);
        // The lines were posted directly, so the recalculation is asked for here: 100 + 200 + 400
        // = 700.
        f.SaiKeisan();
        EXPECT_EQ(column("FF5"), "1,2,3");
        EXPECT_EQ(num(HTable, "DUK"), 700);
        // column() left the cursor at the end, so the middle line is reached again from the top.
        // No SaiKeisan follows the deletion: the button itself has to renumber and bring the total
        // to 100 + 400 = 500.
        MTable->First();
        MTable->Next();
        f.SpeedButton13Click(&f);
        EXPECT_EQ(column("FF5"), "1,2");
        EXPECT_EQ(column("UTK"), "100,400");
        EXPECT_EQ(num(HTable, "DUK"), 500);
    });
}

TEST_F(EstimateEntry, TrailingEmptyLinesVanishOnANewEstimateAndAMiddleOneStays)
{
    runEstimates([&](TMitFrm &f) {
        newEstimate(f);
        addLine(product, 1, 100);
        addLine("");
        addLine(product, 1, 100);
        addLine("");
        addLine("");
        // Starting another estimate trims the one being left, so its id is kept to find it again.
        // Five lines become three: the two empty ones at the end go, the empty one between
        // products stays.
        const double did = num(HTable, "DID");
        f.SpeedButton7Click(&f);
        HTable->Locate("DID", did);
        EXPECT_EQ(column("HCD"), product + ",," + product);
    });
}

TEST_F(EstimateEntry, AProductPickNeedsACustomer)
{
    runEstimates([&](TMitFrm &f) {
        // No customer is set yet, so the pick must end with the message and never open the
        // selection dialog.
        f.SpeedButton7Click(&f);
        f.SHNSelect();
        EXPECT_EQ(ui.texts(), QStringList{"得 意 先を選んで下さい！"});
        EXPECT_FALSE(ui.modalRuns().contains("SelInp"));
        f.DBEdit2->SetText(customer);
        f.DBEdit2Exit(f.DBEdit2);
        ui.onModal("SelInp", [](ui::TForm &p) { p.SetModalResult(ui::mrCancel); });
        f.SHNSelect();
        EXPECT_FALSE(f.EstimateHasLines()) << "a cancelled first pick leaves no line";
    });
}

} // namespace

namespace {

// ---- header picks, dates, prices from the product panel, master registration -----------------

TEST_F(EstimateEntry, StaffAndPhrasePicksFillTheHeader)
{
    runEstimates([&](TMitFrm &f) {
        newEstimate(f);
        // The script runs inside the dialog and leaves the staff table on its first record; after
        // OK the header takes that record's code and Edit4 shows its name.
        ui.onModal("SelInp", [](ui::TForm &p) {
            SelInp->TJTN->First();
            p.SetModalResult(ui::mrOk);
        });
        f.SpeedButton9Click(&f);
        EXPECT_EQ(text(HTable, "JTC"), text(SelInp->TJTN, "JTC"));
        EXPECT_EQ(f.Edit4->Text(), text(SelInp->TJTN, "JTN"));
        for (auto [button, table, field] : {std::tuple{f.SpeedButton10, SelInp->TBIK, "BIK"},
                                            std::tuple{f.SpeedButton11, SelInp->TTEK, "TEK"}}) {
            // The init capture is needed because a structured binding cannot be captured by its
            // plain name before C++20.
            ui.onModal("SelInp", [table = table](ui::TForm &p) {
                table->Last();
                p.SetModalResult(ui::mrOk);
            });
            button->OnClick(button);
            EXPECT_EQ(text(HTable, field), text(table, field)) << field;
            // Without this check two empty fields would also count as equal.
            EXPECT_FALSE(text(HTable, field).isEmpty()) << field;
        }
        ui.onModal("SelInp", [](ui::TForm &p) { p.SetModalResult(ui::mrCancel); });
        const QString kept = text(HTable, "BIK");
        f.SpeedButton10Click(&f);
        EXPECT_EQ(text(HTable, "BIK"), kept) << "a cancelled pick takes nothing";
    });
}

TEST_F(EstimateEntry, AnUnreadableDateIsRefusedAndNothingPosted)
{
    runEstimates([&](TMitFrm &f) {
        f.SpeedButton7Click(&f);
        const double before = num(HTable, "DTE");
        // Month 13 and day 45 cannot be converted; the exception must come before the record is
        // touched, so DTE keeps its value. The same handler then takes a valid date.
        f.MaskEdit1->SetText("2026/13/45");
        EXPECT_THROW(f.MaskEdit1Exit(f.MaskEdit1), Func::EConvertError);
        EXPECT_EQ(num(HTable, "DTE"), before);
        f.MaskEdit1->SetText("2025/02/03");
        f.MaskEdit1Exit(f.MaskEdit1);
        EXPECT_EQ(dateTimeToDate(HTable->FieldByName("DTE")->AsDateTime()), QDate(2025, 2, 3));
    });
}

TEST_F(EstimateEntry, APriceOfTheProductPanelGoesIntoThePriceOrTheCost)
{
    changeRecord("q71shndt.DB", "HCD", product, [](db::TTable &t) {
        t.FieldByName("UT2")->SetAsFloat(250);
        t.FieldByName("STK")->SetAsFloat(120);
    });
    runEstimates([&](TMitFrm &f) {
        newEstimate(f);
        addLine(product, 2, 0);
        // The selected column is not STK, so the panel price goes into UTK, and the amount
        // follows: 2 × 250 = 500.
        f.DBText8DblClick(f.ProductText[4]); // 売価②
        EXPECT_EQ(num(MTable, "UTK"), 250);
        EXPECT_EQ(num(MTable, "KIN"), 500);
        f.DBGrid1->SetSelectedIndex(0);
        // The cost column is added at the end of the grid, so the last index selects it. With it
        // selected, a double click fills STK instead of the price.
        f.DBGrid1->AddColumn("STK");
        f.DBGrid1->SetSelectedIndex(f.DBGrid1->ColumnCount() - 1);
        f.DBText8DblClick(f.ProductText[2]); // 仕単価
        EXPECT_EQ(num(MTable, "STK"), 120);
        // Margin is amount less cost: 500 − 2 × 120 = 260. The estimate total stays 500, because a
        // cost does not change it.
        EXPECT_EQ(num(MTable, "ARK"), 260);
        EXPECT_EQ(num(HTable, "DUK"), 500);
    });
}

TEST_F(EstimateEntry, MasterRegistrationOpensOverItsTablesAndThePickersSeeNewMasters)
{
    // Set inside the dialog script and checked after the window has closed: the registration
    // tables must be open while TorFrm is shown and closed again afterwards.
    bool openDuring = false;
    runEstimates([&](TMitFrm &f) {
        ui.onModal("TorFrm", [&](ui::TForm &t) {
            openDuring = DatTor->TTOK->Active();
            DatTor->TTOK->Append();
            DatTor->TTOK->FieldByName("TCD")->SetAsString("Z9999");
            DatTor->TTOK->FieldByName("NAM")->SetAsString("新規得意先");
            DatTor->TTOK->Post();
            // Cancelling only closes the form; the record is already posted, so the picker's own
            // customer table has to find it.
            t.SetModalResult(ui::mrCancel);
        });
        f.SpeedButton2Click(&f);
        EXPECT_TRUE(SelInp->TTOK->Locate("TCD", "Z9999"));
    });
    EXPECT_TRUE(openDuring);
    EXPECT_FALSE(DatTor->TTOK->Active());
}

} // namespace
