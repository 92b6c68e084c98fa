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

const char *kLayout = "; comment\n[PFRMM1]\nFNO=7\nNAM=見本\nGYO=10\n[PFRML1]\nDNO\tATR\tDSY\tTBL\tXP1\n"
                      "1\t*\t1\t見出し\t10.5\n2\t*\t3M\n";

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
    for (const auto &c : cases) {
        try {
            parseLayoutText(QString::fromUtf8(c.text), "t.lay");
            ADD_FAILURE() << c.text;
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.message))) << e.what();
        }
    }
}

TEST(LayoutFiles, LoadingAddsMissingNumbersAndForceReplaces)
{
    zev::test::TempFolder tmp;
    for (const zev::db::TableDef &def : layoutTables())
        zev::db::createTableFile(QDir(tmp.path()).filePath(def.fileName), def);
    const QString layouts = tmp.file("layouts");
    QDir().mkpath(layouts);
    tmp.write("layouts/0007.lay", kLayout);
    auto r = loadLayoutFolder(tmp.path(), layouts, false);
    EXPECT_EQ(r.added, QList<int>{7});
    EXPECT_EQ(count(tmp.path(), "PFRML1.DB"), 2);
    r = loadLayoutFolder(tmp.path(), layouts, false);
    EXPECT_EQ(r.kept, QList<int>{7});
    r = loadLayoutFolder(tmp.path(), layouts, true);
    EXPECT_EQ(r.replaced, QList<int>{7});
    EXPECT_EQ(count(tmp.path(), "PFRML1.DB"), 2); // the old items went with the old layout
}

TEST(LayoutFiles, ShippedLayoutsRead)
{
    const QDir dir(QStringLiteral(ZEV_LAYOUTS));
    const QStringList files = dir.entryList({"*.lay"});
    EXPECT_TRUE(files.contains("0010.lay") && files.contains("0011.lay") && files.contains("0290.lay"));
    for (const QString &f : files)
        EXPECT_NO_THROW(readLayoutFile(dir.filePath(f))) << f.toStdString();
}
