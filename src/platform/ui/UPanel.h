#pragma once
// Panels: a coloured area with bevels and a centred caption, holding other controls.
#include "platform/ui/UControl.h"

#include <QFrame>

namespace zev::ui {

enum class TBevelCut { bvNone, bvLowered, bvRaised };

class TPanel : public TControlOf<QFrame> {
    Q_OBJECT
public:
    explicit TPanel(QWidget *parent, const QString &name = {});

    bool HasCaption() const override { return true; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString &v) override;

    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut v);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut v);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int v);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int v);
    // Placement of the caption (centred by default).
    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment a);

protected:
    void paintEvent(QPaintEvent *e) override;
    void applyColor() override { update(); }
    void applyFontColor() override { update(); }
    // Fills the background; TGradientPanel draws a gradient instead.
    virtual void paintBackground(class QPainter &p);
    void paintBevel(QPainter &p, QRect &r, TBevelCut cut) const;

private:
    void updateMargins();

    QString caption_;
    TBevelCut bevelOuter_ = TBevelCut::bvRaised;
    TBevelCut bevelInner_ = TBevelCut::bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    Qt::Alignment alignment_ = Qt::AlignCenter;
};

} // namespace zev::ui
