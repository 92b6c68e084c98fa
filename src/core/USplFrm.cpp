/*
 * Paints a start-up window and closes it when it loses activation or when a message dialog is
 * about to open. Closing also deletes the window, and the destructor then clears SplFrm and
 * removes the dialog hook. ShowNow paints without relying on a running event loop.
 */
#include "core/USplFrm.h"

#include "platform/ui/Events.h"
#include "platform/ui/Messages.h"

#include <QEvent>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStyle>

TSplFrm *SplFrm = nullptr;

namespace {
constexpr int kWidth = 405;
constexpr int kHeight = 173;
constexpr int kGradientSteps = 128;
} // namespace

TSplFrm::TSplFrm(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // Unlike a first-come pointer, the newest splash takes over SplFrm; an older one then leaves
    // pointer and hook alone when destroyed.
    SplFrm = this;
    setObjectName(QStringLiteral("SplFrm"));
    // The window deletes itself after closing, so it must be created with new and not used after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWidth, kHeight);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A message at start would open behind the splash, which stays on top: the program would
    // look hung. The splash gives way to it.
    zev::ui::setBeforeDialogHook([] {
        if (SplFrm)
            SplFrm->close();
    });
}

TSplFrm::~TSplFrm()
{
    if (SplFrm == this) {
        SplFrm = nullptr;
        zev::ui::setBeforeDialogHook({});
    }
}

void TSplFrm::ShowNow()
{
    show();
    raise();
    repaint();
    zev::ui::ProcessMessages();
}

void TSplFrm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Horizontal gradient to blue, in bands like the original's 128 steps.
    for (int i = 0; i < kGradientSteps; ++i) {
        // Each band starts where the previous one ended, so rounding leaves no gaps. At width 405
        // the first bands cover 0 to 3 and 3 to 6, the last 401 to 405, with blue rising from 1 to
        // 255.
        const int x0 = width() * i / kGradientSteps;
        const int x1 = width() * (i + 1) / kGradientSteps;
        p.fillRect(x0, 0, x1 - x0, height(), QColor(0, 0, 255 * (i + 1) / kGradientSteps));
    }
    QFont title = font();
    title.setPointSize(28);
    title.setBold(true);
    p.setFont(title);
    const QRect titleRect(0, 20, width(), 60);
    // The black copy, shifted by 3 pixels, goes first so that the white title lies over it as a
    // shadow effect.
    p.setPen(Qt::black);
    p.drawText(titleRect.translated(3, 3), Qt::AlignCenter, QStringLiteral("販 売 管 理"));
    p.setPen(Qt::white);
    p.drawText(titleRect, Qt::AlignCenter, QStringLiteral("販 売 管 理"));
    QFont line = font();
    line.setPointSize(11);
    p.setFont(line);
    p.drawText(QRect(70, 95, width() - 80, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ZEV 販売管理システム  Version 1.0"));
    p.drawText(QRect(70, 125, width() - 80, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("ZEV 開発チーム"));
    const QPixmap icon = style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(40, 40);
    p.drawPixmap(16, 100, icon);
}

void TSplFrm::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The visibility test keeps a deactivation that arrives while the window is hidden from
    // closing it again.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        close();
}

void TSplFrm::moveEvent(QMoveEvent *e)
{
    QWidget::moveEvent(e);
    update();
}
