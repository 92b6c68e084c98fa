#pragma once
// The registration screen's pick list "選択": one modal grid that each caller points at a
// data source with its own columns. Tag 6 picks (Enter closes with OK), tag 7 maintains the
// areas (Enter edits; the captioned navigator is shown). Esc closes with OK, as "取込終了"
// does; only "ｷｬﾝｾﾙ" cancels.
#include "platform/ui/UForm.h"

#include <functional>

namespace zev::db {
class TTable;
class TDataSource;
} // namespace zev::db
namespace zev::ui {
class TDBGrid;
class TBitBtn;
class TDBNavigator;
class TPanel;
} // namespace zev::ui

class TSelTor : public zev::ui::TForm {
    Q_OBJECT
public:
    static constexpr int PickMode = 6;
    static constexpr int AreaMode = 7;

    explicit TSelTor(QWidget *owner);
    ~TSelTor() override;

    zev::ui::TDBGrid *DBGrid1 = nullptr;
    zev::ui::TBitBtn *BitBtn1 = nullptr; // "取込終了"
    zev::ui::TBitBtn *BitBtn2 = nullptr; // "ｷｬﾝｾﾙ"
    zev::ui::TBitBtn *BitBtn3 = nullptr; // "取込み"
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;
    zev::ui::TPanel *Panel3 = nullptr;
    zev::ui::TDBNavigator *CaptionDBNavi1 = nullptr;

    zev::db::TTable *TJTN = nullptr, *TZIR = nullptr, *TBNK = nullptr, *TCBU = nullptr, *TTOK = nullptr;
    zev::db::TDataSource *SJTN = nullptr, *SZIR = nullptr, *SBNK = nullptr, *SCBU = nullptr, *STOK = nullptr;

    // What "取込み" does in pick mode on staff and in area mode (set by the registration form).
    std::function<void()> OnTakeStaff;
    std::function<void()> OnTakeArea;

    // Points the list and navigator at a source with no columns yet.
    void UseSource(zev::db::TDataSource *source);
    void AddColumn(const QString &field, const QString &title, int width);
    // Width = the columns' widths + 50, height 400.
    void FitToColumns();
    // The grid for editing (area mode) or for picking whole rows.
    void SetEditingLayout(bool editing);

    void FormActivate();
    void DBGrid1DblClick();
    void DBGrid1KeyDown(int &key);
    void BitBtn3Click();

protected:
    void showEvent(QShowEvent *e) override;
};

extern TSelTor *SelTor;
