/*
 * Counts the live XmlLibraryUse objects in one mutex-guarded record. The library is initialised
 * when the count rises from zero and terminated when it falls back to zero.
 */
#include "platform/xml/XmlLibrary.h"

#include "platform/text/CodePage.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLException.hpp>

#include <mutex>
#include <string_view>

namespace ormid::platform::xml {

namespace {

// The locale the library's messages are loaded for.
constexpr char kLocale[] = "en_US";

struct Uses {
    std::mutex lock; // guards the count, and with it the library's initialisation and termination
    int count = 0;
};

// The record is a function-local static, built on first call, so it exists before any use whatever
// the order of static initialisation.
Uses& uses()
{
    static Uses instance;
    return instance;
}

} // namespace

XmlLibraryUse::XmlLibraryUse()
{
    Uses& all = uses();
    std::lock_guard guard(all.lock);
    if (all.count == 0) {
        try {
            xercesc::XMLPlatformUtils::Initialize(kLocale);
        } catch (const xercesc::XMLException& failure) {
            // The exception's message may be null; in that case a fixed text stands in.
            const XMLCh* message = failure.getMessage();
            throw XmlLibraryError(message ? text::wideToAnsi(text::utf16ToWide(std::u16string_view(message)))
                                          : std::string("the XML library cannot be initialised"));
        }
    }
    // Reached only when initialisation succeeded. A throwing constructor leaves the count at zero
    // and runs no destructor, so the next use tries again.
    ++all.count;
}

XmlLibraryUse::~XmlLibraryUse()
{
    Uses& all = uses();
    std::lock_guard guard(all.lock);
    if (--all.count == 0)
        xercesc::XMLPlatformUtils::Terminate();
}

} // namespace ormid::platform::xml
