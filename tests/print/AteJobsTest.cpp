// The job records the runs fill from a sales slip: sender and addressee rules.
#include "AteHarness.h"

using namespace zev;
using namespace zev::test;

namespace {

// Each place and the customer has its own name and telephone, so a value found in a job record
// tells which master it came from.
class AteJobsTest : public AteHarness {
protected:
    void SetUp() override
    {
        AteHarness::SetUp();
        insert("q71nhndt.DB", {{"NCD", "P01"}, {"NAM", "出荷元A"}, {"TEL", "03-1111"}, {"BUS", "倉庫"}, {"TAN", "担当A"}});
        insert("q71nhndt.DB", {{"NCD", "P02"}, {"NAM", "届け先B"}, {"TEL", "06-2222"}, {"BUS", "受付"}, {"TAN", "担当B"}});
        insert("q71tokdt.DB", {{"TCD", "T001"}, {"NAM", "顧客一"}, {"TEL", "011-3333"}, {"TAN", "客担当"}});
    }
};

// One slip with the fields that differ from addSlip()'s defaults, and the values expected in each
// of the two job records, in the order of the fields list in the test.
struct AddressCase {
    const char *what;
    QVariantMap slip;
    // address job, then courier job: OKS, ONAM, OTEL, OTAN, UKS, UNAM, UBUS, UTAN
    QStringList address, courier;
};

} // namespace

TEST_F(AteJobsTest, SendersAndAddresseesOfASlip)
{
    // A place code wins on its side and sets OKS or UKS to 1; otherwise the sender is the own
    // company and the addressee the customer. The two jobs differ only for a bare ship-from name:
    // the address job prints it without a telephone, the courier job uses the own company. The
    // other cases empty MNA because addSlip() fills it. The slip's own NNA shows up in neither
    // job.
    const AddressCase cases[] = {
        {"ship-from place", {{"MCD", "P01"}, {"MNA", ""}},
         {"1", "出荷元A", "03-1111", "", "0", "顧客一", "", "客担当"},
         {"1", "出荷元A", "03-1111", "", "0", "顧客一", "", "客担当"}},
        {"a ship-from name only", {{"MNA", "名前だけ"}},
         {"0", "名前だけ", "", "", "0", "顧客一", "", "客担当"},
         {"0", "自社名", "099-0000", "", "0", "顧客一", "", "客担当"}},
        {"ship-to place", {{"NCD", "P02"}, {"MNA", ""}},
         {"0", "自社名", "099-0000", "", "1", "届け先B", "受付", ""},
         {"0", "自社名", "099-0000", "", "1", "届け先B", "受付", ""}},
        {"neither", {{"MNA", ""}},
         {"0", "自社名", "099-0000", "", "0", "顧客一", "", "客担当"},
         {"0", "自社名", "099-0000", "", "0", "顧客一", "", "客担当"}},
    };
    int did = 0;
    // Slips get DID 1 to 4 in the order of the cases; the second loop counts again from 0 to find
    // each one.
    for (const AddressCase &c : cases)
        addSlip(++did, 1, 0, c.slip);
    openScreen();
    // Has to follow openScreen(), which opens the table it edits.
    nameOwnCompany();
    const QStringList fields = {"OKS", "ONAM", "OTEL", "OTAN", "UKS", "UNAM", "UBUS", "UTAN"};
    auto read = [&](db::TTable *t) {
        QStringList out;
        for (const QString &f : fields)
            out << t->FieldByName(f)->AsString();
        return out;
    };
    did = 0;
    for (const AddressCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Both fill methods work from the slip on which HTable stands, so a failed Locate would
        // test the wrong slip.
        ASSERT_TRUE(UAteFrm::HTable->Locate("DID", ++did));
        screen->UriLblDataSet(290, 0, 0);
        EXPECT_EQ(read(DatAte->TATE), c.address);
        screen->UriBinDataSet(260, 0);
        EXPECT_EQ(read(DatAte->TOKR), c.courier);
    }
}

TEST_F(AteJobsTest, CourierJobTakesTheSlipsFirstFiveLines)
{
    addSlip(1, 4, 2, {{"TEK", "摘要"}, {"FS1", "自由1"}});
    // Six lines for five places: the sixth has nowhere to go and must neither fail the run nor
    // push out 品5. The case count equals the line number, so HK3 must be 3.
    for (int mid = 1; mid <= 6; ++mid)
        addLine(1, mid, QStringLiteral("品%1").arg(mid), mid, {{"KIK", QStringLiteral("規%1").arg(mid)}});
    openScreen();
    UAteFrm::HTable->Locate("DID", 1);
    screen->UriBinDataSet(262, 2);
    db::TTable *j = DatAte->TOKR;
    EXPECT_EQ(j->RecordCount(), 1);
    EXPECT_EQ(j->FieldByName("LYN")->AsString(), "一時フォーム");
    EXPECT_EQ(j->FieldByName("BNS")->AsInteger(), 2);
    EXPECT_EQ(j->FieldByName("QTY")->AsInteger(), 4);
    EXPECT_EQ(j->FieldByName("TEK")->AsString(), "摘要");
    EXPECT_EQ(j->FieldByName("FS1")->AsString(), "自由1");
    EXPECT_EQ(j->FieldByName("HN5")->AsString(), "品5");
    EXPECT_EQ(j->FieldByName("KK1")->AsString(), "規1");
    EXPECT_EQ(j->FieldByName("HK3")->AsInteger(), 3);
    // The record is left in edit state, so the values above were read before any Post.
    EXPECT_EQ(j->State(), db::dsEdit);
}

TEST_F(AteJobsTest, LabelRowsCountTheStartOffset)
{
    addSlip(1, 3, 0);
    openScreen();
    UAteFrm::HTable->Locate("DID", 1);
    // Three packages after one skipped label take 1 + 3 = 4 places; at two across that makes 2
    // rows. PQT remains the number of packages, 3, without the offset.
    screen->UriLblDataSet(290, 0, 1);
    db::TTable *j = DatAte->TATE;
    EXPECT_EQ(j->FieldByName("PQT")->AsInteger(), 3);
    EXPECT_EQ(j->FieldByName("XQT")->AsInteger(), 2);
    EXPECT_EQ(j->FieldByName("YQT")->AsInteger(), 2);
    EXPECT_DOUBLE_EQ(j->FieldByName("XPT")->AsFloat(), 89);
    EXPECT_DOUBLE_EQ(j->FieldByName("YPT")->AsFloat(), 42.13);
}
