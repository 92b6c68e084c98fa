#pragma once
// Font names as settings files and layouts write them ("ＭＳ Ｐゴシック", "ＭＳ 明朝") mapped onto
// the Japanese fonts installed here (the IPA fonts).
#include <QFont>
#include <QString>

namespace zev::ui {

// The installed family that stands for a font name; names without a stand-in are returned unchanged.
QString mapFontName(const QString &name);

// A font by settings-style attributes. An empty name or a size of 0 or less leave those parts
// of `base` as they are.
QFont makeFont(const QString &name, int pointSize, bool bold, bool italic, const QFont &base = QFont());

// The font screens use unless they set another: "ＭＳ Ｐゴシック" at 9 points.
QFont defaultFormFont();
inline const QString kDefaultFontName = QStringLiteral("ＭＳ Ｐゴシック");

} // namespace zev::ui
