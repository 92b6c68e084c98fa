#pragma once
// The program's one printer object: the list of printers (CUPS printers, then the PDF
// printer), the chosen one, its job settings and the print job. Drawing is in dots of the
// chosen printer's resolution.
//
//   TPrinter &p = Printer(); p.SetPrinterIndex(-1); p.Settings().paperNo = 9;
//   p.SetTitle("ZEV:10-1/1"); p.BeginDoc(); p.Canvas().draw(mark); p.EndDoc();
#include "platform/printer/Devices.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace zev::printer {

class PdfDevice;

class TPrinter {
public:
    TPrinter();
    ~TPrinter();

    // The printers, in list order (the PDF printer last).
    QStringList Printers();
    int PrinterCount();
    // -1 selects the system's default printer; an index outside the list does too.
    void SetPrinterIndex(int index);
    int PrinterIndex();
    QString PrinterName();
    PrinterDevice &Device();

    JobSettings &Settings() { return settings_; }
    QList<ListEntry> Papers() { return Device().papers(); }
    QList<ListEntry> Bins() { return Device().bins(); }
    int DpiX() { return Device().dpiX(); }
    int DpiY() { return Device().dpiY(); }

    QString Title() const { return title_; }
    void SetTitle(const QString &title) { title_ = title; }
    void BeginDoc();
    void NewPage();
    void EndDoc();
    void Abort();
    bool Printing() const { return printing_; }
    // The page being printed; throws when no job is open.
    MarkSink &Canvas();

    // Where the PDF printer writes (created when needed).
    void SetPdfFolder(const QString &folder);
    QString PdfFolder() const { return pdfFolder_; }
    // The file the PDF printer finished last; empty when none.
    QString LastPdfFile();

    // Replaces the printer list (tests: a recording device); defaultIndex is the system
    // default. An empty list brings back the printers of this computer.
    void SetDevices(std::vector<std::unique_ptr<PrinterDevice>> devices, int defaultIndex = 0);

    // A run that keeps several jobs together (see PrintRunScope).
    void BeginRun();
    void EndRun();

private:
    void ensureDevices();

    std::vector<std::unique_ptr<PrinterDevice>> devices_;
    int defaultIndex_ = 0;
    int index_ = -1;
    bool loaded_ = false;
    JobSettings settings_;
    QString title_;
    bool printing_ = false;
    int runDepth_ = 0;
    PrinterDevice *runDevice_ = nullptr;
    QString pdfFolder_;
};

TPrinter &Printer();

// While one exists, every job of the chosen printer belongs to one run: the PDF printer
// writes them into one file, closed when the outermost scope ends.
class PrintRunScope {
public:
    PrintRunScope() { Printer().BeginRun(); }
    ~PrintRunScope() { Printer().EndRun(); }
    PrintRunScope(const PrintRunScope &) = delete;
    PrintRunScope &operator=(const PrintRunScope &) = delete;
};

} // namespace zev::printer
