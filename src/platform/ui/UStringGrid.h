#pragma once
// String grids: cells addressed (column, row) from 0 including the fixed (title) rows and
// columns, which are grey and cannot be selected or edited.
#include "platform/ui/GridCellStyle.h"
#include "platform/ui/UControl.h"

#include <QStringList>
#include <QTableWidget>

namespace zev::ui {

class TStringGrid : public TControlOf<QTableWidget> {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget *parent, const QString &name = {});

    int ColCount() const { return columnCount(); }
    void SetColCount(int n);
    int RowCount() const { return rowCount(); }
    void SetRowCount(int n);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int n);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int n);
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);
    QStringList Row(int row) const;
    void SetRow(int row, const QStringList &cells);
    int ColWidth(int col) const { return columnWidth(col); }
    void SetColWidth(int col, int width);
    int RowHeight(int row) const { return rowHeight(row); }
    void SetRowHeight(int row, int height) { setRowHeight(row, height); }
    void SetDefaultColWidth(int w);
    void SetDefaultRowHeight(int h);
    int Col() const { return currentColumn(); }
    void SetCol(int col) { setCurrentCell(currentRow() < 0 ? fixedRows_ : currentRow(), col); }
    int CurrentRow() const { return currentRow(); }
    void SetCurrentRow(int row) { setCurrentCell(row, currentColumn() < 0 ? fixedCols_ : currentColumn()); }
    // goEditing: cells can be edited; goRowSelect: whole rows are selected.
    bool Editing() const { return editing_; }
    void SetEditing(bool v);
    void SetRowSelect(bool v);
    bool EditorOpen() const { return state() == QAbstractItemView::EditingState; }
    void ClearCells();

    bool EnterPressed() override;

    std::function<void(QObject *Sender, int ACol, int ARow, bool &CanSelect)> OnSelectCell;
    std::function<void(QObject *Sender, int ACol, int ARow, const QString &Value)> OnSetEditText;
    // Colours of a cell before it is drawn.
    std::function<void(int ACol, int ARow, TCellStyle &Style, bool Selected)> OnGetCellStyle;

private:
    void styleFixed();
    QTableWidgetItem *itemAt(int col, int row);

    int fixedCols_ = 1;
    int fixedRows_ = 1;
    bool editing_ = false;
    bool settingUp_ = false;
};

} // namespace zev::ui
