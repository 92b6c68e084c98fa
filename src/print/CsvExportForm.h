#pragma once
// The form both export dialogs share: the grid of a comma-separated run, the file name and
// folder boxes, and "出力開始", which writes the grid as a code-page-932 file with CRLF lines.
#include "platform/ui/UForm.h"
#include "print/CsvGrid.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeView>

class QFileSystemModel;

class TCsvDlgBase : public zev::ui::TForm {
    Q_OBJECT
public:
    TCsvDlgBase(QWidget *owner, const QString &name);
    ~TCsvDlgBase() override;

    QLineEdit *Edit1 = nullptr;        // file name
    QLineEdit *Edit2 = nullptr;        // folder
    QPushButton *SpeedButton1 = nullptr; // "出力ﾌｧｲﾙ"
    QPushButton *SpeedButton2 = nullptr; // "出力ﾌｫﾙﾀﾞ"
    QPushButton *SpeedButton3 = nullptr; // "出力開始"
    QTreeView *ShellTreeView1 = nullptr; // the folder list, hidden until asked for
    QTableWidget *StringGrid1 = nullptr;

    // The grid of the run (column 0 and row 0 are the titles).
    void SetGrid(const zev::print::CsvGrid &grid);
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // The file the dialog writes: the folder, "\" and the name (one "\" only).
    QString OutputPath() const;
    // The grid's rows as the file's lines.
    QStringList Lines() const;

protected:
    // After the file is written: TCsvDlg opens it when asked.
    virtual void afterWrite(const QString &) {}

private:
    QFileSystemModel *folders_ = nullptr;
};
