#pragma once
// Draws marks onto a QPainter whose device counts in printer dots.
#include "platform/printer/Marks.h"

class QPainter;

namespace zev::printer {

class PainterSink : public MarkSink {
public:
    // dpiY converts point sizes into dots.
    PainterSink(QPainter *painter, int dpiY) : painter_(painter), dpiY_(dpiY) {}
    void draw(const Mark &mark) override;
    void setPainter(QPainter *painter) { painter_ = painter; }

private:
    QPainter *painter_;
    int dpiY_;
};

} // namespace zev::printer
