#pragma once
// The 支払処理 window ("SihFrm"), opened by the main menu modally over its tables. Its pages
// come with its own work; what the menu relies on is here: class, name, owner, start page
// and the hidden maintenance key on "Q7SihFrm.ini".
#include "core/ModuleWindow.h"

namespace USihFrm {
// The settings section the hidden key opens the settings file at.
extern QString GridSection;
} // namespace USihFrm

class TSihFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TSihFrm(QWidget *owner);
    ~TSihFrm() override;

protected:
    QString MaintenanceSection() const override;
};

extern TSihFrm *SihFrm;
