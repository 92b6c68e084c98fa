#pragma once
// The picker of the reconciliation screen ("SelSei2", caption "選択"): a read-only row grid
// over one of its tables, "O K" (also Escape, a double click and Enter in the grid) and
// "ｷｬﾝｾﾙ". Created once at start-up; the screen chooses the data source, index, columns,
// size and current record before the modal run and reads the chosen record afterwards.
#include "platform/ui/UForm.h"

namespace zev::db {
class TDataSource;
class TTable;
} // namespace zev::db
namespace zev::ui {
class TBitBtn;
class TDBGrid;
class TDBNavigator;
} // namespace zev::ui

class TSelSei2 : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TSelSei2(QWidget *owner);
    ~TSelSei2() override;

    zev::ui::TDBGrid *DBGrid1 = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;
    zev::ui::TBitBtn *BitBtn1 = nullptr; // "O K"
    zev::ui::TBitBtn *BitBtn2 = nullptr; // "ｷｬﾝｾﾙ"
    zev::db::TTable *TTOK = nullptr, *TBNK = nullptr, *TKNS = nullptr, *TJTN = nullptr;
    zev::db::TDataSource *STOK = nullptr, *SBNK = nullptr, *SKNS = nullptr, *SJTN = nullptr;

    void FormActivate();
    void DBGrid1DblClick();
    // Shows the source in the grid and navigator.
    void ShowSource(zev::db::TDataSource *source);
};

extern TSelSei2 *SelSei2;
