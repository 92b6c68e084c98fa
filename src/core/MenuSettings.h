#pragma once
// The menu settings file's keys that shape the button area ("Menu_Display" and
// "Menu_Function" of "Q7MenFrm.ini").
#include "core/MenuLayout.h"

#include <QString>

namespace zev::ini {
class IniFile;
}

namespace zev::menu {

inline constexpr const char *kMenuSettingsFile = "Q7MenFrm.ini";
inline const QString kDisplaySection = QStringLiteral("Menu_Display");
inline const QString kFunctionSection = QStringLiteral("Menu_Function");

// "Button" + n: the key prefix of main button n.
QString buttonKey(int n, const char *suffix);

MenuGridSettings readMenuGridSettings(const ini::IniFile &file);
SubMenuSettings readSubMenuSettings(const ini::IniFile &file, int mainButtonNo);

} // namespace zev::menu
