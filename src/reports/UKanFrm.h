#pragma once
// The 管理資料 window ("KanFrm"), opened by the main menu modally over its tables. Its pages
// come with its own work; what the menu relies on is here: class, name, owner, start page
// and the hidden maintenance key on "Q7KanFrm.ini".
#include "core/ModuleWindow.h"

namespace UKanFrm {
// The settings section the hidden key opens the settings file at.
extern QString GridSection;
} // namespace UKanFrm

class TKanFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TKanFrm(QWidget *owner);
    ~TKanFrm() override;

protected:
    QString MaintenanceSection() const override;
};

extern TKanFrm *KanFrm;
