#include "closing/USihFrm.h"

TSihFrm *SihFrm = nullptr;

namespace USihFrm {
QString GridSection = QStringLiteral("");
} // namespace USihFrm

TSihFrm::TSihFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("SihFrm"), QStringLiteral("Q7SihFrm.ini"))
{
    SihFrm = this;
    setWindowTitle(QStringLiteral("支払処理"));
    resize(800, 600);
}

TSihFrm::~TSihFrm()
{
    if (SihFrm == this)
        SihFrm = nullptr;
}

QString TSihFrm::MaintenanceSection() const
{
    return QLatin1Char('[') + USihFrm::GridSection + QLatin1Char(']');
}
