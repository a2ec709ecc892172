#include "platform/messaging/Message.h"

#include "platform/text/CodePage.h"

#include <map>
#include <mutex>
#include <string>

namespace ormid::platform::messaging {

namespace {

struct Registry {
    std::mutex lock;
    std::map<std::wstring, MessageId> ids;
    MessageId next = kFirstRegisteredMessage;
};

Registry& registry()
{
    // Built on first use, so static initialisers of any translation unit may register names.
    static Registry* const instance = new Registry();
    return *instance;
}

} // namespace

MessageId registerMessage(std::wstring_view name)
{
    if (name.empty())
        return 0;
    auto& r = registry();
    std::lock_guard guard(r.lock);
    const auto [it, added] = r.ids.emplace(text::toUpper(name), r.next);
    if (added)
        ++r.next;
    return it->second;
}

} // namespace ormid::platform::messaging
