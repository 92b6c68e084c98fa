/*
 * Keeps at most one override cursor on Qt's stack and mirrors the choice in g_cursor, which lets
 * THourglass objects nest: an inner one saves crHourGlass and changes nothing, the outer one
 * brings back the earlier cursor.
 */
#include "platform/ui/Cursor.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCursor>

namespace zev::ui {

namespace {

TCursor g_cursor = TCursor::crDefault;

Qt::CursorShape shapeOf(TCursor c)
{
    switch (c) {
    case TCursor::crHourGlass: return Qt::WaitCursor;
    case TCursor::crCross: return Qt::CrossCursor;
    case TCursor::crHandPoint: return Qt::PointingHandCursor;
    case TCursor::crArrow:
    case TCursor::crDefault: break;
    }
    return Qt::ArrowCursor;
}

} // namespace

void SetScreenCursor(TCursor cursor)
{
    if (cursor == g_cursor)
        return;
    // Only a program with windows has a cursor (a tool's QCoreApplication has none to set).
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        g_cursor = cursor;
        return;
    }
    // This tests the old value, so it must precede the assignment; otherwise overrides would pile
    // up and crDefault could not clear them.
    if (g_cursor != TCursor::crDefault)
        QApplication::restoreOverrideCursor();
    g_cursor = cursor;
    if (cursor != TCursor::crDefault)
        QApplication::setOverrideCursor(QCursor(shapeOf(cursor)));
}

TCursor ScreenCursor()
{
    return g_cursor;
}

THourglass::THourglass()
    : previous_(g_cursor)
{
    SetScreenCursor(TCursor::crHourGlass);
}

THourglass::~THourglass()
{
    SetScreenCursor(previous_);
}

} // namespace zev::ui
