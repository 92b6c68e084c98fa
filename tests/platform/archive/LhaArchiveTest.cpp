/*
 * Packs known bytes into archives with lhaAdd and unpacks them through a second reader, Lhasa, so
 * that a mistake shared by the writer and its own lister cannot hide. Small builders supply the
 * input: generated contents paired with the method expected for them, and hand-assembled headers
 * of the older levels. What comes out is compared by name, method, data and checksum. The failure
 * tests provoke an LhaError and check that the target file still holds the bytes it had before.
 * Each test, or each case of a loop, works in its own TempFolder.
 */
#include "support/LhaReader.h"
#include "platform/archive/Crc16.h"
#include "platform/archive/LhaArchive.h"
#include "platform/text/Sjis.h"
#include "support/SampleBytes.h"
#include "support/TempFolder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace zev;
using namespace zev::archive;

namespace {

struct EntryCase {
    const char *label;
    QString name;
    QByteArray data;
    QByteArray method;
    int maxPackedPercent = 0; // of the original size; 0: not checked
};

// Bytes whose frequencies grow like the Fibonacci numbers, shuffled: their Huffman code wants
// lengths beyond the 16 bits the format allows.
QByteArray skewedBytes()
{
    // The counts run 1, 1, 2, 3, 5 up to 121393 for 'Z', 317810 bytes in all. The sum of the
    // counts so far is one less than the count after next, so every merge joins the growing tree
    // with one more letter and a plain Huffman tree becomes a chain 25 deep.
    QByteArray out;
    quint64 a = 1, b = 1;
    for (int symbol = 0; symbol < 26; ++symbol) {
        out.append(QByteArray(qsizetype(a), static_cast<char>('A' + symbol)));
        const quint64 next = a + b;
        a = b;
        b = next;
    }
    // Left in runs, the letters would be replaced by matches with earlier text, and the counts of
    // the remaining literals would no longer be skewed.
    const QByteArray order = test::randomBytes(out.size(), 3);
    for (qsizetype i = out.size() - 1; i > 0; --i) {
        // The remainder by i + 1 keeps j within 0..i, inside the part not yet settled. Adding i
        // lets equal random bytes choose different places.
        const qsizetype j = (static_cast<unsigned char>(order[i]) * 65599u + static_cast<unsigned>(i)) % (i + 1);
        std::swap(out[i], out[j]);
    }
    return out;
}

std::vector<EntryCase> entryCases()
{
    // Contents that packing cannot shrink (nothing, ten bytes, random data) are expected stored,
    // as -lh0-. A percentage is an upper bound: 1 for the 300000 zeros allows 3000 packed bytes.
    return {
        {"empty file", QStringLiteral("EMPTY.DB"), QByteArray(), "-lh0-"},
        {"ten bytes", QStringLiteral("TEN.DB"), QByteArray("0123456789"), "-lh0-"},
        {"code page 932 name", QStringLiteral("得意先.DB"), test::tableLikeBytes(20000, 7), "-lh5-", 33},
        {"random MiB stored", QStringLiteral("RANDOM.DB"), test::randomBytes(1 << 20), "-lh0-"},
        {"table-like 3 MiB", QStringLiteral("q72udmdt.DB"), test::tableLikeBytes(3 << 20), "-lh5-", 20},
        {"one byte repeated", QStringLiteral("ZERO.DB"), QByteArray(300000, '\0'), "-lh5-", 1},
        {"code lengths past 16 bits", QStringLiteral("SKEW.DB"), skewedBytes(), "-lh5-"},
    };
}

void expectEntry(const test::ReadEntry &read, const QString &name, const QByteArray &data, const QByteArray &method)
{
    // The reader gives the name as the bytes in the archive, so the expected name is first put
    // into code page 932.
    EXPECT_EQ(read.name, sjis::encode(name));
    EXPECT_EQ(read.method, method);
    // Comparing inside EXPECT_TRUE makes a failure print two sizes and not megabytes of data.
    EXPECT_TRUE(read.data == data) << "extracted " << read.data.size() << " of " << data.size() << " bytes differ";
    EXPECT_TRUE(read.crcOk);
}

// An entry as older archivers wrote it: a level-0 or level-1 header, stored data.
QByteArray handMadeEntry(int level, const QByteArray &name, const QByteArray &data, quint16 crc)
{
    QByteArray h;
    // Places for the header size and the checksum, which can be filled in only once the rest of
    // the header stands.
    h.append(2, '\0');
    h.append("-lh0-");
    auto u32 = [&](quint32 v) { for (int i = 0; i < 4; ++i) h.append(static_cast<char>((v >> (8 * i)) & 0xFF)); };
    // Packed and original size are the same number because the data is stored.
    u32(static_cast<quint32>(data.size()));
    u32(static_cast<quint32>(data.size()));
    u32(0x5A210000); // a DOS date in 2025
    h.append(char(0x20));
    h.append(static_cast<char>(level));
    h.append(static_cast<char>(name.size()));
    h.append(name);
    h.append(static_cast<char>(crc & 0xFF));
    h.append(static_cast<char>(crc >> 8));
    if (level == 1) {
        h.append('M');
        h.append(2, '\0'); // no extended headers
    }
    // The size does not count the first two bytes: with a name of six letters a level-0 header has
    // 30 bytes and says 28, a level-1 header has 33 and says 31.
    h[0] = static_cast<char>(h.size() - 2);
    unsigned sum = 0;
    for (qsizetype i = 2; i < h.size(); ++i)
        sum += static_cast<unsigned char>(h[i]);
    // The checksum is the sum of the bytes after these two, cut to its low eight bits.
    h[1] = static_cast<char>(sum & 0xFF);
    return h + data;
}

} // namespace

TEST(LhaArchive, EachKindOfFileListsAndExtractsThroughLhasa)
{
    for (const EntryCase &c : entryCases()) {
        SCOPED_TRACE(c.label);
        test::TempFolder dir;
        // The source is named differently from the entry, so the name in the archive can only come
        // from the one passed along.
        const QString source = dir.write(QStringLiteral("source.bin"), c.data);
        const QString archive = dir.file(QStringLiteral("out.LZH"));
        const QDateTime stamp(QDate(2026, 3, 31), QTime(17, 45, 10), Qt::UTC);
        lhaAdd(archive, {{source, c.name, stamp}});
        const auto entries = test::readWithLhasa(archive);
        ASSERT_EQ(entries.size(), 1);
        expectEntry(entries[0], c.name, c.data, c.method);
        EXPECT_EQ(entries[0].timestamp, stamp.toSecsSinceEpoch());
        if (c.maxPackedPercent > 0) {
            EXPECT_LE(lhaList(archive)[0].packedSize * 100, c.data.size() * c.maxPackedPercent);
        }
    }
}

TEST(LhaArchive, EntryOfSameNameIsReplacedOthersCopiedByteForByte)
{
    test::TempFolder dir;
    const QString archive = dir.file(QStringLiteral("登録ﾃﾞｰﾀ.LZH"));
    const QByteArray a = test::tableLikeBytes(50000, 1), b = test::tableLikeBytes(40000, 2), c = test::randomBytes(3000);
    // With an empty name the entry takes the file name of its source, here A.DB and B.DB.
    lhaAdd(archive, {{dir.write(QStringLiteral("A.DB"), a), {}}, {dir.write(QStringLiteral("B.DB"), b), {}}});
    lhaAdd(archive, {{dir.write(QStringLiteral("C.DB"), c), {}}});
    const QByteArray before = dir.read(QStringLiteral("登録ﾃﾞｰﾀ.LZH"));
    const auto oldEntries = lhaList(archive);

    const QByteArray newB = test::tableLikeBytes(60000, 3);
    // b.db replaces B.DB: names match without regard to case, the entry keeps its place, and the
    // new spelling is the one stored.
    lhaAdd(archive, {{dir.write(QStringLiteral("other.bin"), newB), QStringLiteral("b.db")}});

    const auto read = test::readWithLhasa(archive);
    ASSERT_EQ(read.size(), 3);
    expectEntry(read[0], QStringLiteral("A.DB"), a, "-lh5-");
    expectEntry(read[1], QStringLiteral("b.db"), newB, "-lh5-");
    expectEntry(read[2], QStringLiteral("C.DB"), c, "-lh0-");
    const QByteArray after = dir.read(QStringLiteral("登録ﾃﾞｰﾀ.LZH"));
    const auto newEntries = lhaList(archive);
    // The new B has another size, so C may lie elsewhere in the file; each entry is cut out by its
    // own offset and size before comparing.
    for (int i : {0, 2}) {
        EXPECT_EQ(after.mid(newEntries[i].offset, newEntries[i].size), before.mid(oldEntries[i].offset, oldEntries[i].size));
    }
}

TEST(LhaArchive, AddsToArchivesOfOlderHeaderLevels)
{
    for (int level : {0, 1}) {
        SCOPED_TRACE(level);
        test::TempFolder dir;
        const QByteArray old("old table bytes");
        // The single zero byte after the entry marks the end of the archive; the new entry has to
        // go in before it.
        const QString archive = dir.write(QStringLiteral("old.lzh"), handMadeEntry(level, "old.db", old, crc16(old)) + QByteArray(1, '\0'));

        const QByteArray added = test::tableLikeBytes(10000, 9);
        lhaAdd(archive, {{dir.write(QStringLiteral("NEW.DB"), added), {}}});
        const auto read = test::readWithLhasa(archive);
        ASSERT_EQ(read.size(), 2);
        expectEntry(read[0], QStringLiteral("old.db"), old, "-lh0-");
        expectEntry(read[1], QStringLiteral("NEW.DB"), added, "-lh5-");
        EXPECT_EQ(lhaList(archive)[0].level, level);
    }
}

TEST(LhaArchive, TargetThatIsNoArchiveIsRefusedUntouched)
{
    // The last content begins as a good entry: 30 bytes of header, then only 10 of the 50 data
    // bytes the header announces.
    const QList<QByteArray> notArchives = {QByteArray("PK\x03\x04 a zip file, not ours"), test::randomBytes(100, 5),
                                           handMadeEntry(0, "CUT.DB", QByteArray(50, 'x'), 0).left(40)};
    for (const QByteArray &content : notArchives) {
        test::TempFolder dir;
        const QString target = dir.write(QStringLiteral("data.LZH"), content);
        try {
            lhaAdd(target, {{dir.write(QStringLiteral("A.DB"), "abc"), {}}});
            ADD_FAILURE() << "no error";
        } catch (const LhaError &e) {
            EXPECT_EQ(e.kind(), LhaError::Kind::NotAnArchive);
            EXPECT_TRUE(e.message().contains(target));
        }
        EXPECT_EQ(dir.read(QStringLiteral("data.LZH")), content);
    }
}

TEST(LhaArchive, UnreadableSourceNamesTheFileAndKeepsTheArchive)
{
    test::TempFolder dir;
    const QString archive = dir.file(QStringLiteral("a.LZH"));
    lhaAdd(archive, {{dir.write(QStringLiteral("A.DB"), "abc"), {}}});
    const QByteArray before = dir.read(QStringLiteral("a.LZH"));
    try {
        lhaAdd(archive, {{dir.file(QStringLiteral("MISSING.DB")), {}}});
        ADD_FAILURE() << "no error";
    } catch (const LhaError &e) {
        EXPECT_EQ(e.kind(), LhaError::Kind::SourceUnreadable);
        EXPECT_TRUE(e.message().contains(QStringLiteral("MISSING.DB")));
    }
    EXPECT_EQ(dir.read(QStringLiteral("a.LZH")), before);
}

TEST(LhaArchive, FailedWriteLeavesTheOldArchive)
{
    test::TempFolder dir;
    const QString archive = dir.file(QStringLiteral("a.LZH"));
    lhaAdd(archive, {{dir.write(QStringLiteral("A.DB"), test::tableLikeBytes(30000)), {}}});
    const QByteArray before = dir.read(QStringLiteral("a.LZH"));
    // Random bytes do not shrink, so the new archive must pass the limit set below. The source is
    // written first because that limit holds for every file this process writes.
    const QString big = dir.write(QStringLiteral("BIG.DB"), test::randomBytes(400000));

    // A file-size limit makes the writes of the new archive fail halfway, as a full disk does.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    // Only the soft limit is lowered, so the process may raise it again without special rights.
    limited.rlim_cur = 100000;
    setrlimit(RLIMIT_FSIZE, &limited);
    bool failed = false;
    try {
        lhaAdd(archive, {{big, {}}});
    } catch (const LhaError &e) {
        failed = e.kind() == LhaError::Kind::WriteFailed;
    }
    // Limit and signal handler go back before the checks, so that nothing after this point writes
    // under the limit.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(failed);
    EXPECT_EQ(dir.read(QStringLiteral("a.LZH")), before);
    EXPECT_EQ(test::readWithLhasa(archive).size(), 1);
}
