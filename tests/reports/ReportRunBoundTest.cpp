// A report page's list stands for the conditions it was loaded with, on a new demo folder with
// the shipped settings: a changed period or range clears the list and its footer, and its
// views, prints and footer recalculation ask for a new load instead of printing one period's
// figures under another's dates. Each partner's total and the footer stand on one basis.
#include "KanFrmHarness.h"

#include "closing/BoundRun.h"
#include "platform/db/UQuery.h"
#include "platform/sys/DateTime.h"
#include "platform/text/Format.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UPanel.h"
#include "slips/UInpFrm.h"

#include <QAbstractButton>

namespace zev::test {
namespace {

const QDate kToday(2026, 12, 17);

class ReportRunBound : public KanFrmHarness {
protected:
    ReportRunBound()
    {
        demoFolder = true;
        folderToday = kToday;
    }
    void firm() override {}

    static void press(TKanFrm &f, const char *name)
    {
        auto *b = f.findChild<QAbstractButton *>(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        b->click();
    }
    // A date chosen in a picker, left as the clerk leaves it, or with the focus staying there.
    static void pick(TKanFrm &f, int picker, const QDate &d, bool left = true)
    {
        ui::TDateTimePicker *p = f.Pickers[size_t(picker)];
        if (!left) {
            p->SetFocus();
            ui::testing::processEvents();
        }
        p->SetDate(dateToDateTime(d));
        if (left)
            p->OnExit(p);
    }
    // What the list by partner shows, from the tables: the lines of a period's slips whose
    // partner is in its master, and with its tax rows the taxes of those slips whose partner is
    // of tax class 0 or 1.
    double listedWithTax(const char *header, const char *lines, const char *partners, const char *partner,
                         const QDate &from, const QDate &to, bool taxRows = true)
    {
        const auto sum = [&](const QString &select) {
            db::TQuery q;
            q.SetDatabaseName(QStringLiteral("ZEV"));
            q.SQL().Add(select);
            q.SQL().Add(QStringLiteral("AND D.DP2 <> 2 AND D.DTE >= :F AND D.DTE <= :T"));
            q.ParamByName(QStringLiteral("F"))->SetAsDate(from);
            q.ParamByName(QStringLiteral("T"))->SetAsDate(to);
            q.Open();
            return q.FieldByName(QStringLiteral("S"))->AsFloat();
        };
        const QString h = QString::fromLatin1(header), l = QString::fromLatin1(lines), p = QString::fromLatin1(partners);
        const QString code = QString::fromLatin1(partner);
        return sum(QStringLiteral("SELECT SUM(X.KIN) AS S FROM \"%1\" X, \"%2\" D, \"%3\" P WHERE X.DID = D.DID AND P.%4 = D.%4")
                       .arg(l, h, p, code))
               + (!taxRows ? 0 : sum(QStringLiteral("SELECT SUM(D.DSZ) AS S FROM \"%1\" D, \"%2\" P WHERE P.%3 = D.%3 AND P.ZKB < 2")
                         .arg(h, p, code)
                     + QStringLiteral(" AND D.DID IN (SELECT DID FROM \"%1\")").arg(l)));
    }
    // The message of a print or view refused for a list of other conditions, as shown.
    static QStringList askedForANewLoad() { return {closing::runAgainMessage().replace(u'\r', u'\n')}; }
    // The texts of the print jobs from job `from` on.
    QString printedSince(size_t from) const
    {
        QString out;
        for (size_t j = from; j < rec->jobs().size(); ++j)
            for (const auto &page : rec->jobs()[j].pages)
                for (const auto &m : page)
                    if (m.kind == printer::Mark::Text)
                        out += m.text + QLatin1Char('\n');
        return out;
    }
    static QString amount(double v) { return text::Format(QStringLiteral("%.0n"), v); }
    static double grandTotal(db::TTable *list)
    {
        list->Last();
        EXPECT_EQ(list->FieldByName(QStringLiteral("KIK"))->AsString(), reports::kGrandTotalLabel);
        return list->FieldByName(QStringLiteral("KIN"))->AsFloat();
    }

    TodayOverride today{kToday};
};

// The figures of a year's sales list by customer, its period's end moved back to June: the
// list goes with its footer; 集計印刷, 明細 and 合計再計算 ask for a new 読込み; the new
// load prints the new period over its own total. The purchase list alike.
TEST_F(ReportRunBound, AChangedPeriodClearsTheSalesAndPurchaseListsAndTheirPrintsAskForANewLoad)
{
    struct Case {
        int page, from, to;
        const char *load, *summaryPrint, *detailView, *header, *lines, *partners, *partner;
    };
    const Case cases[] = {{2, 7, 8, "BitBtn5", "SpeedButton18", "SpeedButton17", "q72udhdt.DB", "q72udmdt.DB", "q71tokdt.DB", "TCD"},
                          {3, 9, 10, "BitBtn6", "SpeedButton26", "SpeedButton25", "q72sdhdt.DB", "q72sdmdt.DB", "q71sisdt.DB", "SCD"}};
    const QDate from(2026, 1, 16), june(2026, 6, 30);
    runKanFrm([&](TKanFrm &f) {
        for (const Case &c : cases) {
            SCOPED_TRACE(c.page);
            showPage(f, f.PageSheets[size_t(c.page)]);
            conditions({{"JDP", 0}, {"SRT", 0}, {"DSA", 1}, {"DGA", 0}, {"TCDF", QString()}, {"TCDT", QStringLiteral("ﾝ")}});
            pick(f, c.from, from);
            pick(f, c.to, kToday);
            press(f, c.load);
            db::TTable *list = c.page == 2 ? f.TUIchiran : f.TSIchiran;
            ui::TDBGrid *grid = f.DBGrids[size_t(c.page + 1)];
            const double year = listedWithTax(c.header, c.lines, c.partners, c.partner, from, kToday);
            const double yearTotal = grandTotal(list);
            EXPECT_DOUBLE_EQ(yearTotal, year);
            if (c.page == 2) {
                EXPECT_DOUBLE_EQ(yearTotal, 581898518); // the year's sales with their taxes
            }
            EXPECT_DOUBLE_EQ(DatKan->TFOT->FieldByName(QStringLiteral("GF2"))->AsFloat(), yearTotal);
            ASSERT_NE(grid->DataSource(), nullptr);

            pick(f, c.to, june);
            EXPECT_EQ(grid->DataSource(), nullptr);
            EXPECT_TRUE(DatKan->TFOT->FieldByName(QStringLiteral("GF2"))->IsNull());
            const size_t jobs = rec->jobs().size();
            for (const char *refused : {c.summaryPrint, c.detailView, "SpeedButton43"}) {
                ui.clear();
                press(f, refused);
                EXPECT_EQ(ui.texts(), askedForANewLoad()) << refused;
                EXPECT_EQ(ui.beeps(), 1) << refused;
            }
            EXPECT_EQ(rec->jobs().size(), jobs);
            EXPECT_EQ(grid->DataSource(), nullptr);

            press(f, c.load);
            const double half = listedWithTax(c.header, c.lines, c.partners, c.partner, from, june);
            EXPECT_DOUBLE_EQ(grandTotal(list), half);
            EXPECT_LT(half, yearTotal);
            acceptPrintDialog();
            press(f, c.summaryPrint);
            ASSERT_GT(rec->jobs().size(), jobs);
            const QString printed = printedSince(jobs);
            EXPECT_TRUE(printed.contains(QStringLiteral("2026/06/30"))) << printed.left(400).toStdString();
            EXPECT_TRUE(printed.contains(amount(half))) << amount(half).toStdString();
            EXPECT_FALSE(printed.contains(amount(yearTotal)));
        }
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// On every page a changed period (on the stock page: its quantity range; on the trend page,
// whose period is a year from its start, the start) clears the list, and
// the page's print asks for a new load and prints nothing.
TEST_F(ReportRunBound, EveryPagesPrintAsksForANewLoadAfterAChangedCondition)
{
    struct Case {
        int page, picker;
        const char *load, *print;
    };
    const Case cases[] = {{1, 2, "BitBtn4", "SpeedButton10"},   {2, 8, "BitBtn5", "SpeedButton18"},
                          {3, 10, "BitBtn6", "SpeedButton26"},  {4, 0, "BitBtn1", "SpeedButton31"},
                          {5, 12, "BitBtn3", "SpeedButton37"},  {6, 14, "BitBtn7", "SpeedButton15"},
                          {7, 15, "BitBtn8", "SpeedButton38"},  {8, 20, "BitBtn9", "SpeedButton40"},
                          {9, 22, "BitBtn10", "SpeedButton45"}, {10, 24, "BitBtn11", "SpeedButton59"}};
    runKanFrm([&](TKanFrm &f) {
        // The condition left, or still being typed or picked when the print is pressed (the print
        // buttons take no focus: they act on what the screen shows).
        for (const bool left : {true, false}) {
            for (const Case &c : cases) {
                SCOPED_TRACE(std::to_string(c.page) + (left ? ", left" : ", not left"));
                showPageWithItsPeriod(f, c.page);
                press(f, c.load);
                acceptPrintDialog();
                size_t jobs = rec->jobs().size();
                press(f, c.print);
                ASSERT_GT(rec->jobs().size(), jobs) << ui.texts().join(u'|').toStdString();

                const QString rangeBefore = f.EditHex1->Text();
                const QDate periodBefore = c.picker ? f.Pickers[size_t(c.picker)]->AsQDate() : QDate();
                if (c.page == 4) {
                    f.EditHex1->SetFocus();
                    ui::testing::processEvents();
                    f.EditHex1->selectAll();
                    ui::testing::typeText(f.EditHex1, QStringLiteral("1"));
                    if (left)
                        f.EditHex1->OnExit(f.EditHex1);
                } else {
                    pick(f, c.picker, c.page == 7 ? QDate(2025, 4, 1) : QDate(2026, 6, 30), left);
                }
                ui.clear();
                jobs = rec->jobs().size();
                press(f, c.print);
                EXPECT_EQ(rec->jobs().size(), jobs);
                EXPECT_EQ(ui.texts(), askedForANewLoad());
                if (c.page == 4)
                    EXPECT_EQ(f.Panel13->Caption(), QStringLiteral("範囲未設定"));
                else
                    EXPECT_EQ(f.DBGrids[size_t(c.page + 1)]->DataSource(), nullptr);
                // The condition as it was, for the next pass.
                if (c.page == 4) {
                    f.EditHex1->SetText(rangeBefore);
                    f.EditHex1->OnExit(f.EditHex1);
                } else {
                    pick(f, c.picker, periodBefore);
                }
            }
        }
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// A box or option of a page that changes the figures is a condition of its list like the
// period: clicked after 読込み (the box keeping the focus, as a mouse click leaves it), it
// clears the list with its footer, and the print asks for a new load and prints nothing.
TEST_F(ReportRunBound, AFiguresSwitchClickedAfterTheLoadClearsTheListAndItsPrintAsksForANewLoad)
{
    struct Case {
        int page;
        const char *load, *print, *control;
    };
    const Case cases[] = {{2, "BitBtn5", "SpeedButton18", "DBCheckBox7"},   // 消費税
                          {2, "BitBtn5", "SpeedButton18", "DBCheckBox6"},   // 伝票計
                          {2, "BitBtn5", "SpeedButton18", "DBRadioGroup2"}, // 種類
                          {3, "BitBtn6", "SpeedButton26", "DBCheckBox10"},  // 消費税
                          {3, "BitBtn6", "SpeedButton26", "DBCheckBox9"},   // 伝票計
                          {3, "BitBtn6", "SpeedButton26", "DBRadioGroup4"}, // 並び順
                          {6, "BitBtn7", "SpeedButton15", "DBRadioGroup8"}, // 分類
                          {7, "BitBtn8", "SpeedButton38", "DBCheckBox11"},  // 期間比較する
                          {8, "BitBtn9", "SpeedButton40", "DBCheckBox12"},  // 分類なし
                          {8, "BitBtn9", "SpeedButton40", "DBCheckBox17"}}; // 商品別
    runKanFrm([&](TKanFrm &f) {
        for (const Case &c : cases) {
            SCOPED_TRACE(QStringLiteral("page %1, %2").arg(c.page).arg(QLatin1String(c.control)).toStdString());
            showPageWithItsPeriod(f, c.page);
            if (c.page == 2 || c.page == 3)
                conditions({{"JDP", 0}, {"SRT", 0}, {"DSA", 1}, {"DGA", 1}});
            press(f, c.load);
            ui::TDBGrid *grid = f.DBGrids[size_t(c.page + 1)];
            ASSERT_NE(grid->DataSource(), nullptr);

            QWidget *control = f.findChild<QWidget *>(QString::fromLatin1(c.control));
            ASSERT_TRUE(control);
            control->setFocus();
            if (auto *box = qobject_cast<QAbstractButton *>(control)) {
                box->click();
            } else {
                QAbstractButton *other = nullptr;
                for (QAbstractButton *item : control->findChildren<QAbstractButton *>())
                    if (!item->isChecked() && !other)
                        other = item;
                ASSERT_TRUE(other);
                other->click();
            }
            EXPECT_EQ(grid->DataSource(), nullptr);
            if (c.page == 2 || c.page == 3 || c.page == 8) {
                EXPECT_TRUE(DatKan->TFOT->FieldByName(QStringLiteral("GF2"))->IsNull());
            }
            ui.clear();
            const size_t jobs = rec->jobs().size();
            press(f, c.print);
            EXPECT_EQ(rec->jobs().size(), jobs);
            EXPECT_EQ(ui.texts(), askedForANewLoad());
            UKanFrm::HTable->Cancel(); // the next case starts from the stored conditions
        }
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// A page prints only a list it loaded itself: the sales and purchases by classification share
// their table, so a load of one clears the other's list; a page not loaded since the window
// opened prints nothing.
TEST_F(ReportRunBound, APagePrintsOnlyAListItLoaded)
{
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanBun);
        press(f, "BitBtn7");
        showPage(f, f.KanSbu);
        press(f, "BitBtn10");
        showPage(f, f.KanBun);
        EXPECT_EQ(f.DBGrids[7]->DataSource(), nullptr);
        press(f, "SpeedButton15");
        EXPECT_EQ(ui.texts(), askedForANewLoad());
        ui.clear();

        showPage(f, f.KanUri);
        press(f, "BitBtn5");
        showPage(f, f.KanSir);
        press(f, "SpeedButton26");
        EXPECT_TRUE(ui.texts().isEmpty());
        EXPECT_TRUE(rec->jobs().empty());
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// A slip stored through the correction jump clears the lists loaded before: their prints ask for
// a new load; a jump that stores nothing leaves them.
TEST_F(ReportRunBound, ASlipCorrectedThroughTheJumpClearsTheListsLoadedBefore)
{
    const auto jump = [&](TKanFrm &f, bool store) {
        ui.onModal(QStringLiteral("InpFrm"), [store](ui::TForm &form) {
            auto &inp = dynamic_cast<TInpFrm &>(form);
            if (store) {
                UInpFrm::HTable->Edit();
                UInpFrm::HTable->FieldByName(QStringLiteral("TEK"))->SetAsString(QStringLiteral("訂正"));
                UInpFrm::HTable->Post();
            }
            inp.SpeedButton13Click(&inp);
        });
        ASSERT_TRUE(f.TUIchiran->Locate(QStringLiteral("SGS"), 0));
        press(f, "SpeedButton56");
    };
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanTan);
        press(f, "BitBtn11");
        showPage(f, f.KanUri);
        press(f, "BitBtn5");
        press(f, "SpeedButton17"); // 明  細
        jump(f, false);
        EXPECT_NE(f.DBGrid3->DataSource(), nullptr);

        jump(f, true);
        EXPECT_EQ(f.DBGrid3->DataSource(), nullptr);
        ui.clear();
        press(f, "SpeedButton19"); // 明細印刷
        EXPECT_EQ(ui.texts(), QStringList{QStringLiteral("読込んだ後に伝票が変わりました。\n読込みからやり直して下さい！")});
        showPage(f, f.KanTan);
        EXPECT_EQ(f.DBGrid11->DataSource(), nullptr);
        EXPECT_TRUE(rec->jobs().empty());
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// The purchase and sales lists by partner stand on one basis: each partner's total, the grand
// total and the footer's amount are the lines and the tax rows the list shows, with its tax rows
// and without them.
TEST_F(ReportRunBound, ThePartnerTotalsAndTheFooterAreTheLinesAndTaxRowsShown)
{
    struct Case {
        int page, from, to;
        const char *load, *header, *lines, *partners, *partner;
    };
    const Case cases[] = {{3, 9, 10, "BitBtn6", "q72sdhdt.DB", "q72sdmdt.DB", "q71sisdt.DB", "SCD"},
                          {2, 7, 8, "BitBtn5", "q72udhdt.DB", "q72udmdt.DB", "q71tokdt.DB", "TCD"}};
    const QDate from(2026, 1, 16);
    runKanFrm([&](TKanFrm &f) {
        for (const Case &c : cases) {
            showPage(f, f.PageSheets[size_t(c.page)]);
            pick(f, c.from, from);
            pick(f, c.to, kToday);
            for (const int taxRows : {0, 1}) {
                SCOPED_TRACE(QStringLiteral("page %1, tax rows %2").arg(c.page).arg(taxRows).toStdString());
                conditions({{"JDP", 0}, {"SRT", 0}, {"DSA", taxRows}, {"DGA", 1}, {"TCDF", QString()}, {"TCDT", QStringLiteral("ﾝ")}});
                press(f, c.load);
                db::TTable *list = c.page == 2 ? f.TUIchiran : f.TSIchiran;
                const double shown = listedWithTax(c.header, c.lines, c.partners, c.partner, from, kToday, taxRows == 1);
                double partners = 0;
                for (list->First(); !list->Eof(); list->Next())
                    if (list->FieldByName(QStringLiteral("KIK"))->AsString().trimmed().startsWith(QStringLiteral("<<")))
                        partners += list->FieldByName(QStringLiteral("KIN"))->AsFloat();
                EXPECT_DOUBLE_EQ(partners, shown);
                EXPECT_DOUBLE_EQ(grandTotal(list), shown);
                EXPECT_DOUBLE_EQ(DatKan->TFOT->FieldByName(QStringLiteral("GF2"))->AsFloat(), shown);
            }
        }
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
