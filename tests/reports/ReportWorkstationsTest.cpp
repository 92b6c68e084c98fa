// Two workstations on one data folder: each builds, ranks and shows its own list and footer,
// and a load that cannot write leaves the previous list whole.
#include "ReportsFixture.h"

#include "core/data/UDatAte.h"
#include "platform/db/UTransaction.h"
#include "reports/ListTable.h"

namespace zev::test {
namespace {

using reports::ListSource;

class ReportWorkstations : public ReportsFixture {
protected:
    void SetUp() override
    {
        ReportsFixture::SetUp();
        goldenFirm();
        sessionA.SetSessionName(QStringLiteral("A"));
        sessionB.SetSessionName(QStringLiteral("B"));
        for (db::TTable *t : {&listA, &listB}) {
            t->SetDatabaseName(QStringLiteral("ZEV"));
            t->SetTableName(QStringLiteral("q73tmp06.DB"));
        }
        listA.SetSessionName(QStringLiteral("A"));
        listB.SetSessionName(QStringLiteral("B"));
    }
    void buildIn(db::TTable &list, const reports::ListConditions &c)
    {
        reports::buildList(&list, ListSource::Sales, c, {}, staffNames(), {});
    }
    // The line amounts the component shows.
    static double lineAmounts(db::TTable &list)
    {
        reports::setListFilter(&list, QStringLiteral("SGS=0"));
        double sum = 0;
        for (list.First(); !list.Eof(); list.Next())
            sum += list.FieldByName(QStringLiteral("KIN"))->AsFloat();
        return sum;
    }

    db::TSession sessionA, sessionB;
    db::TTable listA, listB;
};

TEST_F(ReportWorkstations, EachBuildsAndShowsItsOwnList)
{
    reports::ListConditions early = november(3), late = november(3);
    early.to = QDate(2026, 11, 10); // slips 1 and 2
    late.from = QDate(2026, 11, 11); // slips 3 and 6
    buildIn(listA, early);
    buildIn(listB, late);
    EXPECT_DOUBLE_EQ(lineAmounts(listA), 600 + 400 + 500);
    EXPECT_DOUBLE_EQ(lineAmounts(listB), 800 + 200 + 100);

    // B ranks its list; A's rows stay as they were.
    reports::setListFilter(&listA);
    const QString before = dump(listA);
    late.order = 1;
    buildIn(listB, late);
    reports::setListFilter(&listA);
    EXPECT_EQ(dump(listA), before);
    EXPECT_DOUBLE_EQ(lineAmounts(listB), 1100);
}

TEST_F(ReportWorkstations, ALoadThatCannotWriteLeavesThePreviousList)
{
    reports::ListConditions c = november(0);
    buildIn(listA, c);
    reports::setListFilter(&listA);
    const QString before = dump(listA);
    // B holds the work database's writer.
    listB.Close();
    reports::ensureListTable(&listB);
    listB.Open();
    {
        db::TTransaction hold({&listB});
        listB.Append();
        listB.FieldByName(QStringLiteral("WKS"))->SetAsString(reports::workstationOfTable(&listB));
        listB.Post();
        c.kind = 1;
        EXPECT_ANY_THROW(buildIn(listA, c));
    }
    reports::setListFilter(&listA);
    EXPECT_EQ(dump(listA), before);
}

} // namespace
} // namespace zev::test
