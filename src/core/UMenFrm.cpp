/*
 * Runs the main menu: it reads the look and the button functions from the settings file, lays out
 * the buttons, and turns a press into a program start, a module window or the end of the program.
 * The constructor makes the session, settings readers and controls before FormCreate chooses the
 * data store; FormShow then reads the start values and asks for the password. INIRead carries the
 * file's look to the screen at start, on activation and after the settings editor, and INIWrite
 * takes it back. hoverButtonNo_ links a sub-menu press to the main button last pointed at.
 */
#include "core/UMenFrm.h"

#include "core/AccessCodes.h"
#include "core/DataModuleTables.h"
#include "core/DesignInspector.h"
#include "core/MaintenanceKey.h"
#include "core/MenuSettings.h"
#include "core/ModuleForms.h"
#include "core/ModuleRoutes.h"
#include "core/StartupPassword.h"
#include "core/UPasDlg.h"
#include "core/USLDDlg.h"
#include "core/data/DataFolderBuilder.h"
#include "core/data/SequenceNumbers.h"
#include "core/data/SlipPartnerRule.h"
#include "core/util/Func.h"
#include "core/util/UserNotice.h"
#include "platform/db/DbErrors.h"
#include "platform/db/TableFiles.h"
#include "platform/db/USession.h"
#include "platform/ini/UIniGT.h"
#include "platform/sys/ProgramFolder.h"
#include "platform/sys/WindowsPath.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

TMenFrm *MenFrm = nullptr;

using zev::ui::TColor;
using namespace zev::menu;

namespace {
const QString kNetDir = QStringLiteral("NETDIR");
const QString kHelp = QStringLiteral("HELP");
const char *const kLockFiles[] = {"PDOXUSRS.NET", "PARADOX.LCK", "PDOXUSRS.LCK"};
const QString kBuildTag = QStringLiteral("ZEV990725");
constexpr int kSubMenuColumnWidth = 256;
constexpr int kProgressMax = 62;
constexpr int kProgressStep = 10;
constexpr int kProgramProgress = 60;

TColor colorFromName(const QString &name)
{
    return static_cast<TColor>(zev::Func::ColorFromName(name));
}

QString nameFromColor(TColor c)
{
    return zev::Func::NameFromColor(static_cast<zev::Func::TColor>(c));
}

// The number after "CuteButton" in the button's name.
int buttonNumber(const QObject *button)
{
    // Skips the ten letters of the prefix: "CuteButton27" gives 27, and a name with no number
    // after the prefix gives 0.
    return button->objectName().mid(int(qstrlen("CuteButton"))).toInt();
}

} // namespace

namespace zev {
// Deletes the lock files a crashed table engine of the old system leaves in the back-side
// layout folder. Only a configured folder is touched, never a drive's root.
void removeBackSideLockFiles(const TIniGT &printSettings)
{
    const QString folder =
        printSettings.ReadString(QStringLiteral("RPR"), QStringLiteral("PGFDir"), QString()).trimmed();
    if (folder.isEmpty())
        return;
    const QDir dir(zev::sys::localPath(folder));
    // A file that is absent or cannot be deleted makes remove return false, which is ignored;
    // FormCreate and FormClose both come through here, so the next of them tries again.
    for (const char *name : kLockFiles)
        QFile::remove(dir.filePath(QString::fromLatin1(name)));
}

// Splits the setting into two one-digit type numbers. "35" gives 3 and 5, and so does "357", since
// characters after the second are not looked at. A single character fills typeNo1 alone, and one
// that is no digit counts as 0 without clearing ok. Empty text, or a first pair with a non-digit
// in it, sets ok to false and leaves both numbers at their initial values.
TypeDigits parseTypeNo(const QString &text)
{
    TypeDigits d;
    if (text.size() == 1) {
        bool ok = false;
        const int v = text.toInt(&ok);
        d.typeNo1 = ok ? v : 0;
        return d;
    }
    // The size test comes first because text[1] must exist. isDigit also accepts digits such as
    // the full-width ones, so the code limit keeps the pair to ASCII.
    if (text.size() < 2 || !text[0].isDigit() || !text[1].isDigit() || text[0].unicode() > 0x7F
        || text[1].unicode() > 0x7F) {
        d.ok = false;
        return d;
    }
    d.typeNo1 = text[0].digitValue();
    d.typeNo2 = text[1].digitValue();
    return d;
}
} // namespace zev

// The order matters: readers and controls must exist before FormCreate, which calls INIRead and
// may reopen the session under another name. The two data callbacks look MenFrm up at each call,
// so they still give an answer after the menu has gone.
TMenFrm::TMenFrm(QWidget *parent)
    : zev::ui::TForm(parent, QStringLiteral("MenFrm"))
{
    MenFrm = this;
    // The helper units' messages (a program that cannot be started, a formula in error) go
    // through the one message service, like every other message of the program.
    zev::util::setNoticeSink([](const zev::util::Notice &notice) {
        if (notice.beep)
            zev::ui::Beep();
        if (notice.kind == zev::util::NoticeKind::Error)
            zev::ui::ShowError(notice.text);
        else if (notice.kind == zev::util::NoticeKind::Warning)
            zev::ui::ShowWarning(notice.text);
        else
            zev::ui::ShowInformation(notice.text);
    });
    setWindowTitle(QStringLiteral("ZEV"));
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    SetPosition(zev::ui::TPosition::poScreenCenter);
    SetKeyPreview(true);
    SetEnterMovesFocus(false);

    Session1 = new zev::db::TSession(this);
    Session1->setObjectName(QStringLiteral("Session1"));
    Session1->SetSessionName(QStringLiteral("Session1"));
    // An alias already in the session configuration gives the first data folder; FormCreate
    // replaces it when the settings name a path.
    if (zev::db::TSession::IsAlias(QStringLiteral("ZEV")))
        Session1->SetNetFileDir(zev::db::TSession::AliasPath(QStringLiteral("ZEV")));
    Session1->SetActive(true);
    // Line ids are counted in the data folder as this session sees it.
    zev::data::setSequenceSessionName(
        [] { return MenFrm && MenFrm->Session1 ? MenFrm->Session1->SessionName() : QString(); });
    // The slip tables' post rule asks the variants as the menu last read them.
    zev::data::setIndustryVariantTest([](int k) { return MenFrm && (MenFrm->TypeNo1 == k || MenFrm->TypeNo2 == k); });
    // Three settings files with separate uses here: the menu's look, functions and start values;
    // the type number; and the folder of the back-side layouts.
    IniGT1 = new zev::TIniGT(this, QStringLiteral("IniGT1"), QString::fromLatin1(kMenuSettingsFile));
    IniGT2 = new zev::TIniGT(this, QStringLiteral("IniGT2"), QStringLiteral("Q7InpFrm.ini"));
    IniGT3 = new zev::TIniGT(this, QStringLiteral("IniGT3"), QStringLiteral("PrtDlg.INI"));

    buildComponents();
    OnActivate = [this](QObject *) { FormActivate(); };
    OnDeactivate = [this](QObject *) { clearHighlights(); };
    OnClose = [this](QObject *, zev::ui::TCloseAction &) { FormClose(); };
    OnKeyUp = [this](QObject *, int &key, zev::ui::TShiftState shift) { FormKeyUp(key, shift); };
    FormCreate();
}

TMenFrm::~TMenFrm()
{
    if (MenFrm == this)
        MenFrm = nullptr;
}

void TMenFrm::buildComponents()
{
    resize(640, 480);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    Panel2 = new TMenPanel(this, QStringLiteral("Panel2"));
    Panel2->setFixedHeight(51);
    auto *top = new QHBoxLayout(Panel2);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    Panel3 = new TMenPanel(Panel2, QStringLiteral("Panel3"));
    Panel4 = new TMenPanel(Panel2, QStringLiteral("Panel4"));
    Panel4->setFixedWidth(58);
    Panel4->SetColor(zev::ui::clGreen);
    top->addWidget(Panel3, 1);
    top->addWidget(Panel4);
    MultiLineLabel1 = new TMultiLineLabel(Panel3, QStringLiteral("MultiLineLabel1"));
    MultiLineLabel3 = new TMultiLineLabel(Panel3, QStringLiteral("MultiLineLabel3"));
    MultiLineLabel1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    MultiLineLabel3->setAlignment(Qt::AlignCenter);
    // The title and the client line each as high as their font, together in the middle of the
    // band, so that the title's strokes keep clear of the band's top whatever the fonts.
    auto *lines = new QVBoxLayout(Panel3);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(0);
    lines->addStretch(1);
    lines->addWidget(MultiLineLabel1);
    lines->addWidget(MultiLineLabel3);
    lines->addStretch(1);
    for (TMultiLineLabel *l : {MultiLineLabel1, MultiLineLabel3})
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The picture lies over the title band outside its layout, so its place is set by hand here
    // and again in INIRead, and it is raised above the labels.
    Image1 = new QLabel(Panel3);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(7, 2, 150, 47);
    Image1->setScaledContents(true);
    Image1->setAttribute(Qt::WA_TranslucentBackground);
    Image1->raise();
    Image1->hide(); // shown once the settings name a picture
    Image2 = new QLabel(Panel4);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setGeometry(13, 9, 32, 32);
    Image2->setPixmap(QApplication::style()->standardIcon(QStyle::SP_DesktopIcon).pixmap(32, 32));
    outer->addWidget(Panel2);

    auto *middle = new QHBoxLayout;
    middle->setContentsMargins(0, 0, 0, 0);
    middle->setSpacing(0);
    CoolBar1 = new TMenPanel(this, QStringLiteral("CoolBar1"));
    Panel1 = new TMenPanel(this, QStringLiteral("Panel1"));
    Panel1->setFixedWidth(kSubMenuColumnWidth);
    Panel1->SetColor(zev::ui::clNavy);
    middle->addWidget(CoolBar1, 1);
    middle->addWidget(Panel1);
    outer->addLayout(middle, 1);

    MultiLineLabel2 = new TMultiLineLabel(this, QStringLiteral("MultiLineLabel2"));
    MultiLineLabel2->setFixedHeight(40);
    MultiLineLabel2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    outer->addWidget(MultiLineLabel2);
    for (TMultiLineLabel *l : {MultiLineLabel1, MultiLineLabel2, MultiLineLabel3})
        l->OnClick = [this, l](QObject *) { MultiLineLabelClick(l); };

    static const char *const captions[] = {
        "&1  売  上  伝  票", "&2  請  求  処  理", "&3  支  払  処  理", "&4  管  理  資  料",
        "&5  マ ス タ ー 登 録", "&6  見  積  書", "&7  宛  名  印  刷", "&8  そ  の  他",
        "&9  顧  客  管  理", "&0  終          了"};
    // Buttons count from 1, in the array as in their names, and buttonNumber reads the number back
    // from the name. Main buttons go on the left bar; the rest belong to the sub-menu column and
    // stay hidden until the pointer enters a main button that has entries for them. The hover
    // handlers differ between the two groups, the click handler is shared.
    for (int n = 1; n <= kLastSubMenuButton; ++n) {
        QWidget *parent = n <= kMainButtonCount ? static_cast<QWidget *>(CoolBar1) : Panel1;
        auto *b = new TCuteButton(parent, QStringLiteral("CuteButton%1").arg(n));
        b->setFlat(true);
        b->setAutoFillBackground(true);
        b->setFocusPolicy(Qt::NoFocus);
        if (n <= 10)
            b->setText(QString::fromUtf8(captions[n - 1]));
        else if (n <= kMainButtonCount)
            b->setText(QStringLiteral("&%1  予    備    %2")
                           .arg(QChar(u'A' + (n - 11)))
                           .arg(n == 20 ? QStringLiteral("10") : QString(QChar(u'０' + (n - 10)))));
        if (n >= kFirstSubMenuButton) {
            // The settings file gives the sub-menu no colours: readable on the navy column.
            b->SetColor(zev::ui::clBtnFace);
            b->SetFontColor(zev::ui::clNavy);
            // Left edge and width keep these values; CuteButtonMouseEnter later replaces just the
            // top and the height.
            b->setGeometry(61, 21, 145, 25);
            b->hide();
            b->OnMouseEnter = [this, b](QObject *) { CuteButtonMouseEnter2(b); };
            b->OnMouseLeave = [this, b](QObject *) { CuteButtonMouseLeave2(b); };
        } else {
            b->OnMouseEnter = [this, b](QObject *) { CuteButtonMouseEnter(b); };
            b->OnMouseLeave = [this, b](QObject *) { CuteButtonMouseLeave(b); };
        }
        connect(b, &QPushButton::clicked, this, [this, b] { CuteButtonClick(b); });
        CuteButton[n] = b;
    }

    Panel5 = new TMenPanel(Panel1, QStringLiteral("Panel5"));
    // The wait panel is in no layout and does not grow with the window, so its height is set
    // beyond the column's; the part below the column is clipped.
    Panel5->setGeometry(0, 0, kSubMenuColumnWidth, 2000);
    Panel5->setStyleSheet(QStringLiteral(
        "#Panel5 { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #000000, stop:1 #000080); }"
        "QLabel { color: white; }"));
    auto *waitText = new QLabel(QStringLiteral("しばらくお待ち下さい...."), Panel5);
    waitText->setGeometry(20, 120, 216, 24);
    ProgressBar1 = new QProgressBar(Panel5);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, kProgressMax);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(20, 150, 216, 16);
    Panel5->hide();

    DsnInspector1 = new zev::DesignInspector(this);
    DsnInspector1->setObjectName(QStringLiteral("DsnInspector1"));
    DsnInspector1->OnBtnClick = [this](QWidget *component, QString &value, const QString &property) {
        DsnInspector1BtnClick(component, value, property);
    };
}

// ---- start, show, activation, end -------------------------------------------------------

namespace {

// Why the data store `folder` cannot be used now (empty text when it can): a folder that is not
// there or cannot be read; a schema that is not there or is no firm's data (a back-side layout
// store, a schema this system did not make), or whose server cannot be reached (one attempt; it
// may be later).
struct StoreProblem {
    QString text;
    bool unreachable = false;
};

// Database errors come back as text and not as exceptions, so FormCreate can finish setting the
// alias before it raises the problem. Existence is asked before the tables, which gives a missing
// schema its own message.
StoreProblem storeProblem(const QString &folder)
{
    if (!zev::db::isServerFolder(folder)) {
        const QFileInfo shared(folder);
        return {shared.isDir() && shared.isReadable() ? QString() : QStringLiteral("ﾌｫﾙﾀﾞがないか読めません。")};
    }
    try {
        if (!zev::db::dataFolderExists(folder))
            return {QStringLiteral("ｽｷｰﾏがありません。")};
        if (!zev::data::holdsFirmTables(folder))
            return {QStringLiteral("会社のﾃﾞｰﾀのｽｷｰﾏではありません（裏面ﾌｫｰﾑの保存先か、ﾃｰﾌﾞﾙのないｽｷｰﾏです）。")};
    } catch (const zev::db::EServerUnreachable &e) {
        return {e.Message(), true};
    } catch (const zev::db::EDatabaseError &e) {
        return {e.Message()};
    }
    return {};
}

} // namespace

void TMenFrm::checkDataStore()
{
    // A schema holding the data is tried once at start and once before a module opens, so that
    // one that cannot be used is named before anything tries it, and no window opens on it.
    const QString alias = QStringLiteral("ZEV");
    // Without an alias there is nothing to check, and a store that is a plain folder is passed
    // over below.
    if (!zev::db::TSession::IsAlias(alias))
        return;
    const QString folder = zev::db::TSession::AliasPath(alias);
    if (!zev::db::isServerFolder(folder))
        return;
    // Both callers run inside a guarded block, so the exception stops the rest of that block, such
    // as the making of a module window.
    if (const StoreProblem problem = storeProblem(folder); !problem.text.isEmpty())
        throw zev::db::EDatabaseError(
            QStringLiteral("ﾃﾞｰﾀﾍﾞｰｽ '%1' にｱｸｾｽできません。\n%2").arg(zev::db::shownFolder(folder), problem.text));
}

// The steps are guarded separately, so that a failure in one does not keep the next from running.
// A missing settings file ends the start here: startRefused_ is set and no store is chosen.
void TMenFrm::FormCreate()
{
    zev::ui::guarded([this] { zev::removeBackSideLockFiles(*IniGT3); });
    zev::ui::guarded([this] { INIRead(); });
    if (!IniGT1->exists()) {
        zev::ui::ShowMessage(QStringLiteral("ZEV設定ﾌｧｲﾙが、ありません！"));
        startRefused_ = true;
        return;
    }
    zev::ui::guarded([this] {
        const QString path = IniGT1->ReadString(kNetDir, QStringLiteral("Path"), QString()).trimmed();
        QString session = IniGT1->ReadString(kNetDir, QStringLiteral("Session"), QString()).trimmed();
        // An empty path or "*" keeps the alias as the session configuration has it; that store is
        // only checked.
        if (path.isEmpty() || path == QLatin1String("*")) {
            checkDataStore();
            return;
        }
        if (session.isEmpty()) {
            session = QStringLiteral("Session1");
            zev::ui::ShowWarning(QStringLiteral(
                "Q7MenFrm.ini の [NETDIR] に「Path」があり「Session」が空です。\n"
                "既定のｾｯｼｮﾝ名「Session1」を使います。"));
        }
        // A schema on a database server is named by its address, never as a path; a message
        // names it as the engine shows it, never as it was written.
        const bool onServer = zev::db::isServerFolder(path);
        const auto refuse = [&](const QString &problem) {
            throw zev::db::EDatabaseError(
                QStringLiteral("ﾈｯﾄﾜｰｸ ﾃﾞｨﾚｸﾄﾘ '%1' にｱｸｾｽできません。\n%2\n"
                               "Q7MenFrm.ini の [NETDIR] の「Path」を確かめてください。")
                    .arg(zev::db::shownFolder(path), problem));
        };
        QString folder;
        try {
            folder = onServer ? zev::db::dataFolderName(path) : zev::sys::localPath(path);
        } catch (const zev::db::EDatabaseError &e) {
            // No module opens on a store other than the one "Path" names: none at all here.
            zev::db::TSession::DeleteAlias(QStringLiteral("ZEV"));
            // refuse throws, so the code below is not reached with an empty folder.
            refuse(e.Message());
        }
        // The session is closed while its name changes and opened again under the new one.
        Session1->SetActive(false);
        Session1->SetSessionName(session);
        Session1->SetActive(true);
        // Reported here, once, rather than by every module that later fails to open its tables.
        // A store that cannot be used now is still the one used: every module tries it once more
        // and opens on no other.
        const StoreProblem problem = storeProblem(folder);
        // Session, alias and saved configuration change together, so that this session, the
        // modules and the next start agree on the store.
        Session1->SetNetFileDir(folder);
        zev::db::TSession::ModifyAlias(QStringLiteral("ZEV"), folder);
        zev::db::TSession::SaveConfigFile();
        // Must stay behind the calls above: raised earlier, the problem would leave the previous
        // alias in force.
        if (!problem.text.isEmpty())
            refuse(problem.text);
    });
    HelpFile = IniGT1->ReadString(kHelp, QStringLiteral("HelpFile"), QString());
}

// Returns false when the password check failed; the window has then been told to close and
// startRefused_ is set.
bool TMenFrm::FormShow()
{
    HelpContext = IniGT1->ReadInteger(kHelp, QStringLiteral("HelpContext"), 0);
    SetHelpContext(HelpContext);
    StartPageNo = 0;
    CorrectionDID = 0;
    PrintResult = 0;
    ContinueJob = 0;
    KeepJobOpen = 0;
    OffsetX = 0;
    OffsetY = 0;
    RebuildManual = 0;
    // A missing key reads as an empty value, which still brings up the prompt.
    const QString pass = IniGT1->ReadString(kNetDir, QStringLiteral("Pass"), QString()).trimmed();
    if (PasDlg)
        PasDlg->LabelSerial->setText(kBuildTag);
    const QString graphicPath =
        IniGT1->ReadString(kNetDir, QStringLiteral("DefaultGraphic_Path"), zev::sys::programFolder())
            .trimmed();
    // The slash is added here, so a file name can be appended directly.
    GraphicPath = zev::sys::localPath(graphicPath) + QLatin1Char('/');
    GraphicExt = IniGT1->ReadString(kNetDir, QStringLiteral("DefaultGraphic_Ext"), QStringLiteral("BMP"))
                     .trimmed();
    readTypeNo();
    // From here on FormActivate does its work; activations before the values above were read are
    // passed over.
    shown_ = true;
    if (!startupPasswordCheck(pass)) {
        startRefused_ = true;
        Close();
        return false;
    }
    return true;
}

void TMenFrm::readTypeNo()
{
    const QString section = QStringLiteral("Type");
    const QString key = QStringLiteral("TypeNo");
    // With "0" as the default, a file without the key means no type. A value of two digits such as
    // "35" is read again and then split.
    QString text = IniGT2->ReadString(section, key, QStringLiteral("0"));
    if (text.size() != 1)
        text = IniGT2->ReadString(section, key, QStringLiteral("09"));
    // The numbers are stored before a bad value is reported, so the start goes on with what
    // parseTypeNo left in d.
    const zev::TypeDigits d = zev::parseTypeNo(text);
    TypeNo1 = d.typeNo1;
    TypeNo2 = d.typeNo2;
    if (!d.ok)
        zev::ui::ShowError(QStringLiteral("Q7InpFrm.ini の [Type] TypeNo の値「%1」が正しくありません。\n"
                                          "業種ﾀｲﾌﾟなし(0)として起動します。")
                               .arg(text));
}

// There is a single attempt: cancelling, a wrong text or a missing dialog refuses the start. The
// stored value is replaced only after the typed text was accepted.
bool TMenFrm::startupPasswordCheck(const QString &stored)
{
    if (!zev::startupPasswordRequired(stored))
        return true;
    if (!PasDlg || PasDlg->ShowModal() != zev::ui::mrOk)
        return false;
    if (!zev::startupPasswordAccepted(stored, PasDlg->Password->text()))
        return false;
    const QString keep = zev::startupPasswordToKeep(stored);
    // Written only when a clear value was turned into a hash. The write has a guard of its own, so
    // a failure there does not refuse a start whose password was right.
    if (keep != stored)
        zev::ui::guarded([&] { IniGT1->WriteString(kNetDir, QStringLiteral("Pass"), keep); });
    return true;
}

// Reads the file again when the menu becomes active, since it may have been edited meanwhile. An
// activation while a module window is open is passed over, as is one before FormShow.
void TMenFrm::FormActivate()
{
    // In layout mode the menu's look is being edited: re-reading the file would drop the edits.
    if (!shown_ || LayoutMode() || currentModuleForm_)
        return;
    INIRead();
    update();
}

// Repeats the removal of lock files done at the start and leaves layout mode, which also closes
// SLDDlg if it is open.
void TMenFrm::FormClose()
{
    zev::ui::guarded([this] { zev::removeBackSideLockFiles(*IniGT3); });
    SetLayoutMode(false);
}

void TMenFrm::ComeToFront()
{
    QWidget *target = this;
    // A modal window blocks the menu, so raising the menu itself would bring up a window that
    // takes no input.
    if (QWidget *modal = QApplication::activeModalWidget())
        target = modal;
    // Only the minimised bit is taken out, so a window that was maximised before comes back
    // maximised.
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!isVisible())
        show();
    target->raise();
    target->activateWindow();
}

// ---- the buttons' hover look --------------------------------------------------------------

void TCuteButton::SetHighlight(zev::ui::TColor color, zev::ui::TColor fontColor)
{
    // Set before the apply calls, which ask for the colour to show at that moment.
    highlighted_ = true;
    highlightColor_ = color;
    highlightFontColor_ = fontColor;
    applyColor();
    applyFontColor();
}

void TCuteButton::ClearHighlight()
{
    // clearHighlights calls this for each button; one without a highlight needs no repainting.
    if (!highlighted_)
        return;
    highlighted_ = false;
    applyColor();
    applyFontColor();
}

void TCuteButton::applyColor()
{
    // The palette shows the hover colour while the stored one stays in color_.
    const zev::ui::TColor stored = color_;
    // The base class paints from color_, so the colour to show is put there for the length of the
    // call. Left there, the hover colour would become the button's own and ClearHighlight could
    // not bring the old one back.
    color_ = ShownColor();
    TControlOf::applyColor();
    color_ = stored;
}

void TCuteButton::applyFontColor()
{
    // The same exchange for the text colour.
    const zev::ui::TColor stored = fontColor_;
    fontColor_ = ShownFontColor();
    TControlOf::applyFontColor();
    fontColor_ = stored;
}

// ---- the look from the settings file ----------------------------------------------------

void TMenFrm::readLook(zev::ui::IControl &control, const QString &prefix)
{
    // The prefix picks the set of keys: "Title" reads Title_Color, Title_Caption and so on.
    // writeLook builds the same names, so a key changed here has to change there too.
    const QString s = kDisplaySection;
    control.SetColor(colorFromName(IniGT1->ReadString(s, prefix + "_Color", QString())));
    control.SetCaption(IniGT1->ReadString(s, prefix + "_Caption", QString()));
    control.SetFontName(IniGT1->ReadString(s, prefix + "_FontName", QString()));
    control.SetFontColor(colorFromName(IniGT1->ReadString(s, prefix + "_FontColor", QString())));
    // A missing or zero size keeps the current font size.
    const int size = IniGT1->ReadInteger(s, prefix + "_FontSize", 0);
    if (size > 0)
        control.SetFontSize(size);
    // Only the value 1 turns a style on; a missing key turns it off.
    control.SetFontBold(IniGT1->ReadInteger(s, prefix + "_FontStylefsBold", 0) == 1);
    control.SetFontItalic(IniGT1->ReadInteger(s, prefix + "_FontStylefsItalic", 0) == 1);
}

// Brings the look from the file to the screen. An early return, for a missing file or a grid with
// no rows or columns, leaves the look as it is. The window's size comes before the buttons,
// because the button block at the end is computed from it.
void TMenFrm::INIRead()
{
    // Only a resize made here is skipped: a re-read that leaves the size as it was must not
    // swallow the user's next resize.
    skipNextResize_ = false;
    if (!IniGT1->exists())
        return;
    const QString s = kDisplaySection;
    const int yQty = IniGT1->ReadInteger(s, QStringLiteral("Menu_ButtonYQty"), 10);
    const int xQty = IniGT1->ReadInteger(s, QStringLiteral("Menu_ButtonXQty"), 1);
    if (yQty == 0 || xQty == 0)
        return;
    const int width = IniGT1->ReadInteger(s, QStringLiteral("Menu_Width"), 0);
    const int height = IniGT1->ReadInteger(s, QStringLiteral("Menu_Height"), 0);
    // resize leads to FormResize, which would lay out the buttons once more although the last line
    // here does so anyway; the flag lets that one event pass. An unchanged size brings no event,
    // so the flag must not be set then.
    if (width > 0 && height > 0 && QSize(width, height) != size()) {
        skipNextResize_ = true;
        resize(width, height);
    }
    SetColor(colorFromName(IniGT1->ReadString(s, QStringLiteral("Menu_Color"), QString())));

    const QString imageFile = IniGT1->ReadString(s, QStringLiteral("Image_File"), QString());
    if (!imageFile.isEmpty()) {
        // The picture is loaded directly; an unreadable file leaves it as it was.
        const QPixmap picture(zev::sys::localPath(imageFile));
        if (!picture.isNull()) {
            Image1->setPixmap(picture);
            Image1->show();
            const bool right =
                IniGT1->ReadString(s, QStringLiteral("Image_Position"), QStringLiteral("Left")) ==
                QLatin1String("Right");
            // Only the horizontal place and the width come from the file. The picture is stretched
            // to the result, because scaled contents are switched on for the label.
            Image1->move(right ? 380 : 7, Image1->y());
            Image1->resize(IniGT1->ReadInteger(s, QStringLiteral("Image_width"), 47), Image1->height());
            Image1->update();
        }
    }
    readLook(*MultiLineLabel1, QStringLiteral("Title"));
    readLook(*MultiLineLabel2, QStringLiteral("Copyright"));
    readLook(*MultiLineLabel3, QStringLiteral("Client"));
    // this-> is needed: the local height holds the file's value, which is 0 when the key is
    // missing.
    applyButtonBlock(this->height());
}

// Reads each main button's look and function again, then places the visible ones in the grid. The
// reading comes first and takes effect even if no layout applies. FormResize calls this too, so a
// resize by the user also picks up changes in the file.
void TMenFrm::applyButtonBlock(int windowHeight)
{
    for (int n = 1; n <= kMainButtonCount; ++n) {
        readLook(*CuteButton[n], buttonKey(n, ""));
        // Kept for CuteButtonClick, which passes the whole array to resolveMenuPress.
        buttonEvent_[n] = IniGT1->ReadString(kFunctionSection, buttonKey(n, "_Event"), QString());
        buttonSubMenuQty_[n] = IniGT1->ReadInteger(kFunctionSection, buttonKey(n, "_SubMenuQty"), 0);
    }
    const MenuGridSettings grid = readMenuGridSettings(*IniGT1);
    // The sub-menu column on the right has a fixed width of 256, so a window 640 wide leaves 384
    // for the main buttons.
    const MenuBandLayout layout =
        layoutMenuBands(grid, windowHeight, this->width() - kSubMenuColumnWidth);
    if (!layout.applied)
        return;
    const std::vector<int> tops = menuRowTops(layout);
    // The tallest visible button sets the height of its row: minimum heights of 30 and 42 in one
    // row make both buttons 42 high. Hidden buttons do not count.
    std::vector<int> rowHeights(layout.rowCount, 0);
    for (const MenuBand &b : layout.bands)
        if (b.visible)
            rowHeights[b.row] = std::max(rowHeights[b.row], b.minHeight);
    for (int n = 1; n <= kMainButtonCount; ++n) {
        // Bands count from 0, buttons from 1. The left edge is column times width, so column 1
        // with a width of 192 starts at 192.
        const MenuBand &b = layout.bands[n - 1];
        CuteButton[n]->setVisible(b.visible);
        if (b.visible)
            CuteButton[n]->setGeometry(b.column * b.width, tops[b.row], b.width, rowHeights[b.row]);
    }
}

// Lays out the buttons again for the new size. A resize announced by skipNextResize_ is passed
// over once and the flag dropped, so that the next one counts.
void TMenFrm::FormResize()
{
    if (skipNextResize_) {
        skipNextResize_ = false;
        return;
    }
    if (!IniGT1->exists())
        return;
    const MenuGridSettings grid = readMenuGridSettings(*IniGT1);
    if (grid.yQty == 0 || grid.xQty == 0)
        return;
    applyButtonBlock(height());
}

// Guarded because an exception must not travel through Qt's event delivery.
void TMenFrm::resizeEvent(QResizeEvent *event)
{
    zev::ui::TForm::resizeEvent(event);
    zev::ui::guarded([this] { FormResize(); });
}

void TMenFrm::writeLook(zev::ui::IControl &control, const QString &prefix, const QString &caption)
{
    const QString s = kDisplaySection;
    IniGT1->WriteString(s, prefix + "_Color", nameFromColor(control.Color()));
    IniGT1->WriteString(s, prefix + "_Caption", caption);
    IniGT1->WriteString(s, prefix + "_FontName", control.FontName());
    IniGT1->WriteString(s, prefix + "_FontColor", nameFromColor(control.FontColor()));
    IniGT1->WriteInteger(s, prefix + "_FontSize", control.FontSize());
    const QFont f = control.Widget()->font();
    // There are keys for bold and italic only. A font with underline or strike-out leaves these
    // two keys in the file as they were.
    if (!f.underline() && !f.strikeOut()) {
        IniGT1->WriteInteger(s, prefix + "_FontStylefsBold", f.bold() ? 1 : 0);
        IniGT1->WriteInteger(s, prefix + "_FontStylefsItalic", f.italic() ? 1 : 0);
    }
}

// Saves the window's size and colour, the three text lines and the main buttons; a missing file is
// not created. Sub-menu buttons are left out, as their captions are read from the settings at each
// hover.
void TMenFrm::INIWrite()
{
    if (!IniGT1->exists())
        return;
    skipNextResize_ = true;
    const QString s = kDisplaySection;
    IniGT1->WriteInteger(s, QStringLiteral("Menu_Width"), width());
    IniGT1->WriteInteger(s, QStringLiteral("Menu_Height"), height());
    IniGT1->WriteString(s, QStringLiteral("Menu_Color"), nameFromColor(Color()));
    // Text lines keep leading and trailing blanks through the quotes.
    const auto quoted = [](const QLabel *l) {
        // Takes the text up to the first line break, since a settings value is a single line.
        return QLatin1Char('\'') + l->text().section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\'');
    };
    writeLook(*MultiLineLabel1, QStringLiteral("Title"), quoted(MultiLineLabel1));
    writeLook(*MultiLineLabel2, QStringLiteral("Copyright"), quoted(MultiLineLabel2));
    writeLook(*MultiLineLabel3, QStringLiteral("Client"), quoted(MultiLineLabel3));
    for (int n = 1; n <= kMainButtonCount; ++n)
        writeLook(*CuteButton[n], buttonKey(n, ""), CuteButton[n]->text());
}

// ---- mouse over the buttons -------------------------------------------------------------

void TMenFrm::CuteButtonMouseEnter(TCuteButton *sender)
{
    sender->SetHighlight(zev::ui::clGray, zev::ui::clWhite);
    // Remembered until another main button is entered, because a press on a sub-menu entry is
    // resolved with it.
    hoverButtonNo_ = buttonNumber(sender);
    // All are hidden first, as this sub-menu may have fewer entries than the one shown before.
    for (int n = kFirstSubMenuButton; n <= kLastSubMenuButton; ++n)
        CuteButton[n]->hide();
    for (const SubMenuEntry &e : layoutSubMenu(readSubMenuSettings(*IniGT1, hoverButtonNo_))) {
        TCuteButton *b = CuteButton[e.buttonNo];
        b->setText(e.caption);
        b->setGeometry(b->x(), e.top, b->width(), e.height);
        b->show();
    }
    // Keeps the wait panel above the entries just shown.
    Panel5->raise();
}

// Only the colours go back. The entries stay shown and hoverButtonNo_ stays set, so that the
// pointer can cross over to the sub-menu column.
void TMenFrm::CuteButtonMouseLeave(TCuteButton *sender)
{
    sender->ClearHighlight();
}

void TMenFrm::CuteButtonMouseEnter2(TCuteButton *sender)
{
    sender->SetHighlight(zev::ui::clNavy, zev::ui::clWhite);
}

void TMenFrm::CuteButtonMouseLeave2(TCuteButton *sender)
{
    sender->ClearHighlight();
}

void TMenFrm::clearHighlights()
{
    // A window opened over the menu takes the mouse without a leave event reaching the button.
    for (int n = 1; n <= kLastSubMenuButton; ++n)
        CuteButton[n]->ClearHighlight();
}

// ---- a press on a button ----------------------------------------------------------------

void TMenFrm::stepProgress()
{
    // Six steps make 60; a seventh is held at 62, the end of the range.
    ProgressBar1->setValue(std::min(ProgressBar1->value() + kProgressStep, kProgressMax));
}

// Handles a press on a main or a sub-menu button. The wait panel goes up first, then the action is
// resolved. For a module the store is checked, the window made, the tables opened and the window
// run modally, after which window and tables are taken down. Restore lives outside the guarded
// block, so it runs after an error has been dealt with there.
void TMenFrm::CuteButtonClick(TCuteButton *sender)
{
    clearHighlights();
    Panel5->show();
    Panel5->raise();
    // Painted at once, because the work below keeps the event loop waiting and an ordinary update
    // would come too late.
    Panel5->repaint();
    ProgressBar1->setValue(0);
    StartPageNo = 0;
    // Kept for Restore, so that a press handled while another is still running gives the outer one
    // its window back.
    QWidget *previousModuleForm = currentModuleForm_;
    currentModuleForm_ = nullptr;
    // However the press ends, the wait panel is gone before the menu takes input again.
    struct Restore {
        TMenFrm *menu;
        QWidget *previous;
        ~Restore()
        {
            menu->Panel5->hide();
            menu->currentModuleForm_ = previous;
        }
    } restore{this, previousModuleForm};

    // In layout mode a press selects the button for the inspector and runs nothing; Restore still
    // hides the panel.
    if (LayoutMode()) {
        DsnInspector1->Select(sender);
        return;
    }
    zev::ui::guarded([&] {
        const int billingType = IniGT1->ReadInteger(kNetDir, QStringLiteral("請求ﾀｲﾌﾟ"), 1);
        const MenuAction action =
            resolveMenuPress(buttonNumber(sender), buttonEvent_, hoverButtonNo_, billingType);
        switch (action.kind) {
        case MenuActionKind::Close:
            Close();
            return;
        case MenuActionKind::Program:
            ProgressBar1->setValue(kProgramProgress);
            zev::Func::LaunchProgram(action.commandLine);
            return;
        case MenuActionKind::Nothing:
            // No window opens, yet the page number is handed over as it is for a module.
            StartPageNo = action.startPageNo;
            stepProgress();
            return;
        case MenuActionKind::Module:
            break;
        }
        StartPageNo = action.startPageNo;
        // Comes before the window is made, so a store problem ends the press with nothing to take
        // down.
        checkDataStore();
        const ModuleRoute &route = *action.route;
        // No tables are open yet at this point, so a null form can simply end the press.
        zev::ui::TForm *form = makeModuleForm(route.formName, this);
        stepProgress();
        if (!form)
            return;
        QObject *dataModule = route.dataModule.isEmpty() ? nullptr : findDataModule(route.dataModule);
        try {
            // Failures to open a table are ignored for the route's main data module but raised for
            // its extra ones. A server that cannot be reached is caught below, whichever call
            // reports it.
            OpenDataModuleTables(dataModule, TableOpenFailure::Ignore);
            stepProgress();
            for (const QString &extra : route.extraDataModules) {
                OpenDataModuleTables(findDataModule(extra), TableOpenFailure::Raise);
                stepProgress();
            }
        } catch (const zev::db::EServerUnreachable &) {
            // No window on a store that could not be reached: what was opened is closed again.
            CloseDataModuleTables(dataModule);
            for (const QString &extra : route.extraDataModules)
                CloseDataModuleTables(findDataModule(extra));
            if (!route.longLived)
                delete form;
            throw;
        }
        // While this is set, FormActivate does not read the settings again.
        currentModuleForm_ = form;
        form->ShowModal();
        currentModuleForm_ = nullptr;
        // Deleted before its tables are closed, so none of its controls is left to react to the
        // closing. A long-lived window is kept.
        if (!route.longLived)
            delete form;
        CloseDataModuleTables(dataModule);
        for (const QString &extra : route.extraDataModules)
            CloseDataModuleTables(findDataModule(extra));
    });
}

// ---- hidden key, layout mode ------------------------------------------------------------

void TMenFrm::FormKeyUp(int key, Qt::KeyboardModifiers shift)
{
    // Escape is taken only in layout mode; otherwise it goes on to the test for the maintenance
    // key.
    if (key == Qt::Key_Escape && LayoutMode()) {
        SetLayoutMode(false);
        return;
    }
    if (!zev::isMaintenanceKey(key, shift))
        return;
    if (!PasDlg)
        return;
    // Shows the build tag that FormShow put into this label.
    PasDlg->LabelSerial->setVisible(true);
    // Cancelling the dialog also ends layout mode, as Escape does.
    if (PasDlg->ShowModal() != zev::ui::mrOk) {
        SetLayoutMode(false);
        return;
    }
    const QString typed = PasDlg->Password->text();
    // The layout code is tried first; a text that matches neither code changes nothing.
    if (zev::accessCodeMatches(zev::AccessCode::Layout, typed)) {
        SetLayoutMode(true);
        return;
    }
    if (zev::accessCodeMatches(zev::AccessCode::Settings, typed))
        openMenuSettingsInEditor();
}

void TMenFrm::openMenuSettingsInEditor()
{
    // The menu's own file opens at its start, without a section search.
    if (zev::runSettingsEditor(IniGT1->path(), QString())) {
        // Reached only when the settings editor reports success, so the saved values show at once
        // without waiting for the next activation.
        INIRead();
        update();
    }
}

// The inspector alone holds the state, so there is no second flag to keep in step.
bool TMenFrm::LayoutMode() const
{
    return DsnInspector1 && DsnInspector1->Active();
}

// May be called with false when the mode is already off, as FormClose does; the dialog is then
// closed only if it is visible. SLDDlg is optional in both directions.
void TMenFrm::SetLayoutMode(bool on)
{
    if (on) {
        DsnInspector1->SetActive(true);
        if (SLDDlg) {
            SLDDlg->move(5, 15);
            SLDDlg->Show();
        }
        return;
    }
    DsnInspector1->SetActive(false);
    if (SLDDlg && SLDDlg->isVisible())
        SLDDlg->Close();
}

void TMenFrm::MultiLineLabelClick(TMultiLineLabel *sender)
{
    if (LayoutMode())
        DsnInspector1->Select(sender);
}

// Opens the chooser for a colour or a font. A colour goes back to the inspector as decimal text in
// value; a font is set on the control right here, with its colour, and value stays as it was.
// Cancelling either chooser changes nothing, and a component that is no control is ignored.
void TMenFrm::DsnInspector1BtnClick(QWidget *component, QString &value, const QString &property)
{
    auto *control = zev::ui::asControl(component);
    if (!control)
        return;
    if (property == QLatin1String("Color")) {
        QColor chosen;
        if (zev::ui::PromptColor(chosen))
            value = QString::number(zev::ui::fromQColor(chosen));
    } else if (property == QLatin1String("Font")) {
        QFont font = component->font();
        QColor color = zev::ui::toQColor(control->FontColor());
        if (zev::ui::PromptFont(font, color)) {
            control->SetFont(font.family(), font.pointSize(), font.bold(), font.italic());
            control->SetFontColor(zev::ui::fromQColor(color));
        }
    }
}
