#pragma once

// The body of the "Vexa Messaging" worker thread: every exchange with the connected dongle (the
// dongle query, its serial-number save, bootloader and reset commands, the transmitter-list poll
// and the transmitter save) runs here, one at a time in the order of the thread's queue. Callers on
// any thread post a request and return at once; every outcome goes back to the UI thread as a
// message to the radio link's broadcast window. The thread keeps the transmitters known from the
// last poll and reports each poll's differences as dropped, added and updated transmitters.

#include "dongle/WireProtocol.h"
#include "dongle/link/LinkSettings.h"
#include "dongle/link/ReplyCompletion.h"
#include "dongle/link/VexaNotification.h"
#include "dongle/usbx/USBXDongleInterface.h"
#include "foundation/threading/Thread.h"
#include "platform/kernel/Errors.h"
#include "platform/kernel/Handle.h"
#include "platform/messaging/Message.h"

#include <boost/signals2.hpp>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

template <typename Link>
class BasicVexaMessageThread : public kem::windows::system::threading::IBasicThreadAdapter {
public:
    static constexpr const char* kClassName = "VexaMessageThread";

    using Record = typename LinkProgram<Link>::Record;
    using DTEMap = std::map<std::uint16_t, Record>;

    // What the thread's creator passes: the broadcast window to report to and the open dongle.
    struct StartParameter {
        ormid::platform::messaging::WindowHandle window;
        usbx::USBXDongleInterface* dongle = nullptr;
    };

    // A transmitter save as it travels to the thread.
    struct SaveRequest {
        std::uint16_t serialNumber = 0;
        Record config;
    };

    // Default time-outs, milliseconds.
    static constexpr int kDefaultWriteTimeout = 1000;
    static constexpr int kDefaultPollingTimeout = 5000;
    static constexpr int kDefaultSaveTimeout = 30000;
    static constexpr int kDefaultReadDelay = 500;
    // The wait for the first bytes of a dongle query's reply and the read of it.
    static constexpr int kDceQueryWait = 5000;
    static constexpr int kDceQueryReadTimeout = 1000;

    BasicVexaMessageThread();
    ~BasicVexaMessageThread() override;
    BasicVexaMessageThread(const BasicVexaMessageThread&) = delete;
    BasicVexaMessageThread& operator=(const BasicVexaMessageThread&) = delete;

    // Requests, from any thread: ERROR_SUCCESS when posted, else the reason it was not.
    [[nodiscard]] std::uint32_t queryDCE(bool retry);
    // ERROR_INVALID_PARAMETER for a serial number longer than 126 characters or not plain ASCII;
    // nothing is posted.
    [[nodiscard]] std::uint32_t saveDCEConfig(const std::string& serialNumber);
    [[nodiscard]] std::uint32_t enableDCEBootloader();
    [[nodiscard]] std::uint32_t resetDCE();
    // Skipped (ERROR_SUCCESS) while an earlier list query is still pending.
    [[nodiscard]] std::uint32_t queryDTEList(int userRequest);
    [[nodiscard]] std::uint32_t resetDTEList();
    [[nodiscard]] std::uint32_t saveDTEConfig(const std::uint16_t& serialNumber, const Record& config, bool retry);

    int getDTECount() const;
    DTEMap getDTEList() const;

    // The dongle identity from the thread's own last successful dongle query (empty serial number
    // and 0.0 before it): it decides the record size of the transmitter lists.
    DCEInfo getDongleInfo() const;

    int getWriteTimeout() const { return _writeTimeout.load(); }
    int getPollingTimeout() const { return _pollingTimeout.load(); }
    int getSaveTimeout() const { return _saveTimeout.load(); }
    int getReadDelay() const { return _readDelay.load(); }

    [[nodiscard]] bool initThread(kem::windows::system::threading::ThreadStartRecord& start) override;
    void exitThread() override;
    void notifyShutdown() override;
    [[nodiscard]] std::uint32_t run() override;

    // Slot of the settings' change notice, on the UI thread.
    void onConfigChange(const std::wstring& key, const ormid::link_settings::ConfigValue& value);

private:
    struct Reply {
        std::uint32_t result = ormid::platform::ERROR_SUCCESS;
        ormid::wire::Bytes bytes;
    };

    [[nodiscard]] std::uint32_t post(const char* context, ormid::platform::messaging::MessageId id,
                                     std::uintptr_t wParam, ormid::platform::messaging::Payload payload = {});
    void report(const char* context, ormid::platform::messaging::MessageId id, std::uintptr_t wParam,
                std::intptr_t lParam, ormid::platform::messaging::Payload payload = {});
    void reportChange(const char* context, ormid::platform::messaging::MessageId id, std::uint16_t serialNumber,
                      const Record& config);

    void pumpMessage();
    // ERROR_SUCCESS once bytes wait in the receive queue, WAIT_TIMEOUT when none came in time,
    // ERROR_CANCELLED when abandoned.
    [[nodiscard]] std::uint32_t waitForResponse(const int& milliseconds);
    [[nodiscard]] std::uint32_t waitForBytes(int milliseconds, bool announce);
    // Sleeps, or less when the thread is told to stop.
    void pause(std::uint32_t milliseconds);
    // The thread has been told to stop.
    bool stopping() const;
    // True while a dongle is open; otherwise logs "Invalid dongle." and the text of
    // ERROR_NOT_READY under `context`, the request then failing with ERROR_NOT_READY.
    [[nodiscard]] bool haveDongle(const char* context) const;

    void readTimeouts(bool withReadDelay);
    void logTimeouts(const char* context);

    void flush(const char* context);
    [[nodiscard]] std::uint32_t writeRequest(const char* context, const ormid::wire::Bytes& request);
    // Reads the reply that `waitForResponse` has seen arrive, piece by piece until it is whole or
    // the line stays quiet for the read delay.
    Reply readReply(const char* context, ormid::wire::ReplyKind kind, int timeout, ormid::wire::Transfer transfer);

    void onDCEQuery(bool retry);
    [[nodiscard]] std::uint32_t queryDongle(DCEInfo& info);
    void onDCESaveConfig(std::unique_ptr<std::string> serialNumber);
    void onDCEEnableBootloader();
    void onDCEReset();
    void onDTEQuery(std::uintptr_t wParam);
    [[nodiscard]] std::uint32_t pollTransmitters();
    void onDTESaveConfig(std::unique_ptr<SaveRequest> request, bool retry);
    [[nodiscard]] std::uint32_t saveTransmitter(const SaveRequest& request);

    std::atomic<kem::windows::system::threading::IThread*> _owner{nullptr};
    ormid::platform::kernel::AtomicUniqueHandle _terminate;
    ormid::platform::kernel::AtomicUniqueHandle _mwi;
    ormid::platform::kernel::AtomicUniqueHandle _abort;
    ormid::platform::messaging::WindowHandle _hwnd;
    usbx::USBXDongleInterface* _dongle = nullptr;
    boost::signals2::scoped_connection _configConnection;
    mutable std::mutex _lock; // the time-outs' changes, the dongle identity and the known transmitters
    ormid::platform::kernel::UniqueHandle _timer;
    std::atomic<int> _writeTimeout{kDefaultWriteTimeout};
    std::atomic<int> _pollingTimeout{kDefaultPollingTimeout};
    std::atomic<int> _saveTimeout{kDefaultSaveTimeout};
    std::atomic<int> _readDelay{kDefaultReadDelay};
    std::atomic<std::int32_t> _pending{0};
    DTEMap _dtes;
    DCEInfo _dceInfo;
};

extern template class BasicVexaMessageThread<ConfiguratorLink>;
extern template class BasicVexaMessageThread<VexaLink>;

using VexaMessageThread = BasicVexaMessageThread<ConfiguratorLink>;

namespace ormid::vexa {
using VexaMessageThread = BasicVexaMessageThread<VexaLink>;
} // namespace ormid::vexa

// A new dongle serial number fits a USB string descriptor (at most 126 characters) and is plain
// ASCII (no NUL, nothing above 127).
bool isValidDongleSerialNumber(std::string_view serialNumber);
