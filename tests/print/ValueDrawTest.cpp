// Item values, formats and conditions, and what they draw: positions in dots, affixes,
// kanji modes, pitches, lines and the copy mark.
#include "PrintFixture.h"

#include "platform/sys/DateTime.h"
#include "platform/text/Sjis.h"

#include <QFile>
#include <QImage>
#include <cmath>

using namespace zev::test;
using zev::printer::Mark;

namespace {

// Prints small layouts through the print fixture and compares what its recorder holds: texts,
// positions, pens, colours, boxes and images. A table case pairs an item's type, field, format and
// zero rule with the text it should draw; the Values fixture turns it into a one-item layout,
// prints that and hands back the first page's text. Derived fixtures change the resolution and
// reuse the same placement helper. Tests that print repeatedly clear the recorder in between,
// because they read from its first page. The string cutter SubDlm is tested directly, without
// printing.
struct ValueCase {
    const char *typ;
    const char *fld;
    const char *fmt;
    const char *zro;
    const char *expected; // the text drawn; "" when nothing
};

} // namespace

class Values : public PrintFixture {
protected:
    // The resolution comes from the virtual dpiX and dpiY, so a derived fixture gets other dots
    // from the same layout.
    QPoint placeAtTenMillimetres(double ogy);
    // Prints one field item over record KEY 1 (NAM "A-123", AMT 1234.5, QTY 0, DTE 2024-05-15,
    // GRP "*", CNT 12) and returns the text drawn.
    QString value(const ValueCase &c)
    {
        // Filled just when empty: a test that posts its own record first has its cases run over
        // that record, as the date pattern test does with 2024-05-01.
        if (table->IsEmpty()) {
            table->Append();
            table->FieldByName("KEY")->SetAsInteger(1);
            table->FieldByName("NAM")->SetAsString("A-123");
            table->FieldByName("AMT")->SetAsFloat(1234.5);
            table->FieldByName("QTY")->SetAsInteger(0);
            table->FieldByName("DTE")->SetAsDateTime(zev::dateToDateTime(QDate(2024, 5, 15)));
            table->FieldByName("GRP")->SetAsString("*");
            table->FieldByName("CNT")->SetAsInteger(12);
            table->Post();
        }
        // Without this, pages.first() would still be the page of an earlier case.
        rec->clear();
        LayoutBuilder b(20);
        b.set("LTB", "DatTest.TDAT");
        b.item({{"DSY", "2"}, {"TYP", c.typ}, {"FLD", QString::fromUtf8(c.fld)}, {"TBL", "DatTest.TDAT"},
                {"FMT", QString::fromUtf8(c.fmt)}, {"ZRO", c.zro}, {"XP1", 10}, {"YP1", 10}});
        addLayout(b);
        print(20);
        const QStringList pages = pageTexts();
        // No page at all counts as an empty text, so a case expecting "" also passes when nothing
        // was printed.
        return pages.isEmpty() ? QString() : pages.first();
    }
};

TEST_F(Values, FieldExpressionsFormatsAndConditions)
{
    // Some results need working out. H(CNT+KEY+DTE) is 12 + 1 + 515, the date counting as month
    // and day. In "%.0n/%.2n" the whole number 12 takes the first format and 1234.5 the second. A
    // zero, including the result of CNT/QTY with QTY 0, is drawn only with ZRO "*"; an empty date
    // then shows day zero, 1899/12/30. On dates, + adds days, & months and % years. Text in
    // brackets after a condition replaces the value when the condition holds.
    const ValueCase cases[] = {
        {"S", "NAM", "", "", "A-123"},
        {"S", "NAM", "S(1,3)", "", "A-1"},
        {"S", "NAM", "L(-)", "", "A"},
        {"S", "NAM", "R(-)", "", "123"},
        {"S", "NAM", "%8s", "", "   A-123"},
        {"S", "NAM", "済/[GRP]=*", "", "済"},
        {"S", "NAM", "[GRP]=2", "", ""},
        {"S", "NAM+GRP", "", "", "A-123 *"},
        {"I", "CNT", "", "", "12"},
        {"I", "CNT*KEY", "", "", "12"},
        {"I", "CNT/5", "", "", "2"},
        {"I", "QTY", "", "", ""},
        {"I", "QTY", "", "*", "0"},
        {"I", "CNT/QTY", "", "", ""},
        {"I", "CNT/QTY", "", "*", "0"},
        {"I", "CNT", "%d/>0", "", "12"},
        {"I", "CNT", ">20(多)", "", ""},
        {"I", "CNT", ">9(多)", "", "多"},
        {"I", "CNT", "%d/>20(多);", "", "12"},
        {"I", "CNT", "%5d", "", "   12"},
        {"I", "H(CNT+KEY+DTE)", "", "", "528"},
        {"I", "H(CNT)", "", "", ""},
        {"F", "AMT", "%.0n/%.2n", "", "1,234.50"},
        {"F", "CNT", "%.0n/%.2n", "", "12"},
        {"F", "AMT*CNT", "%.0n", "", "14,814"},
        {"F", "AMT", "", "", "1234.5"},
        {"D", "DTE", "", "", "2024/05/15"},
        {"D", "DTE+30", "", "", "2024/06/14"},
        {"D", "DTE%1", "", "", "2025/05/15"},
        {"D", "DTE&2", "", "", "2024/07/15"},
        {"D", "DTE", "ggee年m月d日", "", "令和06年5月15日"},
        {"D", "PIC", "", "", ""},
        {"D", "PIC", "", "*", "1899/12/30"},
        {"X", "NAM", "", "", ""},
        {"B", "NAM", "", "", ""},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(std::string(c.typ) + " " + c.fld + " " + c.fmt);
        EXPECT_EQ(value(c), QString::fromUtf8(c.expected));
    }
}

TEST_F(Values, DatePatternsKeepTheirSeparatorAndAComparisonAfterASlashStaysACondition)
{
    // Posted before the first value() call, which then leaves the table alone.
    table->Append();
    table->FieldByName("KEY")->SetAsInteger(1);
    table->FieldByName("DTE")->SetAsDateTime(zev::dateToDateTime(QDate(2024, 5, 1)));
    table->Post();
    // A slash belongs to the date pattern unless a comparison sign follows it.
    // "m/d/=2024/05/01(当日)" therefore splits into the pattern m/d and the condition =2024/05/01;
    // the record's date meets it, so the label 当日 is drawn instead of 5/1.
    const ValueCase cases[] = {
        {"D", "DTE", "yyyy/mm/dd", "", "2024/05/01"},
        {"D", "DTE", "yy/m/d", "", "24/5/1"},
        {"D", "DTE", "yyyy/mm/dd/<2024/06/01", "", "2024/05/01"},
        {"D", "DTE", "yyyy/mm/dd/>=2024/06/01", "", ""},
        {"D", "DTE", "m/d/=2024/05/01(当日)", "", "当日"},
        {"D", "DTE", "yyyy年/>2024/06/01(後)", "", ""},
    };
    for (const ValueCase &c : cases) {
        SCOPED_TRACE(c.fmt);
        EXPECT_EQ(value(c), QString::fromUtf8(c.expected));
    }
}

TEST_F(Values, FieldEndingInAnOperatorIsOneFieldName)
{
    // The trailing + has no right operand, so the name is not split into CNT and an empty part.
    EXPECT_ANY_THROW(value({"I", "CNT+", "", "", ""})); // field "CNT+" is not found
}

TEST_F(Values, PageRulesAndIncrementFormats)
{
    // With GYO 1 the four records take a page each, which gives the first-page, last-page and
    // counting rules pages to differ on.
    addRecords(4);
    LayoutBuilder b(21);
    b.set("LTB", "DatTest.TDAT").set("GYO", 1);
    b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "first"}, {"TOP", "*"}, {"XP1", 1}, {"YP1", 1}});
    b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "last"}, {"TOP", "L"}, {"XP1", 1}, {"YP1", 2}});
    b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "A9"}, {"FMT", "I"}, {"XP1", 1}, {"YP1", 3}});
    b.item({{"DSY", "4"}, {"TYP", "S"}, {"FLD", "PGN"}, {"XP1", 1}, {"YP1", 4}, {"PLS", "-頁"}});
    b.item({{"DSY", "3M"}, {"TYP", "S"}, {"FLD", "NAM"}, {"TBL", "DatTest.TDAT"}, {"XP1", 1}, {"YP1", 9}});
    addLayout(b);
    shownLastPage(21); // the dialog counts 4 pages
    // Drops whatever the dialog step recorded, so that the comparison sees the pages of print(21)
    // alone.
    rec->clear();
    print(21);
    EXPECT_EQ(pageTexts(), (QStringList{"first,A9,1頁,N1", "A10,2頁,N2", "A11,3頁,N3", "last,A12,4頁,N4"}));
}

// Where an item at 10 mm, 10 mm lands, with the layout's vertical origin `ogy` in mm.
QPoint Values::placeAtTenMillimetres(double ogy)
{
    addRecords(1);
    LayoutBuilder b(22);
    b.set("LTB", "DatTest.TDAT").set("OGY", ogy);
    b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "x"}, {"XP1", 10}, {"YP1", 10}});
    addLayout(b);
    print(22);
    return rec->allPages().at(0)->at(0).p1;
}

TEST_F(Values, CoordinatesUseTheHorizontalFactorForEveryLength)
{
    // 10 mm is 10 / 25.4 * 600 = 236.2 dots, rounded to 236.
    EXPECT_EQ(placeAtTenMillimetres(0), QPoint(236, 236));
}

class Values300 : public Values {
protected:
    int dpiX() const override { return 300; }
};

TEST_F(Values300, ThreeHundredDotsPerInch)
{
    // At 300 dpi the same 10 mm is 118.1 dots, rounded to 118.
    EXPECT_EQ(placeAtTenMillimetres(0), QPoint(118, 118));
}

// Unequal resolutions show which factor each length uses; with equal ones a mix-up of the two
// would go unnoticed.
class ValuesUneven : public Values {
protected:
    int dpiX() const override { return 600; }
    int dpiY() const override { return 300; }
};

TEST_F(ValuesUneven, VerticalResolutionServesTheOriginOnly)
{
    // The item's own 10 mm down still gives 236 dots by the 600 dpi factor, while the 10 mm origin
    // gives 118 by the 300 dpi one.
    EXPECT_EQ(placeAtTenMillimetres(10), QPoint(236, 236 + 118));
}

TEST_F(Values, AffixesKanjiModesAndPitches)
{
    addRecords(1);
    // R8 counts the text before its digits become kanji: "1234" gets four blanks to reach eight,
    // and the six kanji follow them. A + affix goes in front of that padding, a - affix behind the
    // text. With a pitch in SPT each character becomes a mark of its own, split after conversion,
    // so "12" in mode K gives 十 and 二. Mode Q draws nothing here.
    const struct {
        const char *tbl;
        const char *zhn;
        const char *pls;
        double spt;
        QStringList pieces;
    } cases[] = {
        {"1234", "K", "R8", 0, {"    千二百三十四"}},
        {"1234", "K", "R8 +金", 0, {"金    千二百三十四"}},
        {"1,500", "", "-円", 0, {"1,500円"}},
        {"1,500", "", "+¥", 0, {"¥1,500"}},
        {"ab", "C", "", 0, {"ａｂ"}},
        {"漢字", "Z", "", 5, {"漢", "字"}},
        {"12", "H", "", 5, {"1", "2"}},
        {"12", "K", "", 5, {"十", "二"}},
        {"12", "Q", "", 5, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.tbl) + " " + c.zhn + " " + c.pls);
        rec->clear();
        LayoutBuilder b(23);
        b.set("LTB", "DatTest.TDAT");
        b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", QString::fromUtf8(c.tbl)}, {"ZHN", c.zhn},
                {"PLS", QString::fromUtf8(c.pls)}, {"SPT", c.spt}, {"XP1", 10}, {"YP1", 10}});
        addLayout(b);
        print(23);
        QStringList got;
        QList<int> xs;
        for (const Mark &m : *rec->allPages().at(0)) {
            got << m.text;
            xs << m.p1.x();
        }
        EXPECT_EQ(got, c.pieces);
        // The pitch can be measured only between two marks; the other cases draw one piece or
        // none.
        if (got.size() == 2) {
            EXPECT_EQ(xs[1] - xs[0], 118); // 5 mm at 600 dpi
        }
    }
}

TEST_F(Values, LinesRepeatAndRectanglesUseColourAndPen)
{
    addRecords(1);
    LayoutBuilder b(24);
    b.set("LTB", "DatTest.TDAT");
    // Five lines, each 8 mm below the one before.
    b.item({{"DSY", "5"}, {"XP1", 10}, {"YP1", 10}, {"XP2", 100}, {"YP2", 10}, {"RPT", "Y"}, {"RPQ", 5}, {"RPP", 8}, {"FTS", 3}});
    b.item({{"DSY", "6"}, {"XP1", 0}, {"YP1", 0}, {"XP2", 10}, {"YP2", 20}, {"COL", "$000000FF"}, {"FTS", 2}});
    // Neither this line, with repeat mode Z, nor the DSY 9 item below adds a mark; the count of
    // six is five repeated lines and one rectangle.
    b.item({{"DSY", "5"}, {"XP1", 0}, {"YP1", 0}, {"XP2", 1}, {"YP2", 1}, {"RPT", "Z"}, {"RPQ", 3}});
    b.item({{"DSY", "9"}, {"TYP", "S"}, {"TBL", "never"}});
    addLayout(b);
    print(24);
    const auto &marks = *rec->allPages().at(0);
    ASSERT_EQ(marks.size(), 6u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(marks[i].kind, Mark::Line);
        // The factor over 100 is 1 / 25.4, so a step is 188.98 dots. Each offset is rounded from
        // the full product: 0, 189, 378, 567, 756.
        EXPECT_EQ(marks[i].p1.y(), 236 + int(std::nearbyint(8 * 600 * 3.9370078740157480315 * i / 100)));
        EXPECT_EQ(marks[i].penWidth, 3);
    }
    EXPECT_EQ(marks[5].kind, Mark::Rect);
    // The colour value keeps red in its lowest byte, so $000000FF is pure red.
    EXPECT_EQ(marks[5].color, qRgb(255, 0, 0));
    EXPECT_EQ(marks[5].p2, QPoint(236, 472));
}

TEST_F(Values, TextBoxesAndMemosDrawTheirOwnTextAsBoxes)
{
    addRecords(1);
    QFile memo(tmp.file("memo.txt"));
    ASSERT_TRUE(memo.open(QIODevice::WriteOnly));
    // The memo is stored as Shift-JIS with CRLF line ends; the final line end must not produce a
    // third, empty line.
    memo.write(zev::sjis::encode(QStringLiteral("一行目\r\n二行目\r\n")));
    memo.close();
    LayoutBuilder b(25);
    b.set("LTB", "DatTest.TDAT");
    b.item({{"DSY", "1"}, {"TYP", "S"}, {"TBL", "before"}, {"XP1", 1}, {"YP1", 1}});
    b.item({{"DSY", "1"}, {"TYP", "T"}, {"TBL", "箱の文字"}, {"XP1", 10}, {"YP1", 10}, {"XP2", 40}, {"YP2", 5}});
    // Asks for the file in capitals although it was written as memo.txt, so the lookup has to
    // ignore case.
    b.item({{"DSY", "1"}, {"TYP", "M"}, {"TBL", tmp.file("MEMO.TXT")}, {"XP1", 10}, {"YP1", 20}, {"XP2", 40}, {"YP2", 10}});
    b.item({{"DSY", "1"}, {"TYP", "G"}, {"TBL", tmp.file("missing.bmp")}, {"XP1", 10}, {"YP1", 40}, {"XP2", 10}, {"YP2", 10}});
    addLayout(b);
    print(25);
    const auto &marks = *rec->allPages().at(0);
    // The text, the box and the memo; the missing picture leaves no mark and does not stop the
    // print.
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[1].kind, Mark::TextBox);
    EXPECT_EQ(marks[1].lines, QStringList{"箱の文字"});
    // One line fills the 5 mm box: 118 * 1.02 = 120.4, so 120 dots.
    EXPECT_EQ(marks[1].font.heightDots, int(std::nearbyint(118 * 1.02)));
    EXPECT_EQ(marks[2].lines, (QStringList{"一行目", "二行目"}));
    // Two lines share the 10 mm box: 236 / 2 * 1.05 = 123.9, so 124 dots.
    EXPECT_EQ(marks[2].font.heightDots, int(std::nearbyint(236 / 2.0 * 1.05)));
}

TEST(SubDlm, CutSpecs)
{
    // Without the delimiter L gives nothing and R the whole text. A T in the spec trims blanks,
    // and lower case works too. S takes a start and a length in Shift-JIS bytes: S(3,4) skips the
    // two bytes of 東 and takes 京都, while S(2,2) would cut two characters in half and gives
    // nothing.
    const struct {
        const char *value;
        const char *spec;
        const char *expected;
    } cases[] = {
        {"12-345", "L(-)", "12"},   {"12-345", "R(-)", "345"},  {"12-345", "S(2,3)", "2-3"},
        {"12345", "L(-)", ""},      {"12345", "R(-)", "12345"}, {"  12-3 ", "LT(-)", "12"},
        {" a-b ", "rt(-)", "b"},    {"東京都港区", "S(3,4)", "京都"}, {"東京都", "S(2,2)", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(zev::print::SubDlm(QString::fromUtf8(c.value), QString::fromUtf8(c.spec)), QString::fromUtf8(c.expected))
            << c.value << " " << c.spec;
    // A position that is not a number raises instead of giving an empty text.
    EXPECT_ANY_THROW(zev::print::SubDlm("abc", "S(x,1)"));
}

TEST_F(Values, FixedJpegPictureMakesLaterFieldPicturesJpegAndFirstPageRulesHidePictures)
{
    addRecords(2);
    table->First();
    table->Edit();
    // Only the first record names a picture, so page 2 can show that an empty field draws none.
    table->FieldByName("PIC")->SetAsString("photo");
    table->Post();
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(tmp.file("logo.JPG"), "JPEG"));
    ASSERT_TRUE(img.save(tmp.file("photo.jpg"), "JPEG"));
    dlg->GraphicPath = tmp.path() + "/";
    // Set to BMP although only photo.jpg exists: the photo is found just because the fixed JPEG
    // logo, listed earlier in the layout, switches the extension.
    dlg->GraphicExt = "BMP";
    LayoutBuilder b(26);
    b.set("LTB", "DatTest.TDAT").set("GYO", 1);
    b.item({{"DSY", "1"}, {"TYP", "G"}, {"TBL", tmp.file("logo.jpg")}, {"TOP", "*"}, {"XP1", 1}, {"YP1", 1}, {"XP2", 5}, {"YP2", 5}});
    b.item({{"DSY", "3M"}, {"TYP", "G"}, {"FLD", "PIC"}, {"TBL", "DatTest.TDAT"}, {"XP1", 10}, {"YP1", 10}, {"XP2", 5}, {"YP2", 5}});
    addLayout(b);
    print(26);
    const auto pages = rec->allPages();
    ASSERT_EQ(pages.size(), 2u);
    ASSERT_EQ(pages[0]->size(), 2u); // the logo (case of the name found) and the record's photo as JPEG
    // JPEG is lossy, so the red is tested against a threshold and not for exactly 255.
    EXPECT_EQ(pages[0]->at(1).image.pixelColor(0, 0).red() > 200, true);
    EXPECT_TRUE(pages[1]->empty()); // page 2: no logo, and the second record has no picture
}
