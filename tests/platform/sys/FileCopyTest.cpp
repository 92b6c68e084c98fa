/*
 * Copies small files within a temporary folder and checks both the returned result and what is on
 * disk afterwards. Success must replace the whole target, and a source that can't be read must
 * leave no target behind.
 */
#include "platform/sys/FileCopy.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zev;
using namespace zev::sys;

TEST(FileCopy, CopiesAndReplaces)
{
    test::TempFolder dir;
    const QString source = dir.write(QStringLiteral("a.DB"), QByteArray("new contents"));
    // The old text has 23 bytes and the new one 12, so a target that was not cut short would show
    // a leftover tail.
    dir.write(QStringLiteral("b.DB"), QByteArray("old and longer contents"));
    EXPECT_EQ(copyFileWhole(source, dir.file(QStringLiteral("b.DB"))), FileCopyResult::Copied);
    EXPECT_EQ(dir.read(QStringLiteral("b.DB")), QByteArray("new contents"));
    EXPECT_EQ(copyFileWhole(source, dir.file(QStringLiteral("c.DB"))), FileCopyResult::Copied);
    EXPECT_EQ(dir.read(QStringLiteral("c.DB")), QByteArray("new contents"));
    // Just a, b and c: hidden files are counted too, so a leftover working file would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

TEST(FileCopy, Failures)
{
    test::TempFolder dir;
    const QString source = dir.write(QStringLiteral("a.DB"), QByteArray("x"));
    EXPECT_EQ(copyFileWhole(dir.file(QStringLiteral("missing")), dir.file(QStringLiteral("b.DB"))),
              FileCopyResult::SourceUnreadable);
    EXPECT_FALSE(QFile::exists(dir.file(QStringLiteral("b.DB"))));
    EXPECT_EQ(copyFileWhole(dir.path(), dir.file(QStringLiteral("b.DB"))), FileCopyResult::SourceUnreadable);
    // The folder "sub" does not exist, and the copy does not create it.
    EXPECT_EQ(copyFileWhole(source, dir.file(QStringLiteral("sub/b.DB"))), FileCopyResult::TargetNotCreated);
}
