/*
 * Holds a picture and paints it at its own size, centred or stretched. The setters only store
 * their value and ask for a repaint; paintEvent works out the target rectangle each time from the
 * flags and the present size.
 */
#include "platform/ui/UImage.h"

#include <QImageReader>
#include <QPainter>

namespace zev::ui {

TImage::TImage(QWidget *parent, const QString &name)
    : TControlOf<QWidget>(parent, name)
{
}

void TImage::SetPicture(const QPixmap &picture)
{
    picture_ = picture;
    update();
}

bool TImage::LoadFromFile(const QString &path)
{
    QImageReader reader(path);
    // The format is found from the data, so a misleading file extension does not matter.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    SetPicture(QPixmap::fromImage(image));
    return true;
}

void TImage::SetStretch(bool v) { stretch_ = v; update(); }
void TImage::SetCenter(bool v) { center_ = v; update(); }
void TImage::SetProportional(bool v) { proportional_ = v; update(); }
void TImage::SetTransparent(bool v) { transparent_ = v; update(); }

void TImage::paintEvent(QPaintEvent *)
{
    if (picture_.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QRect target(QPoint(0, 0), picture_.size());
    if (stretch_) {
        target = rect();
        if (proportional_) {
            // A 200 by 100 picture in a 100 by 100 control becomes 100 by 50, placed 25 down.
            const QSize s = picture_.size().scaled(size(), Qt::KeepAspectRatio);
            target = QRect(QPoint(0, 0), s);
            target.moveCenter(rect().center());
        }
    } else if (center_) {
        target.moveCenter(rect().center());
    }
    p.drawPixmap(target, picture_);
}

} // namespace zev::ui
