#pragma once
// The 顧客管理 window ("KkyFrm"), opened by the main menu modally over its tables. Its pages
// come with its own work; what the menu relies on is here: class, name, owner, start page
// and the hidden maintenance key on "KkyFrm.ini".
#include "core/ModuleWindow.h"

namespace UKkyFrm {
// The settings section the hidden key opens the settings file at.
extern QString FormSection;
} // namespace UKkyFrm

class TKkyFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TKkyFrm(QWidget *owner);
    ~TKkyFrm() override;

protected:
    QString MaintenanceSection() const override;
};

extern TKkyFrm *KkyFrm;
