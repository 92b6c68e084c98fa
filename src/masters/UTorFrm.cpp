#include "masters/UTorFrm.h"

TTorFrm *TorFrm = nullptr;

namespace UTorFrm {
QString FormSection = QStringLiteral("登録ﾌｫｰﾑ");
} // namespace UTorFrm

TTorFrm::TTorFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("TorFrm"), QStringLiteral("Q7TorFrm.ini"))
{
    TorFrm = this;
    setWindowTitle(QStringLiteral("マスター登録"));
    resize(800, 600);
}

TTorFrm::~TTorFrm()
{
    if (TorFrm == this)
        TorFrm = nullptr;
}

QString TTorFrm::MaintenanceSection() const
{
    return QLatin1Char('[') + UTorFrm::FormSection + QLatin1Char(']');
}
