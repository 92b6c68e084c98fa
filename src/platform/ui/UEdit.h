#pragma once
// Single-line edits: text, a maximum length counted in code-page-932 bytes (as the table
// fields count), read-only, the input-method mode, select-all on entry and OnChange.
#include "platform/ui/UControl.h"

#include <QLineEdit>

namespace zev::ui {

// Input-method modes of text fields: imClose/imDisable keep the Japanese input method off,
// imHira and imOpen switch it on in hiragana mode.
enum class TImeMode { imDontCare, imDisable, imClose, imOpen, imHira, imSKata, imAlpha };

class TEdit : public TControlOf<QLineEdit> {
    Q_OBJECT
public:
    explicit TEdit(QWidget *parent, const QString &name = {});

    bool HasCaption() const override { return true; }
    QString Caption() const override { return Text(); }
    void SetCaption(const QString &v) override { SetText(v); }
    bool HasReadOnly() const override { return true; }
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool v) override { setReadOnly(v); }

    virtual QString Text() const { return text(); }
    virtual void SetText(const QString &v);
    // 0: no limit. Typed text beyond the limit is cut at a character boundary.
    int MaxLength() const { return maxBytes_; }
    void SetMaxLength(int bytes) { maxBytes_ = std::max(0, bytes); }
    bool AutoSelect() const { return autoSelect_; }
    void SetAutoSelect(bool v) { autoSelect_ = v; }
    TImeMode ImeMode() const { return imeMode_; }
    void SetImeMode(TImeMode m);
    void SetPasswordChar(QChar c) { setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password); }
    void SetAlignment(Qt::Alignment horizontal) { setAlignment(horizontal | Qt::AlignVCenter); }
    void SelectAll() { selectAll(); }
    int SelStart() const { return cursorPosition(); }
    void SetSelStart(int v) { setCursorPosition(v); }
    void Clear() { SetText({}); }

    // Every change of the text, typed or set.
    TNotifyEvent OnChange;

    // Typed in this visit, and not set by the program since.
    bool ValuePending() const override { return typedThisVisit_ && isModified(); }

protected:
    void markValueTaken() override { typedThisVisit_ = false; }
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    int maxBytes_ = 0;
    bool autoSelect_ = true;
    bool focusKeptAway_ = false; // the focus stayed here while the window lost the activation
    bool typedThisVisit_ = false;
    TImeMode imeMode_ = TImeMode::imDontCare;
};

// Applies an input-method mode to any widget that takes text.
void applyImeMode(QWidget *w, TImeMode mode);

} // namespace zev::ui
