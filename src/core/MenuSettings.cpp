/*
 * Reads the button area's numbers and captions from an open settings file into the plain
 * structures that the layout functions take. The fallback values repeat the member initialisers of
 * those structures, so both places must change together.
 */
#include "core/MenuSettings.h"

#include "platform/ini/IniFile.h"

namespace zev::menu {

QString buttonKey(int n, const char *suffix)
{
    // Number 3 with "_Visible" gives "Button3_Visible".
    return QStringLiteral("Button") + QString::number(n) + QLatin1String(suffix);
}

MenuGridSettings readMenuGridSettings(const ini::IniFile &file)
{
    MenuGridSettings s;
    s.yQty = file.ReadInteger(kDisplaySection, QStringLiteral("Menu_ButtonYQty"), 10);
    s.xQty = file.ReadInteger(kDisplaySection, QStringLiteral("Menu_ButtonXQty"), 1);
    for (int n = 1; n <= kMainButtonCount; ++n) {
        MenuButtonGrid &b = s.buttons[n - 1];
        // Any value but 1 hides the button, as does a missing key.
        b.visible = file.ReadInteger(kFunctionSection, buttonKey(n, "_Visible"), 0) == 1;
        b.heightQty = file.ReadInteger(kFunctionSection, buttonKey(n, "_HeightQty"), 1);
    }
    return s;
}

SubMenuSettings readSubMenuSettings(const ini::IniFile &file, int n)
{
    SubMenuSettings s;
    s.qty = file.ReadInteger(kFunctionSection, buttonKey(n, "_SubMenuQty"), 0);
    s.top = file.ReadInteger(kFunctionSection, buttonKey(n, "_SubMenuTop"), 21);
    s.pitch = file.ReadInteger(kFunctionSection, buttonKey(n, "_SubMenuPitch"), 33);
    s.height = file.ReadInteger(kFunctionSection, buttonKey(n, "_SubMenuHeight"), 25);
    // Keys count from 1 and the list from 0, so "Button3_SubMenu2" becomes captions[1]. A quantity
    // of 0 or less reads none.
    for (int i = 1; i <= s.qty; ++i)
        s.captions << file.ReadString(kFunctionSection,
                                      buttonKey(n, "_SubMenu") + QString::number(i), QString());
    return s;
}

} // namespace zev::menu
