#pragma once
// The quick customer registration dialog ("得意先登録"): edits over a new customer record of
// its own customer table. Everything it does is driven by slip entry's code entry.
#include "platform/ui/UForm.h"

namespace zev {
namespace db {
class TTable;
class TDataSource;
} // namespace db
namespace ui {
class TDBEdit;
class TButton;
} // namespace ui
} // namespace zev

class TTTrDlg : public zev::ui::TForm {
    Q_OBJECT
public:
    explicit TTTrDlg(QWidget *owner);
    ~TTTrDlg() override;

    zev::db::TTable *TTOK = nullptr; // "q71tokdt.DB"
    zev::db::TTable *TJSA = nullptr; // "q71jsadt.DB"
    zev::db::TDataSource *STOK = nullptr;
    zev::ui::TButton *OKBtn = nullptr;     // "登　録"
    zev::ui::TButton *CancelBtn = nullptr; // "キャンセル"
    // The edit of a customer field ("TCD", "NAM" …).
    zev::ui::TDBEdit *EditOf(const QString &field) const;
};

extern TTTrDlg *TTrDlg;
