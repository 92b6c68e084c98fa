#include "reports/UKanFrm.h"

TKanFrm *KanFrm = nullptr;

namespace UKanFrm {
QString GridSection = QStringLiteral("");
} // namespace UKanFrm

TKanFrm::TKanFrm(QWidget *owner)
    : zev::ModuleWindow(owner, QStringLiteral("KanFrm"), QStringLiteral("Q7KanFrm.ini"))
{
    KanFrm = this;
    setWindowTitle(QStringLiteral("管理資料"));
    resize(800, 600);
}

TKanFrm::~TKanFrm()
{
    if (KanFrm == this)
        KanFrm = nullptr;
}

QString TKanFrm::MaintenanceSection() const
{
    return QLatin1Char('[') + UKanFrm::GridSection + QLatin1Char(']');
}
