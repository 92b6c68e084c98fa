/*
 * Keeps the list of printers and routes one print job at a time to the chosen one. The list is
 * loaded on first need, and the device is looked up anew at each step of a job, which is why the
 * choice cannot change while one is open. BeginDoc() opens the job that NewPage(), Canvas(),
 * EndDoc() and Abort() work on. Runs are counted apart from jobs: the first job in a run binds its
 * device, and the outermost EndRun() releases it.
 */
#include "platform/printer/UPrinter.h"

#include "platform/printer/PdfDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <stdexcept>

namespace zev::printer {

TPrinter::TPrinter() = default;
TPrinter::~TPrinter() = default;

TPrinter &Printer()
{
    static TPrinter printer;
    return printer;
}

void TPrinter::ensureDevices()
{
    if (loaded_)
        return;
    if (pdfFolder_.isEmpty())
        pdfFolder_ = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("PDF"));
    devices_ = systemDevices(pdfFolder_, &defaultIndex_);
    loaded_ = true;
}

QStringList TPrinter::Printers()
{
    ensureDevices();
    QStringList out;
    for (const auto &d : devices_)
        out << d->name();
    return out;
}

int TPrinter::PrinterCount()
{
    ensureDevices();
    return int(devices_.size());
}

void TPrinter::SetPrinterIndex(int index)
{
    ensureDevices();
    if (printing_)
        throw std::logic_error("the printer cannot change during a job");
    // Out-of-range values are stored as -1, which PrinterIndex() turns into the default index when
    // asked.
    index_ = index >= 0 && index < int(devices_.size()) ? index : -1;
}

int TPrinter::PrinterIndex()
{
    ensureDevices();
    return index_ >= 0 ? index_ : defaultIndex_;
}

QString TPrinter::PrinterName() { return Device().name(); }

PrinterDevice &TPrinter::Device()
{
    ensureDevices();
    return *devices_.at(size_t(PrinterIndex()));
}

void TPrinter::BeginDoc()
{
    if (printing_)
        throw std::logic_error("print job already open");
    PrinterDevice &d = Device();
    // The device hears of the run only with its first job, and before beginDoc(), so that this job
    // already belongs to it.
    if (runDepth_ > 0 && !runDevice_) {
        runDevice_ = &d;
        d.beginRun();
    }
    d.beginDoc(title_, settings_);
    // Set last: a device that throws in beginDoc() leaves no job open here.
    printing_ = true;
}

void TPrinter::NewPage()
{
    if (printing_)
        Device().newPage();
}

void TPrinter::EndDoc()
{
    if (!printing_)
        return;
    // Cleared first, so an exception from the device does not leave the job marked as open.
    printing_ = false;
    Device().endDoc();
}

void TPrinter::Abort()
{
    if (!printing_)
        return;
    printing_ = false;
    Device().abort();
}

MarkSink &TPrinter::Canvas()
{
    if (!printing_)
        throw std::logic_error("no print job open");
    return Device().sink();
}

void TPrinter::SetPdfFolder(const QString &folder)
{
    pdfFolder_ = folder;
    for (const auto &d : devices_)
        if (auto *pdf = dynamic_cast<PdfDevice *>(d.get()))
            pdf->setFolder(folder);
}

QString TPrinter::LastPdfFile()
{
    ensureDevices();
    for (const auto &d : devices_)
        if (auto *pdf = dynamic_cast<PdfDevice *>(d.get()))
            return pdf->lastFile();
    return {};
}

void TPrinter::SetDevices(std::vector<std::unique_ptr<PrinterDevice>> devices, int defaultIndex)
{
    // The job and the run pointer refer to devices that the assignment below destroys, so both are
    // dropped first.
    if (printing_)
        Abort();
    runDevice_ = nullptr;
    devices_ = std::move(devices);
    loaded_ = !devices_.empty();
    defaultIndex_ = defaultIndex;
    index_ = -1;
    if (!loaded_)
        ensureDevices();
}

void TPrinter::BeginRun() { ++runDepth_; }

void TPrinter::EndRun()
{
    // With two nested runs the first call only lowers the depth from 2 to 1; a call without a run
    // does nothing.
    if (runDepth_ == 0 || --runDepth_ > 0)
        return;
    if (runDevice_) {
        PrinterDevice *d = runDevice_;
        runDevice_ = nullptr;
        d->endRun();
    }
}

} // namespace zev::printer
