/*
 * Lists the files of directory_ that match mask_. SetDirectory and SetMask store their value,
 * refill the list through Update and then fire OnChange; calling Update directly refills without
 * that event.
 */
#include "platform/ui/UFileListBox.h"

#include "platform/db/TableFiles.h"

#include <QDir>

namespace zev::ui {

TFileListBox::TFileListBox(QWidget *parent, const QString &name)
    : TListBox(parent, name)
{
}

void TFileListBox::SetDirectory(const QString &folder)
{
    directory_ = QDir::cleanPath(folder);
    Update();
    fire(OnChange, static_cast<QObject *>(this));
}

void TFileListBox::SetMask(const QString &mask)
{
    mask_ = mask.isEmpty() ? QStringLiteral("*.*") : mask;
    Update();
    fire(OnChange, static_cast<QObject *>(this));
}

void TFileListBox::Update()
{
    // Until a folder is set the list stays empty and no search is made.
    SetItems(directory_.isEmpty() ? QStringList() : db::matchFiles(directory_, mask_));
}

QString TFileListBox::FileName() const
{
    const int i = ItemIndex();
    return i < 0 ? QString() : QDir(directory_).filePath(item(i)->text());
}

} // namespace zev::ui
