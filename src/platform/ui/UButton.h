#pragma once
// Push buttons: a caption with an "&" accelerator, a modal result that ends the form's modal
// run, and the default (Enter) and cancel (Escape) roles. TBitBtn adds the kinds OK/Cancel.
#include "platform/ui/UControl.h"

#include <QPushButton>

namespace zev::ui {

class TButton : public TControlOf<QPushButton> {
    Q_OBJECT
public:
    explicit TButton(QWidget *parent, const QString &name = {}, const QString &caption = {});

    bool HasCaption() const override { return true; }
    QString Caption() const override { return text(); }
    void SetCaption(const QString &v) override { setText(v); }

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int v) { modalResult_ = v; }
    bool Default() const { return default_; }
    void SetDefault(bool v) { default_ = v; }
    bool Cancel() const { return cancel_; }
    void SetCancel(bool v) { cancel_ = v; }

    // As a click by the user: the form takes the modal result, then OnClick runs. A handler
    // that fails keeps the form open.
    void Click();

private:
    int modalResult_ = 0;
    bool default_ = false;
    bool cancel_ = false;
};

enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkYes, bkNo, bkClose };

class TBitBtn : public TButton {
    Q_OBJECT
public:
    explicit TBitBtn(QWidget *parent, const QString &name = {}, const QString &caption = {});
    TBitBtnKind Kind() const { return kind_; }
    // A kind gives the button its modal result (and OK/Cancel their default and cancel roles).
    void SetKind(TBitBtnKind kind);
    void SetGlyph(const QPixmap &glyph);

private:
    TBitBtnKind kind_ = TBitBtnKind::bkCustom;
};

} // namespace zev::ui
