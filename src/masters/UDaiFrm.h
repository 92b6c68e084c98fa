#pragma once
// The 工事台帳 window ("DaiFrm"), opened by the main menu modally over its tables. Its pages
// come with its own work; what the menu relies on is here: class, name, owner, start page
// and the hidden maintenance key on "DaiFrm.ini".
#include "core/ModuleWindow.h"

namespace UDaiFrm {
// The settings section the hidden key opens the settings file at.
extern QString GridSection;
} // namespace UDaiFrm

class TDaiFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TDaiFrm(QWidget *owner);
    ~TDaiFrm() override;

protected:
    QString MaintenanceSection() const override;
};

extern TDaiFrm *DaiFrm;
