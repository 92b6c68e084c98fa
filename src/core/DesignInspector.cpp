/*
 * Shows the properties of one selected widget in a two-column grid and passes the user's changes
 * on to it. Select and SetActive set the selection and call refresh, which fills the editors from
 * the widget. Edits go the other way through SetCaptionText, SetLinesText and PressButton. The
 * selection is a guarded pointer that turns null when the widget is destroyed, so each path tests
 * it first.
 */
#include "core/DesignInspector.h"

#include "core/util/Func.h"
#include "platform/ui/UControl.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>

namespace zev {
namespace {
// The order must match the names array in the constructor; RowCount sizes both that array and the
// grid.
enum Row { RowCaption, RowColor, RowFont, RowLines, RowCount };

bool isTextLine(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) != nullptr;
}
} // namespace

// Qt::Window gives the inspector a window of its own although the menu stays its parent and
// destroys it. The editor types set into column 1 here are what refresh casts to.
DesignInspector::DesignInspector(QWidget *menu)
    : QWidget(menu, Qt::Window)
{
    setWindowTitle(QStringLiteral("設 定"));
    setGeometry(5, 100, 260, 400);
    grid_ = new QTableWidget(RowCount, 2, this);
    grid_->setHorizontalHeaderLabels({QStringLiteral("項目"), QStringLiteral("設定値")});
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, 80);
    grid_->setColumnWidth(1, 160);
    const QString names[RowCount] = {QStringLiteral("表題"), QStringLiteral("ﾊﾞｯｸ色"),
                                     QStringLiteral("ﾌｫﾝﾄ"), QStringLiteral("内容")};
    for (int r = 0; r < RowCount; ++r) {
        auto *item = new QTableWidgetItem(names[r]);
        // Enabled alone leaves the name cells neither selectable nor editable.
        item->setFlags(Qt::ItemIsEnabled);
        grid_->setItem(r, 0, item);
    }
    auto *caption = new QLineEdit(grid_);
    caption->setObjectName(QStringLiteral("Caption"));
    // textEdited is emitted for typing but not for setText, so refresh can fill this field without
    // a guard.
    connect(caption, &QLineEdit::textEdited, this, [this](const QString &t) { SetCaptionText(t); });
    grid_->setCellWidget(RowCaption, 1, caption);
    for (const auto &[row, property] : {std::pair{RowColor, QStringLiteral("Color")},
                                        std::pair{RowFont, QStringLiteral("Font")}}) {
        auto *button = new QPushButton(grid_);
        button->setObjectName(property);
        // The property name is captured by copy because the loop variable is gone when the click
        // comes.
        connect(button, &QPushButton::clicked, this, [this, p = property] { PressButton(p); });
        grid_->setCellWidget(row, 1, button);
    }
    auto *lines = new QPlainTextEdit(grid_);
    lines->setObjectName(QStringLiteral("Lines"));
    // textChanged also fires on setPlainText; without the flag, refresh would write its own text
    // back to the widget.
    connect(lines, &QPlainTextEdit::textChanged, this, [this, lines] {
        if (!refreshing_)
            SetLinesText(lines->toPlainText());
    });
    grid_->setCellWidget(RowLines, 1, lines);
    grid_->setRowHeight(RowLines, 80);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    hide();
}

void DesignInspector::SetActive(bool on)
{
    active_ = on;
    // Cleared before refresh, so the hidden grid is emptied as well.
    if (!on)
        selected_ = nullptr;
    setVisible(on);
    refresh();
}

void DesignInspector::Select(QWidget *component)
{
    selected_ = component;
    refresh();
}

QString DesignInspector::colorText() const
{
    const ui::IControl *c = selected_ ? ui::asControl(selected_.data()) : nullptr;
    return c ? Func::NameFromColor(static_cast<Func::TColor>(c->Color())) : QString();
}

// A selected widget that is no control still shows its font, but its caption is empty and
// disabled.
void DesignInspector::refresh()
{
    refreshing_ = true;
    const ui::IControl *c = selected_ ? ui::asControl(selected_.data()) : nullptr;
    auto *caption = static_cast<QLineEdit *>(grid_->cellWidget(RowCaption, 1));
    caption->setText(c ? c->Caption() : QString());
    caption->setEnabled(c != nullptr);
    static_cast<QPushButton *>(grid_->cellWidget(RowColor, 1))->setText(colorText());
    static_cast<QPushButton *>(grid_->cellWidget(RowFont, 1))
        ->setText(selected_ ? selected_->font().family() : QString());
    auto *lines = static_cast<QPlainTextEdit *>(grid_->cellWidget(RowLines, 1));
    const bool hasLines = selected_ && isTextLine(selected_);
    lines->setPlainText(hasLines && c ? c->Caption() : QString());
    lines->setEnabled(hasLines);
    grid_->setRowHidden(RowLines, !hasLines);
    refreshing_ = false;
}

// The handler changes value in place. A colour starting as "255" and returned as "65280" is set as
// 65280, while an unchanged or non-numeric result is ignored. For "Font" the value starts empty
// and its result is not used here, so the handler must set the font on the component itself.
void DesignInspector::PressButton(const QString &property)
{
    if (!selected_)
        return;
    QString value = property == QLatin1String("Color")
                        ? QString::number(ui::asControl(selected_.data())
                                              ? ui::asControl(selected_.data())->Color()
                                              : 0)
                        : QString();
    const QString before = value;
    if (OnBtnClick)
        OnBtnClick(selected_, value, property);
    if (property == QLatin1String("Color") && value != before) {
        bool ok = false;
        const qint64 v = value.toLongLong(&ok);
        if (ok)
            if (ui::IControl *c = ui::asControl(selected_.data()))
                c->SetColor(static_cast<ui::TColor>(v));
    }
    // Runs even when value is unchanged, since the handler may have altered the component
    // directly.
    refresh();
}

// Does not call refresh, which would reset the editor's text and cursor while the user is typing.
void DesignInspector::SetCaptionText(const QString &text)
{
    if (ui::IControl *c = selected_ ? ui::asControl(selected_.data()) : nullptr)
        c->SetCaption(text);
}

// A text line keeps its lines as one caption with line breaks, so both editors write to the same
// property.
void DesignInspector::SetLinesText(const QString &text)
{
    if (selected_ && isTextLine(selected_))
        SetCaptionText(text);
}

} // namespace zev
