#pragma once
// The PDF printer: always present, last in the printer list, 600 dots per inch. One print
// call (or one run) makes one file in its folder; an existing file is never overwritten,
// and an aborted run leaves no file.
#include "platform/printer/Devices.h"

#include <memory>

namespace zev::printer {

class PdfDevice : public PrinterDevice {
public:
    explicit PdfDevice(QString folder);
    ~PdfDevice() override;

    static QString deviceName() { return QStringLiteral("PDF"); }
    QString name() const override { return deviceName(); }
    QList<ListEntry> papers() const override;
    QList<ListEntry> bins() const override;
    int dpiX() const override { return 600; }
    int dpiY() const override { return 600; }

    void beginDoc(const QString &title, const JobSettings &settings) override;
    void newPage() override;
    void endDoc() override;
    void abort() override;
    MarkSink &sink() override;
    void beginRun() override;
    void endRun() override;

    QString folder() const { return folder_; }
    void setFolder(const QString &folder) { folder_ = folder; }
    // The file of the last finished run; empty when none.
    QString lastFile() const { return lastFile_; }

private:
    struct Open;
    void finish();
    void applyLayout(const JobSettings &settings);

    QString folder_;
    QString lastFile_;
    std::unique_ptr<Open> open_;
    int runDepth_ = 0;
    bool jobOpen_ = false;
};

} // namespace zev::printer
