/*
 * Keeps a table of text cells addressed (column, row), swapping the order where it calls Qt, which
 * takes the row first. Fixed cells are ordinary items: styleFixed() withholds selection and
 * editing through their flags, and the delegate's callback gives them grey. Whatever changes the
 * counts, the fixed part or Editing must therefore run styleFixed() again. While settingUp_ is
 * set, changes made by code do not reach OnSetEditText.
 */
#include "platform/ui/UStringGrid.h"

#include <QHeaderView>

namespace zev::ui {

TStringGrid::TStringGrid(QWidget *parent, const QString &name)
    : TControlOf<QTableWidget>(parent, name)
{
    color_ = clWindow;
    mouseClicks_ = false;
    setFocusPolicy(Qt::StrongFocus);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(24);
    horizontalHeader()->setDefaultSectionSize(64);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setColumnCount(5);
    setRowCount(5);
    setItemDelegate(new GridCellDelegate(
        this,
        [this](const QModelIndex &index, TCellStyle &s, bool selected) {
            // The defaults go in first, so OnGetCellStyle can replace them, for fixed cells too.
            if (index.column() < fixedCols_ || index.row() < fixedRows_) {
                s.color = clBtnFace;
                s.fontColor = clBtnText;
            } else {
                s.color = colorSet_ ? color_ : clWindow;
                s.fontColor = fontColor_;
            }
            if (OnGetCellStyle)
                guarded([&] { OnGetCellStyle(index.column(), index.row(), s, selected); });
        },
        [this](QWidget *editor, const QModelIndex &) { forwardKeysFrom(editor, *this); }));
    connect(this, &QTableWidget::cellClicked, this, [this] { fire(OnClick, static_cast<QObject *>(this)); });
    connect(this, &QTableWidget::cellChanged, this, [this](int row, int col) {
        if (!settingUp_)
            fire(OnSetEditText, static_cast<QObject *>(this), col, row, Cell(col, row));
    });
    // Fills the starting 5 by 5 grid with items: 9 fixed, 16 selectable.
    styleFixed();
}

// Takes a column and row, unlike Qt's itemAt, which takes a pixel position. Gives null outside the
// grid and creates a missing item inside it; the table owns the item.
QTableWidgetItem *TStringGrid::itemAt(int col, int row)
{
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return nullptr;
    QTableWidgetItem *it = item(row, col);
    if (!it) {
        settingUp_ = true;
        it = new QTableWidgetItem;
        setItem(row, col, it);
        settingUp_ = false;
    }
    return it;
}

void TStringGrid::styleFixed()
{
    settingUp_ = true;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) {
            const bool fixed = r < fixedRows_ || c < fixedCols_;
            QTableWidgetItem *it = item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                setItem(r, c, it);
            }
            // Built anew for each cell, so one that leaves the fixed part becomes selectable
            // again. setFlags also raises cellChanged, hence settingUp_ around the loop.
            Qt::ItemFlags flags = Qt::ItemIsEnabled;
            if (!fixed) {
                flags |= Qt::ItemIsSelectable;
                if (editing_)
                    flags |= Qt::ItemIsEditable;
            }
            it->setFlags(flags);
        }
    settingUp_ = false;
}

void TStringGrid::SetColCount(int n)
{
    // Qt drops the items of removed columns with their text; added columns have none until
    // styleFixed() makes them.
    setColumnCount(std::max(0, n));
    styleFixed();
}

void TStringGrid::SetRowCount(int n)
{
    setRowCount(std::max(0, n));
    styleFixed();
}

void TStringGrid::SetFixedCols(int n)
{
    fixedCols_ = std::max(0, n);
    styleFixed();
}

void TStringGrid::SetFixedRows(int n)
{
    fixedRows_ = std::max(0, n);
    styleFixed();
}

QString TStringGrid::Cell(int col, int row) const
{
    // A position outside the grid reads as empty text, and SetCell ignores it.
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void TStringGrid::SetCell(int col, int row, const QString &text)
{
    if (QTableWidgetItem *it = itemAt(col, row)) {
        settingUp_ = true;
        it->setText(text);
        settingUp_ = false;
    }
}

QStringList TStringGrid::Row(int row) const
{
    QStringList cells;
    for (int c = 0; c < columnCount(); ++c)
        cells << Cell(c, row);
    return cells;
}

void TStringGrid::SetRow(int row, const QStringList &cells)
{
    // A short list leaves the remaining cells unchanged: three strings in a row of five replace
    // columns 0 to 2. Surplus strings are dropped.
    for (int c = 0; c < cells.size() && c < columnCount(); ++c)
        SetCell(c, row, cells[c]);
}

void TStringGrid::SetColWidth(int col, int width)
{
    setColumnWidth(col, std::max(0, width));
    // A width of 0 or less hides the column; a later positive width shows it again.
    setColumnHidden(col, width <= 0);
}

void TStringGrid::SetDefaultColWidth(int w)
{
    horizontalHeader()->setDefaultSectionSize(w);
    for (int c = 0; c < columnCount(); ++c)
        setColumnWidth(c, w);
}

void TStringGrid::SetDefaultRowHeight(int h)
{
    // Lowered first so that the header's own minimum, which follows style and font, does not limit
    // small heights.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(h);
    for (int r = 0; r < rowCount(); ++r)
        setRowHeight(r, h);
}

void TStringGrid::SetEditing(bool v)
{
    // Set before styleFixed(), which reads it. An editor needs both: a trigger to open it and the
    // editable flag on the cell.
    editing_ = v;
    setEditTriggers(v ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::AnyKeyPressed
                      : QAbstractItemView::NoEditTriggers);
    styleFixed();
}

void TStringGrid::SetRowSelect(bool v)
{
    setSelectionBehavior(v ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
}

void TStringGrid::ClearCells()
{
    settingUp_ = true;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c)
            if (QTableWidgetItem *it = item(r, c))
                it->setText({});
    settingUp_ = false;
}

// Returns true without acting when the grid is not being edited, and false once it has handled the
// key by trying to move on.
bool TStringGrid::EnterPressed()
{
    if (!editing_)
        return true;
    if (EditorOpen()) {
        QWidget *editor = window()->focusWidget();
        if (editor && viewport()->isAncestorOf(editor)) {
            // The text is stored before the editor closes and before the move, so OnSetEditText
            // comes ahead of OnSelectCell. NoHint keeps Qt from moving to another cell by itself.
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    int col = currentColumn() + 1;
    int row = std::max(currentRow(), fixedRows_);
    // With 5 columns, 5 rows and one of each fixed, column 4 of row 2 leads to column 1 of row 3;
    // from row 4 the row stays 4.
    if (col >= columnCount()) {
        col = fixedCols_;
        row = std::min(row + 1, rowCount() - 1);
    }
    // Starts true, so the move is made when no handler objects. A refusal keeps the current cell,
    // but the text stored above remains.
    bool canSelect = true;
    fire(OnSelectCell, static_cast<QObject *>(this), col, row, canSelect);
    if (canSelect)
        setCurrentCell(row, col);
    return false;
}

} // namespace zev::ui
