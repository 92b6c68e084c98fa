#pragma once
// Check boxes: a caption and a checked state; OnClick on every change, by the user or by code.
#include "platform/ui/UControl.h"

#include <QCheckBox>

namespace zev::ui {

class TCheckBox : public TControlOf<QCheckBox> {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget *parent, const QString &name = {}, const QString &caption = {});

    bool HasCaption() const override { return true; }
    QString Caption() const override { return text(); }
    void SetCaption(const QString &v) override { setText(v); }
    bool HasReadOnly() const override { return true; }
    bool ReadOnly() const override { return readOnly_; }
    void SetReadOnly(bool v) override { readOnly_ = v; }

    bool Checked() const { return isChecked(); }
    void SetChecked(bool v) { setChecked(v); }

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    bool readOnly_ = false;
};

} // namespace zev::ui
