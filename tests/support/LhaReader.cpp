/*
 * Walks the archive twice through liblhasa, because extracting an entry uses up its data and
 * leaves nothing for the CRC check. The first pass collects names, times and extracted bytes; the
 * second opens the file anew and marks each entry by its index, so both passes count the entries
 * alike.
 */
#include "support/LhaReader.h"

#include <gtest/gtest.h>
extern "C" {
#include <lhasa.h>
}

namespace zev::test {

namespace {

// One pass over the archive; `each` gets the reader positioned on every entry.
template <typename Each>
bool walk(const QString &archivePath, Each each)
{
    QByteArray path = archivePath.toLocal8Bit();
    LHAInputStream *stream = lha_input_stream_from(path.data());
    if (!stream)
        return false;
    LHAReader *reader = lha_reader_new(stream);
    int index = 0;
    while (LHAFileHeader *header = lha_reader_next_file(reader))
        each(reader, header, index++);
    lha_reader_free(reader);
    lha_input_stream_free(stream);
    return true;
}

} // namespace

QList<ReadEntry> readWithLhasa(const QString &archivePath)
{
    QList<ReadEntry> entries;
    const bool opened = walk(archivePath, [&](LHAReader *reader, LHAFileHeader *header, int) {
        ReadEntry e;
        if (header->path)
            e.name = header->path;
        e.name += header->filename;
        // The five characters of the method field, without the terminating null that follows them.
        e.method = QByteArray(header->compress_method, 5);
        e.timestamp = header->timestamp;
        char buf[65536];
        size_t n;
        // Zero means the end of the entry or a decoding failure, so damaged data ends early here
        // and shows in crcOk.
        while ((n = lha_reader_read(reader, buf, sizeof buf)) > 0)
            e.data.append(buf, static_cast<qsizetype>(n));
        entries.append(e);
    });
    if (!opened) {
        ADD_FAILURE() << "lhasa cannot open " << archivePath.toStdString();
        return {};
    }
    walk(archivePath, [&](LHAReader *reader, LHAFileHeader *, int index) {
        if (index < entries.size())
            entries[index].crcOk = lha_reader_check(reader, nullptr, nullptr) != 0;
    });
    return entries;
}

} // namespace zev::test
