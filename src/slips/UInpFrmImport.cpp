// Import of sales slips from comma-separated files.
#include "slips/UInpFrm.h"

void TInpFrm::SpeedButton74Click(QObject *) {}
void TInpFrm::TextToDbConv(const QString &, zev::db::TTable *) {}
void TInpFrm::DbToHMDbConv(zev::db::TTable *, zev::db::TTable *, zev::db::TTable *) {}
