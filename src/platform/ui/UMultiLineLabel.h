#pragma once
// A label of several lines with an optional text shadow (the menu's title and maker lines).
#include "platform/ui/ULabel.h"

#include <QStringList>

namespace zev::ui {

class TMultiLineLabel : public TLabel {
    Q_OBJECT
public:
    explicit TMultiLineLabel(QWidget *parent, const QString &name = {});

    QStringList Lines() const { return caption_.isEmpty() ? QStringList() : caption_.split(QLatin1Char('\n')); }
    void SetLines(const QStringList &lines) { SetCaption(lines.join(QLatin1Char('\n'))); }
    void ClearLines() { SetCaption({}); }
    void AddLine(const QString &line);

    // A shadow of depth 0 draws none.
    TColor ShadowColor() const { return shadowColor_; }
    void SetShadowColor(TColor c);
    int ShadowDepth() const { return shadowDepth_; }
    void SetShadowDepth(int d);

protected:
    void paintEvent(QPaintEvent *e) override;
    void applyFontColor() override { update(); }

private:
    TColor shadowColor_ = clSilver;
    int shadowDepth_ = 0;
};

} // namespace zev::ui
