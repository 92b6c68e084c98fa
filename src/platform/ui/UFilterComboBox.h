#pragma once
// A filter combo: pairs of description and mask given as one text
// ("登録ﾃﾞｰﾀ|Q71*.DB;Q70*.DB|すべてのﾌｧｲﾙ|*.*|"); the descriptions are the items, and choosing
// one hands its mask to the file list bound to it.
#include "platform/ui/UComboBox.h"

namespace zev::ui {

class TFileListBox;

class TFilterComboBox : public TComboBox {
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget *parent, const QString &name = {});

    QString Filter() const { return filter_; }
    // Sets the pairs and chooses the first.
    void SetFilter(const QString &filter);
    // The mask of the chosen item ("*.*" when none).
    QString Mask() const;
    void SetFileList(TFileListBox *list);

private:

    QString filter_;
    QStringList masks_;
    TFileListBox *fileList_ = nullptr;
};

} // namespace zev::ui
