#pragma once
// The billing picker ("SelSei", caption "選択"): a read-only row grid over one of its own
// master tables, which the billing form points it at (data source, index, filter, columns,
// size) before the modal run and reads the current record of after OK. A double click, Enter
// in the grid or "O K" (also Escape) chooses; only "ｷｬﾝｾﾙ" cancels. Created once at start-up;
// the billing form opens its tables when it shows and closes them when it closes.
#include "platform/ui/UForm.h"

#include <tuple>
#include <vector>

namespace zev::db {
class TDataSource;
class TTable;
} // namespace zev::db
namespace zev::ui {
class TBitBtn;
class TDBGrid;
class TDBNavigator;
} // namespace zev::ui

class TSelSei : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TSelSei(QWidget *owner);
    ~TSelSei() override;

    zev::ui::TDBGrid *DBGrid1 = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;
    zev::ui::TBitBtn *BitBtn1 = nullptr; // "O K"
    zev::ui::TBitBtn *BitBtn2 = nullptr; // "ｷｬﾝｾﾙ"

    // Customers, subcontractors, suppliers, banks, money kinds, staff, delivery places.
    zev::db::TTable *TTOK = nullptr, *TGAI = nullptr, *TSIS = nullptr, *TBNK = nullptr, *TKNS = nullptr,
                    *TJTN = nullptr, *TNHN = nullptr;
    zev::db::TDataSource *STOK = nullptr, *SGAI = nullptr, *SSIS = nullptr, *SBNK = nullptr, *SKNS = nullptr,
                         *SJTN = nullptr, *SNHN = nullptr;

    std::vector<zev::db::TTable *> Tables() const;

    // Points grid and navigator at the source and replaces the columns: (title, width, field)
    // each; the dialog gets the columns' width + 50 and the height 400.
    void Configure(zev::db::TDataSource *source, const std::vector<std::tuple<QString, int, QString>> &columns);
};

extern TSelSei *SelSei;
