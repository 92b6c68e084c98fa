#pragma once
// A picture on the form, drawn as it is, centred or stretched to the control.
#include "platform/ui/UControl.h"

#include <QPixmap>
#include <QWidget>

namespace zev::ui {

class TImage : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TImage(QWidget *parent, const QString &name = {});

    const QPixmap &Picture() const { return picture_; }
    void SetPicture(const QPixmap &picture);
    // Loads a bitmap or JPEG file; returns false (and keeps the picture) when it cannot be read.
    bool LoadFromFile(const QString &path);
    void Clear() { SetPicture(QPixmap()); }
    bool Stretch() const { return stretch_; }
    void SetStretch(bool v);
    bool Center() const { return center_; }
    void SetCenter(bool v);
    // Keeps the aspect ratio when stretching.
    bool Proportional() const { return proportional_; }
    void SetProportional(bool v);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QPixmap picture_;
    bool stretch_ = false;
    bool center_ = false;
    bool proportional_ = false;
    bool transparent_ = false;
};

} // namespace zev::ui
