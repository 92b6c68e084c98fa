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
#include <QHash>
#include <QSet>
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

// What a layout is made of, as a fingerprint: its record and its items, without what the print
// settings store in them (printer, paper, orientation, bin, origin, the comma-separated output's
// file and cells). Equal for a layout's text and for the rows the text was written as.
QString layoutFingerprint(const LayoutText &layout);
// The same of the layout `fno` in the layout tables of `database`; empty when there is none.
QString storedLayoutFingerprint(const QString &database, int fno);

// The file beside the shipped layouts that lists the fingerprint of every version of them ever
// shipped ("NNNN fingerprint" lines): a folder's layout still as one of them wrote it is one the
// firm has not edited.
inline constexpr char kShippedLayoutVersions[] = "shipped-versions.txt";
QHash<int, QSet<QString>> readShippedLayoutVersions(const QString &file);

struct LayoutLoadResult {
    QList<int> added;
    QList<int> replaced;
    QList<int> updated; // an earlier shipped version, never edited, replaced by the new one
    QList<int> edited;  // edited in the folder: kept although a newer version ships
    QList<int> kept;
    QStringList report() const;
};

// Every "*.lay" of layoutFolder, in file-name order, into the folder's layout tables: a number
// the folder lacks is added; one the folder has is replaced when `force`, else when the folder
// still holds an earlier shipped version of it (its print settings are kept then); an edited
// one is kept.
LayoutLoadResult loadLayoutFolder(const QString &database, const QString &layoutFolder, bool force);

} // namespace zev::data
