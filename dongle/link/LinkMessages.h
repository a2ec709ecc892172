#pragma once

// The registered ids of the radio link's messages, per program, and of the polling thread's two
// requests (the same in both programs).

#include "dongle/LinkVariants.h"
#include "platform/messaging/Message.h"

#include <string>

struct LinkMessageIds {
    // Window messages to the broadcast window.
    ormid::platform::messaging::MessageId onDCEQuery = 0;
    ormid::platform::messaging::MessageId dceSave = 0; // 0 where the program has none
    ormid::platform::messaging::MessageId dtePolling = 0;
    ormid::platform::messaging::MessageId dteAdd = 0;
    ormid::platform::messaging::MessageId dteDrop = 0;
    ormid::platform::messaging::MessageId dteUpdate = 0;
    ormid::platform::messaging::MessageId dteSave = 0;
    // Thread messages to the messaging thread.
    ormid::platform::messaging::MessageId queryDCE = 0;
    ormid::platform::messaging::MessageId saveDCEConfig = 0;
    ormid::platform::messaging::MessageId enableDCEBootloader = 0;
    ormid::platform::messaging::MessageId resetDCE = 0;
    ormid::platform::messaging::MessageId queryDTEList = 0;
    ormid::platform::messaging::MessageId resetDTEList = 0;
    ormid::platform::messaging::MessageId saveDTEConfig = 0;
};

// Registered on first use (and at static initialisation); ConfiguratorLink or VexaLink.
template <typename Link>
const LinkMessageIds& linkMessages();

// TM_VEXA_ENABLE_POLLING and TM_VEXA_DISABLE_POLLING.
ormid::platform::messaging::MessageId enablePollingMessage();
ormid::platform::messaging::MessageId disablePollingMessage();

// The name of a registered message without its GUID: "TM_DCE_QUERY" for
// "TM_DCE_QUERY-{2EB13FF1-...}".
std::wstring shortMessageName(const wchar_t* registeredName);
