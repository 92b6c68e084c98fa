#include "slips/UMitFrm.h"

TMitFrm *MitFrm = nullptr;

namespace UMitFrm {
QString GridSection = QStringLiteral("見積_明細");
QString HeaderSection = QStringLiteral("見積_ﾍｯﾀﾞｰ");
} // namespace UMitFrm

TMitFrm::TMitFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("MitFrm"), QStringLiteral("Q7MitFrm.ini"))
{
    MitFrm = this;
    setWindowTitle(QStringLiteral("見積書"));
    resize(800, 600);
}

TMitFrm::~TMitFrm()
{
    if (MitFrm == this)
        MitFrm = nullptr;
}

QString TMitFrm::MaintenanceSection() const
{
    // The grid's section when a grid has the focus, else the header's.
    const QWidget *focused = focusWidget();
    const bool inGrid = focused && focused->objectName().startsWith(QLatin1String("DBGrid"));
    return QLatin1Char('[') + (inGrid ? UMitFrm::GridSection : UMitFrm::HeaderSection) + QLatin1Char(']');
}
