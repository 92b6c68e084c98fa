#pragma once
// Pictures of layouts: JPEG files through libjpeg, everything else as a Windows bitmap.
// A file that cannot be read gives a null image.
#include <QImage>
#include <QString>

namespace zev::printer {

QImage loadJpeg(const QString &path);
QImage loadBitmap(const QString &path);

} // namespace zev::printer
