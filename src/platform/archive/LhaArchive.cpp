/*
 * Reads the headers of an LHA archive and rebuilds the archive with files added or replaced.
 * lhaList walks the file entry by entry: readEntry checks a header, works out where the entry ends
 * and leaves the file there for the next call. lhaAdd takes that list first, then has makeEntry
 * turn each source into a finished block of header and data in memory, and opens the output after
 * that, so a foreign archive or an unreadable source stops it before anything is written. Old
 * entries are copied by offset and size without being unpacked.
 */
#include "platform/archive/LhaArchive.h"

#include "platform/archive/Crc16.h"
#include "platform/archive/Lh5Encoder.h"
#include "platform/sys/WriteFailure.h"
#include "platform/text/Sjis.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <limits>
#include <optional>

namespace zev::archive {

LhaError::LhaError(Kind kind, const QString &path, const QString &message)
    : std::runtime_error(message.toStdString()), kind_(kind), path_(path), message_(message)
{
}

namespace {

// Old entries are copied 1 MiB at a time, so a large one need not fit in memory.
constexpr qint64 kCopyChunk = 1 << 20;

LhaError notAnArchive(const QString &path)
{
    return LhaError(LhaError::Kind::NotAnArchive, path, QStringLiteral("LHA書庫ではありません: %1").arg(path));
}

// `err`: the errno of the failed call, read at once (0 when unknown): the message names the
// cause in the user's words, never the system's English text.
LhaError writeFailed(const QString &path, int err)
{
    return LhaError(LhaError::Kind::WriteFailed, path,
                    QStringLiteral("書庫を書き込めません: %1\n%2").arg(path, sys::writeFailureCause(path, err)));
}

unsigned byteAt(const QByteArray &b, qint64 i) { return static_cast<unsigned char>(b[i]); }
// Little-endian; the caller has to make sure that both bytes are there.
quint32 u16At(const QByteArray &b, qint64 i) { return byteAt(b, i) | byteAt(b, i + 1) << 8; }
quint32 u32At(const QByteArray &b, qint64 i) { return u16At(b, i) | u16At(b, i + 2) << 16; }

void putU16(QByteArray &b, quint32 v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>((v >> 8) & 0xFF));
}
void putU32(QByteArray &b, quint32 v)
{
    putU16(b, v & 0xFFFF);
    putU16(b, v >> 16);
}

// The fourth character is left open: entries are copied whole, so their data need not be decodable
// here.
bool plausibleMethod(const QByteArray &m)
{
    return m.size() == 5 && m[0] == '-' && m[4] == '-' && m[1] == 'l' && (m[2] == 'h' || m[2] == 'z');
}

// Extended headers of levels 1 and 2 from `pos` (its size field) within `bytes`; gives their
// total size, or nullopt when one runs out of bounds. Names found go to name and folder.
std::optional<qint64> readExtensions(const QByteArray &bytes, qint64 sizePos, int sizeBytes, QByteArray &name, QByteArray &folder, QFile *more)
{
    QByteArray buf = bytes;
    qint64 total = 0;
    qint64 pos = sizePos;
    quint32 next = u16At(buf, pos);
    pos += sizeBytes;
    while (next != 0) {
        // The size counts the type byte, the data and the two-byte size of the next header, so 3
        // is the least. A name of 5 bytes has size 8.
        if (next < 3)
            return std::nullopt;
        // Level 1 keeps these headers behind the base header, so they are read from the file as
        // needed; for level 2 no file is passed and they must lie within the header already read.
        if (more && buf.size() < pos + next) {
            const QByteArray extra = more->read(pos + next - buf.size());
            buf.append(extra);
        }
        if (buf.size() < pos + next)
            return std::nullopt;
        const unsigned type = byteAt(buf, pos);
        const QByteArray data = buf.mid(pos + 1, next - 3);
        if (type == 0x01)
            name = data;
        else if (type == 0x02)
            folder = data;
        // The very first size field is not counted here; callers allow for it in the fixed part.
        total += next;
        const qint64 nextPos = pos + next - 2;
        pos += next;
        next = u16At(buf, nextPos);
    }
    return total;
}

QByteArray joinName(QByteArray folder, const QByteArray &name)
{
    folder.replace('\xFF', '/');
    folder.replace('\\', '/');
    if (!folder.isEmpty() && !folder.endsWith('/'))
        folder.append('/');
    QByteArray joined = folder + name;
    joined.replace('\\', '/');
    return joined;
}

// One entry's header at the file's current position, or nullopt at the end marker or the
// end of the file. Throws when the bytes are no LHA header.
std::optional<LhaEntry> readEntry(QFile &file, const QString &path)
{
    const qint64 offset = file.pos();
    const qint64 fileSize = file.size();
    QByteArray head = file.read(22);
    if (head.isEmpty() || byteAt(head, 0) == 0)
        return std::nullopt;
    if (head.size() < 22)
        throw notAnArchive(path);
    LhaEntry e;
    e.offset = offset;
    e.method = head.mid(2, 5);
    e.level = static_cast<int>(byteAt(head, 20));
    e.packedSize = u32At(head, 7);
    e.originalSize = u32At(head, 11);
    if (!plausibleMethod(e.method))
        throw notAnArchive(path);
    QByteArray name, folder;
    qint64 dataSize = e.packedSize;
    if (e.level == 0 || e.level == 1) {
        // The first byte leaves out itself and the checksum byte: 30 stands for a header of 32
        // bytes.
        const qint64 headerSize = byteAt(head, 0) + 2;
        head.append(file.read(headerSize - head.size()));
        if (head.size() < headerSize || headerSize < 24)
            throw notAnArchive(path);
        // The second byte holds the sum of the header bytes after it, modulo 256.
        unsigned sum = 0;
        for (qint64 i = 2; i < headerSize; ++i)
            sum += byteAt(head, i);
        if ((sum & 0xFF) != byteAt(head, 1))
            throw notAnArchive(path);
        const int nameLength = static_cast<int>(byteAt(head, 21));
        if (22 + nameLength > headerSize)
            throw notAnArchive(path);
        name = head.mid(22, nameLength);
        e.size = headerSize;
        if (e.level == 1) {
            // The base header's last two bytes are the size of the first extended header. At level
            // 1 the packed size includes the extended headers: 1000 with 40 bytes of them leaves
            // 960 bytes of data.
            const auto ext = readExtensions(head, headerSize - 2, 2, name, folder, &file);
            if (!ext || *ext > e.packedSize)
                throw notAnArchive(path);
            e.size += *ext;
            dataSize = e.packedSize - *ext;
        }
    } else if (e.level == 2) {
        const qint64 headerSize = u16At(head, 0);
        if (headerSize < 26)
            throw notAnArchive(path);
        head.append(file.read(headerSize - head.size()));
        if (head.size() < headerSize)
            throw notAnArchive(path);
        // The fixed part is 24 bytes and the first size field takes 2 more, hence the 26 below.
        // The chain may end before headerSize, which leaves room for a padding byte.
        const auto ext = readExtensions(head.left(headerSize), 24, 2, name, folder, nullptr);
        if (!ext || 26 + *ext > headerSize)
            throw notAnArchive(path);
        e.size = headerSize;
    } else {
        throw notAnArchive(path);
    }
    e.name = joinName(folder, name);
    e.size += dataSize;
    // An entry reaching past the end of the file is refused, so lhaAdd does not set out to copy
    // bytes that are missing.
    if (offset + e.size > fileSize)
        throw notAnArchive(path);
    file.seek(offset + e.size);
    return e;
}

bool sameName(const QByteArray &a, const QByteArray &b)
{
    // Two-byte characters never hold ASCII letters as their first byte, but their second byte
    // may; compare character by character so only single-byte letters ignore case.
    if (a.size() != b.size())
        return false;
    for (qint64 i = 0; i < a.size(); ++i) {
        const unsigned ca = byteAt(a, i), cb = byteAt(b, i);
        const bool lead = (ca >= 0x81 && ca <= 0x9F) || (ca >= 0xE0 && ca <= 0xFC);
        // The pair has to be identical: 0x83 0x41 and 0x83 0x61 are different characters, although
        // their second bytes are the codes of A and a.
        if (lead) {
            if (ca != cb || i + 1 >= a.size() || a[i + 1] != b[i + 1])
                return false;
            ++i;
            continue;
        }
        auto lower = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
        if (lower(ca) != lower(cb))
            return false;
    }
    return true;
}

// A file ready to be written. The written flag is also set on an entry that a later file of the
// same name supersedes, which keeps it out of the archive.
struct NewEntry {
    QByteArray name;
    QByteArray bytes; // header and data
    bool written = false;
};

// Builds the header front to back, leaving the total size and the header CRC as zeros to be filled
// in at the end. The name has to be encoded already. Without padding the header takes 34 bytes
// plus the name.
QByteArray level2Header(const QByteArray &method, qint64 packed, qint64 original, qint64 mtime, quint16 crc, const QByteArray &name)
{
    QByteArray h;
    putU16(h, 0); // total size, set below
    h.append(method);
    putU32(h, static_cast<quint32>(packed));
    putU32(h, static_cast<quint32>(original));
    putU32(h, static_cast<quint32>(mtime));
    h.append(char(0x20)); // archive attribute
    h.append(char(2));    // level
    putU16(h, crc);
    h.append('W'); // Windows: readers keep the name's case as written
    // Common extension: the header's own CRC, filled in last.
    putU16(h, 5);
    h.append(char(0x00));
    const qint64 headerCrcAt = h.size();
    putU16(h, 0);
    // File name.
    putU16(h, static_cast<quint32>(3 + name.size()));
    h.append(char(0x01));
    h.append(name);
    // Size 0 ends the chain of extended headers.
    putU16(h, 0);
    // A level-2 header whose size ends in a zero byte would read as the end marker.
    if ((h.size() & 0xFF) == 0)
        h.append(char(0));
    // A 222-byte name gives 256 bytes; the padding makes it 257, so the first byte is 1. The size
    // has to be set before the CRC is taken, because the CRC covers it.
    h[0] = static_cast<char>(h.size() & 0xFF);
    h[1] = static_cast<char>((h.size() >> 8) & 0xFF);
    // Computed while its own field is still zero; apart from storing the result, the header must
    // not change after this.
    const quint16 headerCrc = crc16(h);
    h[headerCrcAt] = static_cast<char>(headerCrc & 0xFF);
    h[headerCrcAt + 1] = static_cast<char>(headerCrc >> 8);
    return h;
}

NewEntry makeEntry(const LhaSource &source)
{
    QFile in(source.path);
    const QFileInfo info(source.path);
    if (!info.isFile() || !in.open(QIODevice::ReadOnly))
        throw LhaError(LhaError::Kind::SourceUnreadable, source.path, QStringLiteral("ファイルを読めません: %1").arg(source.path));
    const QByteArray data = in.readAll();
    // A read that fails or comes up short is refused, so a file is not archived in part.
    if (in.error() != QFileDevice::NoError || data.size() != in.size())
        throw LhaError(LhaError::Kind::SourceUnreadable, source.path, QStringLiteral("ファイルを読めません: %1").arg(source.path));
    // Sizes in the header are 32 bits; the compressor counts positions in an int.
    if (data.size() > std::numeric_limits<int>::max())
        throw LhaError(LhaError::Kind::SourceUnreadable, source.path, QStringLiteral("ファイルが大きすぎます: %1").arg(source.path));

    const QString entryName = source.entryName.isEmpty() ? info.fileName() : source.entryName;
    NewEntry e;
    e.name = sjis::encode(entryName);
    // Taken over the original bytes, so it is the same whether the entry is compressed or stored.
    const quint16 crc = crc16(data);
    QByteArray packed = lh5Compress(data);
    QByteArray method("-lh5-");
    // Equal size is stored too. An empty file also ends up here, since its stream is empty.
    if (packed.size() >= data.size()) {
        packed = data;
        method = "-lh0-";
    }
    e.bytes = level2Header(method, packed.size(), data.size(), (source.modified.isValid() ? source.modified : info.lastModified()).toSecsSinceEpoch(), crc, e.name);
    e.bytes.append(packed);
    return e;
}

void writeAll(QSaveFile &out, const QByteArray &bytes, const QString &path)
{
    // Cleared so that a value left by an earlier call is not reported as the cause.
    errno = 0;
    if (out.write(bytes) != bytes.size())
        throw writeFailed(path, errno);
}

void copyRange(QFile &from, qint64 offset, qint64 size, QSaveFile &out, const QString &path)
{
    if (!from.seek(offset))
        throw writeFailed(path, errno);
    while (size > 0) {
        const QByteArray chunk = from.read(std::min(size, kCopyChunk));
        // Running out of bytes early is an error; without this check the loop would never end, as
        // size would stop falling.
        if (chunk.isEmpty())
            throw writeFailed(path, errno);
        writeAll(out, chunk, path);
        size -= chunk.size();
    }
}

} // namespace

QList<LhaEntry> lhaList(const QString &archivePath)
{
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        throw notAnArchive(archivePath);
    QList<LhaEntry> entries;
    while (auto e = readEntry(file, archivePath))
        entries.append(*e);
    return entries;
}

void lhaAdd(const QString &archivePath, const QList<LhaSource> &files)
{
    const bool exists = QFileInfo::exists(archivePath);
    // An existing file that is no archive throws here, before anything could replace it.
    const QList<LhaEntry> old = exists ? lhaList(archivePath) : QList<LhaEntry>();

    QList<NewEntry> fresh;
    for (const LhaSource &source : files) {
        NewEntry e = makeEntry(source);
        // A name given twice: the later file wins.
        for (NewEntry &earlier : fresh)
            if (sameName(earlier.name, e.name))
                earlier.written = true;
        fresh.append(std::move(e));
    }

    QFile oldFile(archivePath);
    if (exists && !oldFile.open(QIODevice::ReadOnly))
        throw writeFailed(archivePath, errno);
    // QSaveFile writes to a temporary file; an exception before commit discards it.
    QSaveFile out(archivePath);
    errno = 0;
    if (!out.open(QIODevice::WriteOnly))
        throw writeFailed(archivePath, errno);
    for (const LhaEntry &entry : old) {
        NewEntry *replacement = nullptr;
        // At most one unwritten entry matches, as earlier duplicates were marked above.
        for (NewEntry &e : fresh)
            if (!e.written && sameName(e.name, entry.name))
                replacement = &e;
        if (replacement) {
            writeAll(out, replacement->bytes, archivePath);
            replacement->written = true;
            continue;
        }
        // No unwritten entry matches here. If the name still occurs in fresh, its replacement is
        // already written and the old archive held the name twice, so this further copy is
        // dropped.
        const bool superseded = std::any_of(fresh.begin(), fresh.end(), [&](const NewEntry &e) { return sameName(e.name, entry.name); });
        if (!superseded)
            copyRange(oldFile, entry.offset, entry.size, out, archivePath);
    }
    // Files that replaced nothing go to the end, in the order given.
    for (NewEntry &e : fresh) {
        if (!e.written) {
            writeAll(out, e.bytes, archivePath);
            e.written = true;
        }
    }
    // The zero byte that readEntry takes as the end marker.
    writeAll(out, QByteArray(1, '\0'), archivePath);
    errno = 0;
    if (!out.commit())
        throw writeFailed(archivePath, errno);
}

} // namespace zev::archive
