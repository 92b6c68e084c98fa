#pragma once
// Fonts of forms and controls by the names settings files write.
#include "platform/text/FontNames.h"

#include <QFont>
#include <QString>

namespace zev::ui {

using zev::text::mapFontName;

// A font by settings-style attributes. An empty name or a size of 0 or less leave those parts
// of `base` as they are.
QFont makeFont(const QString &name, int pointSize, bool bold, bool italic, const QFont &base = QFont());

// The font screens use unless they set another: "ＭＳ Ｐゴシック" at 9 points.
QFont defaultFormFont();
inline const QString kDefaultFontName = QStringLiteral("ＭＳ Ｐゴシック");

} // namespace zev::ui
