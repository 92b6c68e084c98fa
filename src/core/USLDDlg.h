#pragma once
// The small layout dialog of the menu's layout mode: save the menu's look, go back to the last
// save, or to the initial look. Closing it ends the layout mode.
#include "platform/ui/UForm.h"

#include <QPushButton>

class TSLDDlg : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TSLDDlg(QWidget *owner = nullptr);
    ~TSLDDlg() override;

    QPushButton *Button1 = nullptr; // "保   存"
    QPushButton *Button2 = nullptr; // "前回保存状態"
    QPushButton *Button3 = nullptr; // "初期状態"

    void Button1Click();
    void Button2Click();
    void Button3Click();
    void FormClose();

    // Whether the dialog shows its "saved" look (red, "登   録").
    bool SavedLook() const { return savedLook_; }

private:
    void restoreFrom(const QString &fileName);
    bool savedLook_ = false;
};

extern TSLDDlg *SLDDlg;
