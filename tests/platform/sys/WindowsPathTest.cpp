/*
 * Maps paths written for Windows to folders on the local disk. A drive letter leads to its mapped
 * folder, or to drives/<letter> under the program folder when it has none, and each part of the
 * path is then matched without regard to case. The fixture prepares one mapped drive, A, and one
 * unmapped, C, which is also the program's drive. These settings are global to the process, so
 * every test starts by setting them anew and ends by clearing them.
 */
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/WindowsPath.h"
#include "support/TempFolder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace zev;

namespace {

class WindowsPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::setProgramFolder(program.path());
        sys::clearDriveFolders();
        sys::setProgramDrive(u'C');
        sys::setDriveFolder(u'a', floppy.path());
        // Real folders in mixed case, so that a path asked for in other case has an existing name
        // to be matched to.
        QDir(program.path()).mkpath(QStringLiteral("drives/C/Dbb"));
        QDir(program.path()).mkpath(QStringLiteral("PGFrm"));
        QDir(floppy.path()).mkpath(QStringLiteral("Data/Sub"));
    }
    void TearDown() override
    {
        // The settings would otherwise outlive the two temporary folders they point to.
        sys::clearDriveFolders();
        sys::setProgramFolder(QString());
    }
    // "P/…" stands for the program folder, "A/…" for the folder of drive A.
    QString expand(const QString &s) const
    {
        // Only the first letter is replaced: "A/Data" becomes the floppy folder followed by
        // "/Data". The expected texts must therefore start with P or A only in this sense.
        if (s.startsWith(u"P"))
            return program.path() + s.mid(1);
        if (s.startsWith(u"A"))
            return floppy.path() + s.mid(1);
        return s;
    }
    test::TempFolder program, floppy;
};

} // namespace

TEST_F(WindowsPathTest, SettingsPathsMapToLocalFolders)
{
    // Repeated separators and "." parts vanish, so A:data\\.\sub is Data/Sub on drive A, with or
    // without a separator after the colon. A part that exists takes its name on disk; one that
    // doesn't keeps the spelling asked for. Network paths go below drives/unc, where ".." can
    // remove the server name but climb no further.
    struct Case {
        const char *written, *expected;
    } cases[] = {
        {"C:\\DBB", "P/drives/C/Dbb"},                  // unmapped letter, found without case
        {"c:/dbb/登録ﾃﾞｰﾀ.LZH", "P/drives/C/Dbb/登録ﾃﾞｰﾀ.LZH"}, // a new file keeps the asked name
        {"C:", "P/drives/C"},
        {"A:\\", "A"},
        {"a:\\data\\SUB\\q72udmdt.db", "A/Data/Sub/q72udmdt.db"},
        {"A:data\\\\.\\sub", "A/Data/Sub"},
        {"A:\\..\\..\\etc\\passwd", "A/etc/passwd"},    // ".." stops at the drive's root
        {"A:\\Data\\..\\..\\Data", "A/Data"},
        {"Q:\\ZEV\\DB", "P/drives/Q/ZEV/DB"},
        {"\\DBB\\", "P/drives/C/Dbb"},                  // rooted: the program's drive
        {"pgfrm", "P/PGFrm"},                           // relative: under the program folder
        {"PGFrm\\..\\..\\..\\x", "P/x"},
        {"", "P"},
        {"\\\\server\\share\\DB", "P/drives/unc/server/share/DB"},
        {"\\\\server\\..\\..\\..\\x", "P/drives/unc/x"},
    };
    for (const Case &c : cases) {
        const QString written = QString::fromUtf8(c.written);
        SCOPED_TRACE(c.written);
        EXPECT_EQ(sys::localPath(written), expand(QString::fromUtf8(c.expected)));
    }
}

TEST_F(WindowsPathTest, LinuxAbsolutePathsStayAndResolveCase)
{
    // Both kinds of correction at once: "sub/.." cancels out, and DATA and SUB take their names on
    // disk.
    const QString upper = floppy.path() + QStringLiteral("/DATA/sub/../SUB");
    EXPECT_EQ(sys::localPath(upper), floppy.path() + QStringLiteral("/Data/Sub"));
}

TEST_F(WindowsPathTest, RelativePathsUseTheGivenBase)
{
    EXPECT_EQ(sys::localPath(QStringLiteral("sub\\x.txt"), floppy.path() + QStringLiteral("/Data")),
              floppy.path() + QStringLiteral("/Data/Sub/x.txt"));
    // Unlike localPath, pathUnder never leaves the given base. A leading slash, a drive letter or
    // the backslashes of a network path are dropped and the rest is placed below it, while ".."
    // stops at the base.
    struct Case {
        const char *relative, *expected;
    } cases[] = {
        {"x.txt", "A/Data/x.txt"},
        {"SUB", "A/Data/Sub"},
        {"..\\..\\etc\\passwd", "A/Data/etc/passwd"},
        {"/etc/passwd", "A/Data/etc/passwd"},
        {"C:\\evil", "A/Data/evil"},
        {"\\\\srv\\x", "A/Data/srv/x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.relative);
        EXPECT_EQ(sys::pathUnder(floppy.path() + QStringLiteral("/Data"), QString::fromUtf8(c.relative)),
                  expand(QString::fromUtf8(c.expected)));
    }
}

TEST_F(WindowsPathTest, DriveSettings)
{
    EXPECT_EQ(sys::driveFolder(u'A'), floppy.path());
    EXPECT_TRUE(sys::isDriveMapped(u'a'));
    // C has no folder of its own, so it counts as unmapped although driveFolder still gives its
    // place under the program folder.
    EXPECT_FALSE(sys::isDriveMapped(u'C'));
    EXPECT_EQ(sys::driveFolder(u'c'), program.path() + QStringLiteral("/drives/C"));
    EXPECT_TRUE(sys::driveFolder(u'1').isEmpty());
    // From here a path starting with a backslash belongs to drive A instead of C.
    sys::setProgramDrive(u'a');
    EXPECT_EQ(sys::localPath(QStringLiteral("\\data")), floppy.path() + QStringLiteral("/Data"));
    // An empty folder removes the mapping, and A falls back to drives/A.
    sys::setDriveFolder(u'A', QString());
    EXPECT_EQ(sys::driveFolder(u'A'), program.path() + QStringLiteral("/drives/A"));
    EXPECT_FALSE(sys::isDriveMapped(u'A'));

    // The letter comes back in upper case; a digit before the colon is not a drive.
    EXPECT_EQ(sys::driveLetterOf(QStringLiteral("g:\\ZEV\\DB")), QChar(u'G'));
    EXPECT_TRUE(sys::driveLetterOf(QStringLiteral("ZEV\\DB")).isNull());
    EXPECT_TRUE(sys::driveLetterOf(QStringLiteral("1:\\x")).isNull());
}

TEST_F(WindowsPathTest, ExactNameWinsOverOtherCase)
{
    const test::TempFolder dir;
    dir.write(QStringLiteral("b.ini"), "1");
    // Two separate files, which needs a file system that tells upper from lower case.
    dir.write(QStringLiteral("B.INI"), "2");
    dir.write(QStringLiteral("Q7InpFrm.ini"), "3");
    EXPECT_EQ(sys::resolveCaseInsensitive(dir.file(QStringLiteral("B.INI"))), dir.file(QStringLiteral("B.INI")));
    EXPECT_EQ(sys::resolveCaseInsensitive(dir.file(QStringLiteral("b.ini"))), dir.file(QStringLiteral("b.ini")));
    // Neither name matches exactly, and "B" sorts before "b" by character code.
    EXPECT_EQ(sys::resolveCaseInsensitive(dir.file(QStringLiteral("b.Ini"))), dir.file(QStringLiteral("B.INI"))); // first sorted
    EXPECT_EQ(sys::resolveCaseInsensitive(dir.file(QStringLiteral("Q7INPFRM.INI"))), dir.file(QStringLiteral("Q7InpFrm.ini")));
    // A file that appears later is found: the folder's listing is not kept stale.
    EXPECT_EQ(sys::resolveCaseInsensitive(dir.file(QStringLiteral("NEW.INI"))), dir.file(QStringLiteral("NEW.INI")));
    // The same question now has another answer: before, with no match, the asked name came back
    // unchanged.
    dir.write(QStringLiteral("New.ini"), "4");
    EXPECT_EQ(sys::resolveCaseInsensitive(dir.file(QStringLiteral("NEW.INI"))), dir.file(QStringLiteral("New.ini")));
}
