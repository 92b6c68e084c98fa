/*
 * Collects print jobs in a PDF file whose state lives in one Open object. beginDoc() creates it,
 * sink() hands out its painter for the marks, and finish() closes the file and keeps its path.
 * Outside a run endDoc() finishes at once; inside one the Open object outlives the job, and the
 * next beginDoc() adds pages to it. So open_ set with jobOpen_ false means a run waiting for its
 * next job.
 */
#include "platform/printer/PdfDevice.h"

#include "platform/printer/PainterSink.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <algorithm>
#include <stdexcept>

namespace zev::printer {

// Members are destroyed in reverse order, so the sink and the painter are gone before the writer
// they draw on.
struct PdfDevice::Open {
    QString path;
    std::unique_ptr<QPdfWriter> writer;
    QPainter painter;
    std::unique_ptr<PainterSink> sink;
};

PdfDevice::PdfDevice(QString folder) : folder_(std::move(folder)) {}

PdfDevice::~PdfDevice()
{
    if (open_)
        finish();
}

QList<ListEntry> PdfDevice::papers() const
{
    return {{9, QStringLiteral("A4")}, {11, QStringLiteral("A5")}, {8, QStringLiteral("A3")},
            {13, QStringLiteral("B5 (JIS)")}, {12, QStringLiteral("B4 (JIS)")}, {1, QStringLiteral("Letter")},
            {256, QStringLiteral("ユーザー定義サイズ")}};
}

QList<ListEntry> PdfDevice::bins() const { return {{15, QStringLiteral("自動選択")}}; }

namespace {

// A file name from the job title that never replaces an existing file. The files of one second
// carry a number in the order they were made, zero-padded and before the title, so that the
// names of a run sort in the order it printed whatever its documents' titles.
QString freshPath(const QString &folder, const QString &title)
{
    QString base = title;
    // A run of such characters becomes one "_": "A: 1/2" gives "A_1_2".
    base.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\s]+")), QStringLiteral("_"));
    if (base.isEmpty())
        base = QStringLiteral("print");
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QDir dir(folder);
    int n = 1;
    const QRegularExpression numbered(QStringLiteral("^%1_(\\d{3,})_").arg(QRegularExpression::escape(stamp)));
    // Starts after the highest number of this second: with 001 and 003 there, the next is 004, not
    // the free 002.
    for (const QString &name : dir.entryList({stamp + QStringLiteral("_*.pdf")}, QDir::Files)) {
        const auto m = numbered.match(name);
        if (m.hasMatch())
            n = std::max(n, m.captured(1).toInt() + 1);
    }
    QString path;
    do
        path = dir.filePath(QStringLiteral("%1_%2_%3.pdf").arg(stamp).arg(n++, 3, 10, QLatin1Char('0')).arg(base));
    while (QFile::exists(path));
    return path;
}

} // namespace

void PdfDevice::applyLayout(const JobSettings &s)
{
    const QSizeF mm = paperSizeMm(s);
    QPageLayout layout(QPageSize(mm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       s.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
    open_->writer->setPageLayout(layout);
}

void PdfDevice::beginDoc(const QString &title, const JobSettings &settings)
{
    if (jobOpen_)
        throw std::logic_error("print job already open");
    if (open_) {
        // A later job of the same run: its first page follows in the same file.
        applyLayout(settings);
        // Comes after applyLayout() because QPdfWriter applies a new layout from the next page on.
        open_->writer->newPage();
        jobOpen_ = true;
        return;
    }
    if (!QDir().mkpath(folder_))
        throw std::runtime_error(QStringLiteral("PDFの出力フォルダを作成できません: %1").arg(folder_).toStdString());
    auto o = std::make_unique<Open>();
    o->path = freshPath(folder_, title);
    o->writer = std::make_unique<QPdfWriter>(o->path);
    // Must equal dpiX() and dpiY(), as marks arrive in those dots.
    o->writer->setResolution(600);
    o->writer->setTitle(title);
    o->writer->setCreator(QStringLiteral("ZEV"));
    open_ = std::move(o);
    applyLayout(settings);
    if (!open_->painter.begin(open_->writer.get())) {
        // Without the reset the next beginDoc() would take the failed file for a run in progress.
        open_.reset();
        throw std::runtime_error(QStringLiteral("PDFファイルを作成できません").toStdString());
    }
    open_->sink = std::make_unique<PainterSink>(&open_->painter, 600);
    jobOpen_ = true;
}

void PdfDevice::newPage()
{
    if (jobOpen_)
        open_->writer->newPage();
}

void PdfDevice::endDoc()
{
    jobOpen_ = false;
    if (runDepth_ == 0 && open_)
        finish();
}

// Drops the whole file, with the pages of earlier jobs of the same run; runDepth_ stays, so a
// later job of that run starts a new file.
void PdfDevice::abort()
{
    jobOpen_ = false;
    if (!open_)
        return;
    const QString path = open_->path;
    open_->painter.end();
    open_.reset();
    QFile::remove(path);
}

MarkSink &PdfDevice::sink()
{
    if (!open_)
        throw std::logic_error("no print job open");
    return *open_->sink;
}

void PdfDevice::beginRun() { ++runDepth_; }

// Only the outermost endRun() closes the file; if a job is still open then, its endDoc() does so,
// as the depth is 0 by that time.
void PdfDevice::endRun()
{
    if (runDepth_ > 0 && --runDepth_ == 0 && open_ && !jobOpen_)
        finish();
}

void PdfDevice::finish()
{
    open_->painter.end();
    lastFile_ = open_->path;
    open_.reset();
}

} // namespace zev::printer
