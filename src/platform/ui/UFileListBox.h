#pragma once
// A file list: the files of one folder that match a mask ("Q71*.DB;Q70*.DB", "*.*"), sorted by
// name without case; the engine's own side files of table files are never listed. With
// MultiSelect several files are chosen at once.
#include "platform/ui/UListBox.h"

namespace zev::ui {

class TFileListBox : public TListBox {
    Q_OBJECT
public:
    explicit TFileListBox(QWidget *parent, const QString &name = {});

    QString Directory() const { return directory_; }
    void SetDirectory(const QString &folder);
    QString Mask() const { return mask_; }
    void SetMask(const QString &mask);
    // Lists the folder again (files come and go while the screen is shown).
    void Update();
    // The full path of the current file, empty when none is current.
    QString FileName() const;

    // After the folder or the mask changed.
    TNotifyEvent OnChange;

private:
    QString directory_;
    QString mask_ = QStringLiteral("*.*");
};

} // namespace zev::ui
