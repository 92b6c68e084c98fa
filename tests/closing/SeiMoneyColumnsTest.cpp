// The money columns of the billing window's grids (totals, receipts, receivables, gross
// profit) as a clerk reads them on the shipped settings: whole yen with thousands separators.
#include "InvoiceStatementsFixture.h"
#include "ListChainCheck.h"

#include "core/data/UDatSei.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UPageControl.h"

#include <functional>
#include <map>

using namespace zev;
using namespace zev::ui;

namespace {

// Checks the text that the billing window's grids draw for money fields, not the stored values.
// SetUp stores one customer with a sale and a receipt of the same amount, so a single expected
// text, 1,234,567, serves the columns of all four grids. The test walks through a table of cases
// in order: it shows a page, finds the customer's or receipt's row and reads the cell of that row.
// Later cases for a grid reuse the page and the read of the case before them.
class SeiMoneyColumnsTest : public test::InvoiceStatementsFixture {
protected:
    void SetUp() override
    {
        InvoiceStatementsFixture::SetUp();
        shippedSettings();
        // One customer of large amounts: a credit sale and its receipt in June 2023.
        customerOf("M09", "大口商事", 0);
        slip(21, 901, "M09", QDate(2023, 6, 8), 1, 1, 1234567, 123456, {{1234567, "X1", 1234567, 1}});
        receiptOf(21, "M09", QDate(2023, 6, 9), {"GNK", 1234567, "KCG", "01"});
        openForm();
    }
    // The change handler is called right after the page is set. The receipts case has no other
    // step before its rows are read.
    void seiMoneyOnPage(TTabSheet *page)
    {
        form->PageControl1->SetActivePage(page);
        form->PageControl1Change();
    }
    // The text the grid shows in the column of `field` on the current record's row.
    static QString seiMoneyShown(TDBGrid *grid, const char *field)
    {
        // Lets the grid catch up with the Locate() just made, so that its current row is the
        // record found.
        ui::testing::processEvents();
        TColumn *c = grid->FindColumn(QLatin1String(field));
        // A missing column comes back as text, so the comparison fails with the field's name in
        // the message instead of following a null pointer.
        if (!c)
            return QStringLiteral("<no column %1>").arg(QLatin1String(field));
        // Without a current index row() is -1, and the first row is read instead.
        const int row = std::max(0, grid->currentIndex().row());
        return grid->model()->index(row, c->Index()).data(Qt::DisplayRole).toString().trimmed();
    }
};

TEST_F(SeiMoneyColumnsTest, EveryMoneyColumnShowsThousandsSeparators)
{
    // The order matters: an empty show step relies on the page and rows that the case above it
    // left.
    const struct {
        const char *grid;
        std::function<void()> show;         // the page and its read
        // A function, so that the table is looked up after the show step has run.
        std::function<db::TDataSet *()> rows;
        const char *keyField;
        QVariant key;
        const char *field;
        const char *shown;
    } cases[] = {
        {"totals", [this] { read({}); }, [this] { return static_cast<db::TDataSet *>(form->TSGoukei); }, "STCD", "M09",
         "DUG", "1,234,567"},
        {"totals", [] {}, [this] { return static_cast<db::TDataSet *>(form->TSGoukei); }, "STCD", "M09", "NKG",
         "1,234,567"},
        {"receipts", [this] { seiMoneyOnPage(form->SeiNkn); }, [] { return static_cast<db::TDataSet *>(DatSei->TNKN); },
         "NNO", 21, "GNK", "1,234,567"},
        {"receipts", [] {}, [] { return static_cast<db::TDataSet *>(DatSei->TNKN); }, "NNO", 21, "NKK", "1,234,567"},
        {"receivables",
         [this] {
             seiMoneyOnPage(form->SeiUkk);
             // A day in mid-June stands for the whole month: the chain check after the read
             // expects 30 June.
             form->DateTimePicker5->SetQDate({2023, 6, 15});
             form->DateTimePicker5Exit();
             form->BitBtn2->click();
             test::expectReceivablesPageChain({2023, 6, 30});
         },
         [this] { return static_cast<db::TDataSet *>(form->TUrikake); }, "STCD", "M09", "DUG", "1,234,567"},
        {"receivables", [] {}, [this] { return static_cast<db::TDataSet *>(form->TUrikake); }, "STCD", "M09", "NKG",
         "1,234,567"},
        {"gross profit",
         [this] {
             seiMoneyOnPage(form->SeiUar);
             form->DateTimePicker10->SetQDate({2023, 6, 10});
             form->DateTimePicker10Exit();
             form->BitBtn3->click();
         },
         [this] { return static_cast<db::TDataSet *>(form->TArari); }, "STCD", "M09", "DUK", "1,234,567"},
    };
    // The names must match those in the cases, since at() throws for an unknown one.
    const std::map<std::string, TDBGrid *> grids = {
        {"totals", form->DBGrid2}, {"receipts", form->DBGrid1}, {"receivables", form->DBGrid4}, {"gross profit", form->DBGrid6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.grid) + " " + c.field);
        c.show();
        db::TDataSet *rows = c.rows();
        // ASSERT, because a closed table or a missing row leaves no cell to read, and the cases
        // after it may depend on this one's read.
        ASSERT_TRUE(rows->Active());
        ASSERT_TRUE(rows->Locate(QLatin1String(c.keyField), c.key));
        EXPECT_EQ(seiMoneyShown(grids.at(c.grid), c.field), QString::fromLatin1(c.shown));
    }
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join(u'|').toStdString();
}

} // namespace
