#pragma once
// The password dialog shared by the start-up password, the hidden maintenance keys and the
// menu's layout mode. The edit is cleared every time the dialog shows, so nothing typed for
// one caller is offered to the next. Enter presses OK, Escape "ｷｬﾝｾﾙ".
#include "platform/ui/UButton.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/UForm.h"

#include <QLabel>

class TPasDlg : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TPasDlg(QWidget *owner = nullptr);
    ~TPasDlg() override;

    QLabel *Label1 = nullptr;
    zev::ui::TEdit *Password = nullptr;
    zev::ui::TButton *OKBtn = nullptr;
    zev::ui::TButton *CancelBtn = nullptr;
    QLabel *LabelSerial = nullptr; // build tag, hidden until the menu's hidden key shows it

protected:
    void showEvent(QShowEvent *e) override;
};

extern TPasDlg *PasDlg;
