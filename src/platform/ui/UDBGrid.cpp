/*
 * Shows the records around the current one in a table that holds only as many rows as fit: rows_
 * is that window and activeRow_ the place of the current record in it. Keys, clicks, the wheel and
 * the record bar move the data set, after which readWindow peeks at the neighbours and rebuilds
 * the rows. Typing runs from the cell editor through the model's setData into the field, and
 * leaving the grid posts it. The flags moving_, settingCell_ and readingRows_ keep these paths
 * from setting each other off.
 */
#include "platform/ui/UDBGrid.h"

#include "platform/db/DbErrors.h"
#include "platform/db/UDataSet.h"
#include "platform/db/UDataSource.h"
#include "platform/db/UField.h"
#include "platform/ui/Messages.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QWheelEvent>
#include <algorithm>

namespace zev::ui {

namespace {

bool isNumberType(db::TFieldType t)
{
    using db::TFieldType;
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftAutoInc
           || t == TFieldType::ftFloat || t == TFieldType::ftCurrency;
}

} // namespace

// Holds no data of its own but answers from the grid's rows_ and columns, so a change to either
// has to be announced through reset, columnsReset or looksChanged before the view shows it.
class DBGridModel : public QAbstractTableModel {
public:
    explicit DBGridModel(TDBGrid *grid) : QAbstractTableModel(grid), grid_(grid) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(grid_->rows_.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : grid_->ColumnCount(); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= int(grid_->rows_.size()))
            return {};
        const TDBGrid::Row &row = grid_->rows_[size_t(index.row())];
        if (role == Qt::DisplayRole)
            return grid_->cellText(row, index.column());
        if (role == Qt::EditRole) {
            TColumn *c = grid_->Column(index.column());
            db::TField *f = c ? c->Field() : nullptr;
            // A field can give its edit text for the current record only; another row answers with
            // its display text.
            return f && row.current ? f->EditText() : grid_->cellText(row, index.column());
        }
        return {};
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Vertical) {
            if (role != Qt::DisplayRole || section >= int(grid_->rows_.size()))
                return {};
            const TDBGrid::Row &row = grid_->rows_[size_t(section)];
            if (!row.current)
                return QString();
            db::TDataSet *ds = grid_->DataSet();
            const db::TDataSetState st = ds ? ds->State() : db::dsInactive;
            return st == db::dsInsert ? QStringLiteral("*") : st == db::dsEdit ? QStringLiteral("I") : QStringLiteral("▶");
        }
        TColumn *c = grid_->Column(section);
        if (!c)
            return {};
        switch (role) {
        case Qt::DisplayRole: return c->TitleCaption();
        case Qt::BackgroundRole: return QBrush(toQColor(c->TitleColor()));
        case Qt::ForegroundRole: return QBrush(toQColor(c->TitleFontColor()));
        default: return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        // A cell that may not be edited stays selectable, so the cursor can still cross it.
        if (grid_->canEditColumn(index.column()))
            f |= Qt::ItemIsEditable;
        return f;
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        TColumn *c = grid_->Column(index.column());
        // The field writes into the current record, whatever row the index names. Text arriving
        // for another row is therefore dropped instead of landing in the wrong record.
        if (!c || index.row() != grid_->activeRow_)
            return false;
        // The early returns inside count as success; only an exception makes setData answer false.
        return guarded([&] {
            db::TField *f = c->Field();
            db::TDataSet *ds = grid_->DataSet();
            if (!f || !ds)
                return;
            const QString text = value.toString();
            if (text == f->EditText())
                return; // unchanged: no edit state, no lock
            if (ds->State() != db::dsEdit && ds->State() != db::dsInsert)
                editForTyping(*ds);
            try {
                f->SetAsString(text);
            } catch (const db::EConvertError &e) {
                throw e.namedAs(c->TitleCaption()); // as the clerk sees the column
            }
            // Set after the field has taken the text. leaveGrid posts only with this mark, so a
            // record that some other control put into edit state is not posted by passing through
            // the grid.
            grid_->editedHere_ = true;
        });
    }

    void reset(std::vector<TDBGrid::Row> rows)
    {
        // The same records in the same order are refreshed in place, because a model reset closes
        // an open editor and drops the current cell. With records 5, 6, 7 shown, a step from 6 to
        // 7 keeps the shape; a window that becomes 6, 7, 8 needs the reset. Values and the current
        // mark are not compared, as the signals below repaint them.
        const bool sameShape = rows.size() == grid_->rows_.size()
                               && std::equal(rows.begin(), rows.end(), grid_->rows_.begin(),
                                             [](const TDBGrid::Row &a, const TDBGrid::Row &b) {
                                                 return a.id == b.id && a.isNew == b.isNew;
                                             });
        if (sameShape) {
            grid_->rows_ = std::move(rows);
            if (!grid_->rows_.empty())
                emit dataChanged(index(0, 0), index(rowCount() - 1, std::max(0, columnCount() - 1)));
            // dataChanged does not cover the row header, where the marker may have moved to
            // another row.
            emit headerDataChanged(Qt::Vertical, 0, std::max(0, rowCount() - 1));
            return;
        }
        beginResetModel();
        grid_->rows_ = std::move(rows);
        endResetModel();
    }

    void columnsReset()
    {
        beginResetModel();
        endResetModel();
    }

    void looksChanged()
    {
        // Repaints without a model reset, so an open editor and the current cell survive a change
        // of colour or title.
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount() - 1));
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }

private:
    TDBGrid *grid_;
};

// Pick-list columns edit in a combo box; every editor routes its keys through the grid.
class DBGridDelegate : public GridCellDelegate {
public:
    DBGridDelegate(TDBGrid *grid, StyleFn style, EditorFn made)
        : GridCellDelegate(grid, std::move(style), std::move(made)), grid_(grid) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        TColumn *c = grid_->Column(index.column());
        QWidget *editor = nullptr;
        if (c && !c->PickList().isEmpty()) {
            auto *combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->addItems(c->PickList());
            combo->setMaxVisibleItems(std::max(1, c->DropDownRows()));
            editor = combo;
            // Either the box or the line edit inside it can receive a key, so both are forwarded.
            forwardKeysFrom(combo, *grid_);
            if (combo->lineEdit())
                forwardKeysFrom(combo->lineEdit(), *grid_);
        } else {
            editor = GridCellDelegate::createEditor(parent, option, index);
        }
        // leaveGrid relies on this pointer: by then the focus is elsewhere, and commitEditor could
        // not find the editor through it.
        if (editor)
            grid_->editor_ = editor;
        if (c && editor) {
            applyImeMode(editor, c->ImeMode());
            db::TField *f = c->Field();
            // The bound applies to plain line edits, not to the combo box of a pick list. A size
            // of 0 becomes 1, since a maximum length of 0 would let nothing be typed.
            if (auto *edit = qobject_cast<QLineEdit *>(editor); edit && f && f->DataType() == db::TFieldType::ftString)
                edit->setMaxLength(std::max(1, f->Size())); // a first bound; the field cuts to its bytes
        }
        return editor;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // Set as text, not by index, so a stored value that is missing from the pick list is
            // still shown.
            combo->setEditText(index.data(Qt::EditRole).toString());
            return;
        }
        GridCellDelegate::setEditorData(editor, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // The current text covers a picked entry as well as free typing.
            model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        GridCellDelegate::setModelData(editor, model, index);
    }

protected:
    // The stock delegate would use Tab to open the neighbouring cell and Escape to close the
    // editor. Answering false leaves these keys to the forwarding, which brings them to
    // handleNavigationKey.
    bool eventFilter(QObject *editor, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Tab and Escape belong to the grid's own navigation.
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Escape)
                return false;
        }
        return GridCellDelegate::eventFilter(editor, event);
    }

private:
    TDBGrid *grid_;
};

// ---------------------------------------------------------------- columns

void TColumn::SetFieldName(const QString &v) { fieldName_ = v; if (title_.isEmpty()) title_ = v; changed(); }
// The setters are of two kinds: those that affect the layout go through changed() and rebuild the
// columns, while those that affect only the look repaint.
void TColumn::SetTitleCaption(const QString &v) { title_ = v; grid_->columnLooksChanged(); }
// A width of 0 hides the column in columnsChanged and takes it out of the Enter path in enterStop.
void TColumn::SetWidth(int v) { width_ = std::max(0, v); changed(); }
void TColumn::SetVisible(bool v) { visible_ = v; changed(); }
void TColumn::SetColor(TColor v) { color_ = v; grid_->columnLooksChanged(); }
void TColumn::SetFontColor(TColor v) { fontColor_ = v; grid_->columnLooksChanged(); }
void TColumn::SetTitleColor(TColor v) { titleColor_ = v; grid_->columnLooksChanged(); }
void TColumn::SetTitleFontColor(TColor v) { titleFontColor_ = v; grid_->columnLooksChanged(); }
void TColumn::SetAlignment(Qt::Alignment v) { alignment_ = v; grid_->columnLooksChanged(); }
void TColumn::changed() { grid_->columnsChanged(); }

// Looked up by name on each call, so no field pointer is kept across a close and reopen of the
// data set. The answer is null while the data set is closed or the column has no field name, and
// callers have to check for it.
db::TField *TColumn::Field() const
{
    db::TDataSet *ds = grid_->DataSet();
    return ds && ds->Active() && !fieldName_.isEmpty() ? ds->FindField(fieldName_) : nullptr;
}

int TColumn::Index() const
{
    for (int i = 0; i < grid_->ColumnCount(); ++i)
        if (grid_->Column(i) == this)
            return i;
    return -1;
}

QVariant TDBGridRow::RawValue(const QString &fieldName) const
{
    // Index is a place in the window, not a record number. It fits only until the rows are
    // rebuilt, after which the same place may hold another record; a place outside the window
    // gives an empty value.
    if (!grid_ || Index < 0 || Index >= int(grid_->rows_.size()))
        return {};
    return grid_->rowValue(grid_->rows_[size_t(Index)], fieldName, false);
}

QString TDBGridRow::Value(const QString &fieldName) const
{
    if (!grid_ || Index < 0 || Index >= int(grid_->rows_.size()))
        return {};
    return grid_->rowValue(grid_->rows_[size_t(Index)], fieldName, true).toString();
}

// ---------------------------------------------------------------- grid

TDBGrid::TDBGrid(QWidget *parent, const QString &name)
    : TControlOf<QTableView>(parent, name), link_(new TFieldDataLink(this)), model_(new DBGridModel(this))
{
    color_ = clWindow;
    // Clicks are reported through OnCellClick and OnTitleClick below, so the general OnClick on
    // mouse release is switched off.
    mouseClicks_ = false;
    setFocusPolicy(Qt::StrongFocus);
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // A cell opens on the edit key or on typing. A double-click is left out because it belongs to
    // OnDblClick.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt's own Tab movement knows nothing of records or of the column events; handleNavigationKey
    // and focusNextPrevChild do that work.
    setTabKeyNavigation(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(20);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    setItemDelegate(new DBGridDelegate(
        this, [this](const QModelIndex &i, TCellStyle &s, bool selected) { cellStyle(i, s, selected); },
        [this](QWidget *editor, const QModelIndex &) {
            // An editor already marked as forwarded is left alone, so that its keys are not routed
            // twice.
            if (!editor->property("zevKeysForwarded").toBool())
                forwardKeysFrom(editor, *this);
        }));
    // A change of state alone also needs the rows read again: it alters the marker and adds or
    // removes the blank row of an insert.
    link_->OnDataChange = [this] { readWindow(); };
    link_->OnStateChange = [this] { readWindow(); };
    // Has to follow setModel, which gives the view a new selection model.
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, &TDBGrid::currentCellChanged);
    // Watched for the whole application, because the focus also rests in cell editors and the
    // grid's own focus events cannot tell that from leaving.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, &TDBGrid::focusMoved);
    connect(this, &QTableView::clicked, this, [this](const QModelIndex &i) {
        fire(OnCellClick, static_cast<QObject *>(this), Column(i.column()));
    });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        fire(OnTitleClick, static_cast<QObject *>(this), Column(section));
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // Keeps a width the user dragged. Widths set by columnsChanged are excluded by
        // settingCell_, and a size of 0 comes from hiding, where storing it would lose the width
        // to come back to.
        if (TColumn *c = Column(section); c && !settingCell_ && size > 0)
            c->width_ = size;
    });
}

TDBGrid::~TDBGrid()
{
    disconnect(focusWatch_); // the widget's own teardown moves the focus
    // Both callbacks reach into the rows and the model, so they are removed before those members
    // go.
    link_->OnDataChange = nullptr;
    link_->OnStateChange = nullptr;
}

void TDBGrid::SetDataSource(db::TDataSource *s)
{
    link_->SetDataSource(s);
}

TColumn *TDBGrid::AddColumn(const QString &fieldName)
{
    // The grid owns the column. Its address stays good while further columns are added, since the
    // vector holds pointers, and ends with ClearColumns.
    columns_.push_back(std::make_unique<TColumn>(this));
    TColumn *c = columns_.back().get();
    if (!fieldName.isEmpty())
        c->SetFieldName(fieldName);
    columnsChanged();
    return c;
}

void TDBGrid::ClearColumns()
{
    // Closed while its column still exists, because the commit looks the column up by index.
    if (EditorMode())
        SetEditorMode(false);
    columns_.clear();
    selectedCol_ = 0;
    columnsChanged();
}

TColumn *TDBGrid::Column(int i) const
{
    // Null for an index outside the columns; the callers above and below count on that instead of
    // checking the range themselves.
    return i >= 0 && i < int(columns_.size()) ? columns_[size_t(i)].get() : nullptr;
}

TColumn *TDBGrid::FindColumn(const QString &fieldName) const
{
    for (const auto &c : columns_)
        if (c->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

void TDBGrid::columnsChanged()
{
    // The reset clears the view's current cell and the widths below raise resize signals. The flag
    // keeps both from being taken for something the user did.
    settingCell_ = true;
    model_->columnsReset();
    for (int i = 0; i < ColumnCount(); ++i) {
        TColumn *c = Column(i);
        setColumnHidden(i, !c->Visible() || c->Width() <= 0);
        if (c->Width() > 0)
            setColumnWidth(i, c->Width());
    }
    settingCell_ = false;
    // With column 4 selected and only 3 columns left, the selection falls back to 2; with none
    // left it becomes 0.
    if (selectedCol_ >= ColumnCount())
        selectedCol_ = std::max(0, ColumnCount() - 1);
    // The model reset dropped the current cell of the view, so it is put back.
    setCurrentCell(activeRow_, selectedCol_);
}

void TDBGrid::columnLooksChanged()
{
    model_->looksChanged();
}

db::TField *TDBGrid::SelectedField() const
{
    TColumn *c = SelectedColumn();
    return c ? c->Field() : nullptr;
}

QString TDBGrid::SelectedFieldName() const
{
    TColumn *c = SelectedColumn();
    return c ? c->FieldName() : QString();
}

// The order matters to the handlers: the open text is committed, OnColExit runs while the old
// column is still selected, and OnColEnter runs once the new one is. An open editor is closed and
// not opened again; callers that want it back call SetEditorMode. An index outside the columns is
// ignored.
void TDBGrid::SetSelectedIndex(int col)
{
    if (col < 0 || col >= ColumnCount())
        return;
    const bool wasEditing = EditorMode();
    if (wasEditing)
        commitEditor();
    if (col != selectedCol_) {
        // A column exit that raises keeps the cell.
        if (!fire(OnColExit, static_cast<QObject *>(this))) {
            setCurrentCell(activeRow_, selectedCol_);
            return;
        }
        selectedCol_ = col;
        fire(OnColEnter, static_cast<QObject *>(this));
    }
    setCurrentCell(activeRow_, selectedCol_);
}

void TDBGrid::SetEditing(bool v)
{
    editing_ = v;
    if (!v && EditorMode())
        SetEditorMode(false);
}

// Closing commits the text; abandoning it is the Escape branch of handleNavigationKey. Opening
// does nothing where canEditColumn refuses, so a caller cannot take an open editor for granted.
void TDBGrid::SetEditorMode(bool open)
{
    const QModelIndex current = model_->index(activeRow_, selectedCol_);
    if (open) {
        if (current.isValid() && canEditColumn(selectedCol_))
            edit(current);
    } else if (EditorMode()) {
        commitEditor();
    }
}

int TDBGrid::DefaultRowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

void TDBGrid::SetDefaultRowHeight(int h)
{
    // The style's minimum section size would otherwise override a small height.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(std::max(1, h));
    readWindow();
}

int TDBGrid::VisibleRowCount() const
{
    // Only whole rows count: a viewport of 105 pixels with rows of 20 gives 5. The result is at
    // least 1, so the current record has a row even before the grid has been laid out.
    const int h = viewport()->height();
    const int rh = std::max(1, DefaultRowHeight());
    return std::max(1, h / rh);
}

// Grid, column, field and data set can each refuse. With the data set closed Field() is null, so
// no cell opens then.
bool TDBGrid::canEditColumn(int col) const
{
    TColumn *c = Column(col);
    if (!c || !editing_ || readOnly_ || c->ReadOnly())
        return false;
    db::TField *f = c->Field();
    db::TDataSet *ds = DataSet();
    return f && ds && !f->ReadOnly() && ds->CanModifyData();
}

bool TDBGrid::enterStop(int col) const
{
    TColumn *c = Column(col);
    // Colour steers the keyboard here: Enter passes over a column painted clAqua. The Tab branch
    // of handleNavigationKey looks at hidden columns only, so it does stop there.
    return c && c->Visible() && c->Width() > 0 && c->Color() != clAqua;
}

bool TDBGrid::canAppend() const
{
    db::TDataSet *ds = DataSet();
    return editing_ && !readOnly_ && ds && ds->Active() && ds->CanModifyData();
}

void TDBGrid::commitEditor()
{
    if (!EditorMode())
        return;
    // Finds the editor by the focus, so this works only while the editor still has it; leaveGrid
    // deals with one that has lost it.
    QWidget *editor = window()->focusWidget();
    if (editor && viewport()->isAncestorOf(editor)) {
        // The combo box of a pick list holds the line edit that has the focus.
        if (auto *combo = qobject_cast<QComboBox *>(editor->parentWidget()))
            editor = combo;
        // The order is needed, as closing alone writes nothing. NoHint keeps Qt from opening a
        // neighbouring cell afterwards.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

// Places the view's cell without the move counting as the user's: settingCell_ silences
// currentCellChanged, so no column events fire and no record moves. A cell outside the model, as
// in an empty grid, leaves the selection alone. A resize that came in meanwhile is caught up at
// the end.
void TDBGrid::setCurrentCell(int row, int col)
{
    if (row >= 0 && row < model_->rowCount() && col >= 0 && col < model_->columnCount()) {
        settingCell_ = true;
        selectionModel()->setCurrentIndex(model_->index(row, col), QItemSelectionModel::ClearAndSelect);
        settingCell_ = false;
    }
    readPendingRows();
}

void TDBGrid::currentCellChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (settingCell_ || !current.isValid())
        return;
    // The view has already moved when this runs. The column is settled first, so an OnColExit that
    // refuses puts the old cell back before any record is moved.
    if (current.column() != selectedCol_) {
        if (!fire(OnColExit, static_cast<QObject *>(this))) {
            setCurrentCell(activeRow_, selectedCol_);
            return;
        }
        selectedCol_ = current.column();
        fire(OnColEnter, static_cast<QObject *>(this));
    }
    // The clicked row becomes a relative move of the data set: with the current record on row 1, a
    // click on row 4 moves by 3.
    if (previous.isValid() && current.row() != activeRow_)
        moveRows(current.row() - activeRow_);
}

void TDBGrid::moveRows(int distance)
{
    db::TDataSet *ds = DataSet();
    if (!ds || !ds->Active() || distance == 0)
        return;
    // Has to come before the move, because setData writes into whichever record is current.
    commitEditor();
    int moved = 0;
    // The data set reports changes while it moves. With the flag set readWindow ignores them, and
    // the rows are read once, after activeRow_ has been worked out.
    moving_ = true;
    const bool ok = guarded([&] { moved = ds->MoveBy(distance); });
    moving_ = false;
    // The data set may move less than asked at either end, so the real count is used. With 10
    // visible rows, row 8 and a move of 5 give 13, held to 9: the current record stays on the
    // bottom row and the window slides.
    if (ok)
        activeRow_ = std::clamp(activeRow_ + moved, 0, VisibleRowCount() - 1);
    // Needed after a failed move too, since the view may already stand on the row that was asked
    // for.
    readWindow();
}

void TDBGrid::goFirst(bool last)
{
    db::TDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return;
    commitEditor();
    moving_ = true;
    guarded([&] { last ? ds->Last() : ds->First(); });
    moving_ = false;
    // A wish, not a final place: readWindow uses it to decide how many records go above the
    // current one and then sets it to the real row.
    activeRow_ = last ? VisibleRowCount() - 1 : 0;
    readWindow();
}

void TDBGrid::nextRowForTab()
{
    db::TDataSet *ds = DataSet();
    if (!ds || !ds->Active())
        return;
    if (ds->State() == db::dsInsert && !ds->Modified())
        return; // an untouched new row: no second one
    int moved = 0;
    moving_ = true;
    guarded([&] {
        moved = ds->MoveBy(1);
        // A move of 0 means the last record was current already, which is where a new one may be
        // added. appendedHere_ tells readWindow to put the blank row below that record instead of
        // above it.
        if (moved == 0 && canAppend()) {
            appendedHere_ = true;
            ds->Append();
        }
    });
    moving_ = false;
    if (moved)
        activeRow_ = std::min(activeRow_ + 1, VisibleRowCount() - 1);
    readWindow();
}

void TDBGrid::MoveToNextEnterColumn()
{
    const int n = ColumnCount();
    if (n == 0)
        return;
    commitEditor();
    int col = selectedCol_;
    bool wrapped = false;
    // One pass over the columns at most: a grid whose columns all have width 0 or are aqua
    // has no stop, and the selection stays where it is.
    for (int step = 0; step < n; ++step) {
        // From column 3 of 4 the step gives 4, which turns into column 0 with wrapped set, so the
        // next record is entered before that column is selected.
        if (++col >= n) {
            col = 0;
            wrapped = true;
        }
        if (!enterStop(col))
            continue;
        // Moves the record only once a stop is found, so a grid without stops stays where it is.
        // If the current column is the only stop, the last step of the loop comes back to it, one
        // record further on.
        if (wrapped)
            nextRowForTab();
        SetSelectedIndex(col);
        // A column exit that refused the cell keeps it, and one that gave the focus to the field
        // to mend leaves it there.
        if (selectedCol_ == col && canEditColumn(col) && holdsFocus(QApplication::focusWidget()))
            SetEditorMode(true);
        return;
    }
}

bool TDBGrid::EnterPressed()
{
    // The first Enter opens the cell and the next one commits it and goes on. The focus is checked
    // because a key handler may have sent it to another control.
    if (EditorMode())
        MoveToNextEnterColumn();
    else if (holdsFocus(QApplication::focusWidget()))
        SetEditorMode(true);
    return false; // the focus stays in the grid
}

bool TDBGrid::handleNavigationKey(QKeyEvent *e)
{
    db::TDataSet *ds = DataSet();
    // Keys of the numeric pad carry an extra modifier that would make them fail the tests for
    // plain and Ctrl.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods == Qt::ControlModifier;
    const bool plain = mods == Qt::NoModifier;
    switch (e->key()) {
    case Qt::Key_Up:
        if (plain) {
            moveRows(-1);
            return true;
        }
        break;
    case Qt::Key_Down:
        if (plain) {
            if (!ds || !ds->Active())
                return true;
            if (ds->State() == db::dsInsert && !ds->Modified())
                return true;
            commitEditor();
            nextRowForTab();
            return true;
        }
        break;
    case Qt::Key_PageUp:
        if (plain) {
            // One row less than a page, so that a row of the old page stays in view: 10 visible
            // rows move by 9.
            moveRows(-(VisibleRowCount() - 1));
            return true;
        }
        break;
    case Qt::Key_PageDown:
        if (plain) {
            moveRows(VisibleRowCount() - 1);
            return true;
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (ctrl) {
            goFirst(e->key() == Qt::Key_End);
            return true;
        }
        // With a cell open, Home and End are left to the text.
        if (!EditorMode() && plain) {
            int col = e->key() == Qt::Key_Home ? 0 : ColumnCount() - 1;
            const int stepDir = e->key() == Qt::Key_Home ? 1 : -1;
            // Skips hidden columns inwards from the edge. If all are hidden, col ends outside the
            // range and SetSelectedIndex ignores it.
            while (col >= 0 && col < ColumnCount() && isColumnHidden(col))
                col += stepDir;
            SetSelectedIndex(col);
            return true;
        }
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (mods == Qt::NoModifier && e->key() == Qt::Key_Tab) {
            const bool editing = EditorMode();
            commitEditor();
            int col = selectedCol_;
            for (int step = 0; step < ColumnCount(); ++step) {
                // Passing the last column goes on to the next record, or appends one at the end
                // where that is allowed.
                if (++col >= ColumnCount()) {
                    col = 0;
                    nextRowForTab();
                }
                if (!isColumnHidden(col))
                    break;
            }
            SetSelectedIndex(col);
            // An editor that was open is opened again in the new cell, so typing can go on from
            // cell to cell.
            if (editing)
                SetEditorMode(true);
            return true;
        }
        // Qt usually reports Shift+Tab as Key_Backtab, so both forms are accepted.
        if (e->key() == Qt::Key_Backtab || mods == Qt::ShiftModifier) {
            commitEditor();
            int col = selectedCol_;
            for (int step = 0; step < ColumnCount(); ++step) {
                if (--col < 0) {
                    col = ColumnCount() - 1;
                    moveRows(-1);
                }
                if (!isColumnHidden(col))
                    break;
            }
            SetSelectedIndex(col);
            return true;
        }
        break;
    case Qt::Key_Escape:
        if (plain) {
            // Escape works in two steps: the first press drops the text of the open cell, and the
            // next one, with no cell open, cancels the whole record.
            if (EditorMode()) {
                QWidget *editor = window()->focusWidget();
                if (editor && viewport()->isAncestorOf(editor)) {
                    if (auto *combo = qobject_cast<QComboBox *>(editor->parentWidget()))
                        editor = combo;
                    // Closed without commitData, so the field keeps the value it had before the
                    // cell was opened.
                    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                }
            } else if (ds && (ds->State() == db::dsEdit || ds->State() == db::dsInsert)) {
                appendedHere_ = false;
                guarded([&] { ds->Cancel(); });
            }
            return true;
        }
        break;
    case Qt::Key_Insert:
        if (plain && canAppend()) {
            commitEditor();
            // With the mark off, readWindow shows the new row above the current record, which is
            // where Insert adds it.
            appendedHere_ = false;
            guarded([&] { ds->Insert(); });
            return true;
        }
        break;
    case Qt::Key_Delete:
        if (ctrl && ds && ds->Active() && ds->CanModifyData() && !readOnly_) {
            commitEditor();
            if (!confirmDelete_ || ConfirmOkCancel(QStringLiteral("ﾚｺｰﾄﾞを削除しますか?")) == mrOk)
                guarded([&] { ds->Delete(); });
            return true;
        }
        break;
    case Qt::Key_F2:
        if (plain) {
            SetEditorMode(!EditorMode());
            return true;
        }
        break;
    default: break;
    }
    return false;
}

// Gives a typed character a row to go into when the data set is empty. False means only that the
// append failed and the key is to be dropped; true lets the key go on, whether or not a row was
// made.
bool TDBGrid::startFirstRowFor(QKeyEvent *e)
{
    db::TDataSet *ds = DataSet();
    const QString text = e->text();
    // Shift and the numeric pad still count as typing, while a key held with Ctrl or Alt is a
    // command and makes no row.
    const bool character = !text.isEmpty() && text.at(0).isPrint()
                           && (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == Qt::NoModifier;
    if (!character || !canAppend() || ds->State() == db::dsInsert || !ds->IsEmpty())
        return true;
    appendedHere_ = true;
    if (!guarded([&] { ds->Append(); }))
        return false;
    // The new row has to be current before the key reaches the view, which opens the editor on the
    // current cell with that character.
    readWindow();
    setCurrentCell(0, selectedCol_);
    return true;
}

void TDBGrid::keyPressEvent(QKeyEvent *e)
{
    // A key coming up from the cell editor has been through the handlers already. It is used for
    // navigation only, and the view does not get it as a second keystroke.
    if (!keysForwardedFromInside(this)) {
        QString text = e->text();
        if (routeKeyPress(*this, e, text) == KeyRoute::Swallowed) {
            e->accept();
            return;
        }
        if (!startFirstRowFor(e)) {
            e->accept();
            return;
        }
    }
    if (!handleNavigationKey(e) && !keysForwardedFromInside(this))
        QTableView::keyPressEvent(e);
    e->accept();
}

void TDBGrid::resizeEvent(QResizeEvent *e)
{
    TControlOf<QTableView>::resizeEvent(e);
    // Another height may fit another number of rows. They are only marked for reading here,
    // because the resize can arrive in the middle of the view's own work.
    rereadPending_ = true;
    readPendingRows();
}

void TDBGrid::readPendingRows()
{
    // A resize inside the view's own change of rows or current cell comes from the layout the
    // view runs to answer a question about a cell (a screen reader asks a newly selected cell
    // for its place): rows rebuilt there would delete the cell being asked about, so they are
    // read once that change is over.
    if (!rereadPending_ || settingCell_ || readingRows_)
        return;
    // Cleared first, since readWindow ends by calling this method again.
    rereadPending_ = false;
    readWindow();
}

void TDBGrid::SetRecordScrollBar(bool on)
{
    if (on == (recordBar_ != nullptr))
        return;
    disconnect(recordBarMoves_);
    recordBar_ = on ? verticalScrollBar() : nullptr;
    setVerticalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    if (on) {
        // Only what the user does with the bar moves the records; the bar follows the moves.
        recordBarMoves_ = connect(recordBar_, &QAbstractSlider::actionTriggered, this, [this](int) {
            // The slider counts from 0 and RecNo from 1: dragged to 9 with record 4 current, the
            // move is 9 - 3 = 6 records on.
            db::TDataSet *ds = DataSet();
            if (ds && ds->Active())
                moveRows(recordBar_->sliderPosition() - (ds->RecNo() - 1));
        });
    }
    readWindow();
}

// The view lays its bar out for the rows it holds (those that fit): the record bar takes its
// range from the records again.
void TDBGrid::updateGeometries()
{
    TControlOf<QTableView>::updateGeometries();
    showRecordPosition();
}

// The rows shown are the records around the current one: the view itself never scrolls them.
void TDBGrid::scrollContentsBy(int dx, int dy)
{
    TControlOf<QTableView>::scrollContentsBy(dx, recordBar_ ? 0 : dy);
}

void TDBGrid::showRecordPosition()
{
    if (!recordBar_)
        return;
    db::TDataSet *ds = DataSet();
    const bool active = ds && ds->Active();
    guarded([&] {
        following([&] {
            // The bar belongs to the view, which would take a new value as an order to scroll.
            const QSignalBlocker quiet(recordBar_);
            // 50 records give a range of 0 to 49, and record 1 stands at 0. A closed or empty data
            // set gives 0 to 0.
            recordBar_->setRange(0, active ? std::max(0, ds->RecordCount() - 1) : 0);
            recordBar_->setPageStep(VisibleRowCount());
            recordBar_->setValue(active ? std::max(0, ds->RecNo() - 1) : 0);
        });
    });
}

void TDBGrid::wheelEvent(QWheelEvent *e)
{
    // A wheel notch is 120 units. Turning it up gives a positive number, hence the minus sign
    // below: 240 moves two records towards the first. A delta under 120 rounds to 0 and moves
    // nothing.
    const int steps = e->angleDelta().y() / 120;
    if (steps)
        moveRows(-steps);
    e->accept();
}

void TDBGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    // A double-click is the screens' own action (pick a row, toggle a mark), not an edit.
    QAbstractScrollArea::mouseDoubleClickEvent(e);
    // Fired by hand, because the call above goes past the handler of TControlOf that would do it.
    fire(OnDblClick, static_cast<QObject *>(this));
}

// Enter and exit belong to the grid with its cell editor as one control (focusMoved): the
// focus going over to the editor and back is no exit.
void TDBGrid::focusInEvent(QFocusEvent *e)
{
    QTableView::focusInEvent(e);
}

void TDBGrid::focusOutEvent(QFocusEvent *e)
{
    QTableView::focusOutEvent(e);
}

bool TDBGrid::focusNextPrevChild(bool next)
{
    if (!tabsInRows_ || !holdsFocus(QApplication::focusWidget()))
        return TControlOf<QTableView>::focusNextPrevChild(next);
    // Forward Tab takes the same path as Enter, so past the last stop it goes on to the next
    // record instead of leaving the grid.
    if (next) {
        MoveToNextEnterColumn();
        return true;
    }
    int col = selectedCol_;
    while (--col >= 0 && !enterStop(col)) {
    }
    // Backwards there is no wrap: from the first stop Shift+Tab leaves for the previous control.
    if (col < 0)
        return TControlOf<QTableView>::focusNextPrevChild(next);
    const bool editing = EditorMode();
    SetSelectedIndex(col);
    // A column exit that refused the cell keeps it; one that moved the focus leaves it there.
    if (editing && selectedCol_ == col && canEditColumn(col) && holdsFocus(QApplication::focusWidget()))
        SetEditorMode(true);
    return true;
}

bool TDBGrid::holdsFocus(const QWidget *w) const
{
    // Cell editors live inside the viewport, so an open one counts as the grid having the focus.
    return w && (w == this || isAncestorOf(w));
}

void TDBGrid::focusMoved(QWidget *, QWidget *now)
{
    const bool in = holdsFocus(now);
    if (in == focusInside_)
        return;
    if (in) {
        focusInside_ = true;
        // Each visit starts without edits of its own, which is what leaveGrid goes by when it
        // decides whether to post.
        editedHere_ = false;
        fire(OnEnter, static_cast<QObject *>(this));
        return;
    }
    // No control of this window has it: the window lost the activation (a dialog, a popup,
    // another program) and gives it back to the grid.
    if (!now || now->window() != window())
        return;
    // Cleared before the work below, which can move the focus again, for instance by showing a
    // message, and so come back into this method.
    focusInside_ = false;
    // Goes before OnExit, so that its handler finds the typed text already written to the field.
    leaveGrid();
    fire(OnExit, static_cast<QObject *>(this));
}

void TDBGrid::leaveGrid()
{
    // The editor's own focus-out usually wrote and closed it already.
    if (EditorMode() && editor_) {
        QWidget *editor = editor_;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    db::TDataSet *ds = DataSet();
    // The mark is taken and cleared before the post, so leaving a second time without a new edit
    // posts nothing.
    const bool edited = editedHere_;
    editedHere_ = false;
    if (!edited || !ds || !ds->Active() || (ds->State() != db::dsEdit && ds->State() != db::dsInsert) || !ds->Modified())
        return;
    guarded([&] { ds->Post(); });
}

void TDBGrid::RefreshRows()
{
    readWindow();
}

QVariant TDBGrid::rowValue(const Row &row, const QString &fieldName, bool display) const
{
    db::TDataSet *ds = DataSet();
    db::TField *f = ds && ds->Active() ? ds->FindField(fieldName) : nullptr;
    if (!f)
        return {};
    // The current row is read from the field and so shows typing that is not yet stored; the other
    // rows show the copies taken by the last readWindow.
    if (row.current)
        return display ? QVariant(f->DisplayText()) : f->Value();
    // FieldNo is the place in the copied values; a field without a place there gives an empty
    // value.
    const QVariant raw = f->FieldNo() >= 0 && f->FieldNo() < row.values.size() ? row.values[f->FieldNo()] : QVariant();
    return display ? QVariant(f->DisplayTextOf(raw)) : raw;
}

QString TDBGrid::cellText(const Row &row, int col) const
{
    TColumn *c = Column(col);
    return c ? rowValue(row, c->FieldName(), true).toString() : QString();
}

void TDBGrid::cellStyle(const QModelIndex &index, TCellStyle &s, bool selected) const
{
    TColumn *c = Column(index.column());
    if (!c)
        return;
    s.color = c->Color();
    s.fontColor = c->FontColor();
    s.alignment = c->Alignment();
    // Numbers go to the right unless the column has some other alignment. Plain left cannot be
    // told from a setting nobody made, so a number column set to left is drawn right as well.
    if (db::TField *f = c->Field(); f && isNumberType(f->DataType()) && c->Alignment() == (Qt::AlignLeft | Qt::AlignVCenter))
        s.alignment = Qt::AlignRight | Qt::AlignVCenter;
    // Runs last, so the handler can override the colours and alignment above. It is guarded
    // because this is called while painting, where an exception must not travel through Qt.
    if (OnDrawColumnCell) {
        TDBGridRow row;
        row.Index = index.row();
        row.Current = index.row() < int(rows_.size()) && rows_[size_t(index.row())].current;
        row.grid_ = this;
        guarded([&] { OnDrawColumnCell(const_cast<TDBGrid *>(this), row, c, s, selected); });
    }
}

void TDBGrid::readWindow()
{
    if (moving_)
        return;
    std::vector<Row> rows;
    db::TDataSet *ds = DataSet();
    const int visible = VisibleRowCount();
    int active = 0;
    const bool ok = guarded([&] {
        if (!ds || !ds->Active())
            return;
        const bool inserting = ds->State() == db::dsInsert;
        // The mark lasts only as long as the insert it was set for.
        if (!inserting)
            appendedHere_ = false;
        // Peeks instead of moving: moving would post the record being edited and run the
        // scroll events of the screens.
        const db::TRecord *cur = ds->PeekCurrentRecord();
        if (cur) {
            const db::TRecord current = *cur; // the fetches below may move the data set's buffer
            std::vector<db::TRecord> after, before;
            if (following([&] {
                    after = ds->PeekRecords(&current, true, std::max(0, visible - 1));
                    // Near the end of the data the window fills from above. With 10 visible rows,
                    // activeRow_ 4 and 3 records after, room is 6 and 6 are fetched before: 6 + 1
                    // + 3 = 10. With 9 records after, room is 0, so 4 are fetched before and the
                    // current record keeps row 4.
                    const int room = visible - 1 - int(after.size());
                    const int wantBefore = std::min(visible - 1, std::max(activeRow_, room));
                    before = ds->PeekRecords(&current, false, wantBefore);
                })) {
                // The records before come nearest first, so they are added in reverse.
                for (auto it = before.rbegin(); it != before.rend(); ++it)
                    rows.push_back(Row{it->id, it->values, false, false});
            } else {
                // The store out of reach: the rows shown before stay around the current one,
                // shown as the data set holds it (the step that changed the data set tells
                // the loss).
                const auto here = std::find_if(rows_.begin(), rows_.end(),
                                               [&](const Row &r) { return r.id == current.id && !r.isNew; });
                if (here != rows_.end()) {
                    for (auto it = rows_.begin(); it != here; ++it)
                        if (!it->isNew)
                            rows.push_back(Row{it->id, it->values, false, false});
                    for (auto it = here + 1; it != rows_.end(); ++it)
                        if (!it->isNew)
                            after.push_back(db::TRecord{it->id, it->values});
                }
            }
            // The place is counted from what was found: close to the first record it is smaller
            // than the old activeRow_.
            active = int(rows.size());
            // During an insert the current mark goes to the blank row added below, not to this
            // record.
            rows.push_back(Row{current.id, current.values, !inserting, false});
            for (db::TRecord &r : after) {
                // The fetch after the current record may bring more than fit; with 4 rows before
                // it and 10 visible, 5 of 9 are kept.
                if (int(rows.size()) >= visible)
                    break;
                rows.push_back(Row{r.id, std::move(r.values), false, false});
            }
        }
        if (inserting) {
            Row fresh{-1, {}, true, true};
            if (rows.empty()) {
                rows.push_back(fresh);
                active = 0;
            } else if (appendedHere_) {
                // With the record on row 4, an append puts the blank row on 5 and makes that
                // active. An insert puts it on 4, which pushes the record down to 5 and leaves
                // active as it is.
                rows.insert(rows.begin() + active + 1, fresh);
                ++active;
            } else {
                rows.insert(rows.begin() + active, fresh);
            }
            // The blank row can make the window one too long. Rows are cut at the bottom, unless
            // the active row is the last: then the top one goes and active follows. With 11 rows
            // for 10 places and active 10, it becomes 9.
            while (int(rows.size()) > visible) {
                if (active < int(rows.size()) - 1) {
                    rows.pop_back();
                } else {
                    rows.erase(rows.begin());
                    --active;
                }
            }
        }
    });
    // A failure can leave the list half filled, so nothing is shown instead.
    if (!ok)
        rows.clear();
    activeRow_ = rows.empty() ? 0 : active;
    // Asked before the reset below, which can close the editor.
    const bool editorWasOpen = EditorMode() && hasFocus();
    // Keeps a resize raised by the new rows from starting a second read inside this one; the last
    // line makes up for it.
    readingRows_ = true;
    model_->reset(std::move(rows));
    setCurrentCell(activeRow_, selectedCol_);
    readingRows_ = false;
    if (editorWasOpen && !EditorMode())
        SetEditorMode(true);
    showRecordPosition();
    readPendingRows();
}

} // namespace zev::ui
