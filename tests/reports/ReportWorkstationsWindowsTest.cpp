// Two workstations through the management window: each window's grid, footer and print show
// that workstation's own list, and a load that meets another workstation's load waits for it
// with a running bar that Escape stops.
#include "KanFrmHarness.h"

#include "platform/ui/UButton.h"
#include "platform/ui/UProgressBar.h"
#include "reports/ListTable.h"
#include "support/Waiting.h"

#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QTimer>

namespace zev::test {
namespace {

class ReportWorkstationsWindows : public KanFrmHarness {
protected:
    static void november(int firstDay, int lastDay, int kind, int order = 0)
    {
        conditions({{"DTEF", QDate(2026, 11, firstDay)}, {"DTET", QDate(2026, 11, lastDay)}, {"JDP", kind}, {"SRT", order},
                    {"DSA", 1}, {"DGA", 0}, {"TCDF", QString()}, {"TCDT", QStringLiteral("ﾝ")}, {"HCDF", QString()},
                    {"HCDT", QStringLiteral("ﾝ")}, {"JTCF", QString()}, {"JTCT", QStringLiteral("ﾝ")}});
    }
    static double footerAmount() { return DatKan->TFOT->FieldByName(QStringLiteral("GF2"))->AsFloat(); }
    // The texts of the print jobs from `firstJob` on.
    QString printedFrom(size_t firstJob) const
    {
        QString out;
        for (size_t j = firstJob; j < rec->jobs().size(); ++j)
            for (const auto &page : rec->jobs()[j].pages)
                for (const auto &m : page)
                    if (m.kind == printer::Mark::Text)
                        out += m.text + QLatin1Char('\n');
        return out;
    }
    // The detail print of the loaded list.
    QString printDetail(TKanFrm &f)
    {
        const size_t jobs = rec->jobs().size();
        f.SpeedButton17Click();
        acceptPrintDialog();
        f.SpeedButton19Click();
        EXPECT_EQ(rec->jobs().size(), jobs + 1);
        return printedFrom(jobs);
    }
    // Every row of the page's work table the window's component sees.
    static QString allRows(TKanFrm &f)
    {
        reports::setListFilter(f.TUIchiran);
        return dump(*f.TUIchiran);
    }
};

TEST_F(ReportWorkstationsWindows, EachWindowShowsItsOwnListFooterAndPrint)
{
    db::TSession sessionB;
    sessionB.SetSessionName(QStringLiteral("B"));
    QString rowsA, printA;
    double footerA = 0;
    runKanFrm([&](TKanFrm &f) {
        november(1, 10, 0); // slips 1 and 2
        f.BitBtn5Click();
        printA = printDetail(f);
        footerA = footerAmount();
        rowsA = allRows(f);
    });
    EXPECT_DOUBLE_EQ(footerA, 600 + 400 + 100 + 500 + 50);
    EXPECT_TRUE(printA.contains(QStringLiteral("青山商事")));
    EXPECT_FALSE(printA.contains(QStringLiteral("山田屋")));

    asWorkstation(&sessionB);
    QString rowsB;
    runKanFrm([&](TKanFrm &f) {
        november(11, 30, 0, 1); // slips 3 and 6, ranked by amount
        f.BitBtn5Click();
        const QString printB = printDetail(f);
        EXPECT_TRUE(printB.contains(QStringLiteral("山田屋")));
        EXPECT_FALSE(printB.contains(QStringLiteral("木村工業")));
        EXPECT_DOUBLE_EQ(footerAmount(), 800 + 200 + 100 + 10);
        f.SpeedButton16Click(); // 集  計
        rowsB = allRows(f);
    });

    // A's window again: its rows and footer as A left them; loading its own period again
    // prints what it printed before, B's rows untouched.
    asWorkstation(nullptr);
    runKanFrm([&](TKanFrm &f) {
        EXPECT_DOUBLE_EQ(footerAmount(), footerA);
        f.TUIchiran->Open();
        EXPECT_EQ(allRows(f), rowsA);
        november(1, 10, 0);
        f.BitBtn5Click();
        EXPECT_EQ(printDetail(f), printA);
        EXPECT_DOUBLE_EQ(footerAmount(), footerA);
    });
    asWorkstation(&sessionB);
    runKanFrm([&](TKanFrm &f) {
        f.TUIchiran->Open();
        EXPECT_EQ(allRows(f), rowsB);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

// Another workstation holding the work database's writer, as a long load of its own does.
struct OtherWorkstationLoad {
    QProcess p;
    QString said;
    explicit OtherWorkstationLoad(const QString &folder)
    {
        p.start(QStringLiteral(ZEV_REPORTS_WORK_HOLDER), {folder, QStringLiteral("q73tmp06.DB")});
        QByteArray line;
        EXPECT_TRUE(test::lineFrom(p, "the other workstation's load", &line));
        said = QString::fromUtf8(line);
    }
    void finish()
    {
        if (p.state() != QProcess::Running)
            return;
        p.write("\n");
        p.closeWriteChannel();
        if (!p.waitForFinished(test::kWorkDeadlineMs))
            p.kill();
    }
    ~OtherWorkstationLoad() { finish(); }
};

// Watches for the waiting window; `onShown` runs once when it appears.
struct WaitWindowWatch {
    QTimer timer;
    QString text;
    bool running = false;
    explicit WaitWindowWatch(std::function<void(QDialog &)> onShown)
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this, onShown] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *d = qobject_cast<QDialog *>(w);
                if (!d || d->objectName() != QLatin1String("KanWait") || !d->isVisible())
                    continue;
                timer.stop();
                if (auto *label = d->findChild<QLabel *>())
                    text = label->text();
                if (auto *bar = d->findChild<ui::TProgressBar *>())
                    running = bar->Min() == 0 && bar->Max() == 0;
                onShown(*d);
                return;
            }
        });
        timer.start();
    }
};

TEST_F(ReportWorkstationsWindows, ALoadWaitsForAnotherWorkstationsLoadUntilItEndsOrEscape)
{
    runKanFrm([&](TKanFrm &f) {
        november(1, 30, 0);
        f.BitBtn5Click();
        const QString before = allRows(f);

        // Escape while waiting: the load gives up quietly, the list stays as it was.
        {
            OtherWorkstationLoad other(data.path());
            ASSERT_EQ(other.said, QStringLiteral("HOLDING"));
            WaitWindowWatch watch([](QDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
            conditions({{"JDP", 1}});
            f.BitBtn5->Click();
            EXPECT_TRUE(watch.text.contains(QStringLiteral("他の端末で一覧を作成中です。")));
            EXPECT_TRUE(watch.running);
            EXPECT_EQ(allRows(f), before);
        }
        EXPECT_TRUE(ui.texts().isEmpty()) << ui.texts().join('\n').toStdString();

        // The other load ends while this one waits: this one goes on and builds its list.
        {
            OtherWorkstationLoad other(data.path());
            ASSERT_EQ(other.said, QStringLiteral("HOLDING"));
            WaitWindowWatch watch([&](QDialog &) { other.finish(); });
            f.BitBtn5->Click();
            EXPECT_FALSE(watch.text.isEmpty());
        }
        EXPECT_NE(allRows(f), before);
        EXPECT_TRUE(f.TUIchiran->Locate(QStringLiteral("HCD"), QStringLiteral("A'1")));
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
