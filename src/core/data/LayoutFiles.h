#pragma once
// Print layouts as text files (data/layouts/NNNN.lay, UTF-8), loaded into the layout tables
// "PFRMM1.DB" and "PFRML1.DB" of a folder. A file holds one layout:
//
//   [PFRMM1]                  key=value per field of the layout record
//   FNO=10
//   NAM=売上伝票
//   [PFRML1]                  a header row of item field names, then one item per row,
//   DNO<TAB>ATR<TAB>DSY…      tab-separated; FNO comes from the layout record
//   1<TAB>*<TAB>1…
//
// Empty cells leave a field blank; lines starting with ";" are comments.
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace zev::data {

struct LayoutText {
    int fno = 0;
    std::vector<std::pair<QString, QString>> master; // field, value
    QStringList itemFields;
    std::vector<QStringList> items;
};

// Throws std::runtime_error (a Japanese message naming `origin` and the line) on bad text.
LayoutText parseLayoutText(const QString &text, const QString &origin = QString());
LayoutText readLayoutFile(const QString &path);

// Writes a layout into the layout tables of `database` (a folder or alias). An existing
// layout of the same number is kept unless `replace`; returns whether it was written.
bool writeLayout(const QString &database, const LayoutText &layout, bool replace);

struct LayoutLoadResult {
    QList<int> added;
    QList<int> replaced;
    QList<int> kept;
    QStringList report() const;
};

// Every "*.lay" of layoutFolder, in file-name order, into the folder's layout tables.
LayoutLoadResult loadLayoutFolder(const QString &database, const QString &layoutFolder, bool force);

} // namespace zev::data
