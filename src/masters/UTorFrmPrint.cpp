// Label sheets and list prints of the registration form.
#include "masters/UTorFrm.h"

void TTorFrm::SpeedButton37Click() {}
void TTorFrm::SpeedButton26Click() {}
void TTorFrm::SpeedButton27Click() {}
void TTorFrm::SpeedButton38Click() {}
void TTorFrm::SpeedButton36Click() {}
