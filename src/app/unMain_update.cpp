/*
 * Offers a newer client and installs it. prepareUpdateLink styles lblUpdate as a link, filters its
 * events and creates tmrUpdate, so it must run before CheckVersion starts that timer. CheckVersion
 * reads the server's version through a stored procedure and, when the own file version is older,
 * shows the link and blinks it through tmrUpdateTimer and SetBlinkCount. A click reaches
 * lblUpdateClick through eventFilter. After a yes, it either passes an .exe location to
 * DownloadSetup, which fetches the file with DownloadProgress feeding the bar and then calls
 * RunSetup, or opens a permitted web address.
 */
#include "app/unMain.h"

#include "app/downloadlocation.h"
#include "app/versioncompare.h"
#include "common/palette.h"
#include "common/unWarningMessage.h"
#include "data/runlogged.h"
#include "data/unclientdatamodule.h"
#include "platform/db/clientdataset.h"
#include "platform/sys/appfolder.h"
#include "platform/sys/programstart.h"
#include "platform/sys/urldownload.h"
#include "platform/ui/action.h"
#include "platform/ui/applicationrun.h"
#include "platform/ui/elidedlabel.h"
#include "platform/ui/progressbar.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include <limits>

// The offer of a newer client: compared once at login, a link that blinks eight times, and on the
// user's click the download of the setup program beside the executable and its start, or the
// desktop's opening of any other location.

namespace {

constexpr int BlinkTicks = 8;
constexpr int BlinkIntervalMs = 1000;
constexpr int LinkPixels = 13;
const QColor LinkColor(0, 128, 255);
const QColor BlinkColor(0, 0, 128);
const QString SetupFileName = QStringLiteral("BrintalSetup.Exe");
const QString NotFoundText =
    QStringLiteral("De laatste brintal is niet gevonden!\r\n\r\nNeem contact op met Zelmar");
const QString DownloadFailedText =
    QStringLiteral("Fout bij ophalen van brintal!\r\n\r\nNeem contact op met Zelmar");

void setLinkColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

} // namespace

void TfrmMain::prepareUpdateLink()
{
    QFont font = Palette::arial(LinkPixels, true);
    font.setUnderline(true);
    lblUpdate->setFont(font);
    setLinkColor(lblUpdate, LinkColor);
    lblUpdate->setCursor(Qt::PointingHandCursor);
    lblUpdate->installEventFilter(this);
    tmrUpdate = new QTimer(this);
    tmrUpdate->setInterval(BlinkIntervalMs);
    connect(tmrUpdate, &QTimer::timeout, this, QuietHandler(this, &TfrmMain::tmrUpdateTimer));
}

bool TfrmMain::eventFilter(QObject *watched, QEvent *event)
{
    // A click: the left button released over the label it was pressed on.
    const auto clicked = [&](const QLabel *label) {
        return watched == label && event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
               label->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint());
    };
    // Returning true consumes the release, so the label does not also handle it itself.
    if (clicked(lblUpdate)) {
        RunQuiet([this] { lblUpdateClick(); });
        return true;
    }
    if (clicked(lblUser)) {
        acEindgebruiker->trigger();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::CheckVersion()
{
    RunQuiet([&] {
        QString serverVersion;
        Db::ClientDataSet &info = dmXBQClient->spGetVersionInfo();
        // Closed first so that opening re-runs the procedure and reads a fresh answer; closed
        // again after reading.
        info.close();
        info.open();
        if (info.isActive() && !info.isEmpty())
            serverVersion = info.fieldByName(u"vnfBuyer").asString().trimmed();
        info.close();
        if (!serverVersion.isEmpty() &&
            CompareVersions(m_versionInfo.fileVersion(), serverVersion) < 0) {
            lblUpdate->setText(QStringLiteral("Klik hier voor een update naar versie ") +
                               serverVersion);
            lblUpdate->show();
            tmrUpdate->start();
        }
    });
}

void TfrmMain::tmrUpdateTimer()
{
    // The current colour decides the next one, so each tick swaps between the two colours.
    const bool dark = lblUpdate->palette().color(QPalette::WindowText) == BlinkColor;
    setLinkColor(lblUpdate, dark ? LinkColor : BlinkColor);
    SetBlinkCount(m_blinkCount + 1);
}

void TfrmMain::SetBlinkCount(int N)
{
    m_blinkCount = N;
    // Starting from LinkColor, eight ticks swap the colour eight times, so the link ends in its
    // normal colour. The count returns to 0 so that a later start blinks eight times again.
    if (N >= BlinkTicks) {
        tmrUpdate->stop();
        m_blinkCount = 0;
    }
}

void TfrmMain::lblUpdateClick()
{
    if (!ShowWarningMessage(QStringLiteral("Wenst u de nieuwe brintal nu te installeren?\r\n\r\n"
                                           "Nadat de nieuwe versie is geinstalleerd dient u "
                                           "de brintal zelf opnieuw te starten!"),
                            true))
        return;
    const QString location = GetDownloadLocation();
    // The test is case-sensitive: a location that has .EXE only in capitals is not downloaded but
    // goes through AllowedDownloadLocation below.
    if (location.contains(QLatin1String(".exe"))) {
        // Lets pending events, such as the closed question's repaint, run before the download
        // starts.
        QCoreApplication::processEvents();
        DownloadSetup();
        return;
    }
    // Only a web address goes to the desktop: never a program or a file on this machine.
    const QUrl url = AllowedDownloadLocation(location);
    if (url.isValid())
        Sys::openLocation(url.toString());
    else
        ShowWarningMessage(NotFoundText, false);
}

QString TfrmMain::GetDownloadLocation()
{
    // Any failure reading the location gives an empty text, as does an inactive or empty result.
    try {
        Db::ClientDataSet &download = dmXBQClient->spGetBuyerDownloadLocation();
        download.close();
        download.open();
        QString location;
        if (download.isActive() && !download.isEmpty())
            location = download.fieldByName(u"Url").asString().trimmed();
        download.close();
        return location;
    } catch (...) {
        return QString();
    }
}

void TfrmMain::DownloadSetup()
{
    try {
        // Cleared each time so that RunSetup, which starts the setup at most once per download,
        // can start this one.
        m_setupStarted = false;
        lblUpdate->setText(QStringLiteral("Setup wordt opgehaald"));
        const QUrl url = AllowedDownloadLocation(GetDownloadLocation());
        if (!url.isValid()) {
            // Nothing was fetched, so nothing is started: an older setup file stays unused.
            ShowWarningMessage(NotFoundText, false);
            return;
        }
        // The setup file is replaced only by a complete download, then made executable.
        const QString target = Sys::besideExecutable(SetupFileName);
        Sys::downloadUrlToFile(url, target, QuietHandler(this, &TfrmMain::DownloadProgress));
        QFile setup(target);
        // Execute rights are added to the existing ones. If they cannot be set, the throw ends in
        // the catch below, just like a failed download.
        if (!setup.setPermissions(setup.permissions() | QFileDevice::ExeOwner |
                                  QFileDevice::ExeUser))
            throw Sys::DownloadError("cannot make the setup program executable");
        RunSetup();
    } catch (...) {
        pbDownload->hide();
        ShowWarningMessage(DownloadFailedText, false);
    }
}

void TfrmMain::DownloadProgress(qint64 Received, qint64 Total)
{
    // The bar counts in ints: a file above 2 GB is shown in larger steps.
    qint64 scale = 1;
    // Example: a total of 3,221,225,472 bytes exceeds 2,147,483,647, so scale becomes 1024 and the
    // bar gets 3,145,728 parts; a total of 0 skips the loop.
    while (Total / scale > std::numeric_limits<int>::max())
        scale *= 1024;
    pbDownload->setTotalParts(int(Total / scale));
    pbDownload->setPartsComplete(int(Received / scale));
    // The bar shows while bytes are still arriving and hides once Received equals Total.
    pbDownload->setVisible(Received != Total);
}

void TfrmMain::RunSetup()
{
    RunQuiet([&] {
        if (m_setupStarted)
            return;
        m_setupStarted = true;
        // Started directly, never through a shell.
        Sys::startProgram({Sys::besideExecutable(SetupFileName), {}, Sys::applicationFolder()});
        QCoreApplication::processEvents();
        TerminateApplication();
    });
}
