#include "slips/UInpFrm.h"

TInpFrm *InpFrm = nullptr;

namespace UInpFrm {
QString GridSection = QStringLiteral("売上_明細");
QString HeaderSection = QStringLiteral("売上_ﾍｯﾀﾞｰ");
} // namespace UInpFrm

TInpFrm::TInpFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("InpFrm"), QStringLiteral("Q7InpFrm.ini"))
{
    InpFrm = this;
    setWindowTitle(QStringLiteral("伝票入力"));
    resize(800, 600);
}

TInpFrm::~TInpFrm()
{
    if (InpFrm == this)
        InpFrm = nullptr;
}

QString TInpFrm::MaintenanceSection() const
{
    // The grid's section when a grid has the focus, else the header's.
    const QWidget *focused = focusWidget();
    const bool inGrid = focused && focused->objectName().startsWith(QLatin1String("DBGrid"));
    return QLatin1Char('[') + (inGrid ? UInpFrm::GridSection : UInpFrm::HeaderSection) + QLatin1Char(']');
}
