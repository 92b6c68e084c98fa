/*
 * Shows the subfolders of one folder and lets the user move through them. A double-click and Enter
 * both go through OpenEntry to SetDirectory, which stores the cleaned path, refills the list,
 * passes the folder to the bound file list and fires OnChange last, so a handler finds both lists
 * on the new folder.
 */
#include "platform/ui/UDirectoryListBox.h"

#include "platform/ui/UFileListBox.h"

#include <QDir>
#include <QFileInfo>

namespace zev::ui {

namespace {
const QString kUp = QStringLiteral("..");
}

TDirectoryListBox::TDirectoryListBox(QWidget *parent, const QString &name)
    : TListBox(parent, name)
{
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *it) { OpenEntry(row(it)); });
}

void TDirectoryListBox::SetRoot(const QString &folder)
{
    // Cleaned like directory_, because atRoot compares the two as plain strings: "/d/c/" is kept
    // as "/d/c". The list is not refilled here, so set the root before the folder.
    root_ = folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

void TDirectoryListBox::SetDirectory(const QString &folder)
{
    directory_ = QDir::cleanPath(folder);
    relist();
    if (fileList_)
        fileList_->SetDirectory(directory_);
    fire(OnChange, static_cast<QObject *>(this));
}

void TDirectoryListBox::SetFileList(TFileListBox *list)
{
    fileList_ = list;
    if (fileList_ && !directory_.isEmpty())
        fileList_->SetDirectory(directory_);
}

void TDirectoryListBox::OpenEntry(int i)
{
    if (i < 0 || i >= count())
        return;
    const QString entry = item(i)->text();
    if (entry == kUp)
        SetDirectory(QFileInfo(directory_).path());
    else
        SetDirectory(QDir(directory_).filePath(entry));
}

bool TDirectoryListBox::EnterPressed()
{
    OpenEntry(ItemIndex());
    return true;
}

bool TDirectoryListBox::atRoot() const
{
    // "/" ends the climb even when the folder lies outside root_.
    return directory_ == (root_.isEmpty() ? QStringLiteral("/") : root_) || directory_ == QStringLiteral("/");
}

void TDirectoryListBox::relist()
{
    QStringList entries;
    if (!atRoot())
        entries << kUp;
    entries << QDir(directory_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    SetItems(entries);
}

} // namespace zev::ui
