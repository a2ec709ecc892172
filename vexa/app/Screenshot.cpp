/*
 * Watches the radio link's notifications and, once a poll ends while the dialog's active page
 * reports a transmitter, waits briefly, saves a picture of the dialog and ends the event loop. A
 * single-shot timer started in the constructor ends the loop with kScreenshotTimedOut if no
 * picture has been scheduled by then.
 */
#include "vexa/app/Screenshot.h"

#include "vexa/dialogs/ConfiguratorDlg.h"

#include <QCoreApplication>
#include <QPixmap>

#include <cstdlib>
#include <iostream>

namespace ormid::vexa {

namespace {

constexpr int kDefaultTimeoutSeconds = 60;
// Time for the window to show the last poll before it is taken.
constexpr int kSettleMs = 300;

} // namespace

ScreenshotWatch::ScreenshotWatch(::ormid::vexa::VexaInterface& link, ConfiguratorDlg& dialog, std::string path,
                                 int timeoutSeconds)
    : _dialog(&dialog), _path(std::move(path))
{
    // The scoped connection cuts the subscription when the watch is destroyed, so the lambda's
    // captured this never outlives the object.
    _connection = link.subscribe([this](const tagVEXANMHDR* header) { onVexaNotification(header); });
    _limit.setSingleShot(true);
    // Only the seconds are captured, for the message; QCoreApplication::exit ends the event loop
    // with exit code 3.
    connect(&_limit, &QTimer::timeout, this, [timeoutSeconds] {
        std::cerr << "vexa: no transmitters were listed within " << timeoutSeconds << " seconds; no picture taken\n";
        QCoreApplication::exit(kScreenshotTimedOut);
    });
    _limit.start(timeoutSeconds * 1000);
}

std::unique_ptr<ScreenshotWatch> ScreenshotWatch::fromEnvironment(::ormid::vexa::VexaInterface& link,
                                                                  ConfiguratorDlg& dialog)
{
    const char* path = std::getenv(kScreenshotVariable);
    if (!path || !*path)
        return nullptr;
    int timeout = kDefaultTimeoutSeconds;
    // A value that is not a positive number keeps the default: atoi gives 0 for "abc" or "0", so
    // 60 seconds is used, while "15" gives 15.
    if (const char* limit = std::getenv(kScreenshotTimeoutVariable); limit && std::atoi(limit) > 0)
        timeout = std::atoi(limit);
    return std::make_unique<ScreenshotWatch>(link, dialog, path, timeout);
}

void ScreenshotWatch::onVexaNotification(const tagVEXANMHDR* header)
{
    // _taken lets only the first poll end that qualifies schedule a picture, so later poll ends
    // during the settle delay are ignored.
    if (_taken || !header || header->code != &VexaNotification::NotifyDevicePollingEnd || !_dialog)
        return;
    IVexaDlg* page = _dialog->getActivePage();
    if (!page || page->hasTransmitter() == 0)
        return;
    _taken = true;
    QTimer::singleShot(kSettleMs, this, [this] {
        const bool saved = save();
        // A failed save also exits with kScreenshotTimedOut, so exit code 0 always means a picture
        // was written.
        QCoreApplication::exit(saved ? 0 : kScreenshotTimedOut);
    });
}

bool ScreenshotWatch::save()
{
    if (!_dialog)
        return false;
    // Running the dialog's update rules first brings its controls up to date before the grab.
    _dialog->kickIdle(0);
    const bool saved = _dialog->grab().save(QString::fromStdString(_path), "PNG");
    if (saved)
        std::cout << "vexa: picture of the main window saved to " << _path << '\n';
    else
        std::cerr << "vexa: cannot write the picture " << _path << '\n';
    return saved;
}

} // namespace ormid::vexa
