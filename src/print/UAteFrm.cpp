#include "print/UAteFrm.h"

TAteFrm *AteFrm = nullptr;

namespace UAteFrm {
QString FormSection = QStringLiteral("宛名ﾌｫｰﾑ");
} // namespace UAteFrm

TAteFrm::TAteFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("AteFrm"), QStringLiteral("Q7AteFrm.ini"))
{
    AteFrm = this;
    setWindowTitle(QStringLiteral("宛名印刷"));
    resize(800, 600);
}

TAteFrm::~TAteFrm()
{
    if (AteFrm == this)
        AteFrm = nullptr;
}

QString TAteFrm::MaintenanceSection() const
{
    return QLatin1Char('[') + UAteFrm::FormSection + QLatin1Char(']');
}
