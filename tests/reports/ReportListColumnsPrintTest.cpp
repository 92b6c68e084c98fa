// The sales list by customer on its shipped layout: every text printed under the heading of
// its column, in the summary and in the detail, and the pages as drawn (positions included).
#include "KanFrmHarness.h"

#include <map>

namespace zev::test {
namespace {

class ReportListColumnsPrint : public KanFrmHarness {
protected:
    // The heading each printed row text stands under: the heading with the same left edge,
    // "?" for a text that starts under no heading.
    static QStringList columnsOfRowTexts(const printer::RecordedJob &job, const QStringList &headings)
    {
        std::map<int, QString> headingAt;
        QStringList out;
        for (const auto &page : job.pages) {
            int headingY = -1;
            for (const auto &m : page)
                if (m.kind == printer::Mark::Text && headings.contains(m.text)) {
                    headingAt[m.p1.x()] = m.text;
                    headingY = m.p1.y();
                }
            for (const auto &m : page) {
                if (m.kind != printer::Mark::Text || m.p1.y() <= headingY || m.text.trimmed().isEmpty()
                    || m.text.startsWith(QLatin1String("---")))
                    continue;
                const auto h = headingAt.find(m.p1.x());
                out << m.text.trimmed() + QLatin1Char('@') + (h == headingAt.end() ? QStringLiteral("?") : h->second);
            }
        }
        return out;
    }
};

TEST_F(ReportListColumnsPrint, TheSalesListByCustomerPrintsEveryTextUnderItsHeading)
{
    const QStringList headings{"ｺｰﾄﾞ", "得意先・品名", "規格", "数量", "金額", "伝No."};
    QString drawn;
    runKanFrm([&](TKanFrm &f) {
        conditions({{"DTEF", QDate(2026, 11, 1)}, {"DTET", QDate(2026, 11, 30)}, {"JDP", 0}, {"SRT", 0}, {"DSA", 0},
                    {"DGA", 0}, {"TCDF", QString()}, {"TCDT", QStringLiteral("ﾝ")}, {"JTCF", QString()},
                    {"JTCT", QStringLiteral("ﾝ")}});
        f.BitBtn5Click();
        for (bool detail : {false, true}) {
            SCOPED_TRACE(detail ? "detail" : "summary");
            rec->clear();
            detail ? f.SpeedButton17Click() : f.SpeedButton16Click();
            acceptPrintDialog();
            detail ? f.SpeedButton19Click() : f.SpeedButton18Click();
            ASSERT_FALSE(rec->jobs().empty());
            const QStringList columns = columnsOfRowTexts(rec->jobs().front(), headings);
            // The customer's code and name stand under the code and the name column.
            EXPECT_TRUE(columns.contains(QStringLiteral("C001@ｺｰﾄﾞ"))) << columns.join(u' ').toStdString();
            EXPECT_TRUE(columns.contains(QStringLiteral("[青山商事]@得意先・品名"))) << columns.join(u' ').toStdString();
            for (const QString &c : columns)
                EXPECT_FALSE(c.endsWith(QLatin1String("@?"))) << c.toStdString();
            drawn += rec->text();
        }
    });
    expectGolden(QStringLiteral("sales_by_customer_150"), drawn);
    EXPECT_TRUE(ui.problems().isEmpty()) << ui.problems().join('\n').toStdString();
}

} // namespace
} // namespace zev::test
