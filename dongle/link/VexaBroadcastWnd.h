#pragma once

// The radio link's hidden message-only window on the UI thread: each report posted by the messaging
// thread becomes one notification record emitted on the window's signal, so every subscriber runs
// on the UI thread, in posting order. Heap payloads of the messages (DCEInfo, configuration copies)
// are freed after the emission, and also when a message is never handled.

#include "dongle/link/VexaNotification.h"
#include "platform/messaging/Window.h"

#include <boost/signals2.hpp>

#include <cstdint>

template <typename Link>
class BasicVexaBroadcastWnd {
public:
    using Program = LinkProgram<Link>;
    using Header = typename Program::Header;
    using Signal = boost::signals2::signal<void(const Header*)>;

    BasicVexaBroadcastWnd();
    ~BasicVexaBroadcastWnd();
    BasicVexaBroadcastWnd(const BasicVexaBroadcastWnd&) = delete;
    BasicVexaBroadcastWnd& operator=(const BasicVexaBroadcastWnd&) = delete;

    ormid::platform::messaging::WindowHandle handle() const { return _window.handle(); }
    boost::signals2::connection subscribe(const typename Signal::slot_type& slot) { return _signal.connect(slot); }

private:
    std::intptr_t onDCEQuery(ormid::platform::messaging::Message& message);
    std::intptr_t onDCESave(ormid::platform::messaging::Message& message);
    std::intptr_t onDTEPolling(ormid::platform::messaging::Message& message);
    std::intptr_t onDTEChange(const typename Program::Notification* code, ormid::platform::messaging::Message& message);
    std::intptr_t onDTESave(ormid::platform::messaging::Message& message);

    ormid::platform::messaging::MessageWindow _window;
    Signal _signal;
};

extern template class BasicVexaBroadcastWnd<ConfiguratorLink>;
extern template class BasicVexaBroadcastWnd<VexaLink>;

using VexaBroadcastWnd = BasicVexaBroadcastWnd<ConfiguratorLink>;

namespace ormid::vexa {
using VexaBroadcastWnd = BasicVexaBroadcastWnd<VexaLink>;
} // namespace ormid::vexa
