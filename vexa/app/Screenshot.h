#pragma once

// The picture of the main window for a machine without a display: with ORMID_SCREENSHOT=<path>
// set, once a poll has ended with transmitters listed on the KORRIN page, the main window is saved
// as a picture at that path and the program ends with exit code 0. When that has not happened
// within ORMID_SCREENSHOT_TIMEOUT seconds (60 by default), the program ends with exit code 3
// instead of waiting for ever. UI thread only.

#include "dongle/link/VexaInterface.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <boost/signals2.hpp>

#include <string>

namespace ormid::vexa {

class ConfiguratorDlg;

inline constexpr char kScreenshotVariable[] = "ORMID_SCREENSHOT";
inline constexpr char kScreenshotTimeoutVariable[] = "ORMID_SCREENSHOT_TIMEOUT";
inline constexpr int kScreenshotTimedOut = 3;

class ScreenshotWatch : public QObject {
public:
    ScreenshotWatch(::ormid::vexa::VexaInterface& link, ConfiguratorDlg& dialog, std::string path, int timeoutSeconds);

    // The watch the environment asks for; null without ORMID_SCREENSHOT.
    static std::unique_ptr<ScreenshotWatch> fromEnvironment(::ormid::vexa::VexaInterface& link,
                                                            ConfiguratorDlg& dialog);

    // Saves the main window's picture; false when it cannot be written.
    [[nodiscard]] bool save();

private:
    void onVexaNotification(const tagVEXANMHDR* header);

    QPointer<ConfiguratorDlg> _dialog;
    std::string _path;
    QTimer _limit;
    bool _taken = false;
    boost::signals2::scoped_connection _connection;
};

} // namespace ormid::vexa
