#include "closing/USeiFrm.h"

TSeiFrm *SeiFrm = nullptr;

namespace USeiFrm {
QString GridSection = QStringLiteral("");
} // namespace USeiFrm

TSeiFrm::TSeiFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("SeiFrm"), QStringLiteral("Q7SeiFrm.ini"))
{
    SeiFrm = this;
    setWindowTitle(QStringLiteral("請求処理"));
    resize(800, 600);
}

TSeiFrm::~TSeiFrm()
{
    if (SeiFrm == this)
        SeiFrm = nullptr;
}

QString TSeiFrm::MaintenanceSection() const
{
    return QLatin1Char('[') + USeiFrm::GridSection + QLatin1Char(']');
}
