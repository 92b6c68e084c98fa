/*
 * Checks how typed access codes and the start-up password are compared with what is stored. The
 * fixture copies the shipped code file into a temporary program folder, and the tests work on that
 * copy as shipped, edited or deleted. A stored code may be a hash or clear text; a successful
 * match of a clear one rewrites it as a hash, so the order of matching and reading back matters.
 * The table of start-up passwords uses the fixture for its master word, while the last test needs
 * no file.
 */
#include "core/AccessCodes.h"
#include "core/SecretHash.h"
#include "core/StartupPassword.h"
#include "platform/ini/IniFile.h"
#include "platform/sys/ProgramFolder.h"
#include "support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace zev;

namespace {
// A program folder holding the shipped access-code file.
class AccessCodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sys::setProgramFolder(folder.path());
        // Stops the test if the copy fails: without a file the default codes apply, and many
        // checks would still pass without the shipped file being read.
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZEV_DATA_DIR "/AccessCodes.ini"),
                                folder.file(kAccessCodesFile)));
        // QFile::copy carries over the source's permissions, and some tests write to the copy, so
        // a read-only source would break them.
        QFile::setPermissions(folder.file(kAccessCodesFile),
                              QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override { sys::setProgramFolder(QString()); }
    test::TempFolder folder;
};
} // namespace

TEST_F(AccessCodesTest, ShippedCodesAcceptTheirTwoFormsOnly)
{
    struct Case {
        AccessCode code;
        const char *lower, *upper, *mixed;
    } cases[] = {
        {AccessCode::Settings, "kqv", "KQV", "Kqv"},
        {AccessCode::Layout, "kulmor", "KULMOR", "Kulmor"},
        {AccessCode::Readout, "rambox", "RAMBOX", "RamBox"},
        {AccessCode::Panel, "vdkru", "VDKRU", "vdkrU"},
        {AccessCode::Conversion, "wvk", "WVK", "wVk"},
        {AccessCode::Recalculation, "vintrox", "VINTROX", "Vintrox"},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(accessCodeMatches(c.code, c.lower)) << c.lower;
        EXPECT_TRUE(accessCodeMatches(c.code, c.upper)) << c.upper;
        EXPECT_FALSE(accessCodeMatches(c.code, c.mixed)) << c.mixed;
        EXPECT_FALSE(accessCodeMatches(c.code, QString(" ") + c.lower)) << c.lower;
    }
    // Codes do not open each other's doors.
    EXPECT_FALSE(accessCodeMatches(AccessCode::Layout, "kqv"));
    EXPECT_TRUE(accessCodeMatches(AccessCode::MasterWord, "plotbirch"));
    // Unlike the codes in the table above, the master word has no upper-case form.
    EXPECT_FALSE(accessCodeMatches(AccessCode::MasterWord, "PLOTBIRCH"));
}

TEST_F(AccessCodesTest, ShippedFileHoldsNoCodeInClear)
{
    // Searches the raw bytes in lower case, so a code left in either case, or outside its own key,
    // would be found.
    const QByteArray bytes = folder.read(kAccessCodesFile);
    for (const char *clear : {"kqv", "kulmor", "rambox", "vdkru", "wvk", "vintrox", "plotbirch"})
        EXPECT_FALSE(bytes.toLower().contains(clear)) << clear;
}

TEST_F(AccessCodesTest, ClearCodeIsAcceptedAndReplacedByItsHash)
{
    ini::IniFile file(kAccessCodesFile);
    file.WriteString("AccessCodes", "Settings", "newcode");
    // This match has to come before the read below, since it is what replaces the clear text with
    // the hash. The second match then goes through the hash.
    EXPECT_TRUE(accessCodeMatches(AccessCode::Settings, "newcode"));
    const QString stored = file.ReadString("AccessCodes", "Settings", "");
    EXPECT_TRUE(isHashedSecret(stored));
    EXPECT_TRUE(accessCodeMatches(AccessCode::Settings, "newcode"));
    EXPECT_FALSE(accessCodeMatches(AccessCode::Settings, "kqv"));
}

TEST_F(AccessCodesTest, MissingFileOrKeyKeepsTheDefaultCodes)
{
    ini::IniFile file(kAccessCodesFile);
    // Only Layout loses its entry and falls back to its default; the Settings entry is still in
    // the file.
    file.DeleteKey("AccessCodes", "Layout");
    EXPECT_TRUE(accessCodeMatches(AccessCode::Layout, "kulmor"));
    EXPECT_TRUE(accessCodeMatches(AccessCode::Settings, "KQV"));

    QFile::remove(folder.file(kAccessCodesFile));
    EXPECT_TRUE(accessCodeMatches(AccessCode::Settings, "kqv"));
    EXPECT_FALSE(accessCodeMatches(AccessCode::Settings, "Kqv"));
    EXPECT_TRUE(accessCodeMatches(AccessCode::MasterWord, "plotbirch"));
    EXPECT_FALSE(QFile::exists(folder.file(kAccessCodesFile))); // nothing written
}

TEST_F(AccessCodesTest, StartupPassword)
{
    const QString hashed = hashSecret("secret", 1000);
    struct Case {
        QString stored;
        const char *typed;
        bool accepted;
    } cases[] = {
        {"secret", "secret", true},      // a clear value from an older file
        {"secret", "Secret", false},
        {"secret", " secret", false},    // compared untrimmed
        {"secret", "plotbirch", true},   // the master word
        {hashed, "secret", true},
        {hashed, "plotbirch", true},
        {hashed, "secret ", false},
        {hashed, hashed.toUtf8().constData(), false}, // the stored hash is no password
        {"", "", true},                  // empty: the prompt, then an empty entry starts
        {"", "x", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(startupPasswordAccepted(c.stored, c.typed), c.accepted)
            << c.stored.toStdString() << " / " << c.typed;
}

TEST(StartupPassword, PassMeansNoneAndClearValuesAreHashed)
{
    EXPECT_FALSE(startupPasswordRequired("Pass"));
    // Only the exact spelling "Pass" turns the prompt off; an empty value still asks.
    EXPECT_TRUE(startupPasswordRequired("pass"));
    EXPECT_TRUE(startupPasswordRequired(""));
    EXPECT_EQ(startupPasswordToKeep("Pass"), "Pass");
    EXPECT_EQ(startupPasswordToKeep(""), "");
    const QString kept = startupPasswordToKeep("secret");
    EXPECT_TRUE(isHashedSecret(kept));
    EXPECT_TRUE(matchesHashedSecret(kept, "secret"));
    // A value already hashed comes back unchanged; hashing it again would leave a value that the
    // password no longer matches.
    EXPECT_EQ(startupPasswordToKeep(kept), kept);
}
