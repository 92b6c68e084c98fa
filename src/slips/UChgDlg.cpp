/*
 * Works out the change due while the clerk types the amount tendered. Typing runs the dialog's
 * handler, which passes the texts of the first two fields to a plain function and shows the answer
 * in the third. The total is read-only on screen, so code has to fill it in.
 */
#include "slips/UChgDlg.h"

#include "core/util/Func.h"
#include "platform/ui/UButton.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"

TChgDlg *ChgDlg = nullptr;

using namespace zev;
using namespace zev::ui;

namespace {

// Blanks around the digits are accepted, but an empty text throws like any other non-number, so
// the caller tests for empty first.
long double number(const QString &text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok)
        throw Func::EConvertError(QStringLiteral("'%1' は正しい浮動小数点値ではありません").arg(text));
    return v;
}

} // namespace

QString changeText(const QString &salesAmount, const QString &tendered)
{
    if (tendered.isEmpty())
        return {};
    // An empty total counts as 0. A total of "1200" with "1500" tendered gives "300"; with "1000"
    // tendered it gives "-200".
    const long double change = number(tendered) - (salesAmount.isEmpty() ? 0 : number(salesAmount));
    // Fifteen significant digits drop the binary rounding remainder: 0.3 less 0.1 shows as 0.2.
    return QString::number(double(change), 'g', 15);
}

TChgDlg::TChgDlg(QWidget *owner)
    : TForm(owner, QStringLiteral("ChgDlg"))
{
    ChgDlg = this;
    SetCaption(QStringLiteral("おつり計算"));
    SetPosition(TPosition::poScreenCenter);
    resize(260, 150);
    const auto row = [this](const char *name, const QString &caption, int y) {
        auto *l = new TLabel(this, QString(), caption);
        l->SetBounds(12, y + 3, 70, 18);
        auto *e = new TEdit(this, QString::fromLatin1(name));
        e->SetBounds(90, y, 150, 22);
        e->SetAlignment(Qt::AlignRight);
        return e;
    };
    SaNumEdit1 = row("SaNumEdit1", QStringLiteral("売上金額"), 10);
    SaNumEdit1->SetReadOnly(true);
    SaNumEdit2 = row("SaNumEdit2", QStringLiteral("預かり金"), 40);
    SaNumEdit3 = row("SaNumEdit3", QStringLiteral("おつり"), 70);
    SaNumEdit3->SetReadOnly(true);
    OKBtn = new TButton(this, QStringLiteral("OKBtn"), QStringLiteral("OK"));
    OKBtn->SetBounds(40, 110, 80, 26);
    OKBtn->SetModalResult(mrOk);
    OKBtn->SetDefault(true);
    CancelBtn = new TButton(this, QStringLiteral("CancelBtn"), QStringLiteral("キャンセル"));
    CancelBtn->SetBounds(130, 110, 80, 26);
    CancelBtn->SetModalResult(mrCancel);
    CancelBtn->SetCancel(true);
    setTabOrder(SaNumEdit2, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    SaNumEdit2->OnChange = [this](QObject *s) { SaNumEdit2Change(s); };
}

TChgDlg::~TChgDlg()
{
    // A dialog created later may own the global by now, so only its current owner clears it.
    if (ChgDlg == this)
        ChgDlg = nullptr;
}

void TChgDlg::SaNumEdit2Change(QObject *)
{
    SaNumEdit3->SetText(changeText(SaNumEdit1->Text(), SaNumEdit2->Text()));
}
