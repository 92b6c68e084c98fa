/*
 * Checks how settings files are read, edited in place and shared between programs, by comparing
 * the values returned and the exact bytes left on disk. The fixture makes a temporary folder the
 * program folder, so bare file names given to TIniGT and ini::IniFile resolve there. A test
 * typically writes raw bytes, goes through one of those two, and reads the bytes back; expected
 * contents are often the sample text with the same change applied by a byte replace, so damage to
 * neighbouring lines shows as well. The program folder is state outside the fixture, set before
 * each fixture test and cleared after it. The last test needs no folder and works on
 * ini::IniDocument in memory.
 */
#include "platform/ini/IniDocument.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/UIniGT.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/text/Sjis.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zev;

namespace {

// Decodes a literal as UTF-8, so the Japanese names in the tables below arrive as the text they
// show. This holds only while the compiler keeps narrow literals in UTF-8.
QString u8(const char *s)
{
    return QString::fromUtf8(s);
}

// The slip-entry settings file as an administrator keeps it: code page 932, CRLF, comments,
// blank lines, blanks and quotes around values.
const char *const inpFrmText =
    "; ZEV slip entry\r\n"
    "[入力ﾌｫｰﾑ]\r\n"
    "Width=800\r\n"
    "  Caption =  '  見積①～髙  '  \r\n"
    "Quoted=\"abc\"\r\n"
    "BadInt=12abc\r\n"
    "Spaces =   42   \r\n"
    "Empty=\r\n"
    "\r\n"
    "; counters of detail ids\r\n"
    "[SequenceNo.]\r\n"
    "売上明細=41\r\n"
    "受注明細=7\r\n"
    "\r\n"
    "[ NETDIR ]\r\n"
    "請求ﾀｲﾌﾟ=2\r\n"
    "Path=G:\\ZEV\\DB\r\n";

// Gives the bytes a text has in the file on disk. Search patterns for QByteArray::replace must
// pass through here too: a UTF-8 pattern would match nothing in code page 932 bytes, and the
// expected text would silently stay unchanged.
QByteArray cp932(const char *utf8)
{
    return sjis::encode(u8(utf8));
}

class IniFileTest : public ::testing::Test {
protected:
    // The folder member is constructed with the fixture, before SetUp runs, so its path is already
    // valid here.
    void SetUp() override { sys::setProgramFolder(dir.path()); }
    // Runs before the fixture's members are destroyed, so the program folder stops naming the
    // temporary folder while that object still exists.
    void TearDown() override { sys::setProgramFolder(QString()); }
    QString writeInpFrm() { return dir.write(QStringLiteral("Q7InpFrm.ini"), cp932(inpFrmText)); }
    // Hidden files are listed too, so a leftover temporary or lock file with a leading dot would
    // also fail the comparisons.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
    test::TempFolder dir;
};

} // namespace

// The marker "(default)" tells a missing key from an empty one: "Empty=" must give an empty
// string, not the default. Section and key names match without regard to case and to blanks inside
// the brackets ("[ NETDIR ]"), but half-width and full-width katakana stay different.
TEST_F(IniFileTest, ReadsCodePage932ValuesWithoutRegardToCase)
{
    writeInpFrm();
    const TIniGT ini(nullptr, QStringLiteral("IniGT1"), QStringLiteral("Q7InpFrm.ini"));
    ASSERT_TRUE(ini.exists());
    struct Case {
        const char *section, *key, *expected;
    } cases[] = {
        {"入力ﾌｫｰﾑ", "Width", "800"},
        {"入力ﾌｫｰﾑ", "WIDTH", "800"},
        {"入力ﾌｫｰﾑ", "caption", "  見積①～髙  "}, // blanks inside the quotes survive
        {"入力ﾌｫｰﾑ", "Quoted", "abc"},
        {"入力ﾌｫｰﾑ", "Spaces", "42"},
        {"入力ﾌｫｰﾑ", "Empty", ""},
        {"sequenceno.", "売上明細", "41"},
        {"NETDIR", "請求ﾀｲﾌﾟ", "2"},
        {"netdir", "PATH", "G:\\ZEV\\DB"},
        {"NETDIR", "請求タイプ", "(default)"}, // full-width katakana is another name
        {"入力フォーム", "Width", "(default)"},
        {"NETDIR", "Missing", "(default)"},
        {"Nowhere", "Width", "(default)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        EXPECT_EQ(ini.ReadString(u8(c.section), u8(c.key), QStringLiteral("(default)")), u8(c.expected));
    }
}

// Each typed read uses a default that no valid entry in its table yields, or that is the opposite
// of the expected answer, so a wrong fallback cannot pass by chance.
TEST_F(IniFileTest, TypedReadsFallBackToTheDefault)
{
    dir.write(QStringLiteral("t.ini"), "[T]\r\nI1=800\r\nI2= -5 \r\nI3=12abc\r\nI4=\r\nI5=99999999999\r\n"
                                       "I6='7'\r\nI7=+3\r\nI8=2147483647\r\nI9=-2147483648\r\nI10=1.5\r\n"
                                       "F1=1.5\r\nF2=-2e3\r\nF3=.25\r\nF4=1,5\r\nF5=nan\r\nF6=abc\r\n"
                                       "B1=1\r\nB2=0\r\nB3=TRUE\r\nB4=false\r\nB5=Yes\r\nB6=off\r\nB7=2\r\nB8=maybe\r\nB9=\r\n");
    const ini::IniFile ini(QStringLiteral("t.ini"));
    // The default -1 marks a refusal. "12abc", an empty value, "1.5" and 99999999999, which does
    // not fit 32 bits, give it, while both int limits are still read. The quoted '7' reads as 7,
    // so quotes do not get in the way of a number.
    struct IntCase {
        const char *key;
        int expected;
    } ints[] = {{"I1", 800}, {"I2", -5}, {"I3", -1}, {"I4", -1}, {"I5", -1}, {"I6", 7}, {"I7", 3},
                {"I8", 2147483647}, {"I9", -2147483647 - 1}, {"I10", -1}, {"Missing", -1}};
    for (const IntCase &c : ints) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("T"), u8(c.key), -1), c.expected);
    }
    // The default 9 stands for refused text: a decimal comma is not accepted, and neither is
    // "nan", although common number parsers take it. I1 shows that a whole number also reads as a
    // float.
    struct FloatCase {
        const char *key;
        double expected;
    } floats[] = {{"F1", 1.5}, {"F2", -2000}, {"F3", 0.25}, {"F4", 9}, {"F5", 9}, {"F6", 9}, {"I1", 800}};
    for (const FloatCase &c : floats) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadFloat(QStringLiteral("T"), u8(c.key), 9), c.expected);
    }
    // B1 to B7 pass the opposite of the expected answer as default, so only the stored text can
    // produce it; "2" counts as true. "maybe" runs with both defaults and must return whichever it
    // was given.
    struct BoolCase {
        const char *key;
        bool def, expected;
    } bools[] = {{"B1", false, true}, {"B2", true, false}, {"B3", false, true}, {"B4", true, false},
                 {"B5", false, true}, {"B6", true, false}, {"B7", false, true}, {"B8", true, true},
                 {"B8", false, false}, {"B9", true, true}, {"Missing", true, true}};
    for (const BoolCase &c : bools) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadBool(QStringLiteral("T"), u8(c.key), c.def), c.expected);
    }
}

TEST_F(IniFileTest, FileNameIsFoundWithoutRegardToCase)
{
    const QString path = writeInpFrm();
    TIniGT ini(nullptr, QStringLiteral("IniGT2"), QStringLiteral("Q7INPFRM.INI"));
    EXPECT_TRUE(ini.exists());
    EXPECT_EQ(ini.path(), path);
    EXPECT_EQ(ini.ReadInteger(u8("SequenceNo."), u8("受注明細"), 0), 7);
    // Writing through the other spelling changes the existing file; no second file appears.
    ini.WriteInteger(u8("SequenceNo."), u8("受注明細"), 8);
    // If the write had used the asked spelling, a case-sensitive file system would now hold
    // Q7INPFRM.INI as well.
    EXPECT_EQ(files(), QStringList{QStringLiteral("Q7InpFrm.ini")});

    // A file written anew gets the asked name.
    TIniGT fresh(nullptr, QStringLiteral("IniGT3"), QStringLiteral("PrtDlg.INI"));
    EXPECT_FALSE(fresh.exists());
    fresh.WriteInteger(QStringLiteral("PSET"), QStringLiteral("Copies"), 2);
    EXPECT_TRUE(QFile::exists(dir.file(QStringLiteral("PrtDlg.INI"))));
    // The property keeps the name as it was given, not the full path that path() returns.
    EXPECT_EQ(fresh.property("FileName").toString(), QStringLiteral("PrtDlg.INI"));
    EXPECT_EQ(fresh.objectName(), QStringLiteral("IniGT3"));
}

TEST_F(IniFileTest, WritingOneKeyKeepsEveryOtherByte)
{
    writeInpFrm();
    TIniGT ini(nullptr, QStringLiteral("IniGT1"), QStringLiteral("Q7InpFrm.ini"));
    // The counter pattern: read, add one, write back at once.
    const int next = ini.ReadInteger(u8("SequenceNo."), u8("売上明細"), 0) + 1;
    ini.WriteInteger(u8("SequenceNo."), u8("売上明細"), next);
    QByteArray expected = cp932(inpFrmText);
    // Only the counter's two digits differ, 41 to 42; comments, blank lines, quotes and odd
    // spacing elsewhere must come back byte for byte.
    expected.replace(cp932("売上明細=41"), cp932("売上明細=42"));
    EXPECT_EQ(dir.read(QStringLiteral("Q7InpFrm.ini")), expected);

    // The key as written and the blanks after "=" stay; only the value changes.
    ini.WriteString(u8("入力ﾌｫｰﾑ"), QStringLiteral("SPACES"), QStringLiteral("43"));
    // The three blanks after the old value disappear, because the value's replacement reaches to
    // the end of the line.
    expected.replace("Spaces =   42   ", "Spaces =   43");
    EXPECT_EQ(dir.read(QStringLiteral("Q7InpFrm.ini")), expected);

    // Writing the value a key already has leaves the file untouched.
    ini.WriteString(QStringLiteral("NETDIR"), QStringLiteral("Path"), QStringLiteral("G:\\ZEV\\DB"));
    EXPECT_EQ(dir.read(QStringLiteral("Q7InpFrm.ini")), expected);
}

// A new key goes after the last key of its section and before the blank line that separates it
// from the next one. A new section goes to the end of the file.
TEST_F(IniFileTest, NewKeysAndSectionsGoWhereAUserExpects)
{
    writeInpFrm();
    ini::IniFile ini(QStringLiteral("Q7InpFrm.ini"));
    ini.WriteString(u8("入力ﾌｫｰﾑ"), u8("売伝単位"), u8("個"));
    // The section is spelled in another case on purpose: the key must join the existing
    // [SequenceNo.] and not open a second section.
    ini.WriteInteger(u8("SEQUENCENO."), u8("請求明細"), 1);
    ini.WriteString(u8("Type"), u8("TypeNo"), u8("12"));
    QByteArray expected = cp932(inpFrmText);
    expected.replace(cp932("Empty=\r\n"), cp932("Empty=\r\n売伝単位=個\r\n"));
    expected.replace(cp932("受注明細=7\r\n"), cp932("受注明細=7\r\n請求明細=1\r\n"));
    expected.append(cp932("[Type]\r\nTypeNo=12\r\n"));
    EXPECT_EQ(dir.read(QStringLiteral("Q7InpFrm.ini")), expected);
    EXPECT_EQ(ini.ReadSection(QStringLiteral("type")), QStringList{QStringLiteral("TypeNo")});
}

TEST_F(IniFileTest, LastLineWithoutLineEndAndLfFilesKeepTheirStyle)
{
    dir.write(QStringLiteral("lf.ini"), "[A]\nx=1\n\n[B]\ny=2");
    ini::IniFile ini(QStringLiteral("lf.ini"));
    // "y=2" has no line end, so one must be added before "z=3", or both would run together as
    // "y=2z=3". The added line end is LF, like the rest of the file.
    ini.WriteString(QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("3"));
    ini.WriteString(QStringLiteral("A"), QStringLiteral("w"), QStringLiteral("4"));
    EXPECT_EQ(dir.read(QStringLiteral("lf.ini")), QByteArray("[A]\nx=1\nw=4\n\n[B]\ny=2\nz=3\n"));

    dir.write(QStringLiteral("end.ini"), "[A]\r\nx=1");
    ini::IniFile end(QStringLiteral("end.ini"));
    // The same gap before a new section: without a completed line the header would become part of
    // the value of x. Here the file's CRLF is used.
    end.WriteString(QStringLiteral("C"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(dir.read(QStringLiteral("end.ini")), QByteArray("[A]\r\nx=1\r\n[C]\r\nk=v\r\n"));
}

TEST_F(IniFileTest, MissingFileReadsDefaultsAndIsCreatedByAWrite)
{
    ini::IniFile ini(QStringLiteral("Q7MitFrm.ini"));
    EXPECT_FALSE(ini.exists());
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("A"), QStringLiteral("B"), 5), 5);
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
    // Removing something from a file that does not exist is neither an error nor a reason to
    // create it, as the empty folder listing below confirms.
    ini.EraseSection(QStringLiteral("A"));
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_TRUE(files().isEmpty());

    ini.WriteInteger(u8("SequenceNo."), u8("見積明細"), 1);
    EXPECT_TRUE(ini.exists());
    // A file created from nothing is in code page 932 with CRLF line ends.
    EXPECT_EQ(dir.read(QStringLiteral("Q7MitFrm.ini")), cp932("[SequenceNo.]\r\n見積明細=1\r\n"));
}

TEST_F(IniFileTest, SectionListsAndRemovals)
{
    // The sample repeats a key inside [A] and repeats the section itself as [a], to fix which of
    // the duplicates counts.
    dir.write(QStringLiteral("s.ini"), "[A]\r\nk1=1\r\n; note\r\nK2 = ' two '\r\nk1=dup\r\n\r\n; about B\r\n[B]\r\nx=1\r\n"
                                       "[a]\r\nk3=3\r\n");
    ini::IniFile ini(QStringLiteral("s.ini"));
    // The later [a] is the same name as [A], so it is listed once, in its first spelling.
    EXPECT_EQ(ini.ReadSections(), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(ini.ReadSection(QStringLiteral("a")), (QStringList{QStringLiteral("k1"), QStringLiteral("K2")}));
    // Blanks around "=" and the quotes are dropped, while the blanks inside the quotes stay, which
    // gives "K2= two ". The second k1 does not appear, so the first value wins.
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("A")), (QStringList{QStringLiteral("k1=1"), QStringLiteral("K2= two ")}));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("k2")));
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("A"), QStringLiteral("k3"))); // a repeated section is not read
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("b")));

    // Both k1 lines go. If only the first were removed, "k1=dup" would come to light and the key
    // would still exist.
    ini.DeleteKey(QStringLiteral("A"), QStringLiteral("K1"));
    EXPECT_EQ(dir.read(QStringLiteral("s.ini")),
              QByteArray("[A]\r\n; note\r\nK2 = ' two '\r\n\r\n; about B\r\n[B]\r\nx=1\r\n[a]\r\nk3=3\r\n"));
    // Both sections of that name go, for the same reason. The comment directly above [B] is kept,
    // although it stands after the lines of [A].
    ini.EraseSection(QStringLiteral("a"));
    EXPECT_EQ(dir.read(QStringLiteral("s.ini")), QByteArray("; about B\r\n[B]\r\nx=1\r\n"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("A")));
}

TEST_F(IniFileTest, Utf8FileWithByteOrderMarkIsReadAndKept)
{
    const QByteArray bom("\xEF\xBB\xBF");
    dir.write(QStringLiteral("u.ini"), bom + u8("[NETDIR]\r\n請求ﾀｲﾌﾟ=2\r\nName=①～髙\r\n").toUtf8());
    ini::IniFile ini(QStringLiteral("U.INI"));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("NETDIR"), u8("請求ﾀｲﾌﾟ"), 0), 2);
    EXPECT_EQ(ini.ReadString(QStringLiteral("netdir"), QStringLiteral("name"), {}), u8("①～髙"));
    // This character has no code in code page 932, so it survives only if the file is written back
    // as UTF-8, with its byte order mark.
    ini.WriteString(QStringLiteral("NETDIR"), QStringLiteral("Name"), u8("😀"));
    EXPECT_EQ(dir.read(QStringLiteral("u.ini")), bom + u8("[NETDIR]\r\n請求ﾀｲﾌﾟ=2\r\nName=😀\r\n").toUtf8());
}

TEST_F(IniFileTest, WritesAreSeenByEveryComponentAtOnce)
{
    writeInpFrm();
    TIniGT a(nullptr, QStringLiteral("IniGT1"), QStringLiteral("Q7InpFrm.ini"));
    TIniGT b(nullptr, QStringLiteral("IniGT2"), QStringLiteral("q7inpfrm.ini"));
    EXPECT_EQ(b.ReadInteger(u8("SequenceNo."), u8("売上明細"), 0), 41);
    // Each value from 41 to 45 has two digits, so the file size never changes; a reader that
    // watched only the size would keep returning the old number.
    for (int i = 42; i <= 45; ++i) {
        a.WriteInteger(u8("SequenceNo."), u8("売上明細"), i);
        EXPECT_EQ(b.ReadInteger(u8("SequenceNo."), u8("売上明細"), 0), i);
    }
    // Another program rewrites the file in place with a text of the same size.
    QByteArray other = dir.read(QStringLiteral("Q7InpFrm.ini"));
    other.replace(cp932("売上明細=45"), cp932("売上明細=99"));
    dir.write(QStringLiteral("Q7InpFrm.ini"), other);
    EXPECT_EQ(a.ReadInteger(u8("SequenceNo."), u8("売上明細"), 0), 99);
}

TEST_F(IniFileTest, WritesLeaveNoTemporaryFileAndFailuresThrow)
{
    writeInpFrm();
    ini::IniFile ini(QStringLiteral("Q7InpFrm.ini"));
    for (int i = 0; i < 5; ++i)
        ini.WriteInteger(u8("SequenceNo."), u8("売上明細"), i);
    ini.EraseSection(QStringLiteral("NETDIR"));
    EXPECT_EQ(files(), QStringList{QStringLiteral("Q7InpFrm.ini")});

    // Missing folders are not created on the way; the write reports an error instead.
    ini::IniFile nowhere(dir.file(QStringLiteral("no/such/folder/x.ini")));
    EXPECT_THROW(nowhere.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")), ini::IniError);
    ini::IniFile unnamed;
    EXPECT_THROW(unnamed.WriteString(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")), ini::IniError);

    if (::geteuid() != 0) { // root may write into a read-only folder
        const QByteArray before = dir.read(QStringLiteral("Q7InpFrm.ini"));
        // The folder loses its write permission, not the file, which could still be opened for
        // writing. The expected error therefore depends on a write having to create something
        // beside the file.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_THROW(ini.WriteInteger(u8("SequenceNo."), u8("売上明細"), 100), ini::IniError);
        // Permission comes back before the remaining checks, and the check above is an EXPECT so
        // that a failure still reaches this line. Otherwise the files in the temporary folder
        // could not be deleted.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(dir.read(QStringLiteral("Q7InpFrm.ini")), before);
        EXPECT_EQ(files(), QStringList{QStringLiteral("Q7InpFrm.ini")});
    }
}

TEST_F(IniFileTest, ValuesCannotBreakTheFileApart)
{
    writeInpFrm();
    ini::IniFile ini(QStringLiteral("Q7InpFrm.ini"));
    // CR and LF each turn into one blank, so "x\r\n[Evil]" is stored as "x", two blanks and
    // "[Evil]" on one line, and no section begins there.
    ini.WriteString(QStringLiteral("NETDIR"), QStringLiteral("Path"), QStringLiteral("x\r\n[Evil]\r\nPass=Pass"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("Evil")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("NETDIR"), QStringLiteral("Path"), {}), QStringLiteral("x  [Evil]  Pass=Pass"));
    // Names are refused rather than altered: a "]" would end the header early, and a "=" would
    // move the border between key and value. Empty names are refused too.
    EXPECT_THROW(ini.WriteString(QStringLiteral("A]"), QStringLiteral("k"), {}), ini::IniError);
    EXPECT_THROW(ini.WriteString(QStringLiteral("A"), QStringLiteral("k=1"), {}), ini::IniError);
    EXPECT_THROW(ini.WriteString(QStringLiteral("A"), QStringLiteral(""), {}), ini::IniError);
    EXPECT_THROW(ini.WriteString(QStringLiteral(""), QStringLiteral("k"), {}), ini::IniError);
}

TEST_F(IniFileTest, FloatsAndBoolsRoundTrip)
{
    ini::IniFile ini(QStringLiteral("f.ini"));
    ini.WriteFloat(QStringLiteral("A"), QStringLiteral("F"), 0.1);
    ini.WriteFloat(QStringLiteral("A"), QStringLiteral("G"), 100);
    ini.WriteBool(QStringLiteral("A"), QStringLiteral("B"), true);
    // Numbers are written in short form, 0.1 without trailing digits and 100 without a decimal
    // point, and true is written as 1.
    EXPECT_EQ(dir.read(QStringLiteral("f.ini")), QByteArray("[A]\r\nF=0.1\r\nG=100\r\nB=1\r\n"));
    EXPECT_DOUBLE_EQ(ini.ReadFloat(QStringLiteral("A"), QStringLiteral("F"), 0), 0.1);
    EXPECT_TRUE(ini.ReadBool(QStringLiteral("A"), QStringLiteral("B"), false));
}

TEST_F(IniFileTest, WholeTextForAnEditor)
{
    const QString path = writeInpFrm();
    // The editor gets decoded text with plain LF line ends, comments and blank lines included. The
    // file is again found through another spelling of its name.
    const QString text = ini::readText(dir.file(QStringLiteral("q7inpfrm.INI")));
    QString expected = u8(inpFrmText);
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_EQ(text, expected);

    ini::IniFile ini(QStringLiteral("Q7InpFrm.ini"));
    EXPECT_EQ(ini.ReadInteger(u8("SequenceNo."), u8("売上明細"), 0), 41); // cached before the editor saves
    ini::writeText(path, text + u8("[追加]\nA=①～髙\n"));
    // Saving turns LF back into CRLF and encodes in code page 932, so the old part of the file has
    // the same bytes as before.
    EXPECT_EQ(dir.read(QStringLiteral("Q7InpFrm.ini")), cp932(inpFrmText) + cp932("[追加]\r\nA=①～髙\r\n"));
    EXPECT_EQ(ini.ReadString(u8("追加"), QStringLiteral("a"), {}), u8("①～髙"));

    const QByteArray bom("\xEF\xBB\xBF");
    dir.write(QStringLiteral("u.ini"), bom + QByteArray("[A]\r\nx=1\r\n"));
    EXPECT_EQ(ini::readText(dir.file(QStringLiteral("u.ini"))), QStringLiteral("[A]\nx=1\n"));
    // "①" also exists in code page 932, so the UTF-8 result shows that the encoding follows the
    // existing file and not the characters in the text. The mark is absent from the text read
    // above and present again after the save.
    ini::writeText(dir.file(QStringLiteral("u.ini")), u8("[A]\nx=①\n"));
    EXPECT_EQ(dir.read(QStringLiteral("u.ini")), bom + u8("[A]\r\nx=①\r\n").toUtf8());

    // Unlike the Read methods of ini::IniFile, which answer with the default, reading the whole
    // text of a missing file throws.
    EXPECT_THROW(ini::readText(dir.file(QStringLiteral("none.ini"))), ini::IniError);
}

TEST_F(IniFileTest, CountersIncrementInOneStep)
{
    writeInpFrm();
    ini::IniFile ini(QStringLiteral("Q7InpFrm.ini"));
    // The new value is returned, so a caller has its number without a second read in which another
    // program could come between.
    EXPECT_EQ(ini.IncrementInteger(u8("SequenceNo."), u8("売上明細")), 42);
    EXPECT_EQ(ini.IncrementInteger(u8("sequenceno."), u8("生産明細")), 1); // a missing key counts as 0
    QByteArray expected = cp932(inpFrmText);
    expected.replace(cp932("売上明細=41\r\n受注明細=7\r\n"), cp932("売上明細=42\r\n受注明細=7\r\n生産明細=1\r\n"));
    EXPECT_EQ(dir.read(QStringLiteral("Q7InpFrm.ini")), expected);

    // A counter that is not a number is an error, and nothing is written.
    EXPECT_THROW(ini.IncrementInteger(u8("入力ﾌｫｰﾑ"), QStringLiteral("BadInt")), ini::IniError);
    // Only an absent key counts as 0; a key that is present with an empty value is refused like
    // any other text that is not a number.
    EXPECT_THROW(ini.IncrementInteger(u8("入力ﾌｫｰﾑ"), QStringLiteral("Empty")), ini::IniError);
    EXPECT_EQ(dir.read(QStringLiteral("Q7InpFrm.ini")), expected);
}

// Two processes increment the same counter at the same time. An increment that read and wrote in
// separate steps would let both take the same old value, and the final number would fall short.
TEST_F(IniFileTest, TwoProgramsCountingTogetherLoseNoNumber)
{
    writeInpFrm();
    const int each = 60;
    // The fork comes before either side creates its IniFile, so the two objects share nothing but
    // the file.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The other program: a fresh cache of its own would be the same; this one only ever
        // sees the file through its stamps.
        ini::IniFile other(dir.file(QStringLiteral("Q7InpFrm.ini")));
        // A failed increment is caught and only lowers this count, because an exception leaving
        // the block would let the child go on as a second test runner. _exit ends it without the
        // fixture's teardown, and the exit code carries the result to the parent.
        int ok = 0;
        for (int i = 0; i < each; ++i) {
            try {
                other.IncrementInteger(u8("SequenceNo."), u8("売上明細"));
                ++ok;
            } catch (...) {
            }
        }
        ::_exit(ok == each ? 0 : 1);
    }
    ini::IniFile ini(QStringLiteral("Q7InpFrm.ini"));
    for (int i = 0; i < each; ++i)
        ini.IncrementInteger(u8("SequenceNo."), u8("売上明細"));
    int status = 0;
    // The parent waits for the child before it reads the counter; otherwise increments could still
    // be outstanding.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // 41 + 2 * 60 = 161. Each lost update would make the result one lower.
    EXPECT_EQ(ini.ReadInteger(u8("SequenceNo."), u8("売上明細"), 0), 41 + 2 * each);
    EXPECT_EQ(files(), QStringList{QStringLiteral("Q7InpFrm.ini")});
}

TEST_F(IniFileTest, OnePairOfMatchingQuotesIsRemoved)
{
    dir.write(QStringLiteral("q.ini"), "[Q]\r\nq1=''\r\nq2='\r\nq3=\"a'\r\nq4=''a''\r\nq5= \" a \" \r\nq6='a' b\r\n");
    TIniGT ini(nullptr, QStringLiteral("IniGT1"));
    ini.setProperty("FileName", QStringLiteral("q.ini"));
    // A pair is removed only when the first and last characters are the same quote. A lone quote
    // (q2), mixed quotes (q3) and a quote that closes before the end (q6) stay, and q4 loses just
    // its outer pair, from ''a'' to 'a'.
    struct Case {
        const char *key, *expected;
    } cases[] = {{"q1", ""}, {"q2", "'"}, {"q3", "\"a'"}, {"q4", "'a'"}, {"q5", " a "}, {"q6", "'a' b"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadString(QStringLiteral("Q"), u8(c.key), QStringLiteral("(default)")), u8(c.expected));
    }
}

TEST_F(IniFileTest, HalfACharacterAtTheEndReadsTheSameAfterAnUnrelatedEdit)
{
    // The file ends in the lead byte of "あ" (0x82 0xA0) without its second byte.
    dir.write(QStringLiteral("Cut.ini"), cp932("[A]\r\nK=1\r\nL=ｱｲ") + QByteArray("\x82"));
    TIniGT ini(nullptr, QStringLiteral("IniGT1"), QStringLiteral("Cut.ini"));
    const QString before = ini.ReadString(QStringLiteral("A"), QStringLiteral("L"), QString());
    // The lone lead byte does not appear in the value, and it does not spoil the whole characters
    // before it.
    EXPECT_EQ(before, u8("ｱｲ"));
    // K stands on an earlier line, so this edit has no business with the cut character, yet the
    // file is written again around it. L must not gain or lose anything by that.
    ini.WriteString(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("2"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("L"), QString()), before);
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("K"), QString()), QStringLiteral("2"));
}

// Edits each broken sample, writes it out, parses it again and compares the entries that were
// there before. A parser may read damaged bytes in its own way, but it must read them the same way
// after an edit.
TEST(IniDocumentBytes, AnEditChangesOnlyWhatItEditsWhateverBytesTheFileHolds)
{
    // Broken two-byte characters at line ends, inside values and in section headers.
    const QByteArray files[] = {
        QByteArray("[S]\nA=\x92"),
        QByteArray("[S\x81"),
        QByteArray("[S\x81\r\nA=1\r\n"),
        QByteArray("[S]\r\nA=\x81\r\nB=2"),
        QByteArray("[S]\nA=\x82\n[T]\nB=\xe0"),
        QByteArray("\x81[S]\nA=1\n"),
        QByteArray("[S]\nA=x\x81=y\nB=\x81\x81\n"),
    };
    // Every section and key as read, with its value.
    auto snapshot = [](const ini::IniDocument &doc) {
        // A section without keys leaves no trace in this list, so such sections are covered only
        // by the NEW check further down.
        QStringList out;
        for (const QString &s : doc.sections())
            for (const auto &[k, v] : doc.entries(s))
                out << s + u'|' + k + u'=' + v;
        return out;
    };
    for (const QByteArray &bytes : files) {
        // The samples hold bytes that do not print, so a failure names them in hex.
        SCOPED_TRACE(bytes.toHex(' ').toStdString());
        ini::IniDocument doc = ini::IniDocument::parse(bytes);
        const QStringList before = snapshot(doc);
        // The names are taken before the edits, so the new section Z is not among those that must
        // hold a NEW key.
        const QStringList sections = doc.sections();
        // A new key in each existing section, and a new section.
        for (const QString &s : sections)
            doc.setValue(s, QStringLiteral("NEW"), QStringLiteral("v"));
        doc.setValue(QStringLiteral("Z"), QStringLiteral("K"), QStringLiteral("1"));
        // Parsing the written bytes again, instead of asking the edited document, shows damage
        // that arises only in the bytes. The first sample ends in a lone 0x92, and a line added
        // behind it must not merge with that byte.
        const ini::IniDocument again = ini::IniDocument::parse(doc.serialize());
        QStringList after = snapshot(again);
        for (const QString &s : sections)
            EXPECT_EQ(again.value(s, QStringLiteral("NEW")).value_or(QStringLiteral("(gone)")), QStringLiteral("v")) << s.toStdString();
        // With the added entries taken out, the rest must equal the first reading, order included.
        after.removeIf([](const QString &e) { return e.endsWith(u"|NEW=v") || e == u"Z|K=1"; });
        EXPECT_EQ(after, before);
    }
}
