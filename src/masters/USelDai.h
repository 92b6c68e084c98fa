#pragma once
// The project picker of the ledger ("SelDai", caption "選択"): the delivery places of DatDai
// in a read-only row grid; a double click, Enter in the grid or "O K" (also Escape) chooses
// the current row, "ｷｬﾝｾﾙ" cancels. Created once at start-up; the ledger positions DatDai.TNHN
// before the modal run and reads its current record after OK.
#include "platform/ui/UForm.h"

namespace zev::ui {
class TBitBtn;
class TDBGrid;
class TDBNavigator;
} // namespace zev::ui

class TSelDai : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TSelDai(QWidget *owner);
    ~TSelDai() override;

    zev::ui::TDBGrid *DBGrid1 = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;
    zev::ui::TBitBtn *BitBtn1 = nullptr; // "O K"
    zev::ui::TBitBtn *BitBtn2 = nullptr; // "ｷｬﾝｾﾙ"
};

extern TSelDai *SelDai;
