#pragma once
// The grid of comma-separated output: row 0 a title row, column 0 row numbers, cells from
// column 1 and row 1 the output. Written as one line per row, cells joined by ",".
#include <QString>
#include <QStringList>
#include <vector>

namespace zev::print {

class CsvGrid {
public:
    int columnCount() const { return cols_; }
    int rowCount() const { return int(rows_.size()); }
    // Exactly this size (cells kept where they fit).
    void resize(int cols, int rows);
    // At least this size; new rows get their number in column 0.
    void ensure(int cols, int rows);
    void set(int col, int row, const QString &text);
    QString at(int col, int row) const;
    int width(int col) const { return col < int(widths_.size()) ? widths_[col] : 0; }
    void widen(int col, int pixels);
    // Rows 1 to the last, cells from column 1 joined by "," (nothing quoted).
    QStringList lines() const;

private:
    void label(int row);
    int cols_ = 0;
    std::vector<QStringList> rows_;
    std::vector<int> widths_;
};

} // namespace zev::print
