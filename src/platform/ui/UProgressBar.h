/*
 * A thin layer over QProgressBar's range and value, whose relative moves end in SetPosition() and
 * so stop at the ends of the range. The gauge adds other names for the same calls and keeps no
 * state of its own.
 */
#pragma once
// Progress bars (Min, Max, Position, Step) and the percentage gauge.
#include "platform/ui/UControl.h"

#include <QProgressBar>

namespace zev::ui {

class TProgressBar : public TControlOf<QProgressBar> {
    Q_OBJECT
public:
    explicit TProgressBar(QWidget *parent, const QString &name = {});
    int Min() const { return minimum(); }
    // Qt raises the maximum too if the new minimum passes it, and resets the bar when its value
    // falls outside the new range, so set the range before the position.
    void SetMin(int v) { setMinimum(v); }
    int Max() const { return maximum(); }
    void SetMax(int v) { setMaximum(v); }
    int Position() const { return value(); }
    void SetPosition(int v);
    int Step() const { return step_; }
    void SetStep(int v) { step_ = v; }
    void StepIt() { SetPosition(Position() + step_); }
    void StepBy(int delta) { SetPosition(Position() + delta); }

private:
    // Ten steps fill the range of 0 to 100 set by the constructor.
    int step_ = 10;
};

// The gauge: a bar with its percentage written across it.
class TGauge : public TProgressBar {
    Q_OBJECT
public:
    explicit TGauge(QWidget *parent, const QString &name = {});
    int MinValue() const { return Min(); }
    void SetMinValue(int v) { SetMin(v); }
    int MaxValue() const { return Max(); }
    void SetMaxValue(int v) { SetMax(v); }
    int Progress() const { return Position(); }
    void SetProgress(int v) { SetPosition(v); }
    void AddProgress(int v) { SetPosition(Position() + v); }
    int PercentDone() const;
    void SetShowText(bool v) { setTextVisible(v); }
    void SetForeColor(TColor c);
    void SetBackColor(TColor c);
};

} // namespace zev::ui
