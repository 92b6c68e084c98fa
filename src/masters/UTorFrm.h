#pragma once
// The マスター登録 window ("TorFrm"), opened by the main menu modally over its tables. Its pages
// come with its own work; what the menu relies on is here: class, name, owner, start page
// and the hidden maintenance key on "Q7TorFrm.ini".
#include "core/ModuleWindow.h"

namespace UTorFrm {
// The settings section the hidden key opens the settings file at.
extern QString FormSection;
} // namespace UTorFrm

class TTorFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TTorFrm(QWidget *owner);
    ~TTorFrm() override;

protected:
    QString MaintenanceSection() const override;
};

extern TTorFrm *TorFrm;
