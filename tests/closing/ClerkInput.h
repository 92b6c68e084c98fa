#pragma once
// A clerk's mouse and keys on a window under test: a tab clicked, a control clicked in its
// middle, a control focused as the window's own, a field typed over and left with Enter.
#include "platform/ui/UForm.h"
#include "platform/ui/UPageControl.h"
#include "platform/ui/testing/KeyInput.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTest>

namespace zev::test {

inline void clickTab(ui::TPageControl *pages, ui::TTabSheet *sheet)
{
    QTabBar *bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(sheet->PageIndex()).center());
    ui::testing::processEvents();
}

inline void click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    ui::testing::processEvents();
}

inline void focusIn(ui::TForm &form, QWidget *w, Qt::FocusReason reason = Qt::OtherFocusReason)
{
    form.activateWindow();
    (void)QTest::qWaitForWindowActive(&form, 2000);
    w->setFocus(reason);
    ui::testing::processEvents();
}

// Focus on the control, its text selected and typed over, Enter.
inline void typeAndEnter(ui::TForm &form, QWidget *w, const QString &text)
{
    focusIn(form, w);
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->selectAll();
    ui::testing::typeText(w, text);
    ui::testing::pressKey(w, Qt::Key_Return);
    ui::testing::processEvents();
}

} // namespace zev::test
