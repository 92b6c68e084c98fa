#include "platform/ui/Color.h"

#include <array>

namespace zev::ui {

namespace {

// Values of the classic desktop palette the screens were laid out with.
constexpr std::array<QRgb, 25> kSystemColors = {
    qRgb(200, 200, 200), // scroll bar
    qRgb(0, 0, 0),       // background
    qRgb(153, 180, 209), // active caption
    qRgb(191, 205, 219), // inactive caption
    qRgb(240, 240, 240), // menu
    qRgb(255, 255, 255), // window
    qRgb(100, 100, 100), // window frame
    qRgb(0, 0, 0),       // menu text
    qRgb(0, 0, 0),       // window text
    qRgb(0, 0, 0),       // caption text
    qRgb(180, 180, 180), // active border
    qRgb(244, 247, 252), // inactive border
    qRgb(171, 171, 171), // application workspace
    qRgb(0, 120, 215),   // highlight
    qRgb(255, 255, 255), // highlight text
    qRgb(240, 240, 240), // button face
    qRgb(160, 160, 160), // button shadow
    qRgb(109, 109, 109), // gray text
    qRgb(0, 0, 0),       // button text
    qRgb(0, 0, 0),       // inactive caption text
    qRgb(255, 255, 255), // button highlight
    qRgb(105, 105, 105), // 3D dark shadow
    qRgb(227, 227, 227), // 3D light
    qRgb(0, 0, 0),       // info text
    qRgb(255, 255, 225), // info background
};

} // namespace

QColor toQColor(TColor c)
{
    if (c == clNone)
        return QColor(Qt::transparent);
    if (c == clDefault)
        return QColor(kSystemColors[5]);
    if (isSystemColor(c)) {
        const auto index = static_cast<std::uint32_t>(c) & 0xFFu;
        return index < kSystemColors.size() ? QColor(kSystemColors[index]) : QColor(Qt::black);
    }
    const auto v = static_cast<std::uint32_t>(c);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor fromQColor(const QColor &c)
{
    return static_cast<TColor>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

} // namespace zev::ui
