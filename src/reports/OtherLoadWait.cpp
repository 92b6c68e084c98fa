/*
 * Keeps the user informed while a list load waits for another workstation, and lets them stop
 * waiting. The watch_ member calls goOn with the time waited so far; goOn shows a modal window
 * once the wait grows long and answers false after the user gives up. loadWaitingForOthers keeps
 * such an object alive around the load and turns a given-up wait into an abort.
 */
#include "reports/OtherLoadWait.h"

#include "platform/db/DbErrors.h"
#include "platform/ui/Events.h"
#include "platform/ui/UProgressBar.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zev::reports {

namespace {

// Short waits pass without a window, as the engine's own hourglass does.
constexpr qint64 kShownAfterMs = 300;

} // namespace

OtherLoadWait::OtherLoadWait()
    : watch_([this](qint64 waitedMs) { return goOn(waitedMs); })
{
}

OtherLoadWait::~OtherLoadWait() = default;

bool OtherLoadWait::goOn(qint64 waitedMs)
{
    // At 299 ms nothing shows; from 300 ms the window is built once and kept for later calls.
    if (waitedMs < kShownAfterMs)
        return true;
    if (!window_) {
        window_ = std::make_unique<QDialog>();
        window_->setObjectName(QStringLiteral("KanWait"));
        window_->setWindowTitle(QStringLiteral("管 理"));
        window_->setModal(true); // the screen behind takes no input meanwhile
        auto *layout = new QVBoxLayout(window_.get());
        layout->addWidget(new QLabel(QStringLiteral("他の端末で一覧を作成中です。終わるのを待っています。\n"
                                                    "待つのをやめるときは Esc キーを押して下さい。"),
                                     window_.get()));
        auto *bar = new ui::TProgressBar(window_.get(), QStringLiteral("WaitBar"));
        bar->SetMin(0);
        bar->SetMax(0); // a running bar: how long the other load takes is not known
        layout->addWidget(bar);
        auto *stop = new QPushButton(QStringLiteral("中止"), window_.get());
        layout->addWidget(stop);
        QObject::connect(stop, &QPushButton::clicked, window_.get(), &QDialog::reject);
        // The button, Esc and closing the window all end in rejected, so this one handler covers
        // them.
        QObject::connect(window_.get(), &QDialog::rejected, [this] { gaveUp_ = true; });
        window_->show();
    }
    // Handles pending events for up to about 20 ms so the window paints and takes clicks; a stop
    // made here already counts in the return below.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !gaveUp_;
}

void loadWaitingForOthers(const std::function<void()> &load)
{
    // Declared outside the try so the handler can still ask whether the user gave up.
    OtherLoadWait wait;
    try {
        load();
    } catch (const db::ETableInUse &) {
        // Only a table-in-use error after giving up becomes an abort; without that it passes on
        // unchanged.
        if (wait.gaveUp())
            ui::Abort();
        throw;
    }
}

} // namespace zev::reports
