// Layouts as text: reading, errors that name the line, loading into a folder's layout tables.
#include "core/data/LayoutFiles.h"
#include "core/data/TableModel.h"
#include "platform/db/TableFiles.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zev::data;

namespace {

// The second item has three values for five columns, so this text also covers rows that end early.
// The test of bad texts has the opposite case, a row with more values than columns.
const char *kLayout = "; comment\n[PFRMM1]\nFNO=7\nNAM=見本\nGYO=10\n[PFRML1]\nDNO\tATR\tDSY\tTBL\tXP1\n"
                      "1\t*\t1\t見出し\t10.5\n2\t*\t3M\n";

// Opens the table anew on each call, so the count shows what the last load left in the file. It
// covers the records of every layout in the folder.
int count(const QString &folder, const char *file)
{
    zev::db::TTable t;
    t.SetDatabaseName(folder);
    t.SetTableName(QString::fromLatin1(file));
    t.Open();
    return t.RecordCount();
}

} // namespace

TEST(LayoutFiles, ParsesHeadAndItems)
{
    const LayoutText l = parseLayoutText(QString::fromUtf8(kLayout));
    EXPECT_EQ(l.fno, 7);
    EXPECT_EQ(l.master.size(), 3u);
    EXPECT_EQ(l.itemFields, (QStringList{"DNO", "ATR", "DSY", "TBL", "XP1"}));
    ASSERT_EQ(l.items.size(), 2u);
    // Values are found by the position of their column: index 3 is TBL in the item fields above.
    EXPECT_EQ(l.items[0][3], "見出し");
}

TEST(LayoutFiles, BadTextIsRefusedWithItsLine)
{
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"[PFRMM1]\nNAM=x\n", "FNO がありません"},
        {"[PFRMM1]\nFNO=x\n", "2 行目: FNO が数値ではありません"},
        {"FNO=1\n", "1 行目: セクションの外"},
        {"[OTHER]\n", "不明なセクション"},
        {"[PFRMM1]\nFNO=1\n[PFRML1]\nDNO\n1\t2\n", "5 行目: 項目の数"},
    };
    // Messages are compared by a part of their text, so the wording around it may change. In the
    // last case the row with two values under the single column DNO is the fifth line, hence the 5
    // in its message.
    for (const auto &c : cases) {
        try {
            parseLayoutText(QString::fromUtf8(c.text), "t.lay");
            // Reached when the parser accepts the text, which is the failure this test looks for.
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
}

TEST(LayoutFiles, LoadingAddsMissingNumbersAndForceReplaces)
{
    zev::test::TempFolder tmp;
    // The loader writes into existing tables, so the layout tables are created empty first.
    for (const zev::db::TableDef &def : layoutTables())
        zev::db::createTableFile(QDir(tmp.path()).filePath(def.fileName), def);
    const QString layouts = tmp.file("layouts");
    QDir().mkpath(layouts);
    tmp.write("layouts/0007.lay", kLayout);
    auto r = loadLayoutFolder(tmp.path(), layouts, false);
    EXPECT_EQ(r.added, QList<int>{7});
    EXPECT_EQ(count(tmp.path(), "PFRML1.DB"), 2);
    // The same file a second time: number 7 is already there, so it is kept and not added again.
    r = loadLayoutFolder(tmp.path(), layouts, false);
    EXPECT_EQ(r.kept, QList<int>{7});
    r = loadLayoutFolder(tmp.path(), layouts, true);
    EXPECT_EQ(r.replaced, QList<int>{7});
    // Had the old items stayed, the count would be 4.
    EXPECT_EQ(count(tmp.path(), "PFRML1.DB"), 2); // the old items went with the old layout
}

TEST(LayoutFiles, ShippedLayoutsRead)
{
    const QDir dir(QStringLiteral(ZEV_LAYOUTS));
    const QStringList files = dir.entryList({"*.lay"});
    // Guards against an empty or wrong folder, with which the loop below would check nothing.
    EXPECT_TRUE(files.contains("0010.lay") && files.contains("0011.lay") && files.contains("0290.lay"));
    for (const QString &f : files)
        EXPECT_NO_THROW(readLayoutFile(dir.filePath(f))) << f.toStdString();
}

// A shipped layout written into a folder is, as the folder holds it, what its text is made of,
// and the list of every version ever shipped holds it: a folder still holding it is untouched.
TEST(LayoutFiles, EveryShippedLayoutIsListedAndReadsBackAsWritten)
{
    zev::test::TempFolder tmp;
    for (const zev::db::TableDef &def : layoutTables())
        zev::db::createTableFile(QDir(tmp.path()).filePath(def.fileName), def);
    const QDir dir(QStringLiteral(ZEV_LAYOUTS));
    const auto shipped = readShippedLayoutVersions(dir.filePath(QString::fromLatin1(kShippedLayoutVersions)));
    for (const QString &f : dir.entryList({"*.lay"})) {
        const LayoutText layout = readLayoutFile(dir.filePath(f));
        // The layouts go into one folder one after another, so the stored fingerprint is read back
        // by layout number.
        writeLayout(tmp.path(), layout, true);
        EXPECT_EQ(storedLayoutFingerprint(tmp.path(), layout.fno), layoutFingerprint(layout)) << f.toStdString();
        // On failure the message spells out the entry to add: the first four characters of the
        // file name, a space and the fingerprint.
        EXPECT_TRUE(shipped.value(layout.fno).contains(layoutFingerprint(layout)))
            << f.toStdString() << ": add \"" << f.left(4).toStdString() << ' ' << layoutFingerprint(layout).toStdString() << "\" to "
            << kShippedLayoutVersions;
    }
}

// A folder's layout still as an earlier shipped version wrote it takes the new version and keeps
// its print settings; an edited one is kept and named.
TEST(LayoutFiles, AnUntouchedEarlierVersionIsUpdatedAndAnEditedOneKept)
{
    zev::test::TempFolder tmp;
    for (const zev::db::TableDef &def : layoutTables())
        zev::db::createTableFile(QDir(tmp.path()).filePath(def.fileName), def);
    const QString layouts = tmp.file("layouts");
    QDir().mkpath(layouts);
    // The two versions differ in two places, RUK in the head and TOP in the item, so the test sees
    // whether both tables are updated.
    const char *earlier = "[PFRMM1]\nFNO=7\nNAM=見本\nGYO=10\nRUK=0\n[PFRML1]\nDNO\tATR\tDSY\tTBL\tTOP\n1\t*\t1\t合計\t\n";
    const char *now = "[PFRMM1]\nFNO=7\nNAM=見本\nGYO=10\nRUK=1\n[PFRML1]\nDNO\tATR\tDSY\tTBL\tTOP\n1\t*\t1\t合計\tL\n";
    tmp.write("layouts/0007.lay", now);
    // Both versions are listed. The earlier one must be there for the folder's copy to be
    // recognised as unedited.
    tmp.write(QStringLiteral("layouts/%1").arg(QString::fromLatin1(kShippedLayoutVersions)),
              QStringLiteral("0007 %1\n0007 %2\n")
                  .arg(layoutFingerprint(parseLayoutText(QString::fromUtf8(earlier))), layoutFingerprint(parseLayoutText(QString::fromUtf8(now))))
                  .toUtf8());
    // Reads the first record, which is enough because the folder holds one layout with a single
    // item.
    const auto stored = [&](const char *file, const char *field) {
        zev::db::TTable t;
        t.SetDatabaseName(tmp.path());
        t.SetTableName(QString::fromLatin1(file));
        t.Open();
        t.First();
        return t.FieldByName(QString::fromLatin1(field))->AsString();
    };
    // Changes the two print settings in the stored head. The layout must still count as untouched
    // afterwards, so its fingerprint may not depend on PIX and PAP.
    const auto printerChosen = [&] {
        zev::db::TTable t;
        t.SetDatabaseName(tmp.path());
        t.SetTableName(QStringLiteral("PFRMM1.DB"));
        t.Open();
        t.First();
        t.Edit();
        t.FieldByName(QStringLiteral("PIX"))->SetAsInteger(2);
        t.FieldByName(QStringLiteral("PAP"))->SetAsInteger(9);
        t.Post();
    };

    writeLayout(tmp.path(), parseLayoutText(QString::fromUtf8(earlier)), true);
    printerChosen();
    auto r = loadLayoutFolder(tmp.path(), layouts, false);
    EXPECT_EQ(r.updated, QList<int>{7});
    EXPECT_EQ(stored("PFRMM1.DB", "RUK"), "1");
    EXPECT_EQ(stored("PFRML1.DB", "TOP"), "L");
    // The new text names neither setting, so these values can only have come from the folder's
    // earlier record.
    EXPECT_EQ(stored("PFRMM1.DB", "PIX"), "2");
    EXPECT_EQ(stored("PFRMM1.DB", "PAP"), "9");
    r = loadLayoutFolder(tmp.path(), layouts, false);
    EXPECT_EQ(r.kept, QList<int>{7});

    // Edited: another caption.
    LayoutText edited = parseLayoutText(QString::fromUtf8(earlier));
    // Index 3 is the TBL column. The changed caption gives a fingerprint that is on no line of the
    // list, so the loader must leave the layout alone.
    edited.items[0][3] = QStringLiteral("総合計");
    writeLayout(tmp.path(), edited, true);
    r = loadLayoutFolder(tmp.path(), layouts, false);
    EXPECT_EQ(r.edited, QList<int>{7});
    EXPECT_TRUE(r.report().join(u'\n').contains(QStringLiteral("編集されているため更新しなかった印刷フォーム（--force で置換）: 7")));
    // Still the value of the earlier version: an edited layout is not updated even in the parts
    // that were not edited.
    EXPECT_EQ(stored("PFRMM1.DB", "RUK"), "0");
    EXPECT_EQ(stored("PFRML1.DB", "TBL"), QStringLiteral("総合計"));
}
