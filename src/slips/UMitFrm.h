#pragma once
// The 見積書 window ("MitFrm"), opened by the main menu modally over its tables. Its pages
// come with its own work; what the menu relies on is here: class, name, owner, start page
// and the hidden maintenance key on "Q7MitFrm.ini".
#include "core/ModuleWindow.h"

namespace UMitFrm {
// The settings sections of the page in use: its grid and its header.
extern QString GridSection;
extern QString HeaderSection;
} // namespace UMitFrm

class TMitFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TMitFrm(QWidget *owner);
    ~TMitFrm() override;

protected:
    QString MaintenanceSection() const override;
};

extern TMitFrm *MitFrm;
