#include "masters/UKkyFrm.h"

TKkyFrm *KkyFrm = nullptr;

namespace UKkyFrm {
QString FormSection = QStringLiteral("顧客ﾌｫｰﾑ");
} // namespace UKkyFrm

TKkyFrm::TKkyFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("KkyFrm"), QStringLiteral("KkyFrm.ini"))
{
    KkyFrm = this;
    setWindowTitle(QStringLiteral("顧客管理"));
    resize(800, 600);
}

TKkyFrm::~TKkyFrm()
{
    if (KkyFrm == this)
        KkyFrm = nullptr;
}

QString TKkyFrm::MaintenanceSection() const
{
    return QLatin1Char('[') + UKkyFrm::FormSection + QLatin1Char(']');
}
