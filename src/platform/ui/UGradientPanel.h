#pragma once
// A panel filled with a gradient from its colour to a second colour.
#include "platform/ui/UPanel.h"

namespace zev::ui {

class TGradientPanel : public TPanel {
    Q_OBJECT
public:
    explicit TGradientPanel(QWidget *parent, const QString &name = {});
    TColor EndColor() const { return endColor_; }
    void SetEndColor(TColor c);
    // Top to bottom by default; false runs left to right.
    bool Vertical() const { return vertical_; }
    void SetVertical(bool v);

protected:
    void paintBackground(QPainter &p) override;

private:
    TColor endColor_ = clNavy;
    bool vertical_ = true;
};

} // namespace zev::ui
