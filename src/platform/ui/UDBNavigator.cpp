#include "platform/ui/UDBNavigator.h"

#include "platform/db/UDataSet.h"
#include "platform/db/UDataSource.h"
#include "platform/ui/Messages.h"
#include "platform/ui/USpeedButton.h"

namespace zev::ui {

namespace {

const char *const kSymbols[kNavigateButtonCount] = {"|◀", "◀", "▶", "▶|", "+", "−", "▲", "✓", "✕", "↻"};
const char *const kHints[kNavigateButtonCount] = {"先頭ﾚｺｰﾄﾞ", "前ﾚｺｰﾄﾞ", "次ﾚｺｰﾄﾞ", "最終ﾚｺｰﾄﾞ", "ﾚｺｰﾄﾞの挿入",
                                                  "ﾚｺｰﾄﾞの削除", "ﾚｺｰﾄﾞの編集", "編集の確定", "編集の取消", "ﾃﾞｰﾀの更新"};

} // namespace

TDBNavigator::TDBNavigator(QWidget *parent, const QString &name)
    : TControlOf<QWidget>(parent, name)
{
    mouseClicks_ = false;
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        auto *b = new TSpeedButton(this, {}, QString::fromUtf8(kSymbols[i]));
        b->SetHint(QString::fromUtf8(kHints[i]));
        const auto kind = static_cast<TNavigateBtn>(i);
        b->OnClick = [this, kind](QObject *) { BtnClick(kind); };
        buttons_[size_t(i)] = b;
        visible_.insert(kind);
    }
    layoutButtons();
}

void TDBNavigator::SetDataSource(db::TDataSource *s)
{
    for (const auto &c : connections_)
        disconnect(c);
    connections_.clear();
    source_ = s;
    if (s) {
        connections_ << connect(s, &db::TDataSource::stateChanged, this, [this] { updateEnabled(); });
        connections_ << connect(s, &db::TDataSource::scrolled, this, [this] { updateEnabled(); });
        connections_ << connect(s, &db::TDataSource::dataSetChanged, this, [this] { updateEnabled(); });
    }
    updateEnabled();
}

void TDBNavigator::SetVisibleButtons(const std::set<TNavigateBtn> &buttons)
{
    visible_ = buttons;
    layoutButtons();
}

void TDBNavigator::SetCaption(TNavigateBtn button, const QString &caption)
{
    buttons_[size_t(button)]->SetCaption(caption.isEmpty() ? QString::fromUtf8(kSymbols[int(button)]) : caption);
}

void TDBNavigator::layoutButtons()
{
    int shown = 0;
    for (int i = 0; i < kNavigateButtonCount; ++i)
        if (visible_.count(static_cast<TNavigateBtn>(i)))
            ++shown;
    const int w = shown ? width() / shown : 0;
    int x = 0;
    int n = 0;
    for (int i = 0; i < kNavigateButtonCount; ++i) {
        TSpeedButton *b = buttons_[size_t(i)];
        const bool on = visible_.count(static_cast<TNavigateBtn>(i)) > 0;
        b->setVisible(on);
        if (!on)
            continue;
        // The last button takes the pixels the division leaves over.
        const int bw = ++n == shown ? width() - x : w;
        b->setGeometry(x, 0, bw, height());
        x += bw;
    }
}

void TDBNavigator::resizeEvent(QResizeEvent *e)
{
    TControlOf<QWidget>::resizeEvent(e);
    layoutButtons();
}

void TDBNavigator::updateEnabled()
{
    db::TDataSet *ds = source_ ? source_->DataSet() : nullptr;
    const bool active = ds && ds->Active();
    const bool editing = active && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
    const bool canModify = active && ds->CanModifyData();
    const bool bof = !active || ds->Bof();
    const bool eof = !active || ds->Eof();
    const auto set = [this](TNavigateBtn b, bool on) { buttons_[size_t(b)]->setEnabled(on); };
    set(TNavigateBtn::nbFirst, active && !bof);
    set(TNavigateBtn::nbPrior, active && !bof);
    set(TNavigateBtn::nbNext, active && !eof);
    set(TNavigateBtn::nbLast, active && !eof);
    set(TNavigateBtn::nbInsert, canModify);
    set(TNavigateBtn::nbDelete, canModify && !ds->IsEmpty());
    set(TNavigateBtn::nbEdit, canModify && !editing);
    set(TNavigateBtn::nbPost, editing);
    set(TNavigateBtn::nbCancel, editing);
    set(TNavigateBtn::nbRefresh, active);
}

void TDBNavigator::BtnClick(TNavigateBtn button)
{
    db::TDataSet *ds = source_ ? source_->DataSet() : nullptr;
    if (!ds)
        return;
    if (!fire(BeforeAction, static_cast<QObject *>(this), button))
        return;
    const bool done = guarded([&] {
        switch (button) {
        case TNavigateBtn::nbFirst: ds->First(); break;
        case TNavigateBtn::nbPrior: ds->Prior(); break;
        case TNavigateBtn::nbNext: ds->Next(); break;
        case TNavigateBtn::nbLast: ds->Last(); break;
        case TNavigateBtn::nbInsert: ds->Insert(); break;
        case TNavigateBtn::nbDelete:
            if (!confirmDelete_ || ConfirmOkCancel(QStringLiteral("ﾚｺｰﾄﾞを削除しますか?")) == mrOk)
                ds->Delete();
            break;
        case TNavigateBtn::nbEdit: ds->Edit(); break;
        case TNavigateBtn::nbPost: ds->Post(); break;
        case TNavigateBtn::nbCancel: ds->Cancel(); break;
        case TNavigateBtn::nbRefresh: ds->Refresh(); break;
        }
    });
    updateEnabled();
    if (done)
        fire(OnClick, static_cast<QObject *>(this), button);
}

} // namespace zev::ui
