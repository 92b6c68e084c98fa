#pragma once
// The その他 window ("OthFrm"), opened by the main menu modally over its tables. Its pages
// come with its own work; what the menu relies on is here: class, name, owner, start page
// and the hidden maintenance key on "Q7OthFrm.ini".
#include "core/ModuleWindow.h"

class TOthFrm : public zev::ModuleWindow {
    Q_OBJECT
public:
    explicit TOthFrm(QWidget *owner);
    ~TOthFrm() override;

protected:
    QString MaintenanceSection() const override { return QStringLiteral("[その他ﾌｫｰﾑ]"); }
};

extern TOthFrm *OthFrm;
