#include "masters/UDaiFrm.h"

TDaiFrm *DaiFrm = nullptr;

namespace UDaiFrm {
QString GridSection = QStringLiteral("");
} // namespace UDaiFrm

TDaiFrm::TDaiFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("DaiFrm"), QStringLiteral("DaiFrm.ini"))
{
    DaiFrm = this;
    setWindowTitle(QStringLiteral("工事台帳"));
    resize(800, 600);
}

TDaiFrm::~TDaiFrm()
{
    if (DaiFrm == this)
        DaiFrm = nullptr;
}

QString TDaiFrm::MaintenanceSection() const
{
    return QLatin1Char('[') + UDaiFrm::GridSection + QLatin1Char(']');
}
