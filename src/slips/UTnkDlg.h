#pragma once
// The unit-price search dialog ("単価検索"): period, partner and product text over a result
// list of earlier slip lines; slip entry fills it and runs its query.
#include "platform/ui/UForm.h"

namespace zev {
namespace db {
class TQuery;
class TDataSource;
} // namespace db
namespace ui {
class TEdit;
class TButton;
class TDBGrid;
class TDateTimePicker;
class TPanel;
} // namespace ui
} // namespace zev

class TTnkDlg : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TTnkDlg(QWidget *owner);
    ~TTnkDlg() override;

    zev::ui::TPanel *Panel1 = nullptr;
    zev::ui::TDateTimePicker *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr;
    zev::ui::TEdit *Edit1 = nullptr; // product text, half-width
    zev::ui::TEdit *Edit2 = nullptr; // partner code
    zev::ui::TEdit *Edit3 = nullptr; // product text, full-width
    zev::ui::TButton *Button1 = nullptr; // "再検索"
    zev::db::TQuery *Query1 = nullptr;
    zev::db::TDataSource *DataSource1 = nullptr;
    zev::ui::TDBGrid *DBGrid1 = nullptr;
    zev::ui::TButton *OKBtn = nullptr, *CancelBtn = nullptr;
};

extern TTnkDlg *TnkDlg;
