/*
 * Collects the input for a bulk price change and writes nothing itself. Partner and product are
 * shown read-only, since they are filled in from outside; the period and the new price are left to
 * the user. The result is just mrOk or mrCancel, and the caller reads the fields after that.
 */
#include "slips/UUmeDlg.h"

#include "platform/ui/UButton.h"
#include "platform/ui/UDateTimePicker.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/ULabel.h"

TUmeDlg *UmeDlg = nullptr;

using namespace zev;
using namespace zev::ui;

TUmeDlg::TUmeDlg(QWidget *owner)
    : TForm(owner, QStringLiteral("UmeDlg"))
{
    UmeDlg = this;
    SetCaption(QStringLiteral("埋込"));
    SetPosition(TPosition::poScreenCenter);
    resize(430, 230);
    const auto caption = [this](const QString &text, int y) {
        auto *l = new TLabel(this, QString(), text);
        l->SetBounds(12, y + 3, 64, 18);
    };
    // Makes the read-only edits for partner and product.
    const auto edit = [this](const char *name, int x, int y, int w) {
        auto *e = new TEdit(this, QString::fromLatin1(name));
        e->SetBounds(x, y, w, 22);
        e->SetReadOnly(true);
        return e;
    };
    caption(QStringLiteral("相手先"), 10);
    Edit1 = edit("Edit1", 80, 10, 80);
    Edit2 = edit("Edit2", 164, 10, 250);
    caption(QStringLiteral("商   品"), 38);
    Edit3 = edit("Edit3", 80, 38, 80);
    Edit4 = edit("Edit4", 164, 38, 250);
    caption(QStringLiteral("期   間"), 66);
    DateTimePicker1 = new TDateTimePicker(this, QStringLiteral("DateTimePicker1"));
    DateTimePicker1->SetBounds(80, 66, 100, 22);
    auto *to = new TLabel(this, QString(), QStringLiteral("～"));
    to->SetBounds(184, 69, 16, 18);
    DateTimePicker2 = new TDateTimePicker(this, QStringLiteral("DateTimePicker2"));
    DateTimePicker2->SetBounds(202, 66, 100, 22);
    caption(QStringLiteral("新 単 価"), 94);
    // Built without the helper above because this edit must accept typing. It starts at "0", which
    // is a price like any other: nothing here stops an OK with it.
    EditHex1 = new TEdit(this, QStringLiteral("EditHex1"));
    EditHex1->SetBounds(80, 94, 100, 22);
    EditHex1->SetAlignment(Qt::AlignRight);
    EditHex1->SetText(QStringLiteral("0"));
    auto *notice = new TLabel(this, QString(), QStringLiteral("※ 一度埋め込むと元へ戻せませんので、注意して下さい！！"));
    notice->SetBounds(12, 128, 400, 18);
    OKBtn = new TButton(this, QStringLiteral("OKBtn"), QStringLiteral("埋込開始"));
    OKBtn->SetBounds(220, 190, 90, 26);
    OKBtn->SetModalResult(mrOk);
    OKBtn->setFocusPolicy(Qt::NoFocus); // not in the tab order
    CancelBtn = new TButton(this, QStringLiteral("CancelBtn"), QStringLiteral("キャンセル"));
    CancelBtn->SetBounds(320, 190, 90, 26);
    CancelBtn->SetModalResult(mrCancel);
    CancelBtn->SetCancel(true);
    // Enter and Esc both cancel, and OKBtn takes no focus, so the run, which the notice says
    // cannot be undone, does not start from a stray Enter.
    CancelBtn->SetDefault(true);
}

TUmeDlg::~TUmeDlg()
{
    if (UmeDlg == this)
        UmeDlg = nullptr;
}
