#pragma once
// Speed buttons (also the menu's flat buttons): no focus, a caption with "&" accelerator,
// background and caption colours, and groups: buttons of one container with the same
// GroupIndex above 0 keep exactly one down, unless AllowAllUp lets the last one come up.
#include "platform/ui/UControl.h"

#include <QPixmap>
#include <QToolButton>

namespace zev::ui {

class TSpeedButton : public TControlOf<QToolButton> {
    Q_OBJECT
public:
    explicit TSpeedButton(QWidget *parent, const QString &name = {}, const QString &caption = {});

    bool HasCaption() const override { return true; }
    QString Caption() const override { return text(); }
    void SetCaption(const QString &v) override;

    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int v) { groupIndex_ = v; }
    bool Down() const { return down_; }
    // Down in a group releases the others; up is refused for the last one down unless AllowAllUp.
    void SetDown(bool v);
    bool AllowAllUp() const { return allowAllUp_; }
    void SetAllowAllUp(bool v) { allowAllUp_ = v; }
    bool Flat() const { return flat_; }
    void SetFlat(bool v);
    void SetGlyph(const QPixmap &glyph);
    // As a click by the user: the value being typed taken (takeValueBeingTyped), group handling,
    // then OnClick.
    void Click();
    // The button acts on what `field` shows itself, left or not (a kind switch looking at the
    // code typed): a value typed there is not taken first.
    void SetOwnField(const QWidget *field) { ownField_ = field; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void applyColor() override { update(); }
    void applyFontColor() override { update(); }

private:
    std::vector<TSpeedButton *> groupMates() const;

    int groupIndex_ = 0;
    bool down_ = false;
    bool allowAllUp_ = false;
    bool flat_ = false;
    QPixmap glyph_;
    const QWidget *ownField_ = nullptr;
};

} // namespace zev::ui
