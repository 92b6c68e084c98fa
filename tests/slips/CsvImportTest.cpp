// Sales slips read from a Shift-JIS comma-separated file through the work table.
#include "SlipLinesFixture.h"

#include "platform/db/TableFiles.h"
#include "platform/text/Sjis.h"
#include "slips/SlipImport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <set>

using namespace zev;
using namespace zev::test;

namespace {

// A doubled quote inside quotes stands for one quote. A comma at either end still yields an empty
// column, so a,b, has three, but an empty line yields none at all. Blanks around a comma add no
// columns, whereas one between two words splits them.
TEST(CsvImport, LinesSplitLikeACommaText)
{
    const struct {
        const char *line;
        QStringList columns;
    } cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"a,b,", {"a", "b", ""}},
        {",a", {"", "a"}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"\"say \"\"hi\"\"\",1", {"say \"hi\"", "1"}},
        {"a b,c", {"a", "b", "c"}},           // a blank outside quotes ends a column
        {"\"a b\",c", {"a b", "c"}},
        {"  a , b ", {"a", "b"}},
        {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(splitCommaText(QString::fromUtf8(c.line)), c.columns) << c.line;
}

// A bare name keeps the work table inside the data folder: separators, a drive prefix and .. are
// refused, and so are an empty or blank name. Characters outside ASCII are allowed.
TEST(CsvImport, OnlyBareTableNamesAreWorkTables)
{
    for (const char *good : {"CNVWORK.DB", "q73tmp01.DB", "変換.DB"})
        EXPECT_TRUE(isPlainTableName(QString::fromUtf8(good))) << good;
    for (const char *bad : {"", "../x.DB", "a/b.DB", "a\\b.DB", "C:x.DB", "..", " "})
        EXPECT_FALSE(isPlainTableName(QString::fromUtf8(bad))) << bad;
}

// Runs the import through the slip entry window. prepare() must come before runSlipEntry, since it
// creates the table, settings and file the import works from; slipsAfter() then reads back what
// was stored.
class CsvImportRun : public SlipLinesHarness {
protected:
    void prepare()
    {
        checkStock = false; // imported slips book no stock
        withClosedTables([&] {
            addCustomer(QStringLiteral("T9001"), {});
            addProduct(QStringLiteral("P1"), 100, 60, 50);
            addProduct(QStringLiteral("P2"), 200, 120, 50);
            setRates();
            db::TableDef work{QStringLiteral("CNVWORK.DB"), {}, {}, {}};
            for (const char *f : {"伝票番号", "TCD", "HCD", "TEK", "NAM", "TNA"})
                work.fields.push_back({QString::fromUtf8(f), db::TFieldType::ftString, 60});
            for (const char *f : {"QTY", "UTK"})
                work.fields.push_back({QString::fromLatin1(f), db::TFieldType::ftFloat, 0});
            db::createTableFile(QDir(data.path()).filePath(work.fileName), work);
            // Every customer's sales slips print on a layout of at most two lines.
            DataFile layouts(data.path(), QStringLiteral("PFRMM1.DB"));
            layouts.t.Append();
            // 901 ties this layout to the DenFN written to each customer below. GYO 2 is the limit
            // that the three lines of S4 break, while the two of S1 just fit.
            layouts.t.FieldByName("FNO")->SetAsInteger(901);
            layouts.t.FieldByName("NRG")->SetAsString(QStringLiteral("*"));
            layouts.t.FieldByName("GYO")->SetAsInteger(2);
            layouts.t.Post();
            DataFile customers(data.path(), QStringLiteral("q71tokdt.DB"));
            // Runs after addCustomer so that T9001 gets the layout too. T9999 is not there yet;
            // the import registers it.
            for (customers.t.First(); !customers.t.Eof(); customers.t.Next()) {
                customers.t.Edit();
                customers.t.FieldByName("DenFN")->SetAsInteger(901);
                customers.t.Post();
            }
        });
        // Must match the name of the table created above.
        setting("Convert", "CnvDB", "CNVWORK.DB");
        setting("Convert", "TxtTitle", "1");
        setting("Convert", "TxtExt", "csv");
        // An item gives a name, the column counted from 1, H for a slip header field or M for a
        // line field, and the target field. QTY is divided by 12, so 24 in the file is stored as
        // 2. The first item names no target: the slip number tells which lines belong together.
        const char *items[] = {"伝票番号,1",  "TCD,2,H,TCD", "HCD,3,M,HCD", "QTY,4,M,QTY,/,12",
                               "TEK,5,H,TEK,+", "NAM,6,M,NAM", "UTK,7,M,UTK", "TNA,8,H,TNA"};
        // The count must match the keys 0 to 7 written below; the last test raises it to 9, which
        // leaves key 8 without an item.
        setting("売上_FieldSet", "FieldCount", QString::number(std::size(items)));
        for (size_t i = 0; i < std::size(items); ++i)
            setting("売上_FieldSet", QString::number(i), QString::fromUtf8(items[i]));
        const QString text = QStringLiteral(
            "伝票番号,得意先,品番,数量,摘要,品名,単価,得意先名\r\n"   // 1 title
            "S1,T9001,P1,24,\"a,b \"\"c\"\"\",品一,100,\r\n"         // 2
            "S1,T9001,P2,12,x,品二,200,\r\n"                        // 3
            "\r\n"                                                  // 4 empty, skipped
            "S2,T9999,NEW1,36,y,新商品,300,新得意先\r\n"            // 5 unknown customer and product
            "S1,T9001,P1,xx,z,品一,100,\r\n"                        // 6 a bad number; S1 again
            "S3,T9001,P1,12,w,品 一,100,\r\n"                       // 7 unquoted blank shifts columns
            "S4,T9001,P1,12,v,品一,100,\r\n"                        // 8 over the line limit
            "S4,T9001,P2,12,v,品二,200,\r\n"                        // 9
            "S4,T9001,P1,24,v,品一,100,\r\n"                        // 10
            "S5,,P1,12,u,品一,100,\r\n");                           // 11 no customer: not stored
        QFile f(program.file(QStringLiteral("slips.csv")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sjis::encode(text));
    }
    struct Slip {
        QString tcd, tek;
        QStringList lines; // "code qty"
    };
    // Scans the whole line file for each header it keeps, so lines are matched by DID and not by
    // position. Headers up to and including did, those of customers starting with T000 and those
    // without lines are left out.
    std::vector<Slip> slipsAfter(double did)
    {
        std::vector<Slip> out;
        DataFile headers(data.path(), QStringLiteral("q72udhdt.DB"));
        DataFile lines(data.path(), QStringLiteral("q72udmdt.DB"));
        for (headers.t.First(); !headers.t.Eof(); headers.t.Next()) {
            const double id = headers.t.FieldByName("DID")->AsFloat();
            if (id <= did || headers.t.FieldByName("TCD")->AsString().startsWith(QLatin1String("T000")))
                continue;
            Slip s{headers.t.FieldByName("TCD")->AsString(), headers.t.FieldByName("TEK")->AsString(), {}};
            for (lines.t.First(); !lines.t.Eof(); lines.t.Next())
                if (lines.t.FieldByName("DID")->AsFloat() == id)
                    s.lines << lines.t.FieldByName("HCD")->AsString() + QLatin1Char(' ')
                                   + QString::number(lines.t.FieldByName("QTY")->AsFloat());
            if (!s.lines.isEmpty())
                out.push_back(s);
        }
        return out;
    }
};

} // namespace

TEST_F(CsvImportRun, SlipsRegistrationsAndTheReportOfBadLines)
{
    prepare();
    std::vector<Slip> slips;
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        // One less than the slip now open in the window, because slipsAfter takes numbers strictly
        // above its argument; the open slip is then included if the import fills it.
        const double before = UInpFrm::HTable->FieldByName("DID")->AsFloat() - 1;
        // The file answer is queued before the click, because the click asks for the file and runs
        // the import in one go.
        ui.answerFile(program.file(QStringLiteral("slips.csv")));
        f.SpeedButton74Click(&f);
        slips = slipsAfter(before);
    });
    QStringList shown;
    for (const Slip &s : slips)
        shown << s.tcd + QLatin1Char('|') + s.tek + QLatin1Char('|') + s.lines.join(QLatin1Char(';'));
    // S4 is over the line limit and S5 has no customer, which leaves S1, S2, the second S1 and S3.
    ASSERT_EQ(slips.size(), 4u) << shown.join(QLatin1Char('\n')).toStdString() << ui.texts().join('\n').toStdString();
    EXPECT_EQ(slips[0].tcd, QStringLiteral("T9001"));
    // TEK is mapped with +, and the stored text has a blank before the file's value.
    EXPECT_EQ(slips[0].tek, QStringLiteral(" a,b \"c\""));
    EXPECT_EQ(slips[0].lines, (QStringList{"P1 2", "P2 1"}));
    EXPECT_EQ(slips[1].tcd, QStringLiteral("T9999"));
    EXPECT_EQ(slips[1].lines, (QStringList{"NEW1 3"}));
    EXPECT_EQ(slips[2].lines, (QStringList{"P1 0"})); // the bad number left the quantity empty
    EXPECT_EQ(slips[3].lines, (QStringList{"P1 1"}));

    const QStringList texts = ui.texts();
    ASSERT_GE(texts.size(), 2);
    EXPECT_TRUE(texts.contains(QStringLiteral("得意先及び商品を新規登録しました、\n後で詳細を登録して下さい！")))
        << texts.join('\n').toStdString();
    std::set<int> reported;
    static const QRegularExpression lineNo(QStringLiteral("(\\d+)行目"));
    for (auto it = lineNo.globalMatch(texts.last()); it.hasNext();)
        reported.insert(it.next().captured(1).toInt());
    EXPECT_EQ(reported, (std::set<int>{6, 7, 8, 11})) << texts.last().toStdString();
    EXPECT_TRUE(texts.last().contains(QStringLiteral("11行目: 伝票番号 S5 は取り込めませんでした（得意先を選んで下さい！）")))
        << texts.last().toStdString();

    DataFile customers(data.path(), QStringLiteral("q71tokdt.DB"));
    ASSERT_TRUE(customers.t.Locate(QStringLiteral("TCD"), QStringLiteral("T9999")));
    EXPECT_EQ(customers.t.FieldByName("STCD")->AsString(), QStringLiteral("T9999"));
    EXPECT_EQ(customers.t.FieldByName("NAM")->AsString(), QStringLiteral("新得意先"));
    DataFile products(data.path(), QStringLiteral("q71shndt.DB"));
    ASSERT_TRUE(products.t.Locate(QStringLiteral("HCD"), QStringLiteral("NEW1")));
    EXPECT_EQ(products.t.FieldByName("NAM")->AsString(), QStringLiteral("新商品"));
    EXPECT_EQ(products.t.FieldByName("UT1")->AsFloat(), 300);
    EXPECT_EQ(products.t.FieldByName("TTK")->AsFloat(), 300);
}

TEST_F(CsvImportRun, AMappingItemWithoutColumnStopsBeforeAnythingIsTouched)
{
    prepare();
    setting("売上_FieldSet", "FieldCount", "9"); // item "8" is missing
    runSlipEntry([&](TInpFrm &f) {
        enterTab(f, f.InpUri);
        // Here the open slip's own number is passed, so a slip numbered after it would show up. No
        // file answer is queued for this run.
        const double did = UInpFrm::HTable->FieldByName("DID")->AsFloat();
        f.SpeedButton74Click(&f);
        EXPECT_TRUE(ui.lastText().contains(QStringLiteral("項目 8"))) << ui.lastText().toStdString();
        EXPECT_TRUE(slipsAfter(did).empty());
    });
}
