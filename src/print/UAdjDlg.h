#pragma once
// The print settings dialog "印刷設定": printer, paper, orientation, paper source, origin
// offsets and driver copies for the current print, stored into the layout with "登録", and
// the back-side registrations of "PrtDlg.INI".
#include "platform/ui/UForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include <vector>

class TPrtDlg;

class TAdjDlg : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TAdjDlg(QWidget *owner = nullptr);
    ~TAdjDlg() override;

    QComboBox *ComboBox1 = nullptr;     // printer "ﾌﾟﾘﾝﾀ名"
    QComboBox *ComboBox2 = nullptr;     // paper "用紙名"
    QGroupBox *RadioGroup1 = nullptr;   // "用紙向き"
    QRadioButton *Portrait = nullptr;   // "縦"
    QRadioButton *Landscape = nullptr;  // "横"
    QComboBox *ComboBox3 = nullptr;     // paper source "給紙方法"
    QLineEdit *AdEdit1 = nullptr;       // "X 原点ｵﾌｾｯﾄ"
    QLineEdit *AdEdit2 = nullptr;       // "Y 原点ｵﾌｾｯﾄ"
    QLineEdit *AdEdit3 = nullptr;       // "用紙長"
    QLineEdit *AdEdit4 = nullptr;       // "用紙幅"
    QLineEdit *AdEdit5 = nullptr;       // "印刷部数"
    QLabel *LengthLabel = nullptr;
    QLabel *WidthLabel = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *BitBtn1 = nullptr;     // "印刷設定登録"
    QGroupBox *BackGroup = nullptr;      // "裏面設定"
    QPushButton *SpeedButton1 = nullptr; // "ﾎﾙﾀﾞ選択"
    QLineEdit *Edit1 = nullptr;         // back-side folder
    QTableWidget *StringGrid1 = nullptr; // back-side registrations
    QPushButton *BitBtn2 = nullptr;     // "裏面設定登録"

    enum class Choice { Cancel, Ok, Store };
    // Opens the dialog for the print dialog's current layout; on OK or a "登録" button the
    // chosen values are in the print dialog's printer values.
    Choice Run(TPrtDlg &dlg);

    void ComboBox1Change();
    void ComboBox2Change();
    void SpeedButton1Click();
    void BitBtn2Click();

    // The number before the last ":" of a list entry; `empty` when there is none.
    static int EntryNumber(const QString &entry, int empty);

private:
    struct NumberBox {
        QLineEdit *edit;
        QString caption;
        bool whole; // a count, not millimetres
    };
    // False, with a message naming the box, when a number box holds no number.
    bool numbersValid();
    void closeWithValues(bool store);
    void fillPapers(int paperNo);
    void fillBins(int binNo);
    static void selectByPrefix(QComboBox *box, const QString &prefix);
    bool store_ = false;
    std::vector<NumberBox> numberBoxes_;
};

extern TAdjDlg *AdjDlg;
