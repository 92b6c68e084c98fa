/*
 * Holds a table of texts that grows as cells are set and keeps its first row and column for
 * titles. Changes of size go through resize, which keeps the rows, the column count and the widths
 * in step.
 */
#include "print/CsvGrid.h"

#include "platform/text/Format.h"

namespace zev::print {

void CsvGrid::label(int row)
{
    if (cols_ > 0)
        rows_[row][0] = row == 0 ? QStringLiteral("  No.") : text::Format(QStringLiteral("%5.0d"), qint64(row));
}

void CsvGrid::resize(int cols, int rows)
{
    const int oldRows = rowCount();
    cols_ = std::max(cols, 0);
    rows_.resize(size_t(std::max(rows, 0)));
    // Makes each row exactly cols_ long, which at and set rely on when they index. Only new rows
    // are labelled, so changed texts in column 0 survive.
    for (int r = 0; r < rowCount(); ++r) {
        QStringList &row = rows_[r];
        while (row.size() < cols_)
            row << QString();
        while (row.size() > cols_)
            row.removeLast();
        if (r >= oldRows)
            label(r);
    }
    widths_.resize(size_t(cols_), 0);
}

void CsvGrid::ensure(int cols, int rows)
{
    const int oldCols = cols_;
    resize(std::max(cols, cols_), std::max(rows, rowCount()));
    // Rows made while there were no columns could not be labelled then, so they are labelled now.
    if (oldCols == 0)
        for (int r = 0; r < rowCount(); ++r)
            label(r);
}

void CsvGrid::set(int col, int row, const QString &text)
{
    // set(3, 2, ...) on an empty grid makes it 4 columns by 3 rows; col and row must not be
    // negative.
    ensure(col + 1, row + 1);
    rows_[row][col] = text;
}

QString CsvGrid::at(int col, int row) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= cols_)
        return {};
    return rows_[row][col];
}

void CsvGrid::widen(int col, int pixels)
{
    if (col >= 0 && col < int(widths_.size()))
        widths_[col] = std::max(widths_[col], pixels);
}

QStringList CsvGrid::lines() const
{
    QStringList out;
    for (int r = 1; r < rowCount(); ++r)
        out << rows_[r].mid(1).join(QLatin1Char(','));
    return out;
}

} // namespace zev::print
