#include "closing/USeiFrm2.h"

TSeiFrm2 *SeiFrm2 = nullptr;

namespace USeiFrm2 {
QString GridSection = QStringLiteral("");
} // namespace USeiFrm2

TSeiFrm2::TSeiFrm2(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("SeiFrm2"), QStringLiteral("SeiFrm2.ini"))
{
    SeiFrm2 = this;
    setWindowTitle(QStringLiteral("入金消込"));
    resize(800, 600);
}

TSeiFrm2::~TSeiFrm2()
{
    if (SeiFrm2 == this)
        SeiFrm2 = nullptr;
}

QString TSeiFrm2::MaintenanceSection() const
{
    return QLatin1Char('[') + USeiFrm2::GridSection + QLatin1Char(']');
}
