#pragma once
// Slip entry's work behind the record events of the detail tables: line and history ids from
// the folder's counters, the default unit of a sales line, the line limit of the slip's print
// layout, batch texts of purchase lines and line numbers of estimate lines. Installed while
// the slip entry window exists (its settings and hidden form-number edits are read).
#include <QString>

// The refusal of a line beyond the layout's line count.
QString lineLimitMessage(int lines);

void installSlipDetailEvents();
void removeSlipDetailEvents();
