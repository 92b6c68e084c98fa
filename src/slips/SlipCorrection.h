#pragma once
// The "伝票修正(&D)" jump of the billing, payments, reconciliation and management screens: slip
// entry shown modally on one of its tabs at the slip header of a given id. The order, sales,
// purchase, production and label data modules' tables are opened in the menu's session around
// the modal run and closed again however it ends; slip entry locates the slip and clears the
// request itself.
namespace zev {

// Slip entry's tabs in their order.
enum class SlipEntryTab { Orders, Sales, Purchases, Production };

// The tab's number among the tabs slip entry shows (what TMenFrm::StartPageNo counts): with the
// orders tab shown ("受注ﾍﾟｰｼﾞ" of "Q7InpFrm.ini", default true) orders 1, sales 2, purchases 3,
// production 4; without it sales 1, purchases 2, production 3. The orders tab is 1 either way.
int slipEntryTabNo(SlipEntryTab tab);

// Sets TMenFrm::StartPageNo to tabNo and TMenFrm::CorrectionDID to did, then runs slip entry
// modally over its data modules' tables. An engine error while opening them reaches the caller,
// with every table the jump opened closed again. True when slip entry stored or deleted a
// record meanwhile (a closing or report screen's results may then be out of date).
bool SlipCorrection(int tabNo, double did);
// The same on a tab by kind.
bool SlipCorrection(SlipEntryTab tab, double did);

} // namespace zev
