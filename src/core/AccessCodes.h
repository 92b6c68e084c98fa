#pragma once
// The access codes of the hidden keys and the master word of the start-up password. They are
// settings of their own, "AccessCodes.ini" beside the program, kept as salted hashes: each key
// of section "AccessCodes" lists its accepted codes separated by blanks. A code written there
// in clear (an administrator changing it) is accepted and replaced by its hash on first read.
// Codes compare exactly, case included.
#include <QString>

namespace zev {

enum class AccessCode {
    Settings,      // opens a window's settings file in the settings editor
    Layout,        // switches the main menu's layout mode on
    Readout,       // slip entry's hidden readout button
    Panel,         // registration's print-form-number panel
    Conversion,    // maintenance's product-code conversion panel
    Recalculation, // reconciliation's recalculation of all balances
    MasterWord,    // accepted in place of the start-up password
};

inline constexpr const char *kAccessCodesFile = "AccessCodes.ini";

// Whether typed is one of the accepted forms of the code. Without the file, or without the
// code's key, the code keeps its default value (as the shipped file holds it); a damaged file
// or value is reported and the default used.
bool accessCodeMatches(AccessCode code, const QString &typed);

// The key of the code in the file ("Settings", "Layout", …).
QString accessCodeKey(AccessCode code);

} // namespace zev
