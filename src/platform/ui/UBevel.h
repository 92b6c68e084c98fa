#pragma once
// A bevel: a sunken or raised box, frame or line drawn on the form.
#include "platform/ui/UControl.h"

#include <QWidget>

namespace zev::ui {

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle { bsLowered, bsRaised };

class TBevel : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TBevel(QWidget *parent, const QString &name = {});
    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape s);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle s);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    TBevelShape shape_ = TBevelShape::bsBox;
    TBevelStyle style_ = TBevelStyle::bsLowered;
};

} // namespace zev::ui
