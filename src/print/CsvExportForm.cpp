/*
 * Lets the user look over a grid, choose a file name and folder, and write the grid to disk.
 * SetGrid copies the run into the table widget, and from then on the widget is the source: Lines
 * reads it back with any edits and moves made there. The name and folder boxes are filled by
 * typing, by the file dialog or by the folder tree, and OutputPath joins them only when writing
 * starts. SpeedButton3Click then encodes, saves, calls afterWrite and closes the form with mrOk.
 */
#include "print/CsvExportForm.h"

#include "platform/sys/WindowsPath.h"
#include "print/PrintSettings.h"
#include "platform/text/Sjis.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QSaveFile>
#include <stdexcept>

TCsvDlgBase::TCsvDlgBase(QWidget *owner, const QString &name) : zev::ui::TForm(owner, name)
{
    setWindowTitle(QStringLiteral("CSV出力"));
    resize(640, 420);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(100, 8, 220, 24);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setGeometry(100, 36, 420, 24);
    SpeedButton1 = new QPushButton(QStringLiteral("出力ﾌｧｲﾙ"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setGeometry(8, 8, 88, 24);
    SpeedButton2 = new QPushButton(QStringLiteral("出力ﾌｫﾙﾀﾞ"), this);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setGeometry(8, 36, 88, 24);
    SpeedButton3 = new QPushButton(QStringLiteral("出力開始"), this);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setGeometry(530, 8, 100, 52);
    ShellTreeView1 = new QTreeView(this);
    ShellTreeView1->setObjectName(QStringLiteral("ShellTreeView1"));
    // Lies over the grid, which starts at y 68, so it starts hidden and is raised whenever it is
    // shown.
    ShellTreeView1->setGeometry(100, 64, 420, 200);
    ShellTreeView1->hide();
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(8, 68, 624, 344);
    StringGrid1->horizontalHeader()->hide();
    StringGrid1->verticalHeader()->hide();
    StringGrid1->horizontalHeader()->setSectionsMovable(true);
    StringGrid1->verticalHeader()->setSectionsMovable(true);
    // The handlers run through guarded because they can throw, as SpeedButton3Click does when the
    // file cannot be written.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { zev::ui::guarded([this] { SpeedButton1Click(); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { zev::ui::guarded([this] { SpeedButton2Click(); }); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { zev::ui::guarded([this] { SpeedButton3Click(); }); });
}

TCsvDlgBase::~TCsvDlgBase() = default;

void TCsvDlgBase::SetGrid(const zev::print::CsvGrid &grid)
{
    StringGrid1->clear();
    StringGrid1->setColumnCount(grid.columnCount());
    StringGrid1->setRowCount(grid.rowCount());
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 0; c < grid.columnCount(); ++c)
            StringGrid1->setItem(r, c, new QTableWidgetItem(grid.at(c, r)));
    // A width of 0 means none was set and keeps the widget's default; a width of 10 is raised to
    // 24.
    for (int c = 0; c < grid.columnCount(); ++c)
        if (grid.width(c) > 0)
            StringGrid1->setColumnWidth(c, std::max(grid.width(c), 24));
}

QStringList TCsvDlgBase::Lines() const
{
    // The grid in its visual order: rows and columns may have been moved.
    const QHeaderView *h = StringGrid1->horizontalHeader();
    const QHeaderView *v = StringGrid1->verticalHeader();
    QStringList out;
    // Counts visual positions and starts at 1 to leave out the titles. If logical column 3 has
    // been moved to position 1, its cell is written first in each line.
    for (int vr = 1; vr < StringGrid1->rowCount(); ++vr) {
        const int r = v->logicalIndex(vr);
        QStringList cells;
        for (int vc = 1; vc < StringGrid1->columnCount(); ++vc) {
            const QTableWidgetItem *item = StringGrid1->item(r, h->logicalIndex(vc));
            // A cell without an item still adds an empty text, so each line has the same number of
            // cells.
            cells << (item ? item->text() : QString());
        }
        out << cells.join(QLatin1Char(','));
    }
    return out;
}

QString TCsvDlgBase::OutputPath() const
{
    QString folder = Edit2->text();
    const bool endsWithSeparator = folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'));
    // "C:\out" and "C:\out\" both give "C:\out\a.csv" for the name a.csv.
    const QString joined = endsWithSeparator ? folder + Edit1->text() : folder + QLatin1Char('\\') + Edit1->text();
    return zev::sys::localPath(joined);
}

void TCsvDlgBase::SpeedButton1Click()
{
    const QString chosen = zev::print::chooseCsvFile(
        Edit2->text().isEmpty() ? QString() : zev::sys::localPath(Edit2->text()), Edit1->text());
    // An empty path means nothing was chosen; both boxes keep their text.
    if (chosen.isEmpty())
        return;
    const QFileInfo fi(chosen);
    Edit1->setText(fi.fileName());
    Edit2->setText(fi.absolutePath());
}

void TCsvDlgBase::SpeedButton2Click()
{
    // The button has two roles: the first click opens the tree, the second takes over the selected
    // folder and closes it. isHidden tells them apart, as it reflects the explicit hide and not
    // whether the form itself is on screen.
    if (ShellTreeView1->isHidden()) {
        // The model is made on the first opening, since it reads the file system, and is kept for
        // later ones; the form owns it.
        if (!folders_) {
            folders_ = new QFileSystemModel(this);
            folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
            folders_->setRootPath(QDir::rootPath());
            ShellTreeView1->setModel(folders_);
        }
        if (!Edit2->text().isEmpty())
            ShellTreeView1->setCurrentIndex(folders_->index(zev::sys::localPath(Edit2->text())));
        ShellTreeView1->show();
        ShellTreeView1->raise();
        SpeedButton2->setText(QStringLiteral("ﾌｫﾙﾀﾞ決定"));
    } else {
        // Without a valid selection, as when the typed folder does not exist, Edit2 is left alone.
        if (folders_ && ShellTreeView1->currentIndex().isValid())
            Edit2->setText(folders_->filePath(ShellTreeView1->currentIndex()));
        ShellTreeView1->hide();
        SpeedButton2->setText(QStringLiteral("出力ﾌｫﾙﾀﾞ"));
    }
}

void TCsvDlgBase::SpeedButton3Click()
{
    const QString path = OutputPath();
    QByteArray bytes;
    for (const QString &line : Lines())
        bytes += zev::sjis::encode(line) + "\r\n";
    // QSaveFile writes to a temporary file that replaces the target only in commit, so a failed
    // write leaves an earlier export intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("ファイル %1 に書き込めません").arg(path).toStdString());
    // Runs after the commit, so an override finds the complete file under its final name.
    afterWrite(path);
    zev::ui::ShowMessage(QStringLiteral("出力終了!"));
    SetModalResult(zev::ui::mrOk);
}
