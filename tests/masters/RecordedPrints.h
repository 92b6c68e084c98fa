#pragma once
// The print engine over the recording printer, for screens that print: the main menu (whose
// print-job state the print call copies), the print dialogs, and layouts written into the
// data folder. Print dialogs are answered with OK.
#include "core/UMenFrm.h"
#include "core/data/LayoutFiles.h"
#include "platform/db/UTable.h"
#include "platform/printer/RecordingDevice.h"
#include "platform/printer/UPrinter.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "print/PrintFixture.h"
#include "print/UAdjDlg.h"
#include "print/UPrtDlg.h"
#include "print/UPrtDlgR.h"

#include <memory>

namespace zev::test {

class RecordedPrints {
public:
    explicit RecordedPrints(const QString &dataFolder)
        : folder_(dataFolder)
    {
        std::vector<std::unique_ptr<printer::PrinterDevice>> devices;
        auto recorder = std::make_unique<printer::RecordingDevice>(QStringLiteral("Recorder"));
        rec = recorder.get();
        devices.push_back(std::move(recorder));
        printer::Printer().SetDevices(std::move(devices), 0);
        if (!MenFrm)
            menu = std::make_unique<TMenFrm>();
        dlg = std::make_unique<TPrtDlg>();
        back = std::make_unique<TPrtDlgR>();
        adj = std::make_unique<TAdjDlg>();
        TPrtDlg::SetPrintAbort(false);
        TPrtDlg::SetViewerCheck([] { return false; });
    }
    ~RecordedPrints()
    {
        adj.reset();
        back.reset();
        dlg.reset();
        menu.reset();
        printer::Printer().SetDevices({});
        TPrtDlg::SetViewerCheck({});
    }
    void addLayout(const LayoutBuilder &b) { data::writeLayout(folder_, data::parseLayoutText(b.text()), true); }
    // Every print dialog of the run answered with OK; the layout numbers printed are kept.
    void answerOk(ui::testing::ScriptedUi &ui, int times = 1)
    {
        for (int i = 0; i < times; ++i)
            ui.onModal(QStringLiteral("PrtDlg"), [this](ui::TForm &) { dlg->OKBtn->click(); });
    }
    // The texts drawn, page by page.
    QStringList pageTexts() const { return pageTextsOf(*rec); }
    // The pages printed since the last call, one block per page headed "--- page n".
    QString takePages()
    {
        const QStringList pages = pageTexts();
        rec->clear();
        QString out;
        for (int i = 0; i < pages.size(); ++i)
            out += QStringLiteral("--- page %1\n").arg(i + 1) + pages[i] + u'\n';
        return out;
    }
    // Sets a layout-number field of the own-company record.
    static void setCompanyLayout(db::TTable &company, const char *field, int fno)
    {
        company.First();
        company.Edit();
        company.FieldByName(QString::fromLatin1(field))->SetAsInteger(fno);
        company.Post();
    }

    printer::RecordingDevice *rec = nullptr;
    std::unique_ptr<TMenFrm> menu;
    std::unique_ptr<TPrtDlg> dlg;
    std::unique_ptr<TPrtDlgR> back;
    std::unique_ptr<TAdjDlg> adj;

private:
    QString folder_;
};

} // namespace zev::test
