#pragma once
// Font names as settings files and layouts write them ("ＭＳ Ｐゴシック", "ＭＳ 明朝") mapped onto
// the Japanese fonts installed here (the IPA fonts). Screens and printed pages share it.
#include <QString>

namespace zev::text {

// The installed family that stands for a font name; names without a stand-in are returned unchanged.
QString mapFontName(const QString &name);

} // namespace zev::text
