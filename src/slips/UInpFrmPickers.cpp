// The header pickers of slip entry (partner, second party, staff, remark, summary) on the
// selection dialog, and the take-overs that copy the chosen record into the slip header.
#include "slips/UInpFrm.h"

#include "core/UMenFrm.h"
#include "core/util/Func.h"
#include "core/util/FuncData.h"
#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/UIniGT.h"
#include "platform/ui/UDBEdit.h"
#include "platform/ui/UDBRadioGroup.h"
#include "platform/ui/UEdit.h"
#include "platform/ui/USpeedButton.h"
#include "slips/SlipFormHelpers.h"
#include "slips/USelInp.h"

using namespace zev;
using namespace zev::ui;
using namespace UInpFrm;

namespace {

db::TField *header(const QString &name) { return HTable->FieldByName(name); }

using slips::skipOnFailure;

// The picker runs in take-over mode and is plain again afterwards, whatever happens.
struct TakeOverMode {
    TakeOverMode() { SelInp->SetTag(1); }
    ~TakeOverMode() { SelInp->SetTag(0); }
};

bool startsWithNumber(const QString &text)
{
    bool ok = false;
    text.left(2).toInt(&ok);
    return ok;
}

} // namespace

void TInpFrm::configurePicker(db::TDataSource *source, const std::vector<std::tuple<QString, int, QString>> &columns,
                              int width)
{
    SelInp->Configure(source, columns, width);
}

void TInpFrm::searchPartner(db::TTable *table, const QString &codeField, const QString &codeIndex,
                            const QString &code, const QString &name)
{
    skipOnFailure([&] {
        if (!code.isEmpty()) {
            table->SetIndexName(codeIndex);
            table->Locate(codeField, code, db::loPartialKey);
        } else if (!name.isEmpty()) {
            if (startsWithNumber(name)) {
                table->SetIndexName(QStringLiteral("TEL"));
                table->Locate(QStringLiteral("TEL"), name, db::loPartialKey);
            } else if (IniGT1->ReadInteger(FormSection, QStringLiteral("相手先読みCall"), 0) == 1) {
                table->SetIndexName(QStringLiteral("YMI"));
                table->Locate(QStringLiteral("YMI"), name, db::loPartialKey);
            } else {
                table->SetIndexName(QStringLiteral("STR"));
                table->Locate(QStringLiteral("NAM"), name, db::loPartialKey);
            }
        } else {
            table->SetIndexName(codeIndex);
            table->First();
        }
    });
}

void TInpFrm::SpeedButton5Click(QObject *)
{
    if (!HTable || HTable->IsEmpty())
        return;
    const QString codeField = PartnerCodeEdit->DataField();
    if (!header(codeField)->AsString().isEmpty() && partnerFrozen())
        throw ERecError(kSlipHasLinesMessage);
    db::TTable *table = SelInp->TTOK;
    db::TDataSource *source = SelInp->STOK;
    if (header(QStringLiteral("DP1"))->AsInteger() == 2) {
        const bool outsourcing = header(QStringLiteral("DP3"))->AsInteger() == 2;
        table = outsourcing ? SelInp->TGAI : SelInp->TSIS;
        source = outsourcing ? SelInp->SGAI : SelInp->SSIS;
        TableChange();
    }
    const QString tableCode = table == SelInp->TGAI ? QStringLiteral("GCD")
                              : table == SelInp->TSIS ? QStringLiteral("SCD")
                                                      : QStringLiteral("TCD");
    TakeOverMode mode;
    configurePicker(source,
                    {{QStringLiteral("ｺｰﾄﾞ"), 110, tableCode},
                     {QStringLiteral("名称"), 250, QStringLiteral("NAM")},
                     {QStringLiteral("TEL"), 100, QStringLiteral("TEL")},
                     {QStringLiteral("部署/(職業)"), 150, QStringLiteral("BUS")},
                     {QStringLiteral("担当/(性別)"), 80, QStringLiteral("TAN")}},
                    740);
    searchPartner(table, tableCode, QStringLiteral("COD"), PartnerCodeEdit->Text(), PartnerNameEdit->Text());
    // A partner picked mends a slip of nobody as a code typed does.
    if (SelInp->ShowModal() == mrOk) {
        ReplaceTOK();
        retakeRefusedLine();
    }
    DispH();
}

void TInpFrm::SpeedButton6Click(QObject *)
{
    if (!HTable || HTable->IsEmpty() || !SubPartnerTable) {
        SpeedButton61->SetTag(0);
        return;
    }
    const bool shipFrom = SpeedButton61->Tag() == 1;
    struct ResetFlag {
        TSpeedButton *b;
        ~ResetFlag() { b->SetTag(0); }
    } reset{SpeedButton61};
    if (SearchDnoEdit)
        SearchDnoEdit->SetFocus();
    if (shipFrom)
        DBEdit57->SetFocus();
    else if (SubPartnerNameEdit && SubPartnerNameEdit->Text().isEmpty() && SubPartnerCodeEdit)
        SubPartnerCodeEdit->SetFocus();

    const bool places = SubPartnerTable->objectName() == QStringLiteral("TNHN");
    db::TTable *table = places ? SelInp->TNHN : SelInp->TGAI;
    db::TDataSource *source = places ? SelInp->SNHN : SelInp->SGAI;
    const QString codeField = places ? QStringLiteral("NCD") : QStringLiteral("GCD");
    if (places && VariantOn(4) && !PartnerCodeEdit->Text().isEmpty()) {
        // The customer's code is compared as it is: a "*" in it is no wildcard.
        const QString customer = PartnerCodeEdit->Text();
        table->SetFilter(QStringLiteral("(MM4<>'1')"));
        table->OnFilterRecord = [customer](db::TDataSet *ds, bool &accept) {
            accept = ds->FieldByName(QStringLiteral("KTCD"))->AsString() == customer;
        };
        table->SetFiltered(true);
    }
    QString codeIndex = QStringLiteral("COD");
    if (places && IniGT1->ReadString(FormSection, QStringLiteral("出荷先検索"), QStringLiteral("First")) == QStringLiteral("Last"))
        codeIndex = QStringLiteral("CODR");
    TakeOverMode mode;
    configurePicker(source,
                    {{QStringLiteral("ｺｰﾄﾞ"), 110, codeField},
                     {QStringLiteral("名称"), 300, QStringLiteral("NAM")},
                     {QStringLiteral("TEL"), 100, QStringLiteral("TEL")}},
                    560);
    if (shipFrom)
        searchPartner(table, codeField, codeIndex, DBEdit57->Text(), Edit34->Text());
    else
        searchPartner(table, codeField, codeIndex, SubPartnerCodeEdit ? SubPartnerCodeEdit->Text() : QString(),
                      SubPartnerNameEdit ? SubPartnerNameEdit->Text() : QString());
    if (SelInp->ShowModal() == mrOk) {
        if (places) {
            ReplaceNHN();
            retakeRefusedLine(); // a site picked mends the slip as a code typed does
        } else {
            ReplaceGAI();
        }
    }
    table->SetFiltered(false);
    table->OnFilterRecord = nullptr;
    DispH();
}

void TInpFrm::SpeedButton7Click(QObject *)
{
    if (!HTable || HTable->IsEmpty())
        return;
    if (StaffCodeEdit)
        StaffCodeEdit->SetFocus();
    db::TTable *table = SelInp->TJTN;
    TakeOverMode mode;
    configurePicker(SelInp->SJTN,
                    {{QStringLiteral("ｺｰﾄﾞ"), 70, QStringLiteral("JTC")}, {QStringLiteral("名称"), 300, QStringLiteral("JTN")}},
                    420);
    skipOnFailure([&] {
        if (!StaffCodeEdit->Text().isEmpty()) {
            table->SetIndexName(QStringLiteral("COD"));
            table->Locate(QStringLiteral("JTC"), StaffCodeEdit->Text(), db::loPartialKey);
        } else if (!StaffNameEdit->Text().isEmpty()) {
            // The staff master keeps the name in JTN.
            table->SetIndexName(QStringLiteral("STR"));
            table->Locate(QStringLiteral("JTN"), StaffNameEdit->Text(), db::loPartialKey);
        } else {
            table->SetIndexName(QStringLiteral("COD"));
            table->First();
        }
    });
    if (SelInp->ShowModal() == mrOk)
        ReplaceJTN();
    DispH();
}

namespace {
void phrasePicker(TDBEdit *edit, db::TTable *table, db::TDataSource *source, const QString &fieldName)
{
    if (edit)
        edit->SetFocus();
    SelInp->Configure(source, {{QStringLiteral("内容"), 300, fieldName}}, 350);
    skipOnFailure([&] {
        if (edit && !edit->Text().isEmpty())
            table->Locate(fieldName, edit->Text(), db::loPartialKey);
        else
            table->First();
    });
}
} // namespace

void TInpFrm::SpeedButton8Click(QObject *)
{
    if (!HTable || HTable->IsEmpty())
        return;
    TakeOverMode mode;
    phrasePicker(TekEdit, SelInp->TTEK, SelInp->STEK, QStringLiteral("TEK"));
    if (SelInp->ShowModal() == mrOk)
        ReplaceTEK();
}

void TInpFrm::SpeedButton9Click(QObject *)
{
    if (!HTable || HTable->IsEmpty())
        return;
    TakeOverMode mode;
    phrasePicker(BikEdit, SelInp->TBIK, SelInp->SBIK, QStringLiteral("BIK"));
    if (SelInp->ShowModal() == mrOk)
        ReplaceBIK();
}

void TInpFrm::ReplaceTOK()
{
    db::TTable *source = SelInp->TTOK;
    QString sourceCode = QStringLiteral("TCD");
    if (PartnerTable && PartnerTable->objectName() == QStringLiteral("TGAI")) {
        source = SelInp->TGAI;
        sourceCode = QStringLiteral("GCD");
    } else if (PartnerTable && PartnerTable->objectName() == QStringLiteral("TSIS")) {
        source = SelInp->TSIS;
        sourceCode = QStringLiteral("SCD");
    }
    const QString codeField = PartnerCodeEdit->DataField();
    if (Tag() == 33 && !source->Locate(sourceCode, PartnerCodeEdit->Text()))
        return;
    if (source->IsEmpty())
        return;
    HTable->Edit();
    header(codeField)->SetAsString(source->FieldByName(sourceCode)->AsString());
    header(QStringLiteral("JTC"))->SetAsString(source->FieldByName(QStringLiteral("JTC"))->AsString());
    for (int i = 0; i <= 5; ++i) {
        const QString from = IniGT1->ReadString(FreeSection, QStringLiteral("Fs%1_FromField").arg(i), QString());
        if (from.isEmpty())
            continue;
        skipOnFailure([&] {
            const QString target = QStringLiteral("FS%1").arg(i);
            if (!from.startsWith(QLatin1String("Serial"))) {
                header(target)->SetAsString(source->FieldByName(from)->AsString());
            } else if (header(codeField)->AsString() != ShownTCD) {
                header(target)->SetAsString(slips::nextSerial(source->FieldByName(from.mid(6))->AsString()));
            }
        });
    }
    ShownTCD = header(codeField)->AsString();
    if (source == SelInp->TTOK) {
        skipOnFailure([&] { header(QStringLiteral("TNA"))->SetAsString(source->FieldByName(QStringLiteral("NAM"))->AsString()); });
        skipOnFailure([&] { header(QStringLiteral("ZEV"))->SetAsString(source->FieldByName(QStringLiteral("BUS"))->AsString()); });
        skipOnFailure([&] { header(QStringLiteral("TSM"))->SetAsInteger(source->FieldByName(QStringLiteral("SME"))->AsInteger()); });
    }
    if (Dp4RadioGroup) {
        const int dp4 = source->FieldByName(QStringLiteral("DP4"))->AsInteger();
        if (!source->FieldByName(QStringLiteral("DP4"))->IsNull() && (dp4 == 0 || dp4 == 1)) {
            header(QStringLiteral("DP4"))->SetAsInteger(dp4);
            header(QStringLiteral("DKB"))->SetAsString(Dp4RadioGroup->Item(dp4));
        }
    }
    HTable->Post();
}

void TInpFrm::ReplaceGAI()
{
    PostHeader([] { header(QStringLiteral("GCD"))->SetAsString(SelInp->TGAI->FieldByName(QStringLiteral("GCD"))->AsString()); });
}

void TInpFrm::ReplaceNHN()
{
    const bool shipFrom = SpeedButton61->Tag() == 1;
    PostHeader([shipFrom] {
        db::TTable *t = SelInp->TNHN;
        header(QString::fromLatin1(shipFrom ? "MCD" : "NCD"))->SetAsString(t->FieldByName(QStringLiteral("NCD"))->AsString());
        skipOnFailure([&] {
            header(QString::fromLatin1(shipFrom ? "MNA" : "NNA"))->SetAsString(t->FieldByName(QStringLiteral("NAM"))->AsString());
        });
    });
}

void TInpFrm::ReplaceNHN2()
{
    HTable->Edit();
    const bool shipFrom = SpeedButton61->Tag() == 1;
    const QString code = shipFrom ? DBEdit57->Text() : (SubPartnerCodeEdit ? SubPartnerCodeEdit->Text() : QString());
    if (code.isEmpty() || !SelInp->TNHN->Locate(QStringLiteral("NCD"), code))
        return;
    ReplaceNHN();
}

void TInpFrm::ReplaceJTN()
{
    PostHeader([] { header(QStringLiteral("JTC"))->SetAsString(SelInp->TJTN->FieldByName(QStringLiteral("JTC"))->AsString()); });
}

void TInpFrm::ReplaceTEK()
{
    PostHeader([] { header(QStringLiteral("TEK"))->SetAsString(SelInp->TTEK->FieldByName(QStringLiteral("TEK"))->AsString()); });
}

void TInpFrm::ReplaceBIK()
{
    PostHeader([] { header(QStringLiteral("BIK"))->SetAsString(SelInp->TBIK->FieldByName(QStringLiteral("BIK"))->AsString()); });
}

void TInpFrm::RelRecordLock()
{
    for (db::TTable *t : {SelInp->TJDH, SelInp->TJDM, SelInp->TUDH, SelInp->TUDM})
        if (t->Active())
            Func::ReleaseRecordLock(t, true);
}
