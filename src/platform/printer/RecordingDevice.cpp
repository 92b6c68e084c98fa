/*
 * Keeps print jobs in memory in place of printing them. beginDoc() appends a job to jobs_, and
 * while open_ is set the last job takes the pages and marks; endDoc() or abort() flags it and
 * stops the recording. Jobs stay afterwards, aborted ones too, for text() and allPages() to read.
 */
#include "platform/printer/RecordingDevice.h"

#include <stdexcept>

namespace zev::printer {

RecordingDevice::RecordingDevice(QString name, int dpiX, int dpiY)
    : name_(std::move(name)), dpiX_(dpiX), dpiY_(dpiY)
{
    papers_ = {{9, QStringLiteral("A4")}, {11, QStringLiteral("A5")}, {8, QStringLiteral("A3")},
               {13, QStringLiteral("B5 (JIS)")}, {12, QStringLiteral("B4 (JIS)")},
               {256, QStringLiteral("ユーザー定義サイズ")}};
    bins_ = {{15, QStringLiteral("自動選択")}, {1, QStringLiteral("トレイ1")}, {2, QStringLiteral("トレイ2")}};
}

void RecordingDevice::beginDoc(const QString &title, const JobSettings &settings)
{
    if (open_)
        throw std::logic_error("print job already open");
    RecordedJob job;
    job.title = title;
    job.settings = settings;
    // The first page is there from the start, so draw() has a page to write to; two newPage()
    // calls make three pages.
    job.pages.emplace_back();
    jobs_.push_back(std::move(job));
    open_ = true;
}

void RecordingDevice::newPage()
{
    if (open_)
        jobs_.back().pages.emplace_back();
}

void RecordingDevice::endDoc()
{
    if (!open_)
        return;
    jobs_.back().ended = true;
    open_ = false;
}

void RecordingDevice::abort()
{
    if (!open_)
        return;
    jobs_.back().aborted = true;
    open_ = false;
}

// Marks drawn outside a job are dropped.
void RecordingDevice::draw(const Mark &mark)
{
    if (open_)
        jobs_.back().pages.back().push_back(mark);
}

// Pages count from 1 again in each job; a job without newPage() still gives "page 1".
QString RecordingDevice::text() const
{
    QString out;
    for (const RecordedJob &j : jobs_) {
        const JobSettings &s = j.settings;
        out += QStringLiteral("job \"%1\" paper=%2 size=%3x%4 orient=%5 bin=%6 duplex=%7 copies=%8%9\n")
                   .arg(j.title).arg(s.paperNo).arg(s.paperWidthTenths).arg(s.paperLengthTenths)
                   .arg(s.orientation).arg(s.bin).arg(s.duplex ? 1 : 0).arg(s.copies)
                   .arg(j.aborted ? QStringLiteral(" aborted") : QString());
        for (size_t p = 0; p < j.pages.size(); ++p) {
            out += QStringLiteral("page %1\n").arg(p + 1);
            for (const Mark &m : j.pages[p])
                out += describe(m) + QLatin1Char('\n');
        }
    }
    return out;
}

// Pointers to the recorded pages, not copies, in job and page order; read them before more is
// recorded.
std::vector<const std::vector<Mark> *> RecordingDevice::allPages() const
{
    std::vector<const std::vector<Mark> *> out;
    for (const RecordedJob &j : jobs_)
        for (const auto &p : j.pages)
            out.push_back(&p);
    return out;
}

} // namespace zev::printer
