#pragma once
// The selection dialog of slip entry and estimates ("選択"): one read-only list over tables of
// its own, reconfigured by every caller (source, columns, size, index, starting row). With Tag
// 1 it takes rows over into slip entry's current slip; 0 and 2 are plain picks. Closing it
// releases the record locks its order and sales tables took.
#include "platform/ui/UForm.h"

#include <tuple>
#include <vector>

namespace zev {
namespace db {
class TTable;
class TDataSource;
} // namespace db
namespace ui {
class TDBGrid;
class TDBNavigator;
class TBitBtn;
class TPanel;
class TColumn;
class TDBGridRow;
struct TCellStyle;
} // namespace ui
} // namespace zev

class TSelInp : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TSelInp(QWidget *owner);
    ~TSelInp() override;

    zev::ui::TDBGrid *DBGrid1 = nullptr;
    zev::ui::TPanel *Panel1 = nullptr;
    zev::ui::TBitBtn *BitBtn1 = nullptr, *BitBtn2 = nullptr, *BitBtn3 = nullptr;
    zev::ui::TDBNavigator *DBNavigator1 = nullptr;

    zev::db::TTable *TTOK = nullptr, *TGAI = nullptr, *TSIS = nullptr, *TNHN = nullptr, *TJTN = nullptr;
    zev::db::TTable *TBIK = nullptr, *TTEK = nullptr, *TSHN = nullptr, *TZIR = nullptr, *TBU1 = nullptr;
    zev::db::TTable *TBU1Z = nullptr, *TTNK = nullptr, *TJDH = nullptr, *TJDM = nullptr, *TUDH = nullptr;
    zev::db::TTable *TUDM = nullptr, *TJDM2 = nullptr, *TUDM2 = nullptr;
    zev::db::TDataSource *STOK = nullptr, *SGAI = nullptr, *SSIS = nullptr, *SNHN = nullptr, *SJTN = nullptr;
    zev::db::TDataSource *SBIK = nullptr, *STEK = nullptr, *SSHN = nullptr, *SZIR = nullptr, *SBU1 = nullptr;
    zev::db::TDataSource *SBU1Z = nullptr, *STNK = nullptr, *SJDH = nullptr, *SJDM = nullptr, *SUDH = nullptr;
    zev::db::TDataSource *SUDM = nullptr, *SJDM2 = nullptr, *SUDM2 = nullptr;

    // Points the grid and the navigator at the source and replaces the columns: (title,
    // width, field) each; the dialog gets the columns' width + 50 and the height 400.
    void Configure(zev::db::TDataSource *source, const std::vector<std::tuple<QString, int, QString>> &columns,
                   int width = 0);

    // The dialog as the search list of a form's own header table: Tag 1, "ＯＫ" alone, the
    // navigator in the place of the hidden buttons; EndSearchList makes it the plain
    // selection dialog again.
    void BeginSearchList();
    void EndSearchList();

    void BitBtn3Click(QObject *Sender);
    void FormClose(QObject *Sender, zev::ui::TCloseAction &Action);
    void DBGrid1DrawColumnCell(QObject *Sender, const zev::ui::TDBGridRow &Row, zev::ui::TColumn *Column,
                               zev::ui::TCellStyle &Style, bool Selected);

private:
    void updateTakeOverButton();
    int plainNavigatorLeft_ = 0;
};

extern TSelInp *SelInp;
