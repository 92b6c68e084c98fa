#pragma once
// The hidden maintenance key of the main menu and the module windows: a key-up of F12 while
// exactly Ctrl, Shift and Alt are held. Where a desktop takes that chord for itself, key
// "MaintenanceKey" of section "NETDIR" of the menu settings file names a second one
// ("Ctrl+Alt+F11"). The gate asks for an access code; the settings code opens the window's
// settings file in the settings editor at the window's section.
#include <QString>

#include <functional>
#include <optional>

namespace zev {

bool isMaintenanceKey(int key, Qt::KeyboardModifiers shift);

// The settings editor: opens the file (a full path) with the caret on the section header
// when given and found; true when it was closed with OK (the file saved).
using SettingsEditorRun = std::function<bool(const QString &path, const QString &sectionHeader)>;
SettingsEditorRun setSettingsEditor(SettingsEditorRun editor);
bool runSettingsEditor(const QString &path, const QString &sectionHeader);

struct MaintenanceGate {
    QString settingsFile;          // "Q7InpFrm.ini", in the program folder
    QString sectionHeader;         // "[売上_ﾍｯﾀﾞｰ]"; empty: the caret stays at the start
    std::function<void()> afterOk; // re-applies the window's settings
};

// The gate of a module window, once its key was seen: shows the password dialog; anything but
// OK ends it (nullopt). The settings code opens an existing settings file; the typed text is
// returned for the window's own further codes.
std::optional<QString> runMaintenanceGate(const MaintenanceGate &gate);

} // namespace zev
