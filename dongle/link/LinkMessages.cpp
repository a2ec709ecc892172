/*
 * Registers the link's window and thread messages by name and caches their ids. linkMessages
 * registers every name in a Link's kMessageNames once per Link type. The two polling messages have
 * fixed names shared by both programs. shortMessageName trims a registered name for display.
 */
#include "dongle/link/LinkMessages.h"

#include <string_view>

namespace msg = ormid::platform::messaging;

namespace {

// A null name is not registered and gives id 0, which marks a message the program does not have.
msg::MessageId registerName(const wchar_t* name) { return name ? msg::registerMessage(name) : 0; }

LinkMessageIds registerAll(const LinkMessageNames& names)
{
    LinkMessageIds ids;
    ids.onDCEQuery = registerName(names.onDCEQuery);
    ids.dceSave = registerName(names.dceSave);
    ids.dtePolling = registerName(names.dtePolling);
    ids.dteAdd = registerName(names.dteAdd);
    ids.dteDrop = registerName(names.dteDrop);
    ids.dteUpdate = registerName(names.dteUpdate);
    ids.dteSave = registerName(names.dteSave);
    ids.queryDCE = registerName(names.queryDCE);
    ids.saveDCEConfig = registerName(names.saveDCEConfig);
    ids.enableDCEBootloader = registerName(names.enableDCEBootloader);
    ids.resetDCE = registerName(names.resetDCE);
    ids.queryDTEList = registerName(names.queryDTEList);
    ids.resetDTEList = registerName(names.resetDTEList);
    ids.saveDTEConfig = registerName(names.saveDTEConfig);
    return ids;
}

} // namespace

template <typename Link>
const LinkMessageIds& linkMessages()
{
    // A function-local static, so the names are registered once per Link type, even when first
    // calls run concurrently.
    static const LinkMessageIds ids = registerAll(Link::kMessageNames);
    return ids;
}

// Only these two Link types can be used, since the template is defined in this file.
template const LinkMessageIds& linkMessages<ConfiguratorLink>();
template const LinkMessageIds& linkMessages<VexaLink>();

msg::MessageId enablePollingMessage()
{
    static const msg::MessageId id =
        msg::registerMessage(L"TM_VEXA_ENABLE_POLLING-{EC54182A-7E2D-470A-AF0D-DDAEB897362B}");
    return id;
}

msg::MessageId disablePollingMessage()
{
    static const msg::MessageId id =
        msg::registerMessage(L"TM_VEXA_DISABLE_POLLING-{2C82333F-28CE-434A-B851-2BAFFCCA627A}");
    return id;
}

std::wstring shortMessageName(const wchar_t* registeredName)
{
    if (!registeredName)
        return {};
    // Without a '-', find returns npos and the whole name is kept; with several, everything from
    // the first one on is cut.
    const std::wstring_view name(registeredName);
    return std::wstring(name.substr(0, name.find(L'-')));
}

namespace {

// Every name is registered before main, so equal names give equal ids in every program part.
[[maybe_unused]] const bool registeredAtStart = [] {
    linkMessages<ConfiguratorLink>();
    linkMessages<VexaLink>();
    enablePollingMessage();
    disablePollingMessage();
    return true;
}();

} // namespace
