// Slip entry in two processes over one data folder: record locks while browsing, and ids
// and numbers taken at the same moment.
#include "SlipEntryHarness.h"
#include "SlipEntryProbeProcess.h"

#include "platform/db/UField.h"
#include "platform/db/USession.h"
#include "platform/db/UTable.h"
#include "platform/ui/UDBNavigator.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QSet>

using namespace zev;
using namespace zev::test;
using UInpFrm::HTable;

namespace {

// Checks slip entry against other users of the same data folder. Probe processes hold or append
// slips while the test looks on, and a second session in this process asks about record locks from
// outside the form. Slip ids are read by position through a separate table, so the form's cursor
// is not disturbed. Showing a slip means locating it in HTable and calling DispH, which may move
// on to another slip if that one is held elsewhere.
class SlipEntryProcesses : public SlipEntryHarness {
protected:
    // A freshly opened table stands on its first record, so MoveBy(10) lands on the eleventh slip.
    double did(int index) // the index-th sales slip (from 0), -1 the last
    {
        db::TTable t;
        t.SetDatabaseName(data.path());
        t.SetTableName("q72udhdt.DB");
        t.Open();
        if (index < 0)
            t.Last();
        else
            t.MoveBy(index);
        return t.FieldByName("DID")->AsFloat();
    }
    double shown() const { return HTable->FieldByName("DID")->AsFloat(); }
    // Locate only moves the cursor; DispH then settles which slip is displayed, so shown() may
    // differ from the slip asked for. A failed ASSERT_TRUE leaves this method only, and the caller
    // goes on.
    void show(TInpFrm &f, double slip)
    {
        ASSERT_TRUE(HTable->Locate("DID", slip));
        f.DispH();
    }
};

} // namespace

// Three probes hold the first slip, the one at position 10 and the last. Positions 9 and 11 stay
// free, so where the form lands tells which way it stepped.
TEST_F(SlipEntryProcesses, ASlipHeldElsewhereIsSteppedOverInTheDirectionOfTheMove)
{
    const double first = did(0), s = did(10), last = did(-1);
    // Each probe is given a file name of its own as the sign to quit, so the middle slip can be
    // released while both ends stay held.
    const QString quit = data.file("quit");
    // One after the other: a copy that is still opening passes over the slips the others hold.
    Probe middle(data.path(), {"hold", QString::number(s), quit});
    ASSERT_EQ(middle.waitFor("HOLDING "), QString::number(s)) << middle.describe();
    Probe atEnd(data.path(), {"hold", QString::number(last), quit + "-last"});
    ASSERT_EQ(atEnd.waitFor("HOLDING "), QString::number(last)) << atEnd.describe();
    Probe atStart(data.path(), {"hold", QString::number(first), quit + "-first"});
    ASSERT_EQ(atStart.waitFor("HOLDING "), QString::number(first)) << atStart.describe();

    setting("入力ﾌｫｰﾑ", "売上MakeNew", "0");
    QString before;
    {
        db::TTable t;
        t.SetDatabaseName(data.path());
        t.SetTableName("q72udhdt.DB");
        t.Open();
        t.Locate("DID", s);
        // Number and customer code are kept for the comparison at the end: stepping over the held
        // slip, and showing it later, must not change them.
        before = t.FieldValues("DNO;TCD;DTE;DGK").value(0).toString() + t.FieldByName("TCD")->AsString();
    }
    const double sBefore = did(9), sAfter = did(11);
    runSlipEntry([&](TInpFrm &f) {
        ui::TDBNavigator *nav = f.Tabs[1].Navigator;
        show(f, sBefore);
        nav->BtnClick(ui::TNavigateBtn::nbNext);
        EXPECT_EQ(shown(), sAfter) << "Next from S-1";
        nav->BtnClick(ui::TNavigateBtn::nbPrior);
        EXPECT_EQ(shown(), sBefore) << "Prior from S+1";

        // The cursor is placed on the last slip but one without the navigator. Next then finds
        // only a held slip and nothing beyond it, so it has to come back to where it started.
        HTable->Last();
        HTable->Prior();
        const double beforeLast = shown();
        f.DispH();
        nav->BtnClick(ui::TNavigateBtn::nbNext);
        EXPECT_EQ(shown(), beforeLast) << "Next onto the last slip held elsewhere";

        // A locate has no direction of its own. From position 10 the form falls back to 9, but
        // before the first slip there is nothing, so there it goes forward to position 1.
        show(f, s);
        EXPECT_EQ(shown(), sBefore) << "a locate skips backwards";
        show(f, first);
        EXPECT_EQ(shown(), did(1)) << "forwards from the first slip";

        // Once the holder quits, the slip shows.
        QFile(quit).open(QIODevice::WriteOnly);
        // The file is only a signal. The hold goes when the probe ends, so its end is awaited
        // before the slip is asked for again.
        middle.finish();
        show(f, s);
        EXPECT_EQ(shown(), s);
    }, false);
    QFile(quit + "-last").open(QIODevice::WriteOnly);
    QFile(quit + "-first").open(QIODevice::WriteOnly);
    atEnd.finish();
    atStart.finish();
    db::TTable t;
    t.SetDatabaseName(data.path());
    t.SetTableName("q72udhdt.DB");
    t.Open();
    ASSERT_TRUE(t.Locate("DID", s));
    EXPECT_EQ(t.FieldValues("DNO;TCD;DTE;DGK").value(0).toString() + t.FieldByName("TCD")->AsString(), before);
}

// The slip shown stays held between its posts, and only while it is shown: another program
// opening slip entry in that moment must not take it.
TEST_F(SlipEntryProcesses, TheSlipShownStaysHeldBetweenItsPosts)
{
    // Locks are asked about from another session than the form's, so that the form's own hold
    // counts as one held elsewhere.
    db::TSession other;
    other.SetSessionName("Elsewhere");
    db::TTable seen;
    seen.SetSessionName("Elsewhere");
    seen.SetDatabaseName(data.path());
    seen.SetTableName("q72udhdt.DB");
    seen.Open();
    // The answer is for the record this cursor stands on, so the Locate has to come first.
    const auto heldElsewhere = [&](double slip) {
        EXPECT_TRUE(seen.Locate("DID", slip));
        return seen.RecordLockedElsewhere();
    };
    const double s = did(10), t = did(11);
    runSlipEntry([&](TInpFrm &f) {
        show(f, s);
        HTable->Post();
        EXPECT_TRUE(heldElsewhere(s)) << "after a post";

        f.SpeedButton3Click(&f);
        const double made = shown();
        // Ends the pending edit, so that the new slip is in the file where the other session can
        // locate it.
        HTable->CheckBrowseMode();
        EXPECT_TRUE(heldElsewhere(made)) << "a new slip";
        EXPECT_FALSE(heldElsewhere(s)) << "after moving on";

        show(f, t);
        EXPECT_TRUE(heldElsewhere(t));
    });
    EXPECT_FALSE(heldElsewhere(t)) << "after the window closed";
}

// Each program appends 20 slips of 10 lines, which makes 2 x 20 = 40 slip ids and 2 x 20 x 10 =
// 400 line ids. They are gathered in sets, so a number given out twice leaves a set too small.
TEST_F(SlipEntryProcesses, TwoProgramsNumberSlipsAndLinesApart)
{
    objects->closeTables();
    const double highestMid = double(demo.counters.salesLines);
    const double lastDid = did(-1);
    // Both are started before either is waited for, so that their work overlaps.
    Probe a(data.path(), {"append", "20", "10"});
    Probe b(data.path(), {"append", "20", "10"});
    QSet<double> dids, mids;
    for (Probe *p : {&a, &b}) {
        for (const QString &line : p->finish()) {
            if (line.startsWith("SLIP "))
                dids.insert(line.mid(5).toDouble());
            else if (line.startsWith("LINE "))
                mids.insert(line.mid(5).toDouble());
        }
        // The exit code says something only about a process that has ended, so finished is checked
        // with it.
        EXPECT_TRUE(p->finished && p->process.exitCode() == 0) << p->describe();
    }
    EXPECT_EQ(dids.size(), 40);
    EXPECT_EQ(mids.size(), 400);
    for (double mid : mids)
        EXPECT_GT(mid, highestMid);
    for (double d : dids)
        EXPECT_GT(d, lastDid);

    // Every slip and line is stored.
    db::TTable h, m;
    h.SetDatabaseName(data.path());
    h.SetTableName("q72udhdt.DB");
    h.Open();
    for (double d : dids)
        EXPECT_TRUE(h.Locate("DID", d)) << d;
    m.SetDatabaseName(data.path());
    m.SetTableName("q72udmdt.DB");
    m.Open();
    QSet<double> stored;
    // Lines of older slips are passed over. Comparing the whole sets shows both that no reported
    // line was lost and that the new slips have no line that went unreported.
    for (m.First(); !m.Eof(); m.Next())
        if (dids.contains(m.FieldByName("DID")->AsFloat()))
            stored.insert(m.FieldByName("MID")->AsFloat());
    EXPECT_EQ(stored, mids);
}
