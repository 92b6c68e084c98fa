// Slip entry's partner code on every tab, by every way a clerk leaves it: a code of nobody (or
// of the other kind) never gets a slip stored with a line or money, the clerk is told once per
// action, and after mending the code the line typed goes in.
#include "SlipLinesFixture.h"
#include "closing/MoneySlipWays.h"

#include "platform/ui/UDBNavigator.h"
#include "platform/ui/USpeedButton.h"

#include <QSet>

using namespace zev;
using namespace zev::test;
using namespace zev::ui::testing;
using UInpFrm::HTable;
using UInpFrm::MTable;

namespace {

// A tab and the kind of slip typed there: its partner of the right kind and one of nobody.
struct SlipKindCase {
    const char *name;
    int tab;
    int dp3; // purchases: 2 outsourcing, 0 goods; else unused
    const char *partner, *nobody;
};

const SlipKindCase kKinds[] = {
    {"orders", 0, 0, "T0001", "T9999"},
    {"sales", 1, 0, "T0001", "T9999"},
    {"purchases of goods", 2, 0, "S0001", "G0001"}, // an outsourcer's code on a supplier's slip
    {"outsourcing", 2, 2, "G0001", "S0001"},
    {"production", 3, 0, "T0001", "X1"},
};

class SlipPartnerWays : public SlipLinesHarness {
protected:
    void SetUp() override
    {
        SlipLinesHarness::SetUp();
        setting("在庫計算", "生産", "1");
    }
    static ui::TTabSheet *sheet(TInpFrm &f, int tab)
    {
        ui::TTabSheet *sheets[4] = {f.InpJty, f.InpUri, f.InpSir, f.InpSsn};
        return sheets[tab];
    }
    static ui::TTabSheet *otherSheet(TInpFrm &f, int tab) { return sheet(f, tab == 1 ? 2 : 1); }
    // A new slip of the kind on its tab, the cursor in its partner code.
    static void newSlip(TInpFrm &f, const SlipKindCase &k)
    {
        if (f.ActiveTab() != k.tab)
            clickTab(f.PageControl1, sheet(f, k.tab));
        click(f.Tabs[size_t(k.tab)].NewSlipButton);
        if (k.tab == 2)
            click(k.dp3 == 2 ? UInpFrm::Dp3Button1 : UInpFrm::Dp3Button2);
        focusIn(f, UInpFrm::PartnerCodeEdit);
    }
    static double shownSlip() { return HTable->FieldByName("DID")->AsFloat(); }
    // The stored lines of a tab's slip, as "code quantity amount".
    QStringList storedLines(int tab, double slip)
    {
        const char *const files[] = {"q72jdmdt.DB", "q72udmdt.DB", "q72sdmdt.DB", "q72ssmdt.DB"};
        DataFile m(data.path(), QString::fromLatin1(files[tab]));
        QStringList out;
        for (m.t.First(); !m.t.Eof(); m.t.Next())
            if (m.t.FieldByName("DID")->AsFloat() == slip)
                out << QStringLiteral("%1 %2 %3")
                           .arg(m.t.FieldByName("HCD")->AsString())
                           .arg(m.t.FieldByName("QTY")->AsFloat())
                           .arg(m.t.FieldByName("KIN")->AsFloat());
        return out;
    }

    // A field of a tab's stored slip header, and of its first stored line.
    QString storedHeader(int tab, double slip, const char *field)
    {
        const char *const files[] = {"q72jdhdt.DB", "q72udhdt.DB", "q72sdhdt.DB", "q72sshdt.DB"};
        DataFile h(data.path(), QString::fromLatin1(files[tab]));
        return h.t.Locate(QStringLiteral("DID"), slip) ? h.t.FieldByName(QString::fromLatin1(field))->AsString() : QString();
    }
    QVariant storedLineField(int tab, double slip, const char *field)
    {
        const char *const files[] = {"q72jdmdt.DB", "q72udmdt.DB", "q72sdmdt.DB", "q72ssmdt.DB"};
        DataFile m(data.path(), QString::fromLatin1(files[tab]));
        return m.t.Locate(QStringLiteral("DID"), slip) ? m.t.FieldByName(QString::fromLatin1(field))->Value() : QVariant();
    }
    double storedLineValue(int tab, double slip, const char *field) { return storedLineField(tab, slip, field).toDouble(); }
    // The name the masters give the kind's partner.
    QString partnerName(const SlipKindCase &k)
    {
        const char *file = k.tab != 2 ? "q71tokdt.DB" : k.dp3 == 2 ? "q71gaidt.DB" : "q71sisdt.DB";
        const char *code = k.tab != 2 ? "TCD" : k.dp3 == 2 ? "GCD" : "SCD";
        DataFile t(data.path(), QString::fromLatin1(file));
        const bool found = t.t.Locate(QString::fromLatin1(code), QString::fromLatin1(k.partner));
        EXPECT_TRUE(found) << k.partner;
        return found ? t.t.FieldByName("NAM")->AsString() : QString();
    }

    // Every partner takes A00001's first price, so a line whose lookup never ran shows; that price.
    double oneFirstPriceForEveryPartner()
    {
        withClosedTables([&] {
            DataFile product(data.path(), QStringLiteral("q71shndt.DB"));
            ASSERT_TRUE(product.t.Locate(QStringLiteral("HCD"), QStringLiteral("A00001")));
            product.t.Edit();
            product.t.FieldByName("UT1")->SetAsFloat(7000);
            product.t.FieldByName("STK")->SetAsFloat(500); // no price below the cost, no warning
            product.t.Post();
            for (const auto &[file, field, code] : {std::tuple{"q71tokdt.DB", "TCD", "T0001"}, {"q71sisdt.DB", "SCD", "S0001"},
                                                   {"q71gaidt.DB", "GCD", "G0001"}}) {
                DataFile partner(data.path(), QString::fromLatin1(file));
                ASSERT_TRUE(partner.t.Locate(QString::fromLatin1(field), QString::fromLatin1(code))) << code;
                partner.t.Edit();
                partner.t.FieldByName("UTN")->SetAsInteger(1);
                partner.t.Post();
            }
        });
        DataFile product(data.path(), QStringLiteral("q71shndt.DB"));
        product.t.Locate(QStringLiteral("HCD"), QStringLiteral("A00001"));
        return product.t.FieldByName("UT1")->AsFloat();
    }

    // Every stored slip of the four tabs that has lines or money and names nobody of its kind,
    // as "file DNO: code": what no paper finds.
    QStringList slipsToNobody()
    {
        const auto codes = [&](const char *file, const char *field) {
            QSet<QString> out;
            DataFile t(data.path(), QString::fromLatin1(file));
            for (t.t.First(); !t.t.Eof(); t.t.Next())
                out.insert(t.t.FieldByName(QString::fromLatin1(field))->AsString());
            return out;
        };
        const QSet<QString> customers = codes("q71tokdt.DB", "TCD"), outsourcers = codes("q71gaidt.DB", "GCD"),
                            suppliers = codes("q71sisdt.DB", "SCD");
        QStringList out;
        const char *const files[][2] = {{"q72jdhdt.DB", "q72jdmdt.DB"}, {"q72udhdt.DB", "q72udmdt.DB"},
                                        {"q72sdhdt.DB", "q72sdmdt.DB"}, {"q72sshdt.DB", "q72ssmdt.DB"}};
        for (const auto &[header, lines] : files) {
            const QSet<QString> withLines = codes(lines, "DID");
            DataFile h(data.path(), QString::fromLatin1(header));
            for (h.t.First(); !h.t.Eof(); h.t.Next()) {
                const auto field = [&](const char *f) { return h.t.FieldByName(QString::fromLatin1(f)); };
                const bool money = field("DUK")->AsFloat() != 0 || field("DGK")->AsFloat() != 0;
                if (!money && !withLines.contains(field("DID")->AsString()))
                    continue;
                QString code = field("TCD")->AsString();
                const QSet<QString> *known = &customers;
                if (QByteArray(header) == "q72sdhdt.DB") {
                    const int dp2 = field("DP2")->AsInteger(), dp3 = field("DP3")->AsInteger();
                    const bool supplier = (dp3 == 0 && dp2 >= 0 && dp2 <= 2) || (dp3 == 1 && dp2 == 1);
                    code = field(supplier ? "SCD" : "GCD")->AsString();
                    known = supplier ? &suppliers : &outsourcers;
                }
                if (!known->contains(code))
                    out << QStringLiteral("%1 %2: '%3'").arg(QLatin1String(header), field("DNO")->AsString(), code);
            }
        }
        return out;
    }
};

// The ways a clerk leaves the partner code of slip entry: keys, clicks elsewhere, another tab,
// the tab's buttons and navigator, closing.
std::vector<WayOut<TInpFrm>> waysOutOfTheCode(int tab)
{
    return {
        {"Enter", [](TInpFrm &f, ui::TTabSheet *) { pressKey(f, Qt::Key_Return); }},
        {"Tab", [](TInpFrm &f, ui::TTabSheet *) { pressKey(f, Qt::Key_Tab); }},
        {"Shift+Tab", [](TInpFrm &f, ui::TTabSheet *) { pressKey(f, Qt::Key_Tab, Qt::ShiftModifier); }},
        {"a click on the description", [](TInpFrm &, ui::TTabSheet *) { click(UInpFrm::TekEdit); }},
        {"a click on the line grid", [](TInpFrm &, ui::TTabSheet *) { click(UInpFrm::CurGrid->viewport()); }},
        {"a tab change", [](TInpFrm &f, ui::TTabSheet *other) { clickTab(f.PageControl1, other); }},
        {"Esc, then a tab change",
         [](TInpFrm &f, ui::TTabSheet *other) {
             pressKey(f, Qt::Key_Escape);
             clickTab(f.PageControl1, other);
         }},
        {"新規伝票", [tab](TInpFrm &f, ui::TTabSheet *) { click(f.Tabs[size_t(tab)].NewSlipButton); }},
        {"the navigator", [tab](TInpFrm &f, ui::TTabSheet *) { f.Tabs[size_t(tab)].Navigator->BtnClick(ui::TNavigateBtn::nbFirst); }},
        {"終了", [](TInpFrm &f, ui::TTabSheet *) { click(f.SpeedButton13); }},
        {"Tab after a message box",
         [](TInpFrm &f, ui::TTabSheet *) {
             // A line's product typed under the code is refused; the box answered puts the
             // clerk back in the code.
             click(UInpFrm::CurGrid->viewport());
             typeIntoGridCell(*UInpFrm::CurGrid, slipSteps::column("HCD"), QStringLiteral("A00001"));
             processEvents();
             pressKey(f, Qt::Key_Tab);
         },
         1},
    };
}

} // namespace

// A code of nobody typed into a new slip and left by any way is kept without a word, as the
// slip has no line yet; the first line typed under it is refused once, naming the code, and
// goes in once the code is mended. No way stores a slip with a line or money to nobody.
TEST_F(SlipPartnerWays, ALineUnderACodeOfNobodyIsRefusedWhateverWayTheCodeWasLeft)
{
    for (const SlipKindCase &k : kKinds) {
        for (const WayOut<TInpFrm> &w : waysOutOfTheCode(k.tab)) {
            SCOPED_TRACE(std::string(k.name) + ", " + w.name);
            runSlipEntry(
                [&](TInpFrm &f) {
                    newSlip(f, k);
                    const double slip = shownSlip();
                    ui.clear();
                    typeOver(f, UInpFrm::PartnerCodeEdit, QString::fromLatin1(k.nobody));
                    w.leave(f, otherSheet(f, k.tab));
                    processEvents();
                    EXPECT_EQ(ui.texts().size(), w.told) << ui.texts().join(u'|').toStdString();
                    ui.clear();
                    if (!f.isVisible())
                        return;
                    // Back on the slip, a line typed.
                    if (f.ActiveTab() != k.tab)
                        clickTab(f.PageControl1, sheet(f, k.tab));
                    if (shownSlip() != slip && !HTable->Locate(QStringLiteral("DID"), slip))
                        return; // the slip without lines went
                    if (HTable->FieldByName(UInpFrm::PartnerCodeEdit->DataField())->AsString()
                        != QString::fromLatin1(k.nobody))
                        return; // Esc put the code back
                    // A line's product typed and left, or the quantity of the line the box
                    // refused: one action, told once.
                    ui::TDBGrid &grid = *UInpFrm::CurGrid;
                    if (MTable->State() == db::dsInsert) {
                        focusIn(f, &grid);
                        typeIntoGridCell(grid, column("QTY"), QStringLiteral("3"));
                    } else {
                        if (!MTable->IsEmpty())
                            MTable->Last();
                        pressKey(&grid, Qt::Key_Down);
                        typeIntoGridCell(grid, column("HCD"), QStringLiteral("A00001"));
                    }
                    processEvents();
                    ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
                    EXPECT_TRUE(ui.texts().first().contains(QString::fromLatin1(k.nobody)))
                        << ui.texts().first().toStdString();
                    EXPECT_EQ(f.focusWidget(), UInpFrm::PartnerCodeEdit);
                    EXPECT_EQ(slipsToNobody(), QStringList());
                    // Mended, the line goes in.
                    ui.clear();
                    typeOver(f, UInpFrm::PartnerCodeEdit, QString::fromLatin1(k.partner));
                    pressKey(f, Qt::Key_Tab);
                    processEvents();
                    EXPECT_EQ(ui.texts(), QStringList());
                    typeIntoGridCell(grid, column("QTY"), QStringLiteral("3"));
                    EXPECT_EQ(storedLines(k.tab, slip).value(0).section(u' ', 0, 1), QStringLiteral("A00001 3"));
                },
                true);
            EXPECT_EQ(slipsToNobody(), QStringList());
        }
    }
}

namespace {

// The ways a clerk leaves a cell of slip entry's line grid with a value typed into it.
std::vector<WayOut<TInpFrm>> waysOutOfTheGrid(int tab)
{
    return {
        {"Enter", [](TInpFrm &f, ui::TTabSheet *) { pressKey(f, Qt::Key_Return); }},
        {"Tab", [](TInpFrm &f, ui::TTabSheet *) { pressKey(f, Qt::Key_Tab); }},
        {"Shift+Tab", [](TInpFrm &f, ui::TTabSheet *) { pressKey(f, Qt::Key_Tab, Qt::ShiftModifier); }},
        {"Shift+Tab out of the grid",
         [](TInpFrm &f, ui::TTabSheet *) {
             ui::TDBGrid &grid = *UInpFrm::CurGrid;
             for (int i = 0; i <= grid.ColumnCount() && (f.focusWidget() == &grid || grid.isAncestorOf(f.focusWidget())); ++i)
                 pressKey(f, Qt::Key_Tab, Qt::ShiftModifier);
             EXPECT_FALSE(f.focusWidget() == &grid || grid.isAncestorOf(f.focusWidget()));
         }},
        {"a click on the description", [](TInpFrm &, ui::TTabSheet *) { click(UInpFrm::TekEdit); }},
        {"a tab change", [](TInpFrm &f, ui::TTabSheet *other) { clickTab(f.PageControl1, other); }},
        {"新規伝票", [tab](TInpFrm &f, ui::TTabSheet *) { click(f.Tabs[size_t(tab)].NewSlipButton); }},
        {"the navigator", [tab](TInpFrm &f, ui::TTabSheet *) { f.Tabs[size_t(tab)].Navigator->BtnClick(ui::TNavigateBtn::nbFirst); }},
        {"終了", [](TInpFrm &f, ui::TTabSheet *) { click(f.SpeedButton13); }},
    };
}

} // namespace

// A quantity typed into a line and left by any way out of the grid is taken as leaving the cell
// takes it: stored with its amount and its stock booked; Esc gives the typing up. No line
// stays without the quantity the clerk typed.
TEST_F(SlipPartnerWays, AQuantityTypedIntoALineIsTakenWhateverWayLeavesTheGrid)
{
    for (const SlipKindCase &k : kKinds) {
        for (const WayOut<TInpFrm> &w : waysOutOfTheGrid(k.tab)) {
            SCOPED_TRACE(std::string(k.name) + ", " + w.name);
            double slip = 0, price = 0;
            runSlipEntry([&](TInpFrm &f) {
                newSlip(f, k);
                typeOver(f, UInpFrm::PartnerCodeEdit, QString::fromLatin1(k.partner));
                pressKey(f, Qt::Key_Tab);
                slip = shownSlip();
                ui::TDBGrid &grid = *UInpFrm::CurGrid;
                pressKey(&grid, Qt::Key_Down);
                typeIntoGridCell(grid, column("HCD"), QStringLiteral("A00001"));
                if (k.tab != 3) // production lines carry no price
                    typeIntoGridCell(grid, column("UTK"), QStringLiteral("20000"), false);
                ui.clear();
                typeIntoGridCell(grid, column("QTY"), QStringLiteral("3"), false);
                price = MTable->FieldByName("UTK")->AsFloat();
                w.leave(f, otherSheet(f, k.tab));
                processEvents();
            });
            EXPECT_EQ(ui.texts().join(u'|').toStdString(), "");
            const QStringList lines = storedLines(k.tab, slip);
            ASSERT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
            // Production lines carry no price.
            EXPECT_EQ(lines.first().toStdString(), QStringLiteral("A00001 3 %1").arg(k.tab == 3 ? 0 : 3 * price).toStdString());
        }
    }
}

// Esc in a cell gives up what was typed there: the line keeps what it had.
TEST_F(SlipPartnerWays, EscGivesUpTheQuantityTyped)
{
    double slip = 0;
    runSlipEntry([&](TInpFrm &f) {
        newSlip(f, kKinds[1]);
        typeOver(f, UInpFrm::PartnerCodeEdit, QStringLiteral("T0001"));
        pressKey(f, Qt::Key_Tab);
        slip = shownSlip();
        ui::TDBGrid &grid = *UInpFrm::CurGrid;
        pressKey(&grid, Qt::Key_Down);
        typeIntoGridCell(grid, column("HCD"), QStringLiteral("A00001"));
        typeIntoGridCell(grid, column("QTY"), QStringLiteral("2"));
        typeIntoGridCell(grid, column("QTY"), QStringLiteral("5"), false);
        pressKey(f, Qt::Key_Escape);
        processEvents();
        click(f.SpeedButton13);
    });
    EXPECT_EQ(storedLines(1, slip).size(), 1);
    EXPECT_TRUE(storedLines(1, slip).value(0).startsWith(QStringLiteral("A00001 2 "))) << storedLines(1, slip).join(u'|').toStdString();
}
// Tab in a line moves on in the line as Enter does, taking what was typed; Shift+Tab goes back
// in the line, taking it too.
TEST_F(SlipPartnerWays, TabMovesOnInTheLineAsEnterDoes)
{
    for (const SlipKindCase &k : kKinds) {
        SCOPED_TRACE(k.name);
        runSlipEntry([&](TInpFrm &f) {
            newSlip(f, k);
            typeOver(f, UInpFrm::PartnerCodeEdit, QString::fromLatin1(k.partner));
            pressKey(f, Qt::Key_Tab);
            ui::TDBGrid &grid = *UInpFrm::CurGrid;
            pressKey(&grid, Qt::Key_Down);
            typeIntoGridCell(grid, column("HCD"), QStringLiteral("A00001"));
            typeIntoGridCell(grid, column("QTY"), QStringLiteral("2"));
            const QString afterEnter = grid.SelectedFieldName();
            typeIntoGridCell(grid, column("QTY"), QStringLiteral("3"), false);
            pressKey(f, Qt::Key_Tab);
            processEvents();
            EXPECT_TRUE(f.focusWidget() == &grid || grid.isAncestorOf(f.focusWidget()));
            EXPECT_EQ(grid.SelectedFieldName(), afterEnter);
            EXPECT_EQ(MTable->FieldByName("QTY")->AsFloat(), 3);
            typeIntoGridCell(grid, column("QTY"), QStringLiteral("4"), false);
            pressKey(f, Qt::Key_Tab, Qt::ShiftModifier);
            processEvents();
            EXPECT_TRUE(f.focusWidget() == &grid || grid.isAncestorOf(f.focusWidget()));
            EXPECT_EQ(grid.SelectedIndex(), column("QTY") - 1);
            EXPECT_EQ(MTable->FieldByName("QTY")->AsFloat(), 4);
            EXPECT_EQ(ui.texts(), QStringList());
        });
    }
}

// Esc in the slip date puts the slip's stored date back over what was typed, so leaving it
// then refuses nothing.
TEST_F(SlipPartnerWays, EscInTheSlipDatePutsTheStoredDateBack)
{
    for (const SlipKindCase &k : kKinds) {
        SCOPED_TRACE(k.name);
        runSlipEntry([&](TInpFrm &f) {
            newSlip(f, k);
            const QString stored = UInpFrm::SlipDateEdit->Text();
            ASSERT_FALSE(stored.isEmpty());
            typeOver(f, UInpFrm::SlipDateEdit, QStringLiteral("1234"));
            pressKey(f, Qt::Key_Escape);
            processEvents();
            EXPECT_EQ(UInpFrm::SlipDateEdit->Text(), stored);
            pressKey(f, Qt::Key_Tab);
            processEvents();
            EXPECT_EQ(ui.texts(), QStringList());
            EXPECT_EQ(dateTimeToDate(HTable->FieldByName("DTE")->AsDateTime()).toString(QStringLiteral("yyyy/MM/dd")), stored);
        });
    }
}


// After the box that refused a line under a code of nobody, whatever the clerk does next is
// told once per action and nothing typed is lost: the line goes in, its stock booked, once the
// code is mended by whatever way leaves it, the partner's name taken and the line's amount; no
// line is stored under nobody.
TEST_F(SlipPartnerWays, AfterTheBoxWhatTheClerkTypesGoesInOnceTheCodeIsMended)
{
    using Next = std::function<void(TInpFrm &, const QString &partner, const std::function<void()> &action)>;
    struct Case {
        std::string name;
        // Mends the code with `partner`, the actions told once each.
        Next next;
        double typedPrice = 0; // else the product's price for the partner
    };
    std::vector<Case> cases = {
        {"the code mended, the line typed again",
         [](TInpFrm &f, const QString &partner, const std::function<void()> &action) {
             typeOver(f, UInpFrm::PartnerCodeEdit, partner);
             pressKey(f, Qt::Key_Tab);
             action();
             focusIn(f, UInpFrm::CurGrid);
             typeIntoGridCell(*UInpFrm::CurGrid, column("HCD"), QStringLiteral("A00001"));
             action();
             typeIntoGridCell(*UInpFrm::CurGrid, column("QTY"), QStringLiteral("3"));
             action();
         }},
        {"Enter in the code, then the code mended and the quantity typed",
         [](TInpFrm &f, const QString &partner, const std::function<void()> &action) {
             pressKey(f, Qt::Key_Return);
             action();
             typeOver(f, UInpFrm::PartnerCodeEdit, partner);
             pressKey(f, Qt::Key_Return);
             action();
             typeIntoGridCell(*UInpFrm::CurGrid, column("QTY"), QStringLiteral("3"));
             action();
         }},
    };
    // The line's quantity typed (refused again), then the code mended and left by each way.
    const std::pair<const char *, std::function<void(TInpFrm &)>> mendedBy[] = {
        {"Tab", [](TInpFrm &f) { pressKey(f, Qt::Key_Tab); }},
        {"Enter", [](TInpFrm &f) { pressKey(f, Qt::Key_Return); }},
        {"Shift+Tab", [](TInpFrm &f) { pressKey(f, Qt::Key_Tab, Qt::ShiftModifier); }},
        {"a click on the description", [](TInpFrm &) { click(UInpFrm::TekEdit); }},
    };
    for (const auto &[way, leave] : mendedBy)
        cases.push_back({std::string("the line's quantity typed, then the code mended by ") + way,
                         [leave](TInpFrm &f, const QString &partner, const std::function<void()> &action) {
                             click(UInpFrm::CurGrid->viewport());
                             action();
                             typeIntoGridCell(*UInpFrm::CurGrid, column("HCD"), QStringLiteral("A00001"));
                             action();
                             typeIntoGridCell(*UInpFrm::CurGrid, column("QTY"), QStringLiteral("3"));
                             action();
                             typeOver(f, UInpFrm::PartnerCodeEdit, partner);
                             leave(f);
                             action();
                         }});
    // A price typed into the refused line stands: the named partner's price fills only an empty one.
    cases.push_back({"the line's price typed, then the code mended and the quantity typed",
                     [](TInpFrm &f, const QString &partner, const std::function<void()> &action) {
                         click(UInpFrm::CurGrid->viewport());
                         action();
                         typeIntoGridCell(*UInpFrm::CurGrid, column("HCD"), QStringLiteral("A00001"));
                         action();
                         typeIntoGridCell(*UInpFrm::CurGrid, column("UTK"), QStringLiteral("9000"));
                         action();
                         typeOver(f, UInpFrm::PartnerCodeEdit, partner);
                         pressKey(f, Qt::Key_Tab);
                         action();
                         typeIntoGridCell(*UInpFrm::CurGrid, column("QTY"), QStringLiteral("3"));
                         action();
                     },
                     9000});
    const double productPrice = oneFirstPriceForEveryPartner();
    DataFile product(data.path(), QStringLiteral("q71shndt.DB"));
    product.t.Locate(QStringLiteral("HCD"), QStringLiteral("A00001"));
    const QString productName = product.t.FieldByName("NAM")->AsString();
    for (const SlipKindCase &k : kKinds) {
        for (const auto &c : cases) {
            if (c.typedPrice != 0 && k.tab == 3)
                continue; // a production line shows no price
            SCOPED_TRACE(std::string(k.name) + ", " + c.name);
            double slip = 0;
            QStringList told;
            runSlipEntry([&](TInpFrm &f) {
                newSlip(f, k);
                slip = shownSlip();
                typeOver(f, UInpFrm::PartnerCodeEdit, QString::fromLatin1(k.nobody));
                pressKey(f, Qt::Key_Tab);
                ui::TDBGrid &grid = *UInpFrm::CurGrid;
                pressKey(&grid, Qt::Key_Down);
                ui.clear();
                typeIntoGridCell(grid, column("HCD"), QStringLiteral("A00001"));
                processEvents();
                ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
                ASSERT_EQ(f.focusWidget(), UInpFrm::PartnerCodeEdit);
                ui.clear();
                int action = 0;
                c.next(f, QString::fromLatin1(k.partner), [&] {
                    processEvents();
                    ++action;
                    EXPECT_LE(ui.texts().size(), 1) << "action " << action << ": " << ui.texts().join(u'|').toStdString();
                    told << ui.texts();
                    ui.clear();
                });
            });
            const QStringList lines = storedLines(k.tab, slip);
            ASSERT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
            EXPECT_EQ(lines.first().section(u' ', 0, 1).toStdString(), "A00001 3");
            EXPECT_EQ(storedHeader(k.tab, slip, "TNA"), partnerName(k));
            // A production slip carries no money.
            const double price = k.tab == 3 ? 0 : c.typedPrice != 0 ? c.typedPrice : productPrice;
            EXPECT_EQ(storedLineField(k.tab, slip, "NAM").toString(), productName);
            EXPECT_EQ(storedLineValue(k.tab, slip, "UTK"), price);
            EXPECT_EQ(storedLineValue(k.tab, slip, "KIN"), 3 * price);
            EXPECT_EQ(slipsToNobody(), QStringList());
            // (A purchase tab's code of nobody is a payee of the other kind, with prices of its own.)
            DataFile prices(data.path(), QStringLiteral("q72tnkdt.db"));
            if (k.tab != 2) {
                EXPECT_FALSE(prices.t.Locate(QStringLiteral("TCD"), QString::fromLatin1(k.nobody))) << "a price kept for nobody";
            }
            for (const QString &t : told)
                EXPECT_TRUE(t.contains(QString::fromLatin1(k.nobody))) << t.toStdString();
        }
    }
}

namespace {

// Every stored header of a tab but one slip: what the clerk never saw.
QStringList otherHeaders(const QString &folder, int tab, double shown)
{
    const char *const files[] = {"q72jdhdt.DB", "q72udhdt.DB", "q72sdhdt.DB", "q72sshdt.DB"};
    return DataFile(folder, QString::fromLatin1(files[tab])).recordsBut(shown);
}

// A slip whose line is refused: a kind with its partner of nobody, or a sales slip of the
// construction variant with its site of nobody.
struct RefusedLineCase {
    const char *name;
    SlipKindCase kind;
    int typeNo;
    const char *partner, *site;
};

const RefusedLineCase kRefusedLines[] = {
    {"orders", kKinds[0], 0, "T9999", nullptr},
    {"sales", kKinds[1], 0, "T9999", nullptr},
    {"purchases of goods", kKinds[2], 0, "G0001", nullptr},
    {"outsourcing", kKinds[3], 0, "S0001", nullptr},
    {"production", kKinds[4], 0, "X1", nullptr},
    {"sales to a site", kKinds[1], 4, "T0001", "X9999"},
};

} // namespace

namespace {

// The first stored slip of a tab, other than `shown`: where a jump would take the clerk.
QString firstOtherSlipNumber(const QString &folder, int tab, double shown)
{
    const char *const files[] = {"q72jdhdt.DB", "q72udhdt.DB", "q72sdhdt.DB", "q72sshdt.DB"};
    DataFile h(folder, QString::fromLatin1(files[tab]));
    for (h.t.First(); !h.t.Eof(); h.t.Next())
        if (h.t.FieldByName("DID")->AsFloat() != shown)
            return h.t.FieldByName("DNO")->AsString();
    return QString();
}

// The ways a clerk takes the slip entry window to another slip or tab: the navigator, a
// number typed into the search bar, the slip search, another tab.
struct HeaderMove {
    const char *name;
    std::function<void(TInpFrm &, int tab, const QString &otherSlip, ScriptedUi &)> move;
};

const HeaderMove kHeaderMoves[] = {
    {"the navigator's prior",
     [](TInpFrm &f, int tab, const QString &, ScriptedUi &) { f.Tabs[size_t(tab)].Navigator->BtnClick(ui::TNavigateBtn::nbPrior); }},
    {"the navigator's first",
     [](TInpFrm &f, int tab, const QString &, ScriptedUi &) { f.Tabs[size_t(tab)].Navigator->BtnClick(ui::TNavigateBtn::nbFirst); }},
    {"a slip number typed into the search bar",
     [](TInpFrm &f, int tab, const QString &other, ScriptedUi &) {
         click(f.Tabs[size_t(tab)].SearchDnoEdit);
         typeOver(f, f.Tabs[size_t(tab)].SearchDnoEdit, other);
         pressKey(f, Qt::Key_Return);
     }},
    {"the slip search",
     [](TInpFrm &f, int tab, const QString &, ScriptedUi &script) {
         script.onModal(QStringLiteral("SelInp"), [](ui::TForm &p) {
             SelInp->DBGrid1->DataSource()->DataSet()->First();
             p.SetModalResult(ui::mrOk);
         });
         click(f.SearchButtons[size_t(tab)]);
     }},
    {"another tab",
     [](TInpFrm &f, int tab, const QString &, ScriptedUi &) {
         ui::TTabSheet *other = tab == 1 ? f.InpSir : f.InpUri;
         clickTab(f.PageControl1, other);
     }},
};

} // namespace

// A line refused keeps the slip where it is, whatever would take the clerk elsewhere: each
// try is refused (told once) and moves neither the slip shown nor the slip underneath, the
// tab stays, 終了 tells once and stays; the line is still there, and goes in with its money
// once the code is mended (or, under a site of nobody, is given up).
TEST_F(SlipPartnerWays, ARefusedLineKeepsTheSlipWhateverWouldMoveIt)
{
    const double productPrice = oneFirstPriceForEveryPartner();
    const int shipped = MenFrm->TypeNo1;
    for (const RefusedLineCase &c : kRefusedLines) {
        const SlipKindCase &k = c.kind;
        MenFrm->TypeNo1 = c.typeNo ? c.typeNo : shipped;
        for (const HeaderMove &way : kHeaderMoves) {
            SCOPED_TRACE(std::string(c.name) + ", " + way.name);
            double slip = 0;
            QStringList before;
            runSlipEntry([&](TInpFrm &f) {
                newSlip(f, k);
                slip = shownSlip();
                typeOver(f, UInpFrm::PartnerCodeEdit, QString::fromLatin1(c.partner));
                pressKey(f, Qt::Key_Return);
                if (c.site) {
                    typeOver(f, UInpFrm::SubPartnerCodeEdit, QString::fromLatin1(c.site));
                    pressKey(f, Qt::Key_Return);
                }
                processEvents();
                before = otherHeaders(data.path(), k.tab, slip);
                ASSERT_FALSE(before.isEmpty());
                const QString otherSlip = firstOtherSlipNumber(data.path(), k.tab, slip);
                ui.clear();
                ui::TDBGrid &grid = *UInpFrm::CurGrid;
                click(grid.viewport());
                if (!MTable->IsEmpty())
                    MTable->Last();
                pressKey(&grid, Qt::Key_Down);
                typeIntoGridCell(grid, column("HCD"), QStringLiteral("A00001"));
                processEvents();
                ASSERT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
                EXPECT_TRUE(ui.texts().first().contains(QString::fromLatin1(c.site ? c.site : c.partner)));
                if (!c.site) {
                    ui.clear();
                    typeIntoGridCell(grid, column("QTY"), QStringLiteral("3"));
                    processEvents();
                    ASSERT_LE(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
                }
                ui::TTabSheet *const page = f.PageControl1->ActivePage();
                const auto stillOnTheSlip = [&] {
                    EXPECT_EQ(f.PageControl1->ActivePage(), page);
                    EXPECT_EQ(shownSlip(), slip);
                    EXPECT_EQ(HTable->FieldByName(UInpFrm::PartnerCodeEdit->DataField())->AsString(),
                              QString::fromLatin1(c.partner));
                    EXPECT_EQ(UInpFrm::PartnerCodeEdit->Text(), QString::fromLatin1(c.partner));
                    EXPECT_EQ(MTable->FieldByName("HCD")->AsString(), QStringLiteral("A00001")) << "the line is still there";
                };
                for (int press = 0; press < 2; ++press) {
                    ui.clear();
                    way.move(f, k.tab, otherSlip, ui);
                    processEvents();
                    EXPECT_EQ(ui.texts().size(), 1) << "try " << press << ": " << ui.texts().join(u'|').toStdString();
                    stillOnTheSlip();
                }
                // 終了 and the window's own close (its title bar, Alt+F4) tell once and stay on the slip.
                for (const auto &close : {std::function<void()>([&] { click(f.SpeedButton13); }), std::function<void()>([&] { f.close(); })}) {
                    ui.clear();
                    close();
                    processEvents();
                    EXPECT_EQ(ui.texts().size(), 1) << ui.texts().join(u'|').toStdString();
                    ASSERT_TRUE(f.isVisible());
                    stillOnTheSlip();
                }
                if (c.site) {
                    // A line refused under a site is given up.
                    focusIn(f, &grid);
                    pressKey(f, Qt::Key_Escape);
                } else {
                    // The code mended, the line goes in.
                    typeOver(f, UInpFrm::PartnerCodeEdit, QString::fromLatin1(k.partner));
                    pressKey(f, Qt::Key_Tab);
                }
                processEvents();
                ui.clear();
                click(f.SpeedButton13);
                processEvents();
                EXPECT_EQ(ui.texts(), QStringList());
                EXPECT_FALSE(f.isVisible());
            }, false);
            EXPECT_EQ(otherHeaders(data.path(), k.tab, slip), before);
            EXPECT_EQ(slipsToNobody(), QStringList());
            const QStringList lines = storedLines(k.tab, slip);
            if (c.site) {
                EXPECT_EQ(lines, QStringList());
                continue;
            }
            EXPECT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
            EXPECT_EQ(lines.value(0).section(u' ', 0, 1).toStdString(), "A00001 3");
            EXPECT_EQ(storedHeader(k.tab, slip, "TNA"), partnerName(k));
            EXPECT_EQ(storedLineValue(k.tab, slip, "KIN"), k.tab == 3 ? 0 : 3 * productPrice);
        }
    }
}

namespace {

// What mends a sales slip of the construction variant whose line was refused: its site or its
// customer.
struct MendedCode {
    const char *name;
    const char *customer, *site; // as typed before the line
    bool mendsSite;              // else the customer
    const char *mended;          // the code that mends it (empty: the site emptied)
};

const MendedCode kMendedCodes[] = {
    {"a site of nobody", "T0005", "X9999", true, "N0005"},
    {"a customer of nobody", "T9999", nullptr, false, "T0005"},
    {"a site of nobody emptied", "T0005", "X9999", true, ""},
};

using Step = std::function<void(TInpFrm &)>;
using Mend = std::function<void(TInpFrm &, const MendedCode &)>;

ui::TDBEdit *codeEdit(const MendedCode &c) { return c.mendsSite ? UInpFrm::SubPartnerCodeEdit : UInpFrm::PartnerCodeEdit; }

// The buttons that store the slip's pending line before they act.
const std::pair<const char *, Step> kButtons[] = {
    {"新規伝票", [](TInpFrm &f) { click(f.Tabs[1].NewSlipButton); }},
    {"the navigator", [](TInpFrm &f) { f.Tabs[1].Navigator->BtnClick(ui::TNavigateBtn::nbFirst); }},
    {"終了", [](TInpFrm &f) { click(f.SpeedButton13); }},
};

// A sales slip of the construction variant (customer T0005: tax on the slip's total, floored to
// the yen, 10 percent) whose line A00001 × 3 was refused under a code of nobody.
class RefusedLineTaken : public SlipPartnerWays {
protected:
    void SetUp() override
    {
        SlipPartnerWays::SetUp();
        withClosedTables([&] { setRates(); });
        DataFile customers(data.path(), QStringLiteral("q71tokdt.DB"));
        ASSERT_TRUE(customers.t.Locate(QStringLiteral("TCD"), QStringLiteral("T0005")));
        ASSERT_EQ(customers.t.FieldByName("ZKB")->AsInteger(), 1);
        ASSERT_EQ(customers.t.FieldByName("HSR1")->AsInteger(), 0);
        ASSERT_EQ(customers.t.FieldByName("SSU1")->AsInteger(), 0);
        MenFrm->TypeNo1 = 4;
    }
    // The line typed under the code of nobody (its product, then its quantity, each refused
    // naming the code), mended, then the next action; nothing told after the refusals.
    void refuseMendAndGoOn(const MendedCode &c, const Mend &mend, const Step &next)
    {
        stockBefore = product(QStringLiteral("A00001"), "ZKQ");
        runSlipEntry([&](TInpFrm &f) {
            newSlip(f, kKinds[1]);
            slip = shownSlip();
            typeOver(f, UInpFrm::PartnerCodeEdit, QString::fromLatin1(c.customer));
            pressKey(f, Qt::Key_Return);
            if (c.site) {
                typeOver(f, UInpFrm::SubPartnerCodeEdit, QString::fromLatin1(c.site));
                pressKey(f, Qt::Key_Return);
            }
            ui::TDBGrid &grid = *UInpFrm::CurGrid;
            click(grid.viewport());
            pressKey(&grid, Qt::Key_Down);
            typeIntoGridCell(grid, column("HCD"), QStringLiteral("A00001"));
            processEvents();
            click(grid.viewport());
            typeIntoGridCell(grid, column("QTY"), QStringLiteral("3"));
            processEvents();
            const QString nobody = QString::fromLatin1(c.site ? c.site : c.customer);
            ASSERT_EQ(ui.texts().size(), 2) << ui.texts().join(u'|').toStdString();
            for (const QString &t : ui.texts())
                EXPECT_TRUE(t.contains(nobody)) << t.toStdString();
            ASSERT_EQ(f.focusWidget(), codeEdit(c));
            ui.clear();
            mend(f, c);
            processEvents();
            next(f);
            processEvents();
            EXPECT_EQ(ui.texts(), QStringList());
        });
    }
    // The line stored with its amount and its stock booked (the ledger checks every product
    // after the run), the slip's totals what its stored lines give.
    void expectLineTaken()
    {
        const QStringList lines = storedLines(1, slip);
        ASSERT_EQ(lines.size(), 1) << lines.join(u'|').toStdString();
        EXPECT_EQ(lines.first().section(u' ', 0, 1).toStdString(), "A00001 3");
        const double price = storedLineValue(1, slip, "UTK");
        EXPECT_NE(price, 0);
        EXPECT_EQ(storedLineValue(1, slip, "KIN"), 3 * price);
        EXPECT_EQ(storedLineValue(1, slip, "TQT"), 3);
        EXPECT_EQ(product(QStringLiteral("A00001"), "ZKQ"), stockBefore - 3);
        double goods = 0;
        DataFile m(data.path(), QStringLiteral("q72udmdt.DB"));
        for (m.t.First(); !m.t.Eof(); m.t.Next())
            if (m.t.FieldByName("DID")->AsFloat() == slip)
                goods += m.t.FieldByName("KIN")->AsFloat();
        const double tax = std::floor(goods * 10 / 100);
        EXPECT_EQ(storedHeader(1, slip, "DUK").toDouble(), goods);
        EXPECT_EQ(storedHeader(1, slip, "DSZ").toDouble(), tax);
        EXPECT_EQ(storedHeader(1, slip, "DGK").toDouble(), goods + tax);
        EXPECT_EQ(storedHeader(1, slip, "TCD"), QStringLiteral("T0005"));
        EXPECT_EQ(slipsToNobody(), QStringList());
    }

    double slip = 0, stockBefore = 0;
};

} // namespace

// A line refused under a site (or customer) of nobody and left pending, its quantity typed,
// goes in once the code is mended, whatever way mends it (typed or emptied and left, or picked
// from its list) and whatever the clerk does next.
TEST_F(RefusedLineTaken, OnceTheCodeIsMendedByAnyWayWhateverComesNext)
{
    const auto typedAndLeft = [](const Step &leave) {
        return [leave](TInpFrm &f, const MendedCode &c) {
            typeOver(f, codeEdit(c), QString::fromLatin1(c.mended));
            if (!*c.mended)
                pressKey(f, Qt::Key_Backspace);
            leave(f);
        };
    };
    const std::pair<const char *, Mend> mends[] = {
        {"Enter", typedAndLeft([](TInpFrm &f) { pressKey(f, Qt::Key_Return); })},
        {"Tab", typedAndLeft([](TInpFrm &f) { pressKey(f, Qt::Key_Tab); })},
        {"Shift+Tab", typedAndLeft([](TInpFrm &f) { pressKey(f, Qt::Key_Tab, Qt::ShiftModifier); })},
        {"a click on the description", typedAndLeft([](TInpFrm &) { click(UInpFrm::TekEdit); })},
        {"the list",
         [this](TInpFrm &f, const MendedCode &c) {
             ui.onModal(QStringLiteral("SelInp"), [&c](ui::TForm &dlg) {
                 db::TTable *list = c.mendsSite ? SelInp->TNHN : SelInp->TTOK;
                 const QString field = c.mendsSite ? QStringLiteral("NCD") : QStringLiteral("TCD");
                 EXPECT_TRUE(list->Locate(field, QString::fromLatin1(c.mended)));
                 dlg.SetModalResult(ui::mrOk);
             });
             click(c.mendsSite ? f.SpeedButton23 : UInpFrm::PartnerButton);
         }},
    };
    std::vector<std::pair<const char *, Step>> nexts(std::begin(kButtons), std::end(kButtons));
    nexts.emplace_back("a click on the line grid", [](TInpFrm &) { click(UInpFrm::CurGrid->viewport()); });
    for (const MendedCode &c : kMendedCodes)
        for (const auto &[mendName, mend] : mends)
            for (const auto &[nextName, next] : nexts) {
                if (!*c.mended && std::string(mendName) == "the list")
                    continue;
                SCOPED_TRACE(std::string(c.name) + ", mended by " + mendName + ", then " + nextName);
                refuseMendAndGoOn(c, mend, next);
                expectLineTaken();
            }
}

// Whatever left a line pending (here the slip's site written by no code field), the store
// before a button acts takes it as leaving its quantity takes it, never as a bare record.
TEST_F(RefusedLineTaken, ByTheStoreBeforeAButtonActs)
{
    const Mend written = [](TInpFrm &, const MendedCode &c) {
        HTable->Edit();
        HTable->FieldByName("NCD")->SetAsString(QString::fromLatin1(c.mended));
        HTable->Post();
        HTable->Edit();
    };
    for (const auto &[button, press] : kButtons) {
        SCOPED_TRACE(button);
        refuseMendAndGoOn(kMendedCodes[0], written, press);
        expectLineTaken();
    }
}
