#pragma once
// The courier-slip dialog "送り状" ("OkrDlg"): checks and changes the courier job record
// before courier slips print for a partner master of the address-label screen, one slip in
// copies or merged over the screen's table. Lives for the whole run.
#include "platform/ui/UForm.h"

#include <QStringList>

namespace zev::ui {
class TBitBtn;
class TDBCheckBox;
class TDBEdit;
class TDBNavigator;
class TDBRadioGroup;
} // namespace zev::ui

class TOkrDlg : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TOkrDlg(QWidget *owner);
    ~TOkrDlg() override;

    zev::ui::TDBRadioGroup *DBRadioGroup1 = nullptr; // 種類: carrier (BNS)
    zev::ui::TDBEdit *DBEdit1 = nullptr;             // FNO
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;   // the master while merging
    zev::ui::TDBNavigator *DBNavigator2 = nullptr;   // 登録
    zev::ui::TDBRadioGroup *DBRadioGroup2 = nullptr; // 荷送り人 (OKS)
    zev::ui::TBitBtn *BitBtn1 = nullptr;             // 送元選択
    zev::ui::TDBRadioGroup *DBRadioGroup3 = nullptr; // 荷受け人 (UKS)
    zev::ui::TBitBtn *BitBtn2 = nullptr;             // 送先選択
    zev::ui::TDBCheckBox *DBCheckBox1 = nullptr;     // 送先差込印刷 (SAS)
    zev::ui::TDBEdit *DBEdit14 = nullptr;            // DTE
    zev::ui::TDBEdit *DBEdit15 = nullptr;            // QTY
    zev::ui::TDBEdit *DBEdit21 = nullptr;            // 枚数 (PQT)
    zev::ui::TBitBtn *BitBtn3 = nullptr;             // 印刷
    zev::ui::TBitBtn *CancelBtn = nullptr;           // 終  了

    // The carrier items: the screen's three carrier names and "その他".
    void SetCarrierNames(const QStringList &names);
    // Shows the dialog over the rebuilt job record.
    int Open();

    void DBRadioGroup1Exit();
    void DBRadioGroup2Exit();
    void DBCheckBox1Exit();
    void DBNavigator1Click();
    void BitBtn2Click(QObject *sender);
    void BitBtn3Click();

private:
    bool bound_ = false;
};

extern TOkrDlg *OkrDlg;
