#pragma once
// The invoice statement grouped by construction site (delivery place): per-site tax and
// subtotal rows instead of per-slip rows, marker rows between the sites (70 block, 81 site
// header, 80 end), a summary of the site subtotals at the top, the receipts and a copy of the
// closing rows after it, and a group mark in CCL ("$" / "*") that changes after every 70 row,
// so that a layout prints the summary on its first page and each site on a page of its own.
// The slips without a delivery place carry the site code "zzzz" and form the group "その他".
#include "closing/StatementRows.h"

namespace zev::closing {

// After each site's last row: its tax row (with `taxRows`, for a tax class below 2 or a cash
// sales class) and its subtotal row (with `subtotals`). Replaces the rows after each slip.
SlipRowTotals addSiteRows(StatementRows &rows, bool taxRows, bool subtotals);

// The 70 and 81 rows above the first row, and after each subtotal row either the 80 row (at
// the end) or the 70 and 81 rows of the next site; an 81 row names the site of the subtotal
// below it.
void addSiteMarkers(StatementRows &rows);

// Moves each subtotal's site code and name to a summary row at the top ("【工事計】",
// "【小口計】"), in site order; returns the number of summary rows.
int addSiteSummary(StatementRows &rows);

// Places the receipts right after the summary rows, each row before the one placed before it.
void placeReceiptsAfterSummary(StatementRows &rows, const std::vector<std::vector<ReceiptRow>> &receipts);

// Places `copy` (the closing rows once more) directly above the first 70 row.
void insertClosingCopy(StatementRows &rows, const StatementRows &copy);

// CCL of every row: "$" from the top, switching after every 70 row.
void markSiteGroups(StatementRows &rows);

} // namespace zev::closing
