#pragma once
// The 宛名印刷 window ("AteFrm"), opened by the main menu modally over its tables. Its pages
// come with its own work; what the menu relies on is here: class, name, owner, start page
// and the hidden maintenance key on "Q7AteFrm.ini".
#include "core/ModuleWindow.h"

namespace UAteFrm {
// The settings section the hidden key opens the settings file at.
extern QString FormSection;
} // namespace UAteFrm

class TAteFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TAteFrm(QWidget *owner);
    ~TAteFrm() override;

protected:
    QString MaintenanceSection() const override;
};

extern TAteFrm *AteFrm;
