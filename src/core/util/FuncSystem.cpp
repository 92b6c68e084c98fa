/*
 * Turns colour names from the settings files into TColor values and on into QColor, starts
 * programs and copies files. A name goes through one constant table in ColorFromName, and
 * ColorToQColor then resolves the value, asking the application palette when the system flag is
 * set. NameFromColor searches the same table the other way. Launching and copying translate the
 * platform layer's results into a notice, a bool or an exception. No colour is cached, so system
 * colours follow the palette in force at each call.
 */
#include "core/util/Func.h"

#include "core/util/UserNotice.h"
#include "platform/sys/FileCopy.h"
#include "platform/sys/ProgramLaunch.h"
#include "platform/sys/SystemFolder.h"

#include <QApplication>
#include <QPalette>
#include <array>

namespace zev::Func {
namespace {

struct NamedColor {
    const char *name;
    // Either blue, green and red from the high byte down, so 0xFF0000 is blue, or the systemColor
    // flag plus an index.
    TColor value;
};

constexpr TColor sys(unsigned index) { return systemColor + index; }

// The colour names of the settings files. Where two names share a value the later row
// names it ("clGray", "clSilver").
constexpr std::array<NamedColor, 40> colorNames = {{
    {"clAqua", 0xFFFF00},     {"clBlack", 0x000000},   {"clBlue", 0xFF0000},   {"clDkGray", 0x808080},
    {"clFuchsia", 0xFF00FF},  {"clGray", 0x808080},    {"clGreen", 0x008000},  {"clLime", 0x00FF00},
    {"clLtGray", 0xC0C0C0},   {"clMaroon", 0x000080},  {"clNavy", 0x800000},   {"clOlive", 0x008080},
    {"clPurple", 0x800080},   {"clRed", 0x0000FF},     {"clSilver", 0xC0C0C0}, {"clTeal", 0x808000},
    {"clWhite", 0xFFFFFF},    {"clYellow", 0x00FFFF},
    {"clBackground", sys(1)}, {"clActiveCaption", sys(2)}, {"clInactiveCaption", sys(3)},
    {"clMenu", sys(4)},       {"clWindow", sys(5)},        {"clWindowText", sys(8)},
    {"clCaptionText", sys(9)}, {"clActiveBorder", sys(10)}, {"clInactiveBorder", sys(11)},
    {"clAppWorkSpace", sys(12)}, {"clHighlight", sys(13)}, {"clHighlightText", sys(14)},
    {"clBtnFace", sys(15)},   {"clBtnShadow", sys(16)},    {"clGrayText", sys(17)},
    {"clBtnText", sys(18)},   {"clInactiveCaptionText", sys(19)}, {"clBtnHighlight", sys(20)},
    {"cl3DDkShadow", sys(21)}, {"cl3DLight", sys(22)},     {"clInfoText", sys(23)},
    {"clInfoBk", sys(24)},
}};

constexpr TColor buttonFace = sys(15);

struct SchemeColor {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop scheme's colours as the application palette's roles.
SchemeColor schemeColor(unsigned index)
{
    // Some indices share a role: 2 and 13 both give the active Highlight. Of the table's indices,
    // 1, 4, 10 and 11 have no case and take the Window colour.
    switch (index) {
    case 2: return {QPalette::Active, QPalette::Highlight};         // active caption
    case 3: return {QPalette::Inactive, QPalette::Highlight};       // inactive caption
    case 5: return {QPalette::Active, QPalette::Base};              // window
    case 8: return {QPalette::Active, QPalette::Text};              // window text
    case 9: return {QPalette::Active, QPalette::HighlightedText};   // caption text
    case 12: return {QPalette::Active, QPalette::Dark};             // application workspace
    case 13: return {QPalette::Active, QPalette::Highlight};
    case 14: return {QPalette::Active, QPalette::HighlightedText};
    case 16: return {QPalette::Active, QPalette::Mid};              // button shadow
    case 17: return {QPalette::Disabled, QPalette::Text};           // grey text
    case 18: return {QPalette::Active, QPalette::ButtonText};
    case 19: return {QPalette::Inactive, QPalette::HighlightedText}; // inactive caption text
    case 20: return {QPalette::Active, QPalette::Light};            // button highlight
    case 21: return {QPalette::Active, QPalette::Shadow};
    case 22: return {QPalette::Active, QPalette::Midlight};
    case 23: return {QPalette::Active, QPalette::ToolTipText};
    case 24: return {QPalette::Active, QPalette::ToolTipBase};
    case 15: return {QPalette::Active, QPalette::Button};           // button face
    default: return {QPalette::Active, QPalette::Window};           // desktop, menu, borders …
    }
}

} // namespace

bool LaunchProgram(const QString &commandLine)
{
    const QStringList words = sys::splitCommandLine(commandLine);
    // A blank command line may give no words, and first() must not be called on an empty list.
    const sys::ProgramRun run = words.isEmpty() ? sys::ProgramRun{} : sys::runProgramAndWait(words.first(), words.mid(1));
    if (!run.started) {
        util::showNotice(util::NoticeKind::Error, commandLine + QStringLiteral("を 起動出来ません!"), true);
        return false;
    }
    // True means only that the program was started; how it ended is not looked at.
    return true;
}

TColor ColorFromName(const QString &name)
{
    if (name.isEmpty())
        return buttonFace;
    // The match is exact, including case. An unknown name ends as black, while an empty one has
    // already returned the button face.
    for (const NamedColor &c : colorNames)
        if (name == QLatin1String(c.name))
            return c.value;
    return 0x000000;
}

QString NameFromColor(TColor color)
{
    // The scan does not stop at a match, so the last row wins: 0x808080 first finds clDkGray, then
    // clGray.
    const char *found = nullptr;
    for (const NamedColor &c : colorNames)
        if (c.value == color)
            found = c.name;
    // A colour outside the table, such as 0x123456, is named clBtnFace, so its value cannot be
    // recovered from the name.
    return QString::fromLatin1(found ? found : "clBtnFace");
}

QColor ColorToQColor(TColor color)
{
    if (color & systemColor) {
        const SchemeColor s = schemeColor(color & 0xFF);
        return QApplication::palette().color(s.group, s.role);
    }
    // Red is the low byte: clMaroon, 0x000080, becomes red 128, green 0, blue 0.
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

// Callers have two failures to handle: an unreadable source returns false, while a target that
// cannot be created or filled throws.
bool CopyFileLZ(const QString &source, const QString &target)
{
    switch (sys::copyFileWhole(source, target)) {
    case sys::FileCopyResult::Copied:
        return true;
    case sys::FileCopyResult::SourceUnreadable:
        return false;
    case sys::FileCopyResult::TargetNotCreated:
        throw EFCreateError(QStringLiteral("ファイル %1 を作成できません").arg(target));
    case sys::FileCopyResult::CopyFailed:
        break;
    }
    throw ELZCopyError(QStringLiteral("ｺﾋﾟｰ先の容量が足りません!"));
}

QString GetSystemDir()
{
    return sys::systemFolder();
}

} // namespace zev::Func
