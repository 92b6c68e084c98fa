#pragma once
// The 請求処理 window ("SeiFrm"), opened by the main menu modally over its tables. Its pages
// come with its own work; what the menu relies on is here: class, name, owner, start page
// and the hidden maintenance key on "Q7SeiFrm.ini".
#include "core/ModuleWindow.h"

namespace USeiFrm {
// The settings section the hidden key opens the settings file at.
extern QString GridSection;
} // namespace USeiFrm

class TSeiFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TSeiFrm(QWidget *owner);
    ~TSeiFrm() override;

protected:
    QString MaintenanceSection() const override;
};

extern TSeiFrm *SeiFrm;
