#pragma once
// The data-aware grid: columns over fields of a data source, set up at run time (field, title,
// width, visibility, read-only, colour, tab stop, input method, pick list). It shows only the
// rows that fit around the current record, read without moving the cursor, so a table of a
// million rows costs no more than one of ten. Editing a cell writes its field; the record is
// posted when the cursor leaves it, and when the focus leaves the grid (by any key or click) after
// a cell of it was edited; moving down from the last row appends one. Enter with an open editor
// moves on to the next column that has a width and is not aqua. Enter and exit fire when the
// focus comes into the grid or its cell editor from another control, or leaves both.
#include "platform/ui/FieldDataLink.h"
#include "platform/ui/GridCellStyle.h"
#include "platform/ui/UControl.h"
#include "platform/ui/UEdit.h"

#include <QPointer>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <memory>
#include <vector>

namespace zev::db {
class TDataSet;
class TField;
class TDataSource;
} // namespace zev::db

namespace zev::ui {

class TDBGrid;
class DBGridModel;

class TColumn {
public:
    explicit TColumn(TDBGrid *grid) : grid_(grid) {}

    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString &v);
    db::TField *Field() const;
    QString TitleCaption() const { return title_; }
    void SetTitleCaption(const QString &v);
    int Width() const { return width_; }
    void SetWidth(int v);
    bool Visible() const { return visible_; }
    void SetVisible(bool v);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool v) { readOnly_ = v; }
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    TColor FontColor() const { return fontColor_; }
    void SetFontColor(TColor v);
    TColor TitleColor() const { return titleColor_; }
    void SetTitleColor(TColor v);
    TColor TitleFontColor() const { return titleFontColor_; }
    void SetTitleFontColor(TColor v);
    // Without a tab stop the column is coloured aqua (Enter passes over it).
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool v) { tabStop_ = v; }
    TImeMode ImeMode() const { return imeMode_; }
    void SetImeMode(TImeMode v) { imeMode_ = v; }
    QStringList PickList() const { return pickList_; }
    void SetPickList(const QStringList &v) { pickList_ = v; }
    int DropDownRows() const { return dropDownRows_; }
    void SetDropDownRows(int v) { dropDownRows_ = v; }
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment v);
    int Index() const;

private:
    friend class TDBGrid;
    void changed();

    TDBGrid *grid_;
    QString fieldName_;
    QString title_;
    int width_ = 64;
    bool visible_ = true;
    bool readOnly_ = false;
    TColor color_ = clWindow;
    TColor fontColor_ = clWindowText;
    TColor titleColor_ = clBtnFace;
    TColor titleFontColor_ = clBtnText;
    bool tabStop_ = true;
    TImeMode imeMode_ = TImeMode::imDontCare;
    QStringList pickList_;
    int dropDownRows_ = 7;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

// One shown row, for colouring hooks: the values of every field of that record.
class TDBGridRow {
public:
    int Index = 0;        // row on screen, from 0
    bool Current = false; // the data set's current record
    QString Value(const QString &fieldName) const; // display text, "" for an unknown field
    QVariant RawValue(const QString &fieldName) const;

private:
    friend class TDBGrid;
    const TDBGrid *grid_ = nullptr;
};

class TDBGrid : public TControlOf<QTableView> {
    Q_OBJECT
public:
    explicit TDBGrid(QWidget *parent, const QString &name = {});
    ~TDBGrid() override;

    db::TDataSource *DataSource() const { return link_->DataSource(); }
    void SetDataSource(db::TDataSource *s);
    db::TDataSet *DataSet() const { return link_->DataSet(); }

    TColumn *AddColumn(const QString &fieldName = {});
    void ClearColumns();
    int ColumnCount() const { return int(columns_.size()); }
    TColumn *Column(int i) const;
    TColumn *FindColumn(const QString &fieldName) const;

    int SelectedIndex() const { return selectedCol_; }
    void SetSelectedIndex(int col);
    TColumn *SelectedColumn() const { return Column(selectedCol_); }
    db::TField *SelectedField() const;
    QString SelectedFieldName() const;

    bool ReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool v) override { readOnly_ = v; }
    bool HasReadOnly() const override { return true; }
    // Editing allowed (the grid option); the columns and fields decide per cell.
    bool Editing() const { return editing_; }
    void SetEditing(bool v);
    bool ConfirmDelete() const { return confirmDelete_; }
    void SetConfirmDelete(bool v) { confirmDelete_ = v; }
    bool EditorMode() const { return state() == QAbstractItemView::EditingState; }
    void SetEditorMode(bool open);
    int DefaultRowHeight() const;
    void SetDefaultRowHeight(int h);
    // Rows shown at once (as many as fit).
    int VisibleRowCount() const;

    // Moves to the next column that has a width and is not aqua, on to the next row after the
    // last column (as Tab does); stays when no column qualifies.
    void MoveToNextEnterColumn();
    bool EnterPressed() override;
    // Tab moves within the rows as Enter does, Shift+Tab back to the row's previous such column
    // (the grid option "dgTabs"); from the first one it leaves the grid. Off: Tab and Shift+Tab
    // leave the grid.
    bool TabsInRows() const { return tabsInRows_; }
    void SetTabsInRows(bool on) { tabsInRows_ = on; }

    TNotifyEvent OnColEnter;
    TNotifyEvent OnColExit;
    std::function<void(QObject *Sender, TColumn *Column)> OnCellClick;
    std::function<void(QObject *Sender, TColumn *Column)> OnTitleClick;
    // Colours of a cell before it is drawn.
    std::function<void(QObject *Sender, const TDBGridRow &Row, TColumn *Column, TCellStyle &Style, bool Selected)>
        OnDrawColumnCell;

    // Reads the rows around the current record again.
    void RefreshRows();

    // A vertical scroll bar over all the records (the grid's "ScrollBars" with a vertical bar):
    // it shows where the current record stands among them, and a click or a drag on it moves to
    // the record it points at. Without it the rows past the grid's height are reached by keys
    // and the wheel only.
    void SetRecordScrollBar(bool on);
    QScrollBar *RecordScrollBar() const { return recordBar_; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    // Tab from the grid or its cell editor (the editor passes it on to its parents).
    bool focusNextPrevChild(bool next) override;

private:
    friend class TColumn;
    friend class DBGridModel;
    friend class DBGridDelegate;
    friend class TDBGridRow;
    struct Row {
        qint64 id = 0;
        QVariantList values; // per record column
        bool current = false;
        bool isNew = false;
    };
    void columnsChanged();
    void columnLooksChanged();
    bool handleNavigationKey(QKeyEvent *e);
    bool canEditColumn(int col) const;
    bool enterStop(int col) const;
    bool canAppend() const;
    void commitEditor();
    // The focus moved from `old` to `now` anywhere in the program.
    void focusMoved(QWidget *old, QWidget *now);
    bool holdsFocus(const QWidget *w) const;
    // Writes an editor still open to its field and posts what was edited here.
    void leaveGrid();
    void moveRows(int distance);
    void nextRowForTab();
    // A character typed into an empty grid that may append: its first row is appended so that
    // the character opens that row's cell. False when the row was refused (told where it was
    // refused): the character is refused with it, never typed into a cell left behind.
    bool startFirstRowFor(QKeyEvent *e);
    void goFirst(bool last);
    void readWindow();
    void readPendingRows();
    void showRecordPosition();
    void setCurrentCell(int row, int col);
    void currentCellChanged(const QModelIndex &current, const QModelIndex &previous);
    QString cellText(const Row &row, int col) const;
    QVariant rowValue(const Row &row, const QString &fieldName, bool display) const;
    void cellStyle(const QModelIndex &index, TCellStyle &style, bool selected) const;

    TFieldDataLink *link_;
    DBGridModel *model_;
    std::vector<std::unique_ptr<TColumn>> columns_;
    std::vector<Row> rows_;
    int activeRow_ = 0;
    int selectedCol_ = 0;
    bool readOnly_ = false;
    bool editing_ = true;
    bool confirmDelete_ = true;
    bool tabsInRows_ = false;
    bool moving_ = false;
    bool settingCell_ = false;
    bool readingRows_ = false;   // the rows read are being put into the view
    bool rereadPending_ = false; // the rows' room changed while the view was changing its rows or cell
    bool appendedHere_ = false;
    bool editedHere_ = false;     // a cell of the current record was written since the focus came in
    bool focusInside_ = false;    // the grid or its cell editor has the focus
    QPointer<QWidget> editor_;    // the cell editor last opened
    QScrollBar *recordBar_ = nullptr; // the view's own vertical bar, over the records
    QMetaObject::Connection recordBarMoves_;
    QMetaObject::Connection focusWatch_;
};

} // namespace zev::ui
