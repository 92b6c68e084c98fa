// Printer set-up: the printer map of this computer, paper, orientation, bin, duplex and
// copies, the dots-per-millimetre factors and the origin; the settings dialog's button.
#include "print/UAdjDlg.h"
#include "print/PrintSettings.h"
#include "print/UPrtDlg.h"

#include "platform/db/UField.h"
#include "platform/db/UTable.h"
#include "platform/ini/IniFile.h"
#include "platform/printer/UPrinter.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/SystemFolder.h"
#include "platform/sys/WindowsPath.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <cmath>

namespace {

constexpr double kDotsPer100mmPerDpi = 3.9370078740157480315; // 100 / 25.4

zev::ini::IniFile printerMap() { return zev::ini::IniFile(QDir(zev::sys::systemFolder()).filePath(QStringLiteral("ZEVPRT.INI"))); }

// Windows paper number of a layout paper code.
int windowsPaper(int code)
{
    switch (code) {
    case 1: return 11;  // A5
    case 2: return 9;   // A4
    case 3: return 8;   // A3
    case 4: return 13;  // B5
    case 5: return 12;  // B4
    case 6: return 46;  // continuous 15 × 11 inches
    case 7: return 256; // user size
    default: return code;
    }
}

} // namespace

// A Mode other than 999 and 888 is itself the printer index. Those two look the form up: the map
// file of this computer comes first, and the layout's own PIX serves when there is no such file.
int TPrtDlg::printerIndexFor(int FNO, int Mode) const
{
    if (Mode != 999 && Mode != 888)
        return Mode;
    const zev::ini::IniFile map = printerMap();
    if (!map.exists())
        return head_.PIX;
    // A form without an entry reads as 0 and so gets printer 0, not PIX. Only values of -2 and
    // below fall back to PIX; -1 is passed on unchanged.
    const int v = map.ReadInteger(QStringLiteral("Fno-Pix"), QString::number(FNO), 0);
    return v <= -2 ? head_.PIX : v;
}

// Writes job settings only on the front side and only while ContinueJob is not 1, so a back page
// or a continued job leaves the open job's settings alone. Paper sizes come in tenths of a
// millimetre, the origin in millimetres; the origin is recomputed on each call.
void TPrtDlg::PrinterSET(int printerNo, int paperNo, int orientation, int widthTenths, int lengthTenths, int binNo,
                         int copies, double originXmm, double originYmm)
{
    auto &printer = zev::printer::Printer();
    if (!back_ && ContinueJob != 1) {
        // The printer is chosen first because the settings filled here and the resolution read
        // further down belong to the current printer.
        printer.SetPrinterIndex(printerNo);
        zev::printer::JobSettings &s = printer.Settings();
        if (orientation == 0 || orientation == 1)
            s.orientation = orientation;
        s.paperNo = windowsPaper(paperNo);
        if (s.paperNo == 256) {
            s.paperLengthTenths = lengthTenths;
            s.paperWidthTenths = widthTenths;
        }
        s.bin = binNo;
        s.duplex = BackSideRegistered(formNo_);
        s.copies = copies > 0 ? copies : 1;
        printerValues_.PrinterNo = printerNo;
    }
    // The factors are dots per 100 mm: 600 dpi gives about 2362.2, so an origin of 5 mm becomes
    // 118 dots. A continued front job keeps its factors unless none have been read yet.
    if (back_ || ContinueJob != 1 || dotsX_ == 0) {
        dotsX_ = printer.DpiX() * kDotsPer100mmPerDpi;
        dotsY_ = printer.DpiY() * kDotsPer100mmPerDpi;
    }
    originX_ = int(std::nearbyint(originXmm * dotsX_ / 100.0));
    originY_ = int(std::nearbyint(originYmm * dotsY_ / 100.0));
}

void TPrtDlg::SpeedButton1Click()
{
    if (csvMode_ != 0) {
        // Comma-separated output: the button picks the layout's output file.
        const QString chosen = zev::print::chooseCsvFile(zev::sys::localPath(head_.CPH), head_.CFL);
        if (chosen.isEmpty())
            return;
        const QFileInfo fi(chosen);
        head_.CPH = fi.absolutePath();
        head_.CFL = fi.fileName();
        writeHeadFields({QStringLiteral("CPH"), QStringLiteral("CFL")});
        Label2->setText(QStringLiteral("出力ﾌｧｲﾙ：") + head_.CFL);
        return;
    }
    if (!AdjDlg)
        return;
    const TAdjDlg::Choice choice = AdjDlg->Run(*this);
    if (choice == TAdjDlg::Choice::Cancel)
        return;
    PrinterValues &p = printerValues_;
    // Text that is not a number reads as 0, which PrinterSET turns into one copy.
    const int driverCopies = AdjDlg->AdEdit5->text().trimmed().toInt();
    // Millimetres become tenths here, so 297 mm is passed as 2970. OffsetX and OffsetY shift this
    // job only; the origin stored further down leaves them out.
    PrinterSET(p.PrinterNo, p.PaperNo, p.Orientation, int(std::nearbyint(p.PaperWidthMm * 10)),
               int(std::nearbyint(p.PaperLengthMm * 10)), p.BinNo, driverCopies, p.OriginXmm + OffsetX,
               p.OriginYmm + OffsetY);
    Label2->setText(zev::printer::Printer().PrinterName());
    // Without Store the choices apply to the current set-up but the layout record stays as it was.
    if (choice != TAdjDlg::Choice::Store)
        return;
    zev::ini::IniFile settings = zev::print::printSettingsFile();
    settings.WriteInteger(QStringLiteral("PSET"), QStringLiteral("Copies"), driverCopies);
    zev::ini::IniFile map = printerMap();
    Table1->Edit();
    // The printer number goes where printerIndexFor will look for it: into the map if the file
    // exists, otherwise into the layout record.
    if (map.exists())
        map.WriteInteger(QStringLiteral("Fno-Pix"), QString::number(formNo_), p.PrinterNo);
    else
        Table1->FieldByName(QStringLiteral("PIX"))->SetAsInteger(p.PrinterNo);
    Table1->FieldByName(QStringLiteral("PAP"))->SetAsInteger(p.PaperNo);
    Table1->FieldByName(QStringLiteral("ORT"))->SetAsInteger(p.Orientation);
    Table1->FieldByName(QStringLiteral("PPW"))->SetAsFloat(p.PaperWidthMm);
    Table1->FieldByName(QStringLiteral("PPL"))->SetAsFloat(p.PaperLengthMm);
    Table1->FieldByName(QStringLiteral("BIN"))->SetAsInteger(p.BinNo);
    Table1->FieldByName(QStringLiteral("OGX"))->SetAsFloat(p.OriginXmm);
    Table1->FieldByName(QStringLiteral("OGY"))->SetAsFloat(p.OriginYmm);
    Table1->Post();
    // Reloads head_ so that it agrees with the record just posted.
    readHead();
}
