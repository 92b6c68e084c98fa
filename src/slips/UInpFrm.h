#pragma once
// The 伝票入力 window ("InpFrm"), opened by the main menu modally over its tables. Its pages
// come with its own work; what the menu relies on is here: class, name, owner, start page
// and the hidden maintenance key on "Q7InpFrm.ini".
#include "core/ModuleWindow.h"

namespace UInpFrm {
// The settings sections of the page in use: its grid and its header.
extern QString GridSection;
extern QString HeaderSection;
} // namespace UInpFrm

class TInpFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TInpFrm(QWidget *owner);
    ~TInpFrm() override;

protected:
    QString MaintenanceSection() const override;
};

extern TInpFrm *InpFrm;
