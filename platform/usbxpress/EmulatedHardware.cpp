/*
 * Reads an emulated-hardware description from an XML file into an EmulatedHardware value, and
 * finds which description file is in use. readEmulatedHardware sets up a restricted Xerces DOM
 * parser and parses one step at a time, and LimitWatch stops the parse once too many dongles or
 * transmitters appear. When the parse is clean, readRoot walks the tree and hands each element to
 * readTiming, readDongle or readTransmitter. These readers take attributes through Attributes,
 * which hands out each value once and refuses any left unread. A refused value throws BadValue,
 * whose message becomes the error text.
 */
#include "platform/usbxpress/EmulatedHardware.h"

#include "platform/system/KnownFolders.h"
#include "platform/text/CodePage.h"
#include "platform/xml/XmlLibrary.h"
#include "platform/xml/XmlSupport.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/XMLPScanToken.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include <charconv>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace ormid::platform::usbxpress {

namespace x = xercesc;

namespace {

using xml::toWide;

// A value that is not allowed; the message says where.
class BadValue : public std::runtime_error {
public:
    // what() only says "bad value"; the wide message, with its place, is carried in `message`,
    // which readEmulatedHardware reports.
    explicit BadValue(std::wstring message) : std::runtime_error("bad value"), message(std::move(message)) {}
    std::wstring message;
};

// The attributes of one element, read by name; every attribute must be read, so a misspelt one is
// reported rather than ignored.
class Attributes {
public:
    Attributes(const x::DOMElement& element, std::wstring where) : _where(std::move(where))
    {
        const x::DOMNamedNodeMap* map = element.getAttributes();
        for (XMLSize_t i = 0; map && i < map->getLength(); ++i) {
            const x::DOMNode* node = map->item(i);
            // Names and values are narrowed to the ANSI code page and kept by name in a sorted
            // map.
            _values.emplace(text::wideToAnsi(toWide(node->getNodeName())),
                            text::wideToAnsi(toWide(node->getNodeValue())));
        }
    }

    std::optional<std::string> take(const std::string& name)
    {
        const auto it = _values.find(name);
        if (it == _values.end())
            return std::nullopt;
        std::string value = std::move(it->second);
        // Erasing the taken value is what lets finish find the attributes nobody asked for.
        _values.erase(it);
        return value;
    }

    std::string required(const std::string& name)
    {
        auto value = take(name);
        // An empty value counts as missing. fail throws, so the dereference below only runs for a
        // non-empty value.
        if (!value || value->empty())
            fail(L"attribute \"" + text::ansiToWide(name) + L"\" is missing");
        return *value;
    }

    void text(const std::string& name, std::string& target)
    {
        if (auto value = take(name)) {
            // A 255-character value is kept; 256 or more is refused.
            if (value->size() >= 256)
                fail(L"attribute \"" + text::ansiToWide(name) + L"\" is longer than 255 characters");
            target = std::move(*value);
        }
    }

    template <typename T>
    void integer(const std::string& name, T& target, std::int64_t low, std::int64_t high)
    {
        // An absent attribute leaves the target as it was. The value is range-checked before the
        // cast, so it fits T as long as low and high fit T.
        if (auto value = take(name))
            target = static_cast<T>(parseInteger(name, *value, low, high));
    }

    void number(const std::string& name, float& target)
    {
        if (auto value = take(name)) {
            float parsed = 0.0f;
            const char* end = value->data() + value->size();
            const auto [ptr, ec] = std::from_chars(value->data(), end, parsed);
            // from_chars must consume the whole value: "1.5x" and "" are refused, and "1.5" gives
            // 1.5.
            if (value->empty() || ec != std::errc() || ptr != end)
                fail(L"attribute \"" + text::ansiToWide(name) + L"\": \"" + text::ansiToWide(*value) +
                     L"\" is not a number");
            target = parsed;
        }
    }

    void flag(const std::string& name, bool& target)
    {
        if (auto value = take(name)) {
            // Only these four spellings are accepted; "True" or "yes" is refused.
            if (*value == "true" || *value == "1")
                target = true;
            else if (*value == "false" || *value == "0")
                target = false;
            else
                fail(L"attribute \"" + text::ansiToWide(name) + L"\": \"" + text::ansiToWide(*value) +
                     L"\" is not true or false");
        }
    }

    std::int64_t parseInteger(const std::string& name, const std::string& value, std::int64_t low, std::int64_t high)
    {
        std::string_view digits(value);
        int base = 10;
        // A 0x or 0X prefix switches to base 16, so "0x1F" and "31" both give 31.
        if (digits.starts_with("0x") || digits.starts_with("0X")) {
            digits.remove_prefix(2);
            base = 16;
        }
        std::int64_t parsed = 0;
        const char* end = digits.data() + digits.size();
        const auto [ptr, ec] = std::from_chars(digits.data(), end, parsed, base);
        // The whole text must be digits and the result must lie within low..high; "300" against
        // 0..255 is refused.
        if (digits.empty() || ec != std::errc() || ptr != end || parsed < low || parsed > high)
            fail(L"attribute \"" + text::ansiToWide(name) + L"\": \"" + text::ansiToWide(value) +
                 L"\" is not a whole number from " + std::to_wstring(low) + L" to " + std::to_wstring(high));
        return parsed;
    }

    // Every attribute was read.
    void finish()
    {
        // The map is sorted, so of several unknown attributes the alphabetically first is named.
        if (!_values.empty())
            fail(L"unknown attribute \"" + text::ansiToWide(_values.begin()->first) + L"\"");
    }

    [[noreturn]] void fail(const std::wstring& what) const { throw BadValue(_where + L": " + what); }

private:
    std::wstring _where;
    std::map<std::string, std::string> _values;
};

// 255 and 65535, the upper bounds for byte and 16-bit fields.
constexpr std::int64_t kU8 = std::numeric_limits<std::uint8_t>::max();
constexpr std::int64_t kU16 = std::numeric_limits<std::uint16_t>::max();

EmulatedVersion parseVersion(Attributes& attributes, const std::string& attribute, EmulatedVersion fallback)
{
    // An absent attribute yields the fallback unchanged.
    const auto value = attributes.take(attribute);
    if (!value)
        return fallback;
    std::int64_t parts[4] = {};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t dot = value->find('.', start);
        // Exactly three dots are required. Each of the first three parts must end at a dot and the
        // fourth must not, so "1.2.3" fails at the third part and "1.2.3.4.5" at the fourth.
        if ((i < 3) != (dot != std::string::npos))
            attributes.fail(L"attribute \"" + text::ansiToWide(attribute) + L"\": \"" + text::ansiToWide(*value) +
                            L"\" is not a version a.b.c.d");
        // For the last part dot is npos, so the substring runs to the end of the value. Each part
        // is 0..65535, so two of them fit a 32-bit word.
        parts[i] = attributes.parseInteger(attribute, value->substr(start, dot - start), 0, kU16);
        start = dot + 1;
    }
    return EmulatedVersion{static_cast<std::uint32_t>((parts[0] << 16) | parts[1]),
                           static_cast<std::uint32_t>((parts[2] << 16) | parts[3])};
}

void readTiming(const x::DOMElement& element, EmulatedTiming& timing)
{
    Attributes attributes(element, L"Timing");
    const auto milliseconds = [&](const std::string& attribute, EmulatedTiming::Duration& target) {
        // -1 marks an absent attribute, since a present one is at least 0. The limit of 3,600,000
        // ms is one hour.
        std::int64_t ms = -1;
        attributes.integer(attribute, ms, 0, 3'600'000);
        if (ms >= 0)
            target = std::chrono::milliseconds(ms);
    };
    milliseconds("write", timing.write);
    milliseconds("dongleReply", timing.dongleReply);
    milliseconds("listReply", timing.listReply);
    milliseconds("saveReply", timing.saveReply);
    milliseconds("reenumeration", timing.reenumeration);
    attributes.finish();
}

EmulatedTransmitter readTransmitter(const x::DOMElement& element, const std::wstring& where)
{
    Attributes attributes(element, where);
    EmulatedTransmitter transmitter;
    // The serial number is required and must be 1..65535, so 0 is refused.
    transmitter.serialNumber = static_cast<std::uint16_t>(
        attributes.parseInteger("serialNumber", attributes.required("serialNumber"), 1, kU16));
    attributes.integer("model", transmitter.family, 0, kU16);

    // The configuration bits: radio, chemistry and cells, or the whole word.
    bool korrin = true;
    std::uint32_t chemistry = 0;
    std::uint32_t cells = 0;
    attributes.flag("korrin", korrin);
    attributes.integer("chemistry", chemistry, 0, 3);
    attributes.integer("cells", cells, 0, 15);
    // Korrin sets bit 0, chemistry goes to bits 10-11 and cells to bits 12-15. With the Korrin
    // radio, chemistry 1 and cells 2 give 1 | 0x400 | 0x2000 = 0x2401.
    transmitter.configBits = static_cast<std::uint16_t>((korrin ? 1u : 0u) | (chemistry << 10) | (cells << 12));
    // This is read after the parts, so a configBits attribute replaces the word composed above.
    attributes.integer("configBits", transmitter.configBits, 0, kU16);

    attributes.flag("paused", transmitter.paused);
    attributes.number("frequency", transmitter.frequency);
    attributes.number("dutyCycle", transmitter.dutyCycle);
    attributes.integer("onRepeats", transmitter.onRepeats, 0, kU16);
    attributes.integer("offRepeats", transmitter.offRepeats, 0, kU16);
    attributes.integer("onWidth", transmitter.onWidth, 0, kU16);
    attributes.integer("offWidth", transmitter.offWidth, 0, kU16);
    attributes.integer("batteryVoltage", transmitter.batteryVoltage, 0, kU8);
    attributes.integer("rssi", transmitter.rssi, 0, kU8);
    attributes.number("firmware", transmitter.firmwareRevision);
    attributes.flag("associated", transmitter.associated);
    attributes.finish();
    return transmitter;
}

std::wstring tooManyDongles()
{
    return L"more than " + std::to_wstring(kMostDongles) + L" dongles: a USB bus holds at most " +
           std::to_wstring(kMostDongles) + L" devices";
}

// Numbers count from 1, in file order.
std::wstring dongleName(std::size_t number) { return L"Dongle " + std::to_wstring(number); }

std::wstring tooManyTransmitters(const std::wstring& dongle)
{
    return dongle + L": more than " + std::to_wstring(kMostTransmitters) + L" transmitters: a dongle lists at most " +
           std::to_wstring(kMostTransmitters);
}

EmulatedDongleDescription readDongle(const x::DOMElement& element, const std::wstring& where)
{
    Attributes attributes(element, where);
    EmulatedDongleDescription dongle;
    dongle.serialNumber = attributes.required("serialNumber");
    // required already refuses an empty serial number; this caps its length below 256 characters.
    if (dongle.serialNumber.size() >= 256)
        attributes.fail(L"attribute \"serialNumber\" is longer than 255 characters");
    attributes.number("firmware", dongle.firmwareRevision);
    attributes.flag("bootloader", dongle.bootloader);
    attributes.text("vendorId", dongle.vendorId);
    attributes.text("productId", dongle.productId);
    attributes.text("description", dongle.description);
    attributes.text("linkName", dongle.linkName);
    attributes.finish();

    std::size_t count = 0;
    for (const x::DOMElement* child : xml::childElements(element)) {
        // The limit is checked before the count is raised, so the 128th child element is refused.
        // A child with another tag is refused too, with its own position in the message.
        if (count == kMostTransmitters)
            throw BadValue(tooManyTransmitters(where));
        const std::wstring childWhere = where + L", Transmitter " + std::to_wstring(++count);
        if (xml::tagName(*child) != L"Transmitter")
            throw BadValue(childWhere + L": unknown element \"" + xml::tagName(*child) + L"\"");
        dongle.transmitters.push_back(readTransmitter(*child, childWhere));
    }
    return dongle;
}

EmulatedHardware readRoot(const x::DOMElement& root)
{
    if (xml::tagName(root) != L"EmulatedHardware")
        throw BadValue(L"the root element is \"" + xml::tagName(root) + L"\", not \"EmulatedHardware\"");
    EmulatedHardware hardware;
    Attributes attributes(root, L"EmulatedHardware");
    attributes.flag("driverLoaded", hardware.driverLoaded);
    hardware.libraryVersion = parseVersion(attributes, "libraryVersion", hardware.libraryVersion);
    hardware.driverVersion = parseVersion(attributes, "driverVersion", hardware.driverVersion);
    attributes.finish();

    for (const x::DOMElement* child : xml::childElements(root)) {
        const std::wstring element = xml::tagName(*child);
        if (element == L"Timing") {
            // Several Timing elements are allowed; each later one overwrites the durations it
            // names.
            readTiming(*child, hardware.timing);
        } else if (element == L"Dongle") {
            // The limit is checked before the push, so the 128th Dongle is refused.
            if (hardware.dongles.size() == kMostDongles)
                throw BadValue(tooManyDongles());
            hardware.dongles.push_back(readDongle(*child, dongleName(hardware.dongles.size() + 1)));
        } else {
            throw BadValue(L"unknown element \"" + element + L"\"");
        }
    }
    return hardware;
}

bool isElementNamed(const x::DOMNode* node, std::u16string_view name)
{
    return node && node->getNodeType() == x::DOMNode::ELEMENT_NODE && node->getNodeName() == name;
}

// Follows a document while it is parsed and tells when it holds more dongles than a bus holds, or a
// dongle more transmitters than it lists. A step of the parse adds at most one element, as the last
// child of its parent, so looking at the last children after each step sees every dongle and every
// transmitter of the last dongle.
class LimitWatch {
public:
    // The reason to stop, once the part parsed so far is over a limit.
    std::optional<std::wstring> overLimit(const x::DOMDocument* document)
    {
        const x::DOMElement* root = document ? document->getDocumentElement() : nullptr;
        if (!root)
            return std::nullopt;
        // Keeping a pointer to the last Dongle seen tells a new Dongle from one already counted,
        // since a step may leave the last child unchanged.
        if (const x::DOMNode* last = root->getLastChild(); last != _dongle && isElementNamed(last, u"Dongle")) {
            _dongle = last;
            // A new dongle starts its own transmitter count.
            _transmitter = nullptr;
            _transmitters = 0;
            if (++_dongles > kMostDongles)
                return tooManyDongles();
        }
        // Until a Dongle appears there are no transmitters to count.
        if (!_dongle)
            return std::nullopt;
        if (const x::DOMNode* last = _dongle->getLastChild();
            last != _transmitter && isElementNamed(last, u"Transmitter")) {
            _transmitter = last;
            // The message names the dongle by its 1-based position, as readDongle does.
            if (++_transmitters > kMostTransmitters)
                return tooManyTransmitters(dongleName(_dongles));
        }
        return std::nullopt;
    }

private:
    const x::DOMNode* _dongle = nullptr;
    const x::DOMNode* _transmitter = nullptr;
    std::size_t _dongles = 0;
    std::size_t _transmitters = 0;
};

// Parses one step at a time and stops as soon as the part parsed is over a limit: the reason then.
// The parser's own problems go to its error handler.
std::optional<std::wstring> parseWithinLimits(x::XercesDOMParser& parser, const x::InputSource& source)
{
    x::XMLPScanToken token;
    LimitWatch watch;
    // parseFirst and parseNext each scan one step, and after each step the partly built document
    // is checked against the limits.
    for (bool more = parser.parseFirst(source, token); more; more = parser.parseNext(token)) {
        if (auto reason = watch.overLimit(parser.getDocument())) {
            // Resetting the scan ends the parse early, so the rest of a huge file is never read.
            parser.parseReset(token);
            return reason;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<EmulatedHardware> readEmulatedHardware(const std::filesystem::path& file, std::wstring& error)
{
    // The error is cleared first, so an empty error at the end means success.
    error.clear();
    std::error_code exists;
    // The error_code form does not throw; a missing path or a folder ends here.
    if (!std::filesystem::is_regular_file(file, exists)) {
        error = L"the file does not exist";
        return std::nullopt;
    }
    std::optional<EmulatedHardware> hardware;
    try {
        const xml::XmlLibraryUse library;
        // Declared before the parser, so it is destroyed after it.
        x::SecurityManager security;
        x::XercesDOMParser parser;
        // No validation and no namespaces, so tags are compared by their plain names.
        parser.setValidationScheme(x::XercesDOMParser::Val_Never);
        parser.setDoNamespaces(false);
        // A description file may come from anywhere: it reaches no other file and no network.
        xml::restrictParser(parser, security);
        xml::MessageCollector errors;
        parser.setErrorHandler(&errors);
        // The path goes through its wide ANSI form into Xerces' 16-bit string.
        const std::u16string path = xml::toXml(text::ansiToWide(file.string()));
        x::LocalFileInputSource source(path.c_str());
        std::optional<std::wstring> overLimit;
        const std::optional<std::wstring> thrown = xml::parseFailure([&] {
            overLimit = parseWithinLimits(parser, source);
            const x::DOMDocument* document = parser.getDocument();
            // The tree is read only after a complete parse with no parser error and a root
            // element.
            if (!overLimit && errors.firstError().empty() && document && document->getDocumentElement())
                hardware = readRoot(*document->getDocumentElement());
        });
        // The first reason found wins: a thrown failure, then the parser's first error, then a
        // limit, then an empty document.
        if (thrown)
            error = *thrown;
        else if (!errors.firstError().empty())
            error = errors.firstError();
        else if (overLimit)
            error = *overLimit;
        else if (!hardware)
            error = L"the file holds no document";
    } catch (const BadValue& bad) {
        error = bad.message;
    } catch (const xml::XmlLibraryError& failure) {
        error = text::ansiToWide(failure.what());
    }
    // A value is returned only when no reason was recorded.
    return error.empty() ? hardware : std::nullopt;
}

std::filesystem::path emulatedHardwareFile()
{
    // A set, non-empty variable wins even when its file does not exist; readEmulatedHardware then
    // reports that.
    if (const char* named = std::getenv(kEmulatedHardwareVariable); named && *named)
        return std::filesystem::path(named);
    const std::filesystem::path data(platform::system::commonAppDataFolder());
    const std::filesystem::path beside = data / "Ormid" / "Configurator" / kEmulatedHardwareFileName;
    const std::filesystem::path direct = data / kEmulatedHardwareFileName;
    std::error_code error;
    // The direct place is used only when the folder beside the hardware table lacks the file and
    // the direct place has it. Any error from exists counts as absent.
    if (!std::filesystem::exists(beside, error) && std::filesystem::exists(direct, error))
        return direct;
    return beside;
}

} // namespace ormid::platform::usbxpress
