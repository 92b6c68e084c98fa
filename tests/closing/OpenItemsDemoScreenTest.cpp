// The open-item window over the demo firm at its designed 800 x 600 with the shipped settings,
// as a clerk reads it: every amount of every customer's open lines whole in its column, every
// column inside the grid, and an empty date empty.
#include "DemoFolder.h"
#include "ClosingFixture.h"
#include "GridCellWhole.h"

#include "closing/USeiFrm2.h"
#include "closing/USelSei2.h"
#include "core/UMenFrm.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/NamedObjects.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/sys/DateTime.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/ULabel.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/testing/KeyInput.h"

#include <QFile>
#include <QLineEdit>
#include <QHeaderView>
#include <QScrollBar>

#include <cmath>

using namespace zev;
using namespace zev::ui;

namespace {

// Drives the open-item window over a demo data folder built for one fixed day and measures what
// its grids and labels really display. The fixture lays down data and settings and then opens the
// windows; each test brings up a page, fills the condition record, triggers the read and walks the
// resulting table. The grids follow the table's cursor, so events are processed after each move,
// before a current row or cell is read. Faulty cells are gathered in string lists and asserted
// empty at the end, so one run names many of them.
const QDate kOpenItemsDemoToday(2026, 12, 14);

class OpenItemsDemoScreenTest : public test::ClosingFixture {
protected:
    // The data folder, the alias and both settings files are in place before the first window is
    // built, so whatever a constructor reads comes from them. A failed ASSERT here skips the test
    // body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(test::makeDemoFolder(dataFolder.path(), kOpenItemsDemoToday));
        db::TSession::AddAlias(QStringLiteral("ZEV"), dataFolder.path());
        sys::setProgramFolder(programFolder.path());
        // The settings file is copied from the source data rather than written by hand, so the
        // widths measured below are those the shipped file gives.
        QFile shipped(QStringLiteral(ZEV_DATA_DIR "/SeiFrm2.ini"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        programFolder.write(QStringLiteral("SeiFrm2.ini"), shipped.readAll());
        writeSettings(QStringLiteral("Q7MenFrm.ini"), QStringLiteral("[NETDIR]\n請求ﾀｲﾌﾟ=2\n"));
        menu = std::make_unique<TMenFrm>();
        menu->StartPageNo = 1;
        picker = std::make_unique<TSelSei2>(nullptr);
        form = std::make_unique<TSeiFrm2>(nullptr);
        ASSERT_TRUE(ui::testing::showActive(*form));
    }
    void TearDown() override
    {
        // The windows go in the reverse order of their making, and the named objects are cleared
        // only once no window is left. After a SetUp that stopped early some pointers are still
        // null, and reset() accepts that.
        form.reset();
        picker.reset();
        menu.reset();
        data::NamedObjects::clear();
        ClosingFixture::TearDown();
    }
    // Every customer's open lines of the demo firm, loaded as "読込み(F12)" loads them.
    void openItemsLoadAll()
    {
        db::TTable *h = form->TSSL;
        h->Edit();
        // An empty from-code and ZZZZZ as the to-code span the customers by string order.
        h->FieldByName(QStringLiteral("TCDF"))->SetAsString(QString());
        h->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ZZZZZ"));
        h->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(QDate(2020, 1, 1)));
        h->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(kOpenItemsDemoToday));
        // Posted before the read below, so that the range is in the record and not in a pending
        // edit when BNkSkRead runs.
        h->Post();
        form->BNkSkRead();
        ui::testing::processEvents();
    }

    std::unique_ptr<TMenFrm> menu;
    std::unique_ptr<TSelSei2> picker;
    std::unique_ptr<TSeiFrm2> form;
};

// Every customer (and on the receipts list every staff member and this year) on the record of
// the page shown.
void openItemsWholeRange(TSeiFrm2 &f, bool receipts)
{
    // Call this after the page change, since TSSL must already stand on that page's record.
    // Without receipts only the customer range is written, and the period in the record stays as
    // it was.
    db::TTable *h = f.TSSL;
    h->Edit();
    h->FieldByName(QStringLiteral("TCDF"))->SetAsString(QString());
    h->FieldByName(QStringLiteral("TCDT"))->SetAsString(QStringLiteral("ZZZZZ"));
    if (receipts) {
        h->FieldByName(QStringLiteral("JTCF"))->SetAsString(QString());
        h->FieldByName(QStringLiteral("JTCT"))->SetAsString(QStringLiteral("ZZZZZ"));
        h->FieldByName(QStringLiteral("SDTF"))->SetAsDateTime(dateToDateTime(QDate(2026, 1, 1)));
        h->FieldByName(QStringLiteral("SDTT"))->SetAsDateTime(dateToDateTime(kOpenItemsDemoToday));
    }
    h->Post();
}

// The widths of the shown columns, added up.
int openItemsColumnsWidth(const TDBGrid *grid)
{
    // The sum leaves out headers and frame, so callers compare it with the viewport's width, not
    // the grid's.
    int width = 0;
    for (int c = 0; c < grid->ColumnCount(); ++c)
        if (!grid->isColumnHidden(c))
            width += grid->columnWidth(c);
    return width;
}

// Every shown cell of a grid's amount columns, on the rows it shows now, whole in its column.
void openItemsExpectAmountsWhole(const TDBGrid *grid, const QStringList &amounts, QStringList &cut)
{
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        for (int c = 0; c < grid->ColumnCount(); ++c) {
            const QString shown = grid->model()->index(r, c).data(Qt::DisplayRole).toString();
            // Field names are raised to upper case before the lookup, so the names in amounts must
            // be given in upper case.
            if (amounts.contains(grid->Column(c)->FieldName().toUpper()) && !test::gridCellWhole(*grid, r, c))
                cut << QStringLiteral("%1 %2 \"%3\" in %4 px")
                           .arg(grid->objectName(), grid->Column(c)->FieldName(), shown)
                           .arg(grid->columnWidth(c));
        }
}

TEST_F(OpenItemsDemoScreenTest, EveryAmountOfEveryCustomerShowsWholeAndAnEmptyDateEmpty)
{
    ASSERT_EQ(form->size(), QSize(800, 600));
    openItemsLoadAll();
    TDBGrid *grid = form->DBGrid1;
    db::TTable *customers = form->TSTK;
    ASSERT_GT(customers->RecordCount(), 5);
    // Every column within the grid's width, also when its lines need the scroll bar: none
    // hides beyond its right edge.
    const QScrollBar *bar = grid->verticalScrollBar();
    // A visible bar has already narrowed the viewport; a hidden one would still take its width
    // later, so that is subtracted. With a viewport of 700 and a bar of 17, the columns may take
    // 683 while the bar is hidden.
    EXPECT_LE(openItemsColumnsWidth(grid), grid->viewport()->width() - (bar->isVisible() ? 0 : bar->sizeHint().width()));
    // So does the customer list's, the balance whole with its separators.
    TDBGrid *list = form->DBGrid2;
    EXPECT_LE(openItemsColumnsWidth(list), list->viewport()->width() - (list->verticalScrollBar()->isVisible()
                                                                              ? 0
                                                                              : list->verticalScrollBar()->sizeHint().width()));
    // Names and dates must fit as well as amounts. The entries of the date list are in both lists,
    // so those cells are also tested for being empty when null.
    static const QStringList wholes = {"KIN", "NKG", "ZDK", "NKK", "SZK", "DTE", "NDT", "NAM"};
    static const QStringList dates = {"DTE", "NDT"};
    QStringList cut, wrongDates;
    int lines = 0;
    for (customers->First(); !customers->Eof(); customers->Next()) {
        // Moving the customer cursor from code is followed by an explicit TokFilter, before the
        // lines in TNkSk are walked for that customer.
        form->TokFilter();
        ui::testing::processEvents();
        // The row is taken from the grid's current cell, not from a counter, because the list may
        // scroll while the customers are walked.
        const int listed = list->currentIndex().row();
        const QString balance = list->model()->index(listed, 1).data(Qt::DisplayRole).toString();
        // A balance is reported when it is cut, or when it reaches 1000 either way without a
        // comma: 999 passes plain, while -12500 must show a separator.
        if (!test::gridCellWhole(*list, listed, 1)
            || (std::abs(customers->FieldByName(QStringLiteral("KSZ"))->AsFloat()) >= 1000 && !balance.contains(u',')))
            cut << QStringLiteral("balance \"%1\"").arg(balance);
        db::TTable *t = form->TNkSk;
        for (t->First(); !t->Eof(); t->Next()) {
            // Counted so that a walk that finds no lines fails below instead of passing with
            // nothing checked.
            ++lines;
            ui::testing::processEvents();
            const int row = grid->currentIndex().row();
            for (int c = 0; c < grid->ColumnCount(); ++c) {
                const QString field = grid->Column(c)->FieldName().toUpper();
                const QString shown = grid->model()->index(row, c).data(Qt::DisplayRole).toString();
                if (dates.contains(field) && t->FieldByName(field)->IsNull() && !shown.isEmpty())
                    wrongDates << field + QStringLiteral(" \"") + shown + u'"';
                if (wholes.contains(field) && !test::gridCellWhole(*grid, row, c))
                    cut << QStringLiteral("%1 %2 \"%3\" in %4 px").arg(t->FieldByName(QStringLiteral("STCD"))->AsString(),
                                                                     field, shown)
                               .arg(grid->columnWidth(c));
            }
        }
    }
    EXPECT_GT(lines, 0);
    // Equal entries say the same thing twice; the count printed is then of distinct cut cells,
    // with the first ten spelled out.
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << ": " << cut.mid(0, 10).join(u'\n').toStdString();
    EXPECT_TRUE(wrongDates.isEmpty()) << wrongDates.mid(0, 10).join(u'\n').toStdString();
}

TEST_F(OpenItemsDemoScreenTest, TheAgingAndTheReceiptsListFitTheirGridsWithTheirAmountsWhole)
{
    QStringList cut;
    // Aging of every customer as of today.
    bool allow = true;
    // The page is switched from code, so the changing and change handlers are called by hand
    // around it, in the order a tab change runs them.
    form->PageControl1Changing(allow);
    form->PageControl1->SetActivePage(form->Sei2Saik);
    form->PageControl1Change();
    openItemsWholeRange(*form, false);
    form->BitBtn2->click();
    ui::testing::processEvents();
    ASSERT_FALSE(form->TSAI->IsEmpty());
    // The rows are already loaded here, so a scroll bar they need has already narrowed the
    // viewport and nothing more is subtracted.
    EXPECT_LE(openItemsColumnsWidth(form->DBGrid3), form->DBGrid3->viewport()->width());
    for (form->TSAI->First(); !form->TSAI->Eof(); form->TSAI->Next()) {
        ui::testing::processEvents();
        // Run after each step of the cursor, so rows that scroll into view are measured too. Rows
        // that stay in view are measured again, and their repeats are dropped before the
        // assertion.
        openItemsExpectAmountsWhole(form->DBGrid3, {"KSZ", "MT1", "MT2", "MT3", "MT4", "MT5", "MT6"}, cut);
    }
    // The receipts of the year.
    form->PageControl1Changing(allow);
    form->PageControl1->SetActivePage(form->Sei2Nich);
    form->PageControl1Change();
    openItemsWholeRange(*form, true);
    form->BitBtn3->click();
    ui::testing::processEvents();
    ASSERT_FALSE(form->TNich->IsEmpty());
    EXPECT_LE(openItemsColumnsWidth(form->DBGrid4), form->DBGrid4->viewport()->width());
    // Its subtotal and total rows carry no receipt date: they show none.
    TDBGrid *list = form->DBGrid4;
    TColumn *dateColumn = list->FindColumn(QStringLiteral("NDT"));
    ASSERT_NE(dateColumn, nullptr);
    int undated = 0;
    QStringList wrongDates;
    for (form->TNich->First(); !form->TNich->Eof(); form->TNich->Next()) {
        ui::testing::processEvents();
        openItemsExpectAmountsWhole(list, {"ZNK", "NKG"}, cut);
        const QString shown =
            list->model()->index(list->currentIndex().row(), dateColumn->Index()).data(Qt::DisplayRole).toString();
        if (form->TNich->FieldByName(QStringLiteral("NDT"))->IsNull()) {
            ++undated;
            if (!shown.isEmpty())
                wrongDates << shown;
        }
    }
    // At least one row without a date must have been met, or the check for empty dates would have
    // proved nothing.
    EXPECT_GT(undated, 0);
    EXPECT_TRUE(wrongDates.isEmpty()) << wrongDates.mid(0, 5).join(u' ').toStdString();
    cut.removeDuplicates();
    EXPECT_TRUE(cut.isEmpty()) << cut.size() << ": " << cut.mid(0, 10).join(u'\n').toStdString();
}

// The aging's footer: each value stands under its caption, both at the right of one box.
TEST_F(OpenItemsDemoScreenTest, TheAgingFooterValuesStandUnderTheirCaptions)
{
    // Values and captions pair by position, Label21 with the first caption and Label27 with the
    // last, so both arrays must keep the same order and length.
    const TLabel *values[] = {form->Label21, form->Label22, form->Label23, form->Label24,
                              form->Label25, form->Label26, form->Label27};
    const char *captions[] = {"債権合計", "1ヶ月以内計", "2～3ヶ月計", "4～6ヶ月計", "7～9ヶ月計", "10～12ヶ月計", "1年以上"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(captions[i]);
        const TLabel *caption = nullptr;
        for (const TLabel *l : form->Sei2Saik->findChildren<TLabel *>())
            if (l->Caption() == QString::fromUtf8(captions[i]) && l->geometry().top() > values[i]->geometry().top() - 40)
                caption = l;
        ASSERT_NE(caption, nullptr);
        EXPECT_LT(caption->geometry().top(), values[i]->geometry().top());
        EXPECT_EQ(caption->geometry().right(), values[i]->geometry().right());
        // Equal right edges line up only the boxes; both texts must also be right-aligned for the
        // figures to end under their caption.
        EXPECT_TRUE(caption->alignment() & Qt::AlignRight);
        EXPECT_TRUE(values[i]->alignment() & Qt::AlignRight);
    }
}

} // namespace

namespace {

TEST_F(OpenItemsDemoScreenTest, APeriodNeverSetShowsEmptyOnTheReceiptPages)
{
    // A new folder's third condition record holds no period yet: the receipt records' from
    // date is empty and shows so; the to date is today.
    const struct {
        // Member pointers let one loop serve several pages: a further page with a period needs
        // only another row here.
        TTabSheet *TSeiFrm2::*page;
        TDateTimePicker *TSeiFrm2::*from;
        TDateTimePicker *TSeiFrm2::*to;
    } cases[] = {{&TSeiFrm2::Sei2Nkk, &TSeiFrm2::DateTimePicker8, &TSeiFrm2::DateTimePicker9}};
    for (const auto &c : cases) {
        bool allow = true;
        form->PageControl1Changing(allow);
        form->PageControl1->SetActivePage(form.get()->*c.page);
        form->PageControl1Change();
        ui::testing::processEvents();
        // The text of the picker's inner edit is read because the test is about what the clerk
        // sees; blanks alone count as empty.
        EXPECT_EQ((form.get()->*c.from)->findChild<QLineEdit *>()->text().trimmed(), QString());
        EXPECT_EQ((form.get()->*c.to)->AsQDate(), Today());
    }
}

} // namespace
