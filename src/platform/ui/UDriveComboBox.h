#pragma once
// A drive combo: the drive letters this system knows ("a:" … "z:"): those mapped to a folder
// (sys::setDriveFolder) and those whose folder "drives/<letter>" exists in the program folder.
// Choosing one sends the folder list bound to it to that drive's folder.
#include "platform/ui/UComboBox.h"

namespace zev::ui {

class TDirectoryListBox;

class TDriveComboBox : public TComboBox {
    Q_OBJECT
public:
    explicit TDriveComboBox(QWidget *parent, const QString &name = {});

    // Lists the drives again.
    void Refresh();
    // The chosen letter in upper case (a null QChar when none).
    QChar Drive() const;
    // Chooses the letter (listed or not: a drive chosen by settings is added).
    void SetDrive(QChar letter);
    void SetDirList(TDirectoryListBox *list);

private:
    void chosen();

    TDirectoryListBox *dirList_ = nullptr;
    bool listing_ = false;
};

} // namespace zev::ui
