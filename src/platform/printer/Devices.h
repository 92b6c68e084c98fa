#pragma once
// A printer the program can print on: a CUPS printer, the PDF printer or the recording
// device of the tests. Jobs are begun with their settings; pages receive marks in dots.
#include "platform/printer/Marks.h"

#include <QList>
#include <QString>
#include <memory>

namespace zev::printer {

// A paper or a paper source as the lists show it: its Windows number and its name.
struct ListEntry {
    int number = 0;
    QString name;
};

struct JobSettings {
    int paperNo = 9;           // Windows paper number; 256 a user size
    int paperWidthTenths = 0;  // user size, tenths of a millimetre
    int paperLengthTenths = 0;
    int orientation = 0;       // 0 portrait, 1 landscape
    int bin = 0;               // Windows bin number; 0 the driver's choice
    bool duplex = false;       // two-sided on the long edge
    int copies = 1;
};

class PrinterDevice {
public:
    virtual ~PrinterDevice() = default;
    virtual QString name() const = 0;
    virtual QList<ListEntry> papers() const = 0;
    virtual QList<ListEntry> bins() const = 0;
    virtual int dpiX() const = 0;
    virtual int dpiY() const = 0;

    virtual void beginDoc(const QString &title, const JobSettings &settings) = 0;
    virtual void newPage() = 0;
    virtual void endDoc() = 0;
    // Ends the job without printing it.
    virtual void abort() = 0;
    virtual MarkSink &sink() = 0;

    // A run of several jobs that belongs together (one print call, a label sheet): the PDF
    // printer puts it into one file.
    virtual void beginRun() {}
    virtual void endRun() {}
};

// The page size in millimetres for a paper number (A4 for numbers not known here).
QSizeF paperSizeMm(const JobSettings &settings);

// Devices of this computer: every CUPS printer, then the PDF printer writing into pdfFolder.
std::vector<std::unique_ptr<PrinterDevice>> systemDevices(const QString &pdfFolder, int *defaultIndex);

} // namespace zev::printer
