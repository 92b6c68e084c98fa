#pragma once
// The one print call every screen makes: hands the menu's print-job state, session, layout
// folder and picture settings to the print dialog, prints the layout and copies the print
// result back into the menu. Returns the result: 2 printed, 1 cancelled or aborted.
namespace zev {

inline constexpr int PrintModeDialog = 999; // show the print dialog
inline constexpr int PrintModeSilent = 888; // print at once with the dialog's last choices
inline constexpr int PrintResultCancelled = 1;
inline constexpr int PrintResultPrinted = 2;

int printLayout(int layoutNo, int mode);

} // namespace zev
