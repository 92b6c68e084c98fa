#pragma once
// Labels: a caption with an optional "&" accelerator for its focus control, sized to its text
// unless AutoSize is off; transparent unless given a colour.
#include "platform/ui/UControl.h"

#include <QLabel>

namespace zev::ui {

enum class TTextLayout { tlTop, tlCenter, tlBottom };

class TLabel : public TControlOf<QLabel> {
    Q_OBJECT
public:
    explicit TLabel(QWidget *parent, const QString &name = {}, const QString &caption = {});

    bool HasCaption() const override { return true; }
    QString Caption() const override { return caption_; }
    void SetCaption(const QString &v) override;

    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool v);
    bool WordWrap() const { return wordWrap(); }
    void SetWordWrap(bool v);
    // Horizontal placement: Qt::AlignLeft, AlignRight or AlignHCenter.
    void SetAlignment(Qt::Alignment horizontal);
    void SetLayout(TTextLayout layout);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool v);
    QWidget *FocusControl() const { return buddy(); }
    void SetFocusControl(QWidget *w);

protected:
    void applyColor() override;
    void refreshText();
    QString caption_;

private:
    void fit();
    bool autoSize_ = true;
    bool transparent_ = false;
    Qt::Alignment horizontal_ = Qt::AlignLeft;
    TTextLayout layout_ = TTextLayout::tlTop;
};

} // namespace zev::ui
