#pragma once
// The menu's layout-mode inspector: a small window beside the menu showing one selected
// component's caption ("表題"), colour ("ﾊﾞｯｸ色"), font ("ﾌｫﾝﾄ") and, for text lines, their
// lines ("内容"). Colour and font are chosen through a button that raises OnBtnClick.
#include <QPointer>
#include <QWidget>

#include <functional>

class QTableWidget;

namespace zev {

class DesignInspector : public QWidget {
    Q_OBJECT
public:
    explicit DesignInspector(QWidget *menu);

    bool Active() const { return active_; }
    // Switches the inspector on (shown) or off (hidden, nothing selected).
    void SetActive(bool on);
    // Selects the one component whose properties are shown.
    void Select(QWidget *component);
    QWidget *Selected() const { return selected_; }

    // (component, value in and out, property name: "Color", "Font" or "Lines"). For "Color"
    // a changed value (a colour as a decimal number) is assigned to the component.
    std::function<void(QWidget *component, QString &value, const QString &property)> OnBtnClick;

    // The property rows, for tests and the button event: "Caption", "Color", "Font", "Lines".
    void PressButton(const QString &property);
    void SetCaptionText(const QString &text);
    void SetLinesText(const QString &text);

private:
    void refresh();
    QString colorText() const;

    bool active_ = false;
    QPointer<QWidget> selected_;
    QTableWidget *grid_ = nullptr;
    bool refreshing_ = false;
};

} // namespace zev
