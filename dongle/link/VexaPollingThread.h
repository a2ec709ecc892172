#pragma once

// The body of the "Vexa Polling" worker thread: while automatic polling is on it keeps a periodic
// waitable timer armed, and each firing asks the messaging thread for one automatic transmitter-list
// query. The UI thread arms and disarms the timer with enable and disable; the period is the
// setting "Vexa.PollingTime" in seconds (8 while the key is absent).

#include "dongle/LinkVariants.h"
#include "dongle/link/LinkSettings.h"
#include "foundation/threading/Thread.h"
#include "platform/kernel/Handle.h"

#include <boost/signals2.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

template <typename Link>
class BasicVexaPollingThread : public kem::windows::system::threading::IBasicThreadAdapter {
public:
    static constexpr const char* kClassName = "VexaPollingThread";
    static constexpr int kDefaultPollingTime = 8;

    // What the thread's creator passes: the messaging thread to ask for polls.
    struct StartParameter {
        kem::windows::system::threading::IThread* messageThread = nullptr;
    };

    BasicVexaPollingThread();
    ~BasicVexaPollingThread() override;
    BasicVexaPollingThread(const BasicVexaPollingThread&) = delete;
    BasicVexaPollingThread& operator=(const BasicVexaPollingThread&) = delete;

    // From another thread (the UI thread): request the arming or the disarming of the timer.
    void enable();
    void disable();

    // Non-zero while the timer is armed.
    std::int32_t isPolling() const { return _polling.load(); }
    int getPollingTime() const { return _pollingTime.load(); }

    [[nodiscard]] bool initThread(kem::windows::system::threading::ThreadStartRecord& start) override;
    void exitThread() override;
    void notifyShutdown() override;
    [[nodiscard]] std::uint32_t run() override;

    // Slot of the settings' change notice, on the UI thread.
    void onConfigChange(const std::wstring& key, const ormid::link_settings::ConfigValue& value);

private:
    void request(const char* context, bool enable);
    void pumpMessage();
    // Arms the timer one period from now, repeating every period; under _lock.
    [[nodiscard]] bool armTimer(const char* context, std::int64_t& due);
    void arm();
    void disarm();
    void readPollingTime(const char* context);

    std::atomic<kem::windows::system::threading::IThread*> _owner{nullptr};
    ormid::platform::kernel::AtomicUniqueHandle _terminate;
    ormid::platform::kernel::AtomicUniqueHandle _mwi;
    ormid::platform::kernel::UniqueHandle _timer;
    std::atomic<std::int32_t> _polling{0};
    boost::signals2::scoped_connection _configConnection;
    std::mutex _lock; // the timer's arming and cancelling with _polling, and changes of _pollingTime
    std::atomic<int> _pollingTime{kDefaultPollingTime};
    kem::windows::system::threading::IThread* _messageThread = nullptr;
};

extern template class BasicVexaPollingThread<ConfiguratorLink>;
extern template class BasicVexaPollingThread<VexaLink>;

using VexaPollingThread = BasicVexaPollingThread<ConfiguratorLink>;

namespace ormid::vexa {
using VexaPollingThread = BasicVexaPollingThread<VexaLink>;
} // namespace ormid::vexa
