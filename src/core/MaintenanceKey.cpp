/*
 * Recognises the maintenance chord and runs what follows it: password dialog, access code check,
 * settings editor. The editor is a replaceable function in one static slot, so runSettingsEditor
 * returns false until setSettingsEditor has filled it.
 */
#include "core/MaintenanceKey.h"

#include "core/AccessCodes.h"
#include "core/MenuSettings.h"
#include "core/UPasDlg.h"
#include "platform/ini/IniFile.h"

#include <QKeySequence>

namespace zev {
namespace {
SettingsEditorRun &editor()
{
    static SettingsEditorRun e;
    return e;
}

constexpr Qt::KeyboardModifiers kModifierMask =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
} // namespace

bool isMaintenanceKey(int key, Qt::KeyboardModifiers shift)
{
    // Other flags, such as the keypad's, would make the exact comparisons below fail.
    shift &= kModifierMask;
    if (key == Qt::Key_F12 && shift == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier))
        return true;
    const ini::IniFile menu(QString::fromLatin1(menu::kMenuSettingsFile));
    const QString second =
        menu.ReadString(QStringLiteral("NETDIR"), QStringLiteral("MaintenanceKey"), QString());
    if (second.isEmpty())
        return false;
    const QKeySequence seq = QKeySequence::fromString(second, QKeySequence::PortableText);
    // A sequence may hold several chords, as in "Ctrl+K, Ctrl+C"; one key event can match only a
    // single one.
    if (seq.count() != 1)
        return false;
    const QKeyCombination combo = seq[0];
    return combo.key() == key && (combo.keyboardModifiers() & kModifierMask) == shift;
}

SettingsEditorRun setSettingsEditor(SettingsEditorRun e)
{
    SettingsEditorRun previous = std::move(editor());
    editor() = std::move(e);
    return previous;
}

bool runSettingsEditor(const QString &path, const QString &sectionHeader)
{
    return editor() && editor()(path, sectionHeader);
}

std::optional<QString> runMaintenanceGate(const MaintenanceGate &gate)
{
    if (!PasDlg || PasDlg->ShowModal() != ui::mrOk)
        return std::nullopt;
    const QString typed = PasDlg->Password->text();
    if (accessCodeMatches(AccessCode::Settings, typed)) {
        const ini::IniFile file(gate.settingsFile);
        // The order matters: afterOk is tested last, so the editor opens even when no callback was
        // given.
        if (file.exists() && runSettingsEditor(file.path(), gate.sectionHeader) && gate.afterOk)
            gate.afterOk();
    }
    return typed;
}

} // namespace zev
