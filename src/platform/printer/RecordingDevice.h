#pragma once
// A printer that keeps every job, page and mark: tests read what was drawn as text (for
// golden files) and benchmarks replay the marks onto another device. Any resolution,
// including 600 × 300, and made-up paper and bin lists.
#include "platform/printer/Devices.h"

#include <vector>

namespace zev::printer {

struct RecordedJob {
    QString title;
    JobSettings settings;
    std::vector<std::vector<Mark>> pages;
    bool ended = false;   // EndDoc reached
    bool aborted = false;
};

class RecordingDevice : public PrinterDevice, private MarkSink {
public:
    explicit RecordingDevice(QString name = QStringLiteral("Recorder"), int dpiX = 600, int dpiY = 600);

    QString name() const override { return name_; }
    QList<ListEntry> papers() const override { return papers_; }
    QList<ListEntry> bins() const override { return bins_; }
    int dpiX() const override { return dpiX_; }
    int dpiY() const override { return dpiY_; }
    void setPapers(QList<ListEntry> v) { papers_ = std::move(v); }
    void setBins(QList<ListEntry> v) { bins_ = std::move(v); }

    void beginDoc(const QString &title, const JobSettings &settings) override;
    void newPage() override;
    void endDoc() override;
    void abort() override;
    MarkSink &sink() override { return *this; }

    const std::vector<RecordedJob> &jobs() const { return jobs_; }
    void clear() { jobs_.clear(); }
    // Every job, page and mark, one per line.
    QString text() const;
    // The marks of every page in order (all jobs).
    std::vector<const std::vector<Mark> *> allPages() const;

private:
    void draw(const Mark &mark) override;

    QString name_;
    int dpiX_, dpiY_;
    QList<ListEntry> papers_;
    QList<ListEntry> bins_;
    std::vector<RecordedJob> jobs_;
    bool open_ = false;
};

} // namespace zev::printer
