/*
 * Offers drives as items such as "c:" and sends the bound folder list to the chosen one. A change
 * of index arrives at chosen(), which does nothing while listing_ is set; the code sets that flag
 * while it fills or extends the items, so those steps do not move the folder list.
 */
#include "platform/ui/UDriveComboBox.h"

#include "platform/sys/WindowsPath.h"
#include "platform/ui/UDirectoryListBox.h"

#include <QFileInfo>

namespace zev::ui {

namespace {
QString itemOf(QChar letter) { return QString(letter.toLower()) + u':'; }
} // namespace

TDriveComboBox::TDriveComboBox(QWidget *parent, const QString &name)
    : TComboBox(parent, name)
{
    SetStyle(TComboStyle::csDropDownList);
    // Filled before the signal is connected, so the first listing never reaches chosen().
    Refresh();
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { chosen(); });
}

void TDriveComboBox::Refresh()
{
    const QChar current = Drive();
    QStringList items;
    for (char16_t c = u'A'; c <= u'Z'; ++c) {
        const QChar letter(c);
        if (sys::isDriveMapped(letter) || QFileInfo(sys::driveFolder(letter)).isDir())
            items << itemOf(letter);
    }
    listing_ = true;
    SetItems(items);
    listing_ = false;
    if (!current.isNull())
        SetDrive(current);
}

QChar TDriveComboBox::Drive() const
{
    const QString t = Text();
    return t.isEmpty() ? QChar() : t[0].toUpper();
}

void TDriveComboBox::SetDrive(QChar letter)
{
    if (!letter.isLetter())
        return;
    const QString item = itemOf(letter);
    int i = findText(item);
    // An unlisted letter goes to the end, hence the index count() - 1.
    if (i < 0) {
        listing_ = true;
        AddItem(item);
        listing_ = false;
        i = count() - 1;
    }
    SetItemIndex(i);
}

void TDriveComboBox::SetDirList(TDirectoryListBox *list)
{
    dirList_ = list;
}

void TDriveComboBox::chosen()
{
    if (listing_ || !dirList_ || Drive().isNull())
        return;
    const QString folder = sys::driveFolder(Drive());
    // The root goes first: SetDirectory refills the list at once and needs it to decide whether
    // ".." is shown.
    dirList_->SetRoot(folder);
    dirList_->SetDirectory(folder);
}

} // namespace zev::ui
