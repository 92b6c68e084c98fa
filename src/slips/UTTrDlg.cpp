/*
 * Lays out a customer form from a small table of fields: each entry of kItems becomes a label and
 * a data-bound edit on the shared source STOK, which reads and writes the record of TTOK. The
 * constructor neither opens the tables nor starts a record; whoever shows the dialog does that and
 * reaches single edits through EditOf.
 */
#include "slips/UTTrDlg.h"

#include "platform/db/UDataSource.h"
#include "platform/db/UTable.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/ULabel.h"

TTTrDlg *TTrDlg = nullptr;

using namespace zev;
using namespace zev::ui;

namespace {

struct Item {
    const char *caption, *field;
    int row, column; // column 0 left, 1 right
    bool hiragana;
};

// The order of the entries is also the tab order, so a new field belongs at the place where the
// user should reach it.
const Item kItems[] = {
    {"ｺｰﾄﾞ", "TCD", 0, 0, false},     {"請求先ｺｰﾄﾞ", "STCD", 0, 1, false}, {"読 み", "YMI", 1, 0, true},
    {"名 称", "NAM", 2, 0, true},     {"〒", "JIP", 3, 0, false},           {"住所①", "DR1", 4, 0, true},
    {"住所②", "DR2", 5, 0, true},     {"T E L", "TEL", 6, 0, false},        {"F A X", "FAX", 6, 1, false},
    {"代表役職", "DHY", 7, 0, true},  {"代表者名", "DHS", 7, 1, true},     {"部 署", "BUS", 8, 0, true},
    {"担当者", "TAN", 9, 0, true},
};

} // namespace

TTTrDlg::TTTrDlg(QWidget *owner)
    : TForm(owner, QStringLiteral("TTrDlg"))
{
    TTrDlg = this;
    SetCaption(QStringLiteral("得意先登録"));
    SetPosition(TPosition::poScreenCenter);
    resize(431, 271);

    TTOK = new db::TTable(this);
    TTOK->setObjectName(QStringLiteral("TTOK"));
    TTOK->SetDatabaseName(QStringLiteral("ZEV"));
    TTOK->SetTableName(QStringLiteral("q71tokdt.DB"));
    TJSA = new db::TTable(this);
    TJSA->setObjectName(QStringLiteral("TJSA"));
    TJSA->SetDatabaseName(QStringLiteral("ZEV"));
    TJSA->SetTableName(QStringLiteral("q71jsadt.DB"));
    STOK = new db::TDataSource(this);
    STOK->setObjectName(QStringLiteral("STOK"));
    STOK->SetDataSet(TTOK);

    // Tab order: the two buttons, then the edits row by row, left before right.
    OKBtn = new TButton(this, QStringLiteral("OKBtn"), QStringLiteral("登　録"));
    OKBtn->SetBounds(120, 238, 90, 26);
    OKBtn->SetModalResult(mrOk);
    OKBtn->SetDefault(true);
    CancelBtn = new TButton(this, QStringLiteral("CancelBtn"), QStringLiteral("キャンセル"));
    CancelBtn->SetBounds(220, 238, 90, 26);
    CancelBtn->SetModalResult(mrCancel);
    CancelBtn->SetCancel(true);
    QWidget *previous = CancelBtn;
    setTabOrder(OKBtn, CancelBtn);
    for (const Item &i : kItems) {
        // Rows are 23 apart: row 4 starts at 6 + 92 = 98. Row 9 ends at 213 + 21 = 234, just above
        // the buttons at 238, so a further row needs a taller form.
        const int x = i.column == 0 ? 8 : 220, y = 6 + i.row * 23;
        auto *l = new TLabel(this, QString(), QString::fromUtf8(i.caption));
        l->SetBounds(x, y + 3, 60, 18);
        auto *e = new TDBEdit(this, QStringLiteral("DBEdit_") + QString::fromLatin1(i.field));
        // Rows 0, 6 and 7 have a second edit on the right, so their left edit is short: 72 + 140 =
        // 212 stops before the right label at 220.
        e->SetBounds(x + 64, y, i.column == 0 && i.row > 0 && i.row != 6 && i.row != 7 ? 340 : 140, 21);
        e->SetDataSource(STOK);
        e->SetDataField(QString::fromLatin1(i.field));
        e->SetImeMode(i.hiragana ? TImeMode::imHira : TImeMode::imClose);
        setTabOrder(previous, e);
        previous = e;
    }
}

TTTrDlg::~TTTrDlg()
{
    if (TTrDlg == this)
        TTrDlg = nullptr;
}

// Relies on the constructor's naming: "TCD" finds the edit called DBEdit_TCD.
TDBEdit *TTTrDlg::EditOf(const QString &field) const
{
    return Find<TDBEdit>(QStringLiteral("DBEdit_") + field);
}
