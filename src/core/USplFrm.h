#pragma once
// The splash window shown while the program starts: borderless, on top, centred, a gradient
// to blue with the title "販 売 管 理" and the product and maker lines. It goes away as soon
// as it loses activation (normally when the main menu shows).
#include <QWidget>

class TSplFrm : public QWidget {
    Q_OBJECT
public:
    explicit TSplFrm(QWidget *parent = nullptr);
    ~TSplFrm() override;

    // Shows the splash and paints it at once.
    void ShowNow();

protected:
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;
    void moveEvent(QMoveEvent *e) override;
};

extern TSplFrm *SplFrm;
