#include "core/UOthFrm.h"

TOthFrm *OthFrm = nullptr;

TOthFrm::TOthFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("OthFrm"), QStringLiteral("Q7OthFrm.ini"))
{
    OthFrm = this;
    setWindowTitle(QStringLiteral("その他"));
    resize(800, 600);
}

TOthFrm::~TOthFrm()
{
    if (OthFrm == this)
        OthFrm = nullptr;
}
