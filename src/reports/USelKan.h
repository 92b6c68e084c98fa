#pragma once
// The code picker of the management window ("SelKan", caption "選択"): one master table at a
// time in a read-only row grid whose columns every lookup sets. A double click, Enter in the
// grid, "O K" and also Escape choose the current row; only "ｷｬﾝｾﾙ" cancels. Created once at
// start-up; the management window opens its tables when shown and closes them when it closes.
#include "platform/ui/UForm.h"

namespace zev::db {
class TTable;
class TDataSource;
} // namespace zev::db
namespace zev::ui {
class TBitBtn;
class TDBGrid;
class TDBNavigator;
} // namespace zev::ui

class TSelKan : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TSelKan(QWidget *owner);
    ~TSelKan() override;

    zev::ui::TDBGrid *DBGrid1 = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;
    zev::ui::TBitBtn *BitBtn1 = nullptr; // "O K"
    zev::ui::TBitBtn *BitBtn2 = nullptr; // "ｷｬﾝｾﾙ"

    zev::db::TTable *TTOK = nullptr, *TGAI = nullptr, *TSIS = nullptr, *TSHN = nullptr, *TZIR = nullptr;
    zev::db::TTable *TJTN = nullptr, *TBU1 = nullptr, *TBU2 = nullptr, *TBU3 = nullptr, *TCBU = nullptr;
    zev::db::TDataSource *STOK = nullptr, *SGAI = nullptr, *SSIS = nullptr, *SSHN = nullptr, *SZIR = nullptr;
    zev::db::TDataSource *SJTN = nullptr, *SBU1 = nullptr, *SBU2 = nullptr, *SBU3 = nullptr, *SCBU = nullptr;
};

extern TSelKan *SelKan;
