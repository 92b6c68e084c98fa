#pragma once
// Sample file contents for archive tests and benchmarks.
#include <QByteArray>

namespace zev::test {

// Random bytes (incompressible), the same for the same seed.
QByteArray randomBytes(qsizetype size, unsigned seed = 1);
// Bytes that look like a table file: fixed-width records of codes, code-page-932 names,
// dates and amounts, with the repetition and variation of real slips.
QByteArray tableLikeBytes(qsizetype size, unsigned seed = 1);

} // namespace zev::test
