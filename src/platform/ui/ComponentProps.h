#pragma once
// Settings-style properties applied to a component found by its name: what the per-form
// settings files set ("DBEdit3_Visible", "Label12_Caption", "Button4_FontSize" ...).
#include "platform/ui/Color.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace zev::ui {

// The component of that name below root (at any depth), or nullptr. Names compare exactly.
QObject *findComponent(const QObject *root, const QString &name);

// Sets one property; names ignore case: Visible, Caption, Text, Top, Left, Width, Height,
// Color (a TColor), FontName, FontSize, FontColor (a TColor), FontBold, FontItalic,
// TabStop, ReadOnly, Enabled, Hint. Booleans take 1/0 or true/false. Returns false for an
// unknown component or property, or a property the component does not have.
bool applyProperty(QObject *component, const QString &property, const QVariant &value);
bool applyProperty(const QObject *root, const QString &component, const QString &property, const QVariant &value);

// Reads one of the same properties (an invalid QVariant when the component lacks it).
QVariant readProperty(const QObject *component, const QString &property);

} // namespace zev::ui
