/*
 * The text lives in the QPlainTextEdit; caption and lines are other views of it, and setting
 * either goes through SetText(). Whether input is pending is found by comparing the text with a
 * copy taken by markValueTaken().
 */
#pragma once
// Memos: several lines of text; Enter makes a new line while WantReturns is on.
#include "platform/ui/UControl.h"
#include "platform/ui/UEdit.h"

#include <QPlainTextEdit>
#include <QStringList>

namespace zev::ui {

class TMemo : public TControlOf<QPlainTextEdit> {
    Q_OBJECT
public:
    explicit TMemo(QWidget *parent, const QString &name = {});

    bool HasCaption() const override { return true; }
    QString Caption() const override { return Text(); }
    void SetCaption(const QString &v) override { SetText(v); }
    bool HasReadOnly() const override { return true; }
    bool ReadOnly() const override { return isReadOnly(); }
    void SetReadOnly(bool v) override { setReadOnly(v); }

    QString Text() const { return toPlainText(); }
    void SetText(const QString &v);
    QStringList Lines() const;
    void SetLines(const QStringList &lines) { SetText(lines.join(QLatin1Char('\n'))); }
    // Appends a paragraph without replacing the text, so the undo history stays, unlike with
    // SetLines().
    void AddLine(const QString &line) { appendPlainText(line); }
    void Clear() { clear(); }
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool v) { wantReturns_ = v; }
    bool WordWrap() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }
    void SetWordWrap(bool v) { setLineWrapMode(v ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap); }
    void SetImeMode(TImeMode m) { applyImeMode(this, m); }

    bool WantsReturn() const override { return wantReturns_; }

    TNotifyEvent OnChange;

    // A text typed in this visit.
    bool ValuePending() const override { return toPlainText() != textOfVisit_; }

protected:
    // Contents are compared instead of keeping a modified flag, so typing something and taking it
    // back leaves nothing pending.
    void markValueTaken() override { textOfVisit_ = toPlainText(); }

private:
    bool wantReturns_ = true;
    // Empty until markValueTaken() first runs, so a text set before that counts as pending.
    QString textOfVisit_;
};

} // namespace zev::ui
