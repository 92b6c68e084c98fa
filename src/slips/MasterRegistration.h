#pragma once
// The "ﾏｽﾀｰ登録(&T)" button of slip entry and estimates: the registration window shown over
// the masters data module's tables (opened in the menu's session, an out-of-date index rebuilt
// first, any other opening error ending the action with the engine's message), the tables
// closed again afterwards and the selection dialog's tables reopened and refreshed so that
// its pickers see the new masters.
namespace zev {

void openMasterRegistration();

} // namespace zev
