// The estimate's customer code by every way a clerk leaves it: a code of nobody never gets an
// estimate stored with a line or money, the clerk is told once, and the code mended takes
// the line; on an estimate with lines a typed code never replaces its customer.
#include "EstimateHarness.h"
#include "closing/MoneySlipWays.h"

#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDBNavigator.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/USpeedButton.h"

#include <QSet>

using namespace zev;
using namespace zev::test;
using namespace zev::ui::testing;
using UMitFrm::HTable;
using UMitFrm::MTable;

namespace {

class EstimatePartnerWays : public EstimateHarness {
protected:
    // The estimates stored with lines or money to nobody, as "DNO: code".
    QStringList estimatesToNobody()
    {
        QSet<QString> customers, withLines;
        DataFile tok(data.path(), QStringLiteral("q71tokdt.DB"));
        for (tok.t.First(); !tok.t.Eof(); tok.t.Next())
            customers.insert(text(&tok.t, "TCD"));
        DataFile lines(data.path(), QStringLiteral("q72mdmdt.DB"));
        for (lines.t.First(); !lines.t.Eof(); lines.t.Next())
            withLines.insert(text(&lines.t, "DID"));
        QStringList out;
        DataFile h(data.path(), QStringLiteral("q72mdhdt.DB"));
        for (h.t.First(); !h.t.Eof(); h.t.Next())
            if ((num(&h.t, "DUK") != 0 || withLines.contains(text(&h.t, "DID"))) && !customers.contains(text(&h.t, "TCD")))
                out << text(&h.t, "DNO") + QStringLiteral(": '") + text(&h.t, "TCD") + QLatin1Char('\'');
        return out;
    }
    QStringList storedLines(double did)
    {
        DataFile m(data.path(), QStringLiteral("q72mdmdt.DB"));
        QStringList out;
        for (m.t.First(); !m.t.Eof(); m.t.Next())
            if (num(&m.t, "DID") == did)
                out << text(&m.t, "HCD") + QLatin1Char(' ') + text(&m.t, "QTY");
        return out;
    }
    static int column(TMitFrm &f, const char *field) { return f.DBGrid1->FindColumn(QString::fromLatin1(field))->Index(); }
    // A new estimate, the cursor in its customer code.
    static double newEstimate(TMitFrm &f)
    {
        click(f.SpeedButton7);
        focusIn(f, f.DBEdit2);
        return num(HTable, "DID");
    }
    // A new estimate for T0001 with a line of A00001 (its quantity typed and left); its id.
    static double newEstimateWithLine(TMitFrm &f, const QString &quantity)
    {
        const double estimate = newEstimate(f);
        typeOver(f, f.DBEdit2, QStringLiteral("T0001"));
        pressKey(f, Qt::Key_Tab);
        focusIn(f, f.DBGrid1);
        pressKey(f.DBGrid1, Qt::Key_Down);
        typeIntoGridCell(*f.DBGrid1, column(f, "HCD"), QStringLiteral("A00001"));
        typeIntoGridCell(*f.DBGrid1, column(f, "QTY"), quantity);
        processEvents();
        return estimate;
    }
};

std::vector<WayOut<TMitFrm>> waysOutOfTheCode()
{
    return {
        {"Enter", [](TMitFrm &f, ui::TTabSheet *) { pressKey(f, Qt::Key_Return); }},
        {"Tab", [](TMitFrm &f, ui::TTabSheet *) { pressKey(f, Qt::Key_Tab); }},
        {"Shift+Tab", [](TMitFrm &f, ui::TTabSheet *) { pressKey(f, Qt::Key_Tab, Qt::ShiftModifier); }},
        {"a click on the description", [](TMitFrm &f, ui::TTabSheet *) { click(f.DBEdit5); }},
        {"a click on the line grid", [](TMitFrm &f, ui::TTabSheet *) { click(f.DBGrid1->viewport()); }},
        {"the list page", [](TMitFrm &f, ui::TTabSheet *) { clickTab(f.PageControl1, f.MitIch); }},
        {"Esc, then the list page",
         [](TMitFrm &f, ui::TTabSheet *) {
             pressKey(f, Qt::Key_Escape);
             clickTab(f.PageControl1, f.MitIch);
         }},
        {"新規伝票", [](TMitFrm &f, ui::TTabSheet *) { click(f.SpeedButton7); }},
        {"the navigator", [](TMitFrm &f, ui::TTabSheet *) { f.DBNavigator1->BtnClick(ui::TNavigateBtn::nbFirst); }},
        {"終了", [](TMitFrm &f, ui::TTabSheet *) { click(f.SpeedButton1); }},
    };
}

} // namespace

// A code of nobody typed into a new estimate and left by any way stays without a word (the
// estimate has no line yet); the first line's product typed under it is refused once, naming
// the code, and goes in once the code is mended.
TEST_F(EstimatePartnerWays, ALineUnderACodeOfNobodyIsRefusedWhateverWayTheCodeWasLeft)
{
    for (const WayOut<TMitFrm> &w : waysOutOfTheCode()) {
        SCOPED_TRACE(w.name);
        runEstimates([&](TMitFrm &f) {
            const double estimate = newEstimate(f);
            ui.clear();
            typeOver(f, f.DBEdit2, QStringLiteral("T9999"));
            w.leave(f, nullptr);
            processEvents();
            EXPECT_EQ(ui.texts(), QStringList());
            if (!f.isVisible())
                return;
            if (f.PageControl1->ActivePage() != f.MitMit)
                clickTab(f.PageControl1, f.MitMit);
            if (num(HTable, "DID") != estimate && !HTable->Locate(QStringLiteral("DID"), estimate))
                return;
            if (text(HTable, "TCD") != QLatin1String("T9999"))
                return; // Esc put the code back
            // A line started (an estimate's new line is stored at once, numbered): told once.
            focusIn(f, f.DBGrid1);
            pressKey(f.DBGrid1, Qt::Key_Down);
            processEvents();
            ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
            EXPECT_EQ(ui.texts().first(), QStringLiteral("得意先ｺｰﾄﾞ 'T9999' が、ありません！"));
            EXPECT_EQ(f.focusWidget(), f.DBEdit2) << (f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "");
            EXPECT_EQ(estimatesToNobody(), QStringList());
            ui.clear();
            typeOver(f, f.DBEdit2, QStringLiteral("T0001"));
            pressKey(f, Qt::Key_Tab);
            processEvents();
            EXPECT_EQ(ui.texts().join(u'|').toStdString(), "");
            // Back to the line started.
            focusIn(f, f.DBGrid1);
            if (MTable->State() != db::dsInsert)
                pressKey(f.DBGrid1, Qt::Key_Down);
            typeIntoGridCell(*f.DBGrid1, column(f, "HCD"), QStringLiteral("A00001"));
            typeIntoGridCell(*f.DBGrid1, column(f, "QTY"), QStringLiteral("3"));
            EXPECT_EQ(storedLines(estimate).join(u'|').toStdString(), "A00001 3");
        });
        EXPECT_EQ(estimatesToNobody(), QStringList());
    }
}


// On an estimate with lines the customer changes only through the picker: a code of nobody
// typed over it and left by any way is told once and goes back, the stored customer and lines
// stay, and the clerk's next action acts (a new estimate is made).
TEST_F(EstimatePartnerWays, AnEstimateWithLinesKeepsItsCustomerWhateverWayTheCodeIsLeft)
{
    const struct {
        const char *name;
        std::function<double(TMitFrm &)> show; // shows an estimate with lines, its id
    } estimates[] = {
        {"a new estimate with a line",
         [](TMitFrm &f) { return newEstimateWithLine(f, QStringLiteral("3")); }},
        {"a stored estimate",
         [](TMitFrm &f) {
             f.DBNavigator1->BtnClick(ui::TNavigateBtn::nbFirst);
             processEvents();
             return num(HTable, "DID");
         }},
    };
    for (const auto &e : estimates) {
        for (const WayOut<TMitFrm> &w : waysOutOfTheCode()) {
            SCOPED_TRACE(std::string(e.name) + ", " + w.name);
            double estimate = 0;
            QString customer;
            QStringList lines;
            runEstimates([&](TMitFrm &f) {
                estimate = e.show(f);
                customer = text(HTable, "TCD");
                lines = storedLines(estimate);
                ASSERT_FALSE(lines.isEmpty());
                ui.clear();
                typeOver(f, f.DBEdit2, QStringLiteral("T9999"));
                w.leave(f, nullptr);
                processEvents();
                EXPECT_LE(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
                for (const QString &t : ui.texts()) // the box shows "\r" as a line break
                    EXPECT_EQ(t.toStdString(), QString(kSlipHasLinesMessage).replace(u'\r', u'\n').toStdString());
                if (!f.isVisible())
                    return;
                // The clerk goes on: a new estimate.
                ui.clear();
                if (f.PageControl1->ActivePage() != f.MitMit)
                    clickTab(f.PageControl1, f.MitMit);
                click(f.SpeedButton7);
                processEvents();
                EXPECT_EQ(ui.texts().join(u'|').toStdString(), "");
                EXPECT_NE(num(HTable, "DID"), estimate);
            });
            DataFile h(data.path(), QStringLiteral("q72mdhdt.DB"));
            ASSERT_TRUE(h.t.Locate(QStringLiteral("DID"), estimate));
            EXPECT_EQ(text(&h.t, "TCD"), customer);
            EXPECT_EQ(storedLines(estimate), lines);
            EXPECT_EQ(estimatesToNobody(), QStringList());
        }
    }
}

namespace {

// The ways a clerk leaves a cell of the estimate's line grid with a value typed into it.
std::vector<WayOut<TMitFrm>> waysOutOfTheGrid()
{
    return {
        {"Enter", [](TMitFrm &f, ui::TTabSheet *) { pressKey(f, Qt::Key_Return); }},
        {"Tab", [](TMitFrm &f, ui::TTabSheet *) { pressKey(f, Qt::Key_Tab); }},
        {"a click on the description", [](TMitFrm &f, ui::TTabSheet *) { click(f.DBEdit5); }},
        {"the list page", [](TMitFrm &f, ui::TTabSheet *) { clickTab(f.PageControl1, f.MitIch); }},
        {"新規伝票", [](TMitFrm &f, ui::TTabSheet *) { click(f.SpeedButton7); }},
        {"the navigator", [](TMitFrm &f, ui::TTabSheet *) { f.DBNavigator1->BtnClick(ui::TNavigateBtn::nbFirst); }},
        {"終了", [](TMitFrm &f, ui::TTabSheet *) { click(f.SpeedButton1); }},
    };
}

} // namespace

// A quantity or price typed into an estimate line and left by any way out of the grid is
// taken as leaving the cell takes it; Esc gives the typing up.
TEST_F(EstimatePartnerWays, AValueTypedIntoALineIsTakenWhateverWayLeavesTheGrid)
{
    const struct {
        const char *field, *typed;
    } values[] = {{"QTY", "3"}, {"UTK", "1234"}};
    for (const auto &v : values) {
        std::vector<WayOut<TMitFrm>> ways = waysOutOfTheGrid();
        ways.push_back({"Esc, then 終了", [](TMitFrm &f, ui::TTabSheet *) {
                            pressKey(f, Qt::Key_Escape);
                            processEvents();
                            click(f.SpeedButton1);
                        }});
        for (const WayOut<TMitFrm> &w : ways) {
            SCOPED_TRACE(std::string(v.field) + ", " + w.name);
            const bool givenUp = std::string(w.name).starts_with("Esc");
            double estimate = 0;
            runEstimates([&](TMitFrm &f) {
                estimate = newEstimateWithLine(f, QStringLiteral("2"));
                typeIntoGridCell(*f.DBGrid1, column(f, "UTK"), QStringLiteral("100"));
                ui.clear();
                typeIntoGridCell(*f.DBGrid1, column(f, v.field), QString::fromLatin1(v.typed), false);
                w.leave(f, nullptr);
                processEvents();
                EXPECT_EQ(ui.texts().join(u'|').toStdString(), "");
            });
            DataFile m(data.path(), QStringLiteral("q72mdmdt.DB"));
            ASSERT_TRUE(m.t.Locate(QStringLiteral("DID"), estimate));
            const double qty = num(&m.t, "QTY"), price = num(&m.t, "UTK");
            const double typed = QString::fromLatin1(v.typed).toDouble();
            EXPECT_EQ(std::string(v.field) == "QTY" ? qty : price, givenUp ? (std::string(v.field) == "QTY" ? 2 : 100) : typed);
            // The line's amount is its quantity times its price as stored.
            EXPECT_EQ(num(&m.t, "KIN"), qty * price);
        }
    }
}

namespace {

// 終了 with a refused line tells once and stays on the estimate; the line given up (Esc), the
// window may close.
void refusedLineStaysOnClose(TMitFrm &f, double estimate, ui::testing::ScriptedUi &ui)
{
    ui.clear();
    click(f.SpeedButton1);
    processEvents();
    EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(HTable->FieldByName("DID")->AsFloat(), estimate);
    focusIn(f, f.DBGrid1);
    pressKey(f, Qt::Key_Escape);
    processEvents();
    ui.clear();
}

// Every stored estimate header but one: what the clerk never saw.
QStringList otherEstimates(const QString &folder, double shown)
{
    return DataFile(folder, QStringLiteral("q72mdhdt.DB")).recordsBut(shown);
}

} // namespace

namespace {

// The ways a clerk takes the estimate window to another estimate: the navigator, a number
// typed into the search bar, the estimate search, the list page (where a row is picked).
struct EstimateMove {
    const char *name;
    std::function<void(TMitFrm &, const QString &otherEstimate, ScriptedUi &)> move;
};

const EstimateMove kEstimateMoves[] = {
    {"the navigator's prior", [](TMitFrm &f, const QString &, ScriptedUi &) { f.DBNavigator1->BtnClick(ui::TNavigateBtn::nbPrior); }},
    {"the navigator's first", [](TMitFrm &f, const QString &, ScriptedUi &) { f.DBNavigator1->BtnClick(ui::TNavigateBtn::nbFirst); }},
    {"a number typed into the search bar",
     [](TMitFrm &f, const QString &other, ScriptedUi &) {
         click(f.Edit1);
         typeOver(f, f.Edit1, other);
         pressKey(f, Qt::Key_Return);
     }},
    {"the estimate search",
     [](TMitFrm &f, const QString &, ScriptedUi &script) {
         script.onModal(QStringLiteral("SelInp"), [](ui::TForm &p) {
             SelInp->DBGrid1->DataSource()->DataSet()->First();
             p.SetModalResult(ui::mrOk);
         });
         click(f.SpeedButton4);
     }},
    {"the list page, a row double-clicked",
     [](TMitFrm &f, const QString &, ScriptedUi &) {
         clickTab(f.PageControl1, f.MitIch);
         if (f.PageControl1->ActivePage() != f.MitIch)
             return;
         const QRect cell = f.DBGrid2->visualRect(f.DBGrid2->model()->index(0, 0));
         QTest::mouseDClick(f.DBGrid2->viewport(), Qt::LeftButton, {}, cell.center());
         processEvents();
         clickTab(f.PageControl1, f.MitMit);
     }},
};

} // namespace

// A line refused under a code of nobody keeps the estimate where it is, whatever would take
// the clerk elsewhere: each try is refused (told once) and moves nothing, so the customer's
// fields left afterwards write into no other estimate; the code mended, the line goes in.
TEST_F(EstimatePartnerWays, ARefusedLineKeepsTheEstimateWhateverWouldMoveIt)
{
    for (const EstimateMove &way : kEstimateMoves) {
        SCOPED_TRACE(way.name);
        double estimate = 0;
        QStringList before;
        runEstimates([&](TMitFrm &f) {
            estimate = newEstimate(f);
            typeOver(f, f.DBEdit2, QStringLiteral("T9999"));
            pressKey(f, Qt::Key_Return);
            processEvents();
            before = otherEstimates(data.path(), estimate);
            ASSERT_FALSE(before.isEmpty());
            DataFile stored(data.path(), QStringLiteral("q72mdhdt.DB"));
            stored.t.First();
            const QString other = text(&stored.t, "DNO");
            ui.clear();
            focusIn(f, f.DBGrid1);
            pressKey(f.DBGrid1, Qt::Key_Down);
            processEvents();
            ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
            for (int press = 0; press < 2; ++press) {
                ui.clear();
                way.move(f, other, ui);
                processEvents();
                EXPECT_EQ(ui.texts().size(), 1) << "try " << press << ": " << ui.texts().join(u'|').toStdString();
                EXPECT_EQ(f.PageControl1->ActivePage(), f.MitMit);
                EXPECT_EQ(num(HTable, "DID"), estimate);
                EXPECT_EQ(text(HTable, "TCD"), QStringLiteral("T9999"));
                EXPECT_EQ(f.DBEdit2->Text(), QStringLiteral("T9999"));
                EXPECT_EQ(MTable->State(), db::dsInsert) << "the line is still there";
            }
            // The window's own close (its title bar, Alt+F4) tells once and stays.
            ui.clear();
            f.close();
            processEvents();
            EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
            ASSERT_TRUE(f.isVisible());
            click(f.Edit3);
            pressKey(f, Qt::Key_Tab);
            processEvents();
            EXPECT_EQ(num(HTable, "DID"), estimate);
            // The code mended, the line typed goes in and the window closes without a word.
            ui.clear();
            typeOver(f, f.DBEdit2, QStringLiteral("T0001"));
            pressKey(f, Qt::Key_Tab);
            focusIn(f, f.DBGrid1);
            typeIntoGridCell(*f.DBGrid1, column(f, "HCD"), QStringLiteral("A00001"));
            typeIntoGridCell(*f.DBGrid1, column(f, "QTY"), QStringLiteral("3"));
            processEvents();
            click(f.SpeedButton1);
            processEvents();
            EXPECT_EQ(ui.texts(), QStringList());
            EXPECT_FALSE(f.isVisible());
        });
        EXPECT_EQ(otherEstimates(data.path(), estimate), before);
        EXPECT_EQ(estimatesToNobody(), QStringList());
        EXPECT_EQ(storedLines(estimate), QStringList{QStringLiteral("A00001 3")});
    }
}

// The first key typed into the empty grid of an estimate to nobody starts a line, which is
// refused: the clerk is told once and the key is refused with the line, the cursor on the code
// to mend; no cell is left holding the start of what was typed.
TEST_F(EstimatePartnerWays, TheFirstKeyOfALineRefusedIsToldAndNotTyped)
{
    runEstimates([&](TMitFrm &f) {
        const double estimate = newEstimate(f);
        typeOver(f, f.DBEdit2, QStringLiteral("T9999"));
        pressKey(f, Qt::Key_Return);
        processEvents();
        ui.clear();
        click(f.DBGrid1->viewport());
        f.DBGrid1->SetSelectedIndex(column(f, "HCD"));
        typeText(f.DBGrid1, QStringLiteral("A"));
        processEvents();
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("得意先ｺｰﾄﾞ 'T9999' が、ありません！")});
        EXPECT_EQ(f.focusWidget(), f.DBEdit2) << (f.focusWidget() ? f.focusWidget()->objectName().toStdString() : "");
        EXPECT_FALSE(f.DBGrid1->EditorMode());
        EXPECT_EQ(text(MTable, "HCD"), QString());
        refusedLineStaysOnClose(f, estimate, ui);
    });
    EXPECT_EQ(estimatesToNobody(), QStringList());
}
