#pragma once
// A navigator: a row of buttons that move through and edit the data set of its source. Only the
// VisibleButtons are shown, optionally with captions; BeforeAction runs before the action (an
// exception, or Abort, cancels it) and OnClick after it.
#include "platform/ui/UControl.h"

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <set>

namespace zev::db {
class TDataSource;
}

namespace zev::ui {

class TSpeedButton;

enum class TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
inline constexpr int kNavigateButtonCount = 10;

class TDBNavigator : public TControlOf<QWidget> {
    Q_OBJECT
public:
    explicit TDBNavigator(QWidget *parent, const QString &name = {});

    db::TDataSource *DataSource() const { return source_; }
    void SetDataSource(db::TDataSource *s);
    void SetVisibleButtons(const std::set<TNavigateBtn> &buttons);
    const std::set<TNavigateBtn> &VisibleButtons() const { return visible_; }
    // Captions under the buttons (the captioned navigator); empty shows the symbols.
    void SetCaption(TNavigateBtn button, const QString &caption);
    bool ConfirmDelete() const { return confirmDelete_; }
    void SetConfirmDelete(bool v) { confirmDelete_ = v; }
    // As a press of that button.
    void BtnClick(TNavigateBtn button);
    TSpeedButton *Button(TNavigateBtn button) const { return buttons_[size_t(button)]; }

    std::function<void(QObject *Sender, TNavigateBtn Button)> BeforeAction;
    std::function<void(QObject *Sender, TNavigateBtn Button)> OnClick;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void layoutButtons();
    void updateEnabled();

    QPointer<db::TDataSource> source_;
    std::array<TSpeedButton *, kNavigateButtonCount> buttons_{};
    std::set<TNavigateBtn> visible_;
    QList<QMetaObject::Connection> connections_;
    bool confirmDelete_ = true;
};

} // namespace zev::ui
