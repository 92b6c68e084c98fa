// The order list's print run customer by customer: every customer's document prints under its
// own code and name with its own order lines, as the detail view shows them for that customer.
#include "KanFrmHarness.h"

#include "core/data/LayoutFiles.h"
#include "platform/ui/UDBGrid.h"
#include "platform/ui/USpeedButton.h"
#include "print/PrintFixture.h"

namespace zev::test {
namespace {

class ReportOrderRunPages : public KanFrmHarness {
protected:
    void SetUp() override
    {
        KanFrmHarness::SetUp();
        // The order lines of kind 0 print on the company's order number + 1: two lines a page,
        // headed by the summary row's customer.
        db::TTable company;
        company.SetDatabaseName(QStringLiteral("ZEV"));
        company.SetTableName(QStringLiteral("q71jsadt.DB"));
        company.Open();
        company.First();
        company.Edit();
        company.FieldByName(QStringLiteral("KanJtyFN"))->SetAsInteger(906);
        company.Post();
        company.Close();
        LayoutBuilder b(907);
        b.set("LTB", "KanFrm.TJMeisai").set("GYO", 2);
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "TCD"}, {"TBL", "KanFrm.TJGoukei"}, {"XP1", 10}, {"YP1", 10}});
        b.item({{"DSY", "2"}, {"TYP", "S"}, {"FLD", "TNA"}, {"TBL", "KanFrm.TJGoukei"}, {"XP1", 40}, {"YP1", 10}});
        b.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "JNO"}, {"TBL", "KanFrm.TJMeisai"}, {"XP1", 10}, {"YP1", 20}, {"RPP", 5}});
        b.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "KanFrm.TJMeisai"}, {"XP1", 40}, {"YP1", 20}, {"RPP", 5}});
        data::writeLayout(data.path(), data::parseLayoutText(b.text()), true);
    }
    // The pages printed, one a string of its texts.
    QStringList printedPages() const
    {
        QStringList out;
        for (const printer::RecordedJob &j : rec->jobs())
            for (const auto &page : j.pages) {
                QStringList texts;
                for (const auto &m : page)
                    if (m.kind == printer::Mark::Text)
                        texts << m.text;
                out << texts.join(u',');
            }
        return out;
    }
    // Every customer's lines as the detail view shows them, cut into pages of `perPage`.
    static QStringList shownPages(TKanFrm &f, int perPage, const QMap<QString, QStringList> &oracle)
    {
        QStringList pages;
        for (f.TJGoukei->First(); !f.TJGoukei->Eof(); f.TJGoukei->Next()) {
            const QString code = f.TJGoukei->FieldByName(QStringLiteral("TCD"))->AsString();
            const QString name = f.TJGoukei->FieldByName(QStringLiteral("TNA"))->AsString();
            f.SpeedButton9Click();
            QStringList lines;
            for (f.TJMeisai->First(); !f.TJMeisai->Eof(); f.TJMeisai->Next())
                lines << f.TJMeisai->FieldByName(QStringLiteral("JNO"))->AsString() + u' ' +
                             f.TJMeisai->FieldByName(QStringLiteral("NAM"))->AsString();
            EXPECT_EQ(lines, oracle.value(code)) << code.toStdString();
            for (int i = 0; i < lines.size(); i += perPage) {
                QStringList texts{code, name};
                for (const QString &l : lines.mid(i, perPage))
                    texts << l.split(u' ');
                pages << texts.join(u',');
            }
            f.TJGoukei->Locate(QStringLiteral("TCD"), code);
        }
        return pages;
    }
};

TEST_F(ReportOrderRunPages, AnOrderLinesRunPrintsEveryCustomerWithItsOwnLines)
{
    // The firm's orders with an orderee, by customer.
    const QMap<QString, QStringList> oracle{{QStringLiteral("C001"), {"J31 りんご", "J31 みかん", "J34 ばなな"}},
                                            {QStringLiteral("C002"), {"J32 みかん"}},
                                            {QStringLiteral("C003"), {"J35 りんご"}}};
    runKanFrm([&](TKanFrm &f) {
        showPage(f, f.KanJty);
        conditions({{"TCDS", 1}, {"TCDF", QStringLiteral("C001")}, {"TCDT", QStringLiteral("C003")}, {"MRA", 1}, {"JDP", 0},
                    {"GCDS", 0}, {"HCDS", 0}, {"DTES", 0}, {"JNDS", 0}, {"KNDS", 0}, {"JNOS", 0}, {"SMES", 0}});
        f.BitBtn4Click();
        f.TJGoukei->First();
        f.SpeedButton9Click();
        ASSERT_EQ(f.DBGrid1->DataSource(), f.SJMeisai);
        acceptPrintDialog();
        f.SpeedButton11Click();
        const QStringList printed = printedPages();
        EXPECT_EQ(printed, shownPages(f, 2, oracle));
        EXPECT_EQ(printed.size(), 2 + 1 + 1);
    });
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
