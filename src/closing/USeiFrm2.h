#pragma once
// The 入金消込 window ("SeiFrm2"), opened by the main menu modally over its tables. Its pages
// come with its own work; what the menu relies on is here: class, name, owner, start page
// and the hidden maintenance key on "SeiFrm2.ini".
#include "core/ModuleWindow.h"

namespace USeiFrm2 {
// The settings section the hidden key opens the settings file at.
extern QString GridSection;
} // namespace USeiFrm2

class TSeiFrm2 : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TSeiFrm2(QWidget *owner);
    ~TSeiFrm2() override;

protected:
    QString MaintenanceSection() const override;
};

extern TSeiFrm2 *SeiFrm2;
