// Every shipped layout that prints a total, printed over a list of three pages: a total under a
// caption that says 合計 is the whole list's total, under 頁計 the page's own sum, under 累計
// the sum up to that page; in each of two copies. The data sets a layout names are made from the layout itself, each
// row of the list with amounts of its own, so that no page's sum equals another figure.
#include "PrintFixture.h"

#include "core/data/NamedObjects.h"
#include "platform/text/Format.h"

#include <QSet>

namespace zev::test {
namespace {

// A cell of a layout's item.
QString cellOf(const data::LayoutText &layout, const QStringList &item, const char *field)
{
    const int at = layout.itemFields.indexOf(QString::fromLatin1(field));
    return at >= 0 && at < item.size() ? item[at].trimmed() : QString();
}

class ShippedLayoutTotals : public PrintFixture {
protected:
    void TearDown() override
    {
        for (auto &o : owners_)
            data::NamedObjects::remove(o.get());
        owners_.clear();
        PrintFixture::TearDown();
    }

    // The data sets of the layout (owner.component → its fields and their value types), made
    // in a folder of their own; the list the page loop walks gets `rows` rows.
    void makeDataSets(const data::LayoutText &layout, int rows)
    {
        std::map<QString, std::map<QString, QString>> sets; // name → field → TYP
        const auto cell = [&](const QStringList &item, const char *field) { return cellOf(layout, item, field); };
        for (const QStringList &it : layout.items) {
            const QString dsy = cell(it, "DSY"), fld = cell(it, "FLD");
            if (cell(it, "ATR") != QLatin1String("*") || fld.isEmpty() || !(dsy.startsWith(u'2') || dsy.startsWith(u'3')))
                continue;
            sets[cell(it, "TBL")][fld] = cell(it, "TYP");
        }
        QString list;
        std::map<QString, int> totals; // a total's field → its number n (SFn)
        for (const auto &[field, value] : layout.master) {
            if (field == QLatin1String("LTB"))
                list = value.trimmed();
            else if (field.startsWith(QLatin1String("SF")) && !value.trimmed().isEmpty())
                totals.emplace(value.trimmed(), field.mid(2).toInt());
        }
        for (const auto &[f, n] : totals)
            sets[list][f] = QStringLiteral("F");
        const QString dataFolder = tmp.file(QStringLiteral("sets%1").arg(layout.fno));
        QDir().mkpath(dataFolder);
        for (const auto &[name, fields] : sets) {
            const QString owner = name.section(u'.', 0, 0), component = name.section(u'.', 1);
            QObject *o = data::NamedObjects::findOwner(owner);
            if (!o) {
                owners_.push_back(std::make_unique<QObject>());
                o = owners_.back().get();
                o->setObjectName(owner);
                if (owner.left(3).toUpper() == QLatin1String("DAT"))
                    data::NamedObjects::addDataModule(o);
                else
                    data::NamedObjects::addForm(o);
            }
            db::TableDef def;
            def.fileName = owner + QLatin1Char('_') + component + QStringLiteral(".DB");
            using T = db::TFieldType;
            for (const auto &[field, typ] : fields)
                def.fields.push_back({field, typ == QLatin1String("F") || typ == QLatin1String("I") ? T::ftFloat
                                             : typ == QLatin1String("D")                              ? T::ftDate
                                                                                                      : T::ftString,
                                      typ == QLatin1String("F") || typ == QLatin1String("I") || typ == QLatin1String("D") ? 0 : 40});
            db::createTableFile(QDir(dataFolder).filePath(def.fileName), def);
            auto *t = new db::TTable(o);
            t->setObjectName(component);
            t->SetDatabaseName(dataFolder);
            t->SetTableName(def.fileName);
            t->Open();
            const int count = name == list ? rows : 1;
            for (int r = 1; r <= count; ++r) {
                t->Append();
                for (const db::FieldDef &f : def.fields) {
                    db::TField *field = t->FieldByName(f.name);
                    const auto total = totals.find(f.name);
                    if (f.type == T::ftFloat)
                        field->SetAsFloat(total != totals.end() && name == list ? amount(r, total->second) : 1);
                    else if (f.type == T::ftDate)
                        field->SetAsDateTime(dateToDateTime(QDate(2026, 1, 1 + r % 28)));
                    else
                        field->SetAsString(QStringLiteral("R%1").arg(r));
                }
                t->Post();
            }
            t->First();
        }
    }

    // The amount of row r in the field of total n.
    static double amount(int r, int n) { return r * 1000.0 + n; }
    // The sum of rows first to last in the field of total n.
    static double sum(int first, int last, int n)
    {
        double s = 0;
        for (int r = first; r <= last; ++r)
            s += amount(r, n);
        return s;
    }

    std::vector<std::unique_ptr<QObject>> owners_;
};

struct TotalItem {
    int sf = 0;         // SFn
    QString caption;    // the fixed text on its row, left of it
    QString format;
};

// The totals a layout prints, each with the caption beside it.
std::vector<TotalItem> totalItems(const data::LayoutText &layout)
{
    const auto cell = [&](const QStringList &item, const char *field) { return cellOf(layout, item, field); };
    std::vector<TotalItem> out;
    for (const QStringList &it : layout.items) {
        const QString fld = cell(it, "FLD");
        if (cell(it, "ATR") != QLatin1String("*") || !cell(it, "DSY").startsWith(u'4') || !fld.startsWith(QLatin1String("SF")))
            continue;
        const double x = cell(it, "XP1").toDouble(), y = cell(it, "YP1").toDouble();
        TotalItem t{fld.mid(2).toInt(), QString(), cell(it, "FMT")};
        double nearest = 1e9;
        for (const QStringList &c : layout.items) {
            const double cx = cell(c, "XP1").toDouble();
            if (cell(c, "ATR") == QLatin1String("*") && cell(c, "DSY").startsWith(u'1') && std::abs(cell(c, "YP1").toDouble() - y) < 0.5
                && cx < x && x - cx < nearest) {
                nearest = x - cx;
                t.caption = cell(c, "TBL");
            }
        }
        out.push_back(t);
    }
    return out;
}

TEST_F(ShippedLayoutTotals, AWholeTotalUnder合計APageSumUnder頁計ARunningSumUnder累計)
{
    // Every shipped layout that prints a total.
    const int layouts[] = {10, 11, 20, 21, 30, 32, 70, 80, 120, 130, 330, 340, 390, 400, 430, 440, 450, 460, 470, 490, 530, 580};
    const QString shipped = QStringLiteral(ZEV_DATA_DIR "/layouts/");
    QSet<int> listed(std::begin(layouts), std::end(layouts));
    for (const QString &name : QDir(shipped).entryList({QStringLiteral("*.lay")})) {
        if (!totalItems(data::readLayoutFile(shipped + name)).empty()) {
            EXPECT_TRUE(listed.contains(name.left(4).toInt())) << name.toStdString() << " prints a total: add it to the cases";
        }
    }
    for (const int fno : layouts) {
        SCOPED_TRACE(fno);
        const data::LayoutText layout = data::readLayoutFile(shipped + QStringLiteral("%1.lay").arg(fno, 4, 10, QLatin1Char('0')));
        data::writeLayout(folder, layout, true);
        int perPage = 0;
        for (const auto &[field, value] : layout.master)
            if (field == QLatin1String("GYO"))
                perPage = value.toInt();
        ASSERT_GT(perPage, 0);
        const int rows = 2 * perPage + 3; // three pages, the last of three rows
        makeDataSets(layout, rows);
        rec->clear();
        dlg->EditHex3->setText(QStringLiteral("2")); // each copy the whole document
        print(fno);
        const auto pages = rec->allPages();
        ASSERT_EQ(pages.size(), 6u);
        for (const TotalItem &t : totalItems(layout)) {
            SCOPED_TRACE(t.caption.toStdString());
            const bool whole = t.caption.contains(QStringLiteral("合計"));
            const bool running = t.caption.contains(u'累');
            ASSERT_TRUE(whole || running || t.caption.contains(QStringLiteral("頁計"))) << "a total under an unknown caption";
            for (size_t at = 0; at < pages.size(); ++at) {
                const int p = int(at % 3) + 1;
                const std::vector<printer::Mark> &page = *pages[at];
                int captionY = -1;
                for (const printer::Mark &m : page)
                    if (m.kind == printer::Mark::Text && m.text.trimmed() == t.caption)
                        captionY = m.p1.y();
                if (captionY < 0) {
                    EXPECT_FALSE(whole && p == 3) << "the whole total is printed on the last page";
                    continue; // not printed on this page
                }
                const int firstRow = whole || running ? 1 : (p - 1) * perPage + 1;
                const int lastRow = whole ? rows : std::min(p * perPage, rows);
                QStringList onRow;
                for (const printer::Mark &m : page)
                    if (m.kind == printer::Mark::Text && std::abs(m.p1.y() - captionY) < 30)
                        onRow << m.text.trimmed();
                const QString expected = text::Format(t.format, sum(firstRow, lastRow, t.sf)).trimmed();
                EXPECT_TRUE(onRow.contains(expected)) << "page " << at + 1 << ": " << expected.toStdString() << " not in "
                                                      << onRow.join(u'|').toStdString();
            }
        }
        for (auto &o : owners_)
            data::NamedObjects::remove(o.get());
        owners_.clear();
    }
}

} // namespace
} // namespace zev::test
