#pragma once
// The pick list of the payments window ("SelSih", caption "選択"): a read-only row grid over
// one of its own tables (customers, outsourcers, suppliers, banks, money kinds), which the
// window chooses, lays out, sizes and positions before the modal run and reads after OK.
// A double click, Enter in the grid or "O K" (also Escape) chooses; "ｷｬﾝｾﾙ" cancels.
// Created once at start-up.
#include "platform/ui/UForm.h"

#include <initializer_list>

namespace zev::db {
class TDataSource;
class TTable;
} // namespace zev::db
namespace zev::ui {
class TBitBtn;
class TDBGrid;
class TDBNavigator;
} // namespace zev::ui

class TSelSih : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TSelSih(QWidget *owner);
    ~TSelSih() override;

    zev::ui::TDBGrid *DBGrid1 = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;
    zev::ui::TBitBtn *BitBtn1 = nullptr; // "O K"
    zev::ui::TBitBtn *BitBtn2 = nullptr; // "ｷｬﾝｾﾙ"
    zev::db::TTable *TTOK = nullptr, *TGAI = nullptr, *TSIS = nullptr, *TBNK = nullptr, *TKNS = nullptr;
    zev::db::TDataSource *STOK = nullptr, *SGAI = nullptr, *SSIS = nullptr, *SBNK = nullptr, *SKNS = nullptr;

    // One column of the list: field, title, width.
    struct Column {
        const char *field;
        const char *title; // UTF-8
        int width;
    };
    // Shows `source` with these columns, the dialog as wide as the columns plus 50 and 400
    // high; true when the user chose a record (the source's data set stands on it).
    bool Pick(zev::db::TDataSource *source, std::initializer_list<Column> columns);
};

extern TSelSih *SelSih;
