// CUPS printers through Qt Print Support, and the list of this computer's printers.
#include "platform/printer/Devices.h"
#include "platform/printer/PainterSink.h"
#include "platform/printer/PdfDevice.h"

#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <stdexcept>

namespace zev::printer {

// A size in millimetres for the job's paper number. Numbers that lead nowhere end at A4, 210 ×
// 297, and so does 256 unless both of its dimensions are positive. For 256 with 2100 and 1485
// tenths the result is 210.0 × 148.5.
QSizeF paperSizeMm(const JobSettings &s)
{
    switch (s.paperNo) {
    case 256:
        if (s.paperWidthTenths > 0 && s.paperLengthTenths > 0)
            return QSizeF(s.paperWidthTenths / 10.0, s.paperLengthTenths / 10.0);
        break;
    case 46: // continuous paper 15 × 11 inches
        return QSizeF(381.0, 279.4);
    default: {
        const QPageSize ps = QPageSize(QPageSize::id(s.paperNo));
        // The size found must give back the same number; otherwise the number counts as unknown
        // and A4 is used.
        if (ps.isValid() && ps.windowsId() == s.paperNo)
            return ps.size(QPageSize::Millimeter);
    }
    }
    return QSizeF(210.0, 297.0);
}

namespace {

// Windows bin numbers of Qt's paper sources.
int windowsBin(QPrinter::PaperSource s)
{
    // Up to LargeCapacity the two numberings run in step, one apart: Manual is 3 in Qt and 4 in
    // Windows.
    if (s <= QPrinter::LargeCapacity)
        return int(s) + 1;
    if (s == QPrinter::Cassette)
        return 14;
    if (s == QPrinter::FormSource)
        return 15;
    return 256 + int(s);
}

class CupsDevice : public PrinterDevice {
public:
    explicit CupsDevice(const QPrinterInfo &info) : info_(info) {}

    QString name() const override { return info_.printerName(); }
    QList<ListEntry> papers() const override
    {
        QList<ListEntry> out;
        // Sizes without a Windows number are listed as 256, so several entries can share that
        // number.
        for (const QPageSize &ps : info_.supportedPageSizes())
            out.push_back({ps.windowsId() > 0 ? ps.windowsId() : 256, ps.name()});
        return out;
    }
    QList<ListEntry> bins() const override
    {
        // Qt does not list a CUPS printer's trays; the standard sources are offered.
        return {{15, QStringLiteral("自動選択")}, {1, QStringLiteral("トレイ1")}, {2, QStringLiteral("トレイ2")},
                {4, QStringLiteral("手差し")}};
    }
    int dpiX() const override { return resolution(); }
    int dpiY() const override { return resolution(); }

    void beginDoc(const QString &title, const JobSettings &s) override
    {
        printer_ = std::make_unique<QPrinter>(info_, QPrinter::HighResolution);
        // The settings from here on must be in place before the painter begins on the printer.
        printer_->setResolution(resolution());
        printer_->setDocName(title);
        // Puts the origin at the corner of the paper instead of the corner of the printable area.
        printer_->setFullPage(true);
        printer_->setPageSize(QPageSize(paperSizeMm(s), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
        printer_->setPageOrientation(s.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
        // A bin that matches no source leaves the printer's own choice in place.
        for (int src = QPrinter::OnlyOne; src <= QPrinter::FormSource; ++src)
            if (windowsBin(QPrinter::PaperSource(src)) == s.bin)
                printer_->setPaperSource(QPrinter::PaperSource(src));
        if (s.duplex)
            printer_->setDuplex(QPrinter::DuplexLongSide);
        // A copy count of zero or less still prints one copy.
        printer_->setCopyCount(std::max(s.copies, 1));
        if (!painter_.begin(printer_.get()))
            throw std::runtime_error(QStringLiteral("プリンタ %1 で印刷を開始できません").arg(name()).toStdString());
        sink_ = std::make_unique<PainterSink>(&painter_, resolution());
    }
    void newPage() override
    {
        if (printer_)
            printer_->newPage();
    }
    void endDoc() override
    {
        // The painter must end before the printer it paints on is destroyed.
        if (painter_.isActive())
            painter_.end();
        printer_.reset();
    }
    void abort() override
    {
        if (printer_)
            printer_->abort();
        endDoc();
    }
    MarkSink &sink() override
    {
        if (!sink_)
            throw std::logic_error("no print job open");
        return *sink_;
    }

private:
    // One value for the printer, the sink and dpiX()/dpiY(): dots computed from the reported
    // resolution would land in the wrong place if these differed.
    int resolution() const { return 600; }

    QPrinterInfo info_;
    std::unique_ptr<QPrinter> printer_;
    // Declared after printer_ so that it is destroyed first, while the device it paints on still
    // exists.
    QPainter painter_;
    std::unique_ptr<PainterSink> sink_;
};

} // namespace

std::vector<std::unique_ptr<PrinterDevice>> systemDevices(const QString &pdfFolder, int *defaultIndex)
{
    std::vector<std::unique_ptr<PrinterDevice>> out;
    const QString defaultName = QPrinterInfo::defaultPrinterName();
    int def = -1;
    for (const QPrinterInfo &info : QPrinterInfo::availablePrinters()) {
        // The size before the push is the index this printer is about to get.
        if (info.printerName() == defaultName)
            def = int(out.size());
        out.push_back(std::make_unique<CupsDevice>(info));
    }
    out.push_back(std::make_unique<PdfDevice>(pdfFolder));
    // Without a default printer the PDF printer is chosen: after two CUPS printers the size is 3
    // and the index 2.
    if (defaultIndex)
        *defaultIndex = def >= 0 ? def : int(out.size()) - 1;
    return out;
}

} // namespace zev::printer
