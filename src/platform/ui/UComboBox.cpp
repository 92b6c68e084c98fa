/*
 * A combo box whose text, list and popup events are passed on as notify events. In the editable
 * style Qt puts a line edit inside, and hookEditor routes its keys through the combo box's
 * handlers and limits the typed length in Shift-JIS bytes.
 */
#include "platform/ui/UComboBox.h"

#include "platform/text/Sjis.h"
#include "platform/ui/UEdit.h"

#include <QLineEdit>

namespace zev::ui {

TComboBox::TComboBox(QWidget *parent, const QString &name)
    : TControlOf<QComboBox>(parent, name)
{
    color_ = clWindow;
    setFocusPolicy(Qt::StrongFocus);
    setInsertPolicy(QComboBox::NoInsert);
    SetStyle(TComboStyle::csDropDown);
    connect(this, &QComboBox::currentTextChanged, this, [this] { fire(OnChange, static_cast<QObject *>(this)); });
    connect(this, &QComboBox::activated, this, [this] { fire(OnSelect, static_cast<QObject *>(this)); });
}

void TComboBox::SetStyle(TComboStyle s)
{
    setEditable(s == TComboStyle::csDropDown);
    // Making the box editable may create a new line edit, which has no hooks yet; the list style
    // has none and hookEditor returns at once.
    hookEditor();
}

void TComboBox::hookEditor()
{
    QLineEdit *edit = lineEdit();
    if (!edit || edit->property("zevKeysForwarded").toBool())
        return;
    forwardKeysFrom(edit, *this);
    // textEdited reports only the user's typing, so the setText here does not call this again.
    // With a limit of 4, three kanji (6 bytes) are cut to fit; a limit of 0 means none.
    connect(edit, &QLineEdit::textEdited, this, [this, edit](const QString &t) {
        if (maxBytes_ > 0 && sjis::byteLength(t) > maxBytes_)
            edit->setText(sjis::leftBytes(t, maxBytes_));
    });
}

QStringList TComboBox::Items() const
{
    QStringList items;
    for (int i = 0; i < count(); ++i)
        items << itemText(i);
    return items;
}

void TComboBox::SetItems(const QStringList &items)
{
    // Clearing would lose the typed text, so an editable box gets it back. A list-only box ends
    // with nothing selected, since Qt selects the first item when an empty box is filled.
    const QString keep = currentText();
    clear();
    addItems(items);
    if (isEditable())
        setEditText(keep);
    else
        setCurrentIndex(-1);
}

void TComboBox::SetText(const QString &v)
{
    const int i = findText(v);
    if (isEditable()) {
        if (i >= 0)
            setCurrentIndex(i);
        // A text outside the list leaves the current index as it was in an editable box; in a
        // list-only box it clears the selection.
        setEditText(v);
    } else {
        setCurrentIndex(i);
    }
}

void TComboBox::SetMaxLength(int bytes)
{
    maxBytes_ = std::max(0, bytes);
}

void TComboBox::showPopup()
{
    fire(OnDropDown, static_cast<QObject *>(this));
    QComboBox::showPopup();
}

void TComboBox::hidePopup()
{
    QComboBox::hidePopup();
    fire(OnCloseUp, static_cast<QObject *>(this));
}

} // namespace zev::ui
