#pragma once
// A folder list: the current folder's subfolders, with ".." first to go up (not above the
// root of its drive). Double-click or Enter on an entry opens it; the file list bound to it
// then shows that folder.
#include "platform/ui/UListBox.h"

namespace zev::ui {

class TFileListBox;

class TDirectoryListBox : public TListBox {
    Q_OBJECT
public:
    explicit TDirectoryListBox(QWidget *parent, const QString &name = {});

    QString Directory() const { return directory_; }
    void SetDirectory(const QString &folder);
    // The folder ".." never climbs above (the drive's folder); empty: "/".
    void SetRoot(const QString &folder);
    void SetFileList(TFileListBox *list);
    // Opens the entry at index i (".." or a subfolder).
    void OpenEntry(int i);

    // After the folder changed.
    TNotifyEvent OnChange;

    bool EnterPressed() override;

private:
    void relist();
    bool atRoot() const;

    QString directory_;
    QString root_;
    TFileListBox *fileList_ = nullptr;
};

} // namespace zev::ui
