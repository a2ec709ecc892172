/*
 * Reads and writes transmitter profiles, which are small XML documents naming a model, a battery
 * chemistry, a channel, a power and a pulse mode. One Manager, built over the program's hardware
 * table, must first load and cache an XML schema through initialize before it can load profiles.
 * Loading checks access, finds the hardware entry of the current configuration, checks the digest
 * of a file named after a predefined profile, validates the file against the cached schema and
 * reads it field by field into a copy of the current configuration. Saving builds the
 * configuration into a DOM document, serializes it as UTF-8 and replaces the file, but refuses the
 * names of predefined profiles. load and save first check that they run on the manager's thread.
 */
#include "zq/ZQProfileMgr.h"

#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "foundation/system/Sha256.h"
#include "platform/kernel/Errors.h"
#include "platform/system/FileContents.h"
#include "platform/system/FileErrors.h"
#include "platform/system/Paths.h"
#include "platform/text/CodePage.h"
#include "zq/ShippedDigests.h"
#include "zq/ZQEstimates.h"

#include <xercesc/dom/DOMConfiguration.hpp>
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <boost/locale/conversion.hpp>
#include <boost/locale/generator.hpp>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <unistd.h>

namespace platform = ormid::platform;

using kem::windows::logging::logMessage;
using kem::windows::logging::logSystemError;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::formatString;

// A file whose stem matches this name in any case is read in text mode, its digest is checked
// against this one, and it cannot be overwritten by save.
const PredefinedProfile PredefinedProfile::Standard{0, L"Standard Ormid Transmitter", kShippedStandardProfileDigest};

namespace {

// The largest int, so the cast of the file size for sha256Hex keeps its value.
constexpr std::size_t kMaxFileSize = 2147483647;
// A series of 999 matches any model, and chemistry 0 matches any chemistry; neither adds a
// compatibility difference.
constexpr int kAnySeries = 999;
constexpr int kAnyChemistry = 0;

// Names compare by their upper case in a locale of its own, so that neither the user's locale nor
// one without case rules (such as the C locale) changes which file is predefined.
std::wstring upperCase(const std::wstring& text)
{
    // Made once on the first call; the static's initialization is thread-safe under the language
    // rules.
    static const std::locale locale = boost::locale::generator()("en_US.UTF-8");
    return boost::locale::to_upper(text, locale);
}

// The predefined profile whose name is the file's stem, whatever its case; null for other files.
const PredefinedProfile* predefinedProfileNamed(const std::string& native)
{
    // For "/data/standard ormid transmitter.xml" the stem is "standard ormid transmitter", which
    // upper-cases to the same text as the Standard profile's name and so matches it.
    const std::wstring stem = upperCase(platform::text::ansiToWide(std::filesystem::path(native).stem().string()));
    return PredefinedProfile::table().findIf(
        [&stem](const PredefinedProfile& profile) { return upperCase(profile.name) == stem; });
}

// access() returns 0 when the file exists (F_OK) or the real user has the permission (R_OK, W_OK);
// callers test existence first so that they can tell not found from denied.
bool accessible(const std::string& native, int mode) { return ::access(native.c_str(), mode) == 0; }

std::wstring noEntryMessage(const TransmitterConfig& config)
{
    // Built from the configuration that has no hardware entry; load and save return
    // ERROR_NOT_FOUND with it before any file is read or written.
    return formatString(
        L"No hardware configuration for model %d, chemistry %d and %d cell(s).", static_cast<int>(config.family),
        static_cast<int>(ormid::config_bits::chemistry(config.configBits)), static_cast<int>(config.getBatteryCount()));
}

// Releases an object of the XML library.
struct XmlRelease {
    // The XML library frees the objects it creates through release(); a null pointer is skipped,
    // so an empty XmlPointer is harmless.
    template <typename T>
    void operator()(T* object) const
    {
        if (object)
            object->release();
    }
};

template <typename T>
using XmlPointer = std::unique_ptr<T, XmlRelease>;

// The parser lets go of the documents of the last parse on every way out.
class ReleaseDocuments {
public:
    // The guard calls resetDocumentPool when it is destroyed, so the DOM of a parse is freed on
    // every return from loadProfile; no element pointer may be kept past that.
    explicit ReleaseDocuments(xercesc::XercesDOMParser& parser) : _parser(parser) {}
    ~ReleaseDocuments() { _parser.resetDocumentPool(); }
    ReleaseDocuments(const ReleaseDocuments&) = delete;
    ReleaseDocuments& operator=(const ReleaseDocuments&) = delete;

private:
    xercesc::XercesDOMParser& _parser;
};

// Reads a validated profile into the working configuration. Each problem adds one message and
// ends the reading with 1465.
class ProfileReader {
public:
    ProfileReader(const TransmitterConfig& current, TransmitterConfig& working, const ZQHWConfig::Entry& entry,
                  std::vector<std::wstring>& messages, std::vector<std::wstring>& compatibility)
        : _current(current), _working(working), _entry(entry), _messages(messages), _compatibility(compatibility)
    {}

    // The steps run in this order and stop at the first failure, whose message is already added; a
    // full read returns 0, or ERROR_INVALID_HW_PROFILE when the series or chemistry differs from
    // the current hardware.
    [[nodiscard]] std::uint32_t read(const xercesc::DOMElement& root)
    {
        if (readSeries(root) && readChemistry(root) && readFrequency(root) && readPower(root) && readMode(root))
            return _result;
        return platform::ERROR_XML_PARSE_ERROR;
    }

private:
    // Returns false so that a step can end with `return fail(...)`.
    bool fail(std::wstring message)
    {
        _messages.push_back(std::move(message));
        return false;
    }

    // The text of attribute `name` of the one element `tag` below `parent`.
    std::optional<std::wstring> attributeText(const xercesc::DOMElement& parent, const wchar_t* tag,
                                              const wchar_t* name)
    {
        const std::u16string tagName = platform::xml::toXml(tag);
        // Zero elements and more than one both count as missing, so a duplicated tag gets the
        // "Missing" message; when the count is 1, firstDescendant finds that element.
        if (platform::xml::countDescendants(parent, tagName.c_str()) != 1) {
            fail(formatString(L"Missing %s from XML file.", tag));
            return std::nullopt;
        }
        const xercesc::DOMElement& element = *platform::xml::firstDescendant(parent, tagName.c_str());
        std::optional<std::wstring> text = platform::xml::attribute(element, platform::xml::toXml(name).c_str());
        if (!text)
            fail(formatString(L"Missing %s[%s] from XML file.", tag, name));
        return text;
    }

    // Separate messages tell a missing attribute from one whose text the reader does not accept as
    // a number.
    template <typename Number>
    std::optional<Number> value(const xercesc::DOMElement& parent, const wchar_t* tag, const wchar_t* name,
                                std::optional<Number> (*reader)(std::wstring_view))
    {
        const std::optional<std::wstring> text = attributeText(parent, tag, name);
        if (!text)
            return std::nullopt;
        std::optional<Number> number = reader(*text);
        if (!number)
            fail(formatString(L"Invalid number '%s' in %s[%s].", *text, tag, name));
        return number;
    }

    std::optional<int> whole(const xercesc::DOMElement& parent, const wchar_t* tag, const wchar_t* name)
    {
        return value(parent, tag, name, platform::xml::readWholeNumber);
    }

    // Does not stop the read: the remaining fields are still applied to the working configuration,
    // and the item's name becomes one of the messages load hands out.
    void incompatible(const wchar_t* item)
    {
        _result = platform::ERROR_INVALID_HW_PROFILE;
        _compatibility.emplace_back(item);
    }

    [[nodiscard]] bool readSeries(const xercesc::DOMElement& root)
    {
        const std::optional<int> series = whole(root, L"series", L"enum");
        if (!series)
            return false;
        if (*series == kAnySeries)
            return true;
        // The range is checked before the cast, so a value such as 65536 plus a valid code cannot
        // wrap into that code.
        if (*series < 0 || *series > 0xFFFF || !findModelBySeries(static_cast<std::uint16_t>(*series)))
            return fail(L"Invalid value 'series[enum]'.");
        // An unknown series fails, while a known series for another model only marks the profile
        // incompatible.
        if (*series != _current.family)
            incompatible(L"Transmitter Series");
        return true;
    }

    [[nodiscard]] bool readChemistry(const xercesc::DOMElement& root)
    {
        const std::optional<int> chemistry = whole(root, L"chemistry", L"enum");
        if (!chemistry)
            return false;
        if (!BatteryChemistry::find(*chemistry))
            return fail(L"Invalid value 'chemistry[enum]'.");
        // The chemistry must be a known one even when it is 0.
        if (*chemistry != kAnyChemistry && *chemistry != _current.getBatteryChemistryId())
            incompatible(L"Battery Chemistry");
        return true;
    }

    [[nodiscard]] bool readFrequency(const xercesc::DOMElement& root)
    {
        const std::optional<int> channel = whole(root, L"frequency", L"enum");
        if (!channel)
            return false;
        if (!isDeviceChannel(*channel))
            return fail(L"Invalid value 'frequency[enum]'.");
        // The profile stores a channel id, and the working configuration receives that channel's
        // frequency.
        _working.setFrequency(findDeviceChannel(*channel)->frequency);
        return true;
    }

    [[nodiscard]] bool readPower(const xercesc::DOMElement& root)
    {
        const std::optional<float> power = value(root, L"power", L"val", platform::xml::readDecimalFloat);
        if (!power)
            return false;
        // The file holds an absolute power, and the configuration holds a percentage of the
        // hardware range.
        _working.setDutyCycle(powerPercent(*power));
        return true;
    }

    // The setting of an absolute power: its place in the hardware's range in percent, a power
    // outside the range at the nearer end (0 or 100), so that the copy that normalises the record
    // does not take it for an invalid setting. On a range without width a power above it is at the top,
    // any other at the bottom.
    float powerPercent(float power) const
    {
        const float width = _entry.maxPower - _entry.minPower;
        if (width == 0.0f)
            return power > _entry.maxPower ? 100.0f : 0.0f;
        // With minPower 10 and maxPower 30, a power of 15 gives (5 / 20) x 100 = 25, a power of 40
        // gives 150 clamped to 100, and a power of 5 gives -25 clamped to 0.
        return std::clamp(((power - _entry.minPower) / width) * 100.0f, 0.0f, 100.0f);
    }

    [[nodiscard]] bool readMode(const xercesc::DOMElement& root)
    {
        const std::optional<int> mode = whole(root, L"mode", L"enum");
        if (!mode)
            return false;
        // The mode is stored whatever it is, but the counts are read only for pulse mode, the same
        // case in which save writes them.
        if (!findTransmitMode(*mode))
            return fail(L"Invalid value 'mode[enum]'.");
        _working.setPulseMode(*mode);
        if (*mode != TransmitMode::Pulse.id)
            return true;

        // In the order the messages of missing values come in.
        const xercesc::DOMElement& modeElement = *platform::xml::firstDescendant(root, u"mode");
        struct Count {
            const wchar_t* tag;
            const wchar_t* name;
            void (TransmitterConfig::*set)(const std::uint16_t&);
        };
        static constexpr Count kCounts[] = {
            {L"pulse", L"on", &TransmitterConfig::setOnWidth},
            {L"pulse", L"off", &TransmitterConfig::setOffWidth},
            {L"repeats", L"on", &TransmitterConfig::setOnRepeats},
            {L"repeats", L"off", &TransmitterConfig::setOffRepeats},
        };
        // All four counts are read before any is applied, so a missing count leaves the working
        // pulse widths and repeats unchanged.
        std::uint16_t values[std::size(kCounts)] = {};
        for (std::size_t i = 0; i < std::size(kCounts); ++i) {
            const std::optional<int> count = whole(modeElement, kCounts[i].tag, kCounts[i].name);
            if (!count)
                return false;
            values[i] = static_cast<std::uint16_t>(*count);
        }
        // Not by index: g++'s bounds check misreads an index into this table of member pointers.
        const std::uint16_t* value = values;
        // The value pointer advances with the loop, pairing each value with the setter of the same
        // row.
        for (const Count& count : kCounts)
            (_working.*count.set)(*value++);
        return true;
    }

    const TransmitterConfig& _current;
    TransmitterConfig& _working;
    const ZQHWConfig::Entry& _entry;
    std::vector<std::wstring>& _messages;
    std::vector<std::wstring>& _compatibility;
    // Stays 0 unless incompatible() runs.
    std::uint32_t _result = 0;
};

// Logged at Information level; the compatibility section appears only when at least one item
// differs.
void logLoadedProfile(const TransmitterConfig& config, const std::vector<std::wstring>& compatibility)
{
    static constexpr char context[] = "ZQProfileMgr::load";
    const std::wstring rule(60, L'=');
    const auto line = [](const std::wstring& text) { logMessage(context, LogVerbosity::Information, L"%s", text); };
    const DeviceChannel channel = config.getChannel();
    line(rule);
    line(L"                      PROFILE CONFIGURATION");
    line(rule);
    line(formatString(L"Frequency              : %s (%.3f)", channel.name, channel.frequency));
    line(formatString(L"Duty Cycle             : %d", static_cast<int>(config.dutyCycle)));
    line(formatString(L"On Pulse Repeat        : %d", static_cast<int>(config.onRepeats)));
    line(formatString(L"Off Pulse Repeat       : %d", static_cast<int>(config.offRepeats)));
    line(formatString(L"On Pulse Width         : %d", static_cast<int>(config.onWidth)));
    line(formatString(L"Off Pulse Width        : %d", static_cast<int>(config.offWidth)));
    if (compatibility.empty())
        return;
    line(rule);
    line(L"                   COMPATIBILITY DIFFERENCES");
    line(rule);
    for (const std::wstring& item : compatibility)
        line(item);
}

// Collects what the serializer reports.
class SerializerErrors : public xercesc::DOMErrorHandler {
public:
    bool handleError(const xercesc::DOMError& error) override
    {
        messages.push_back(platform::xml::toWide(error.getMessage()));
        // True lets the serializer continue, so a warning is only recorded while an error or fatal
        // error stops the write.
        return error.getSeverity() == xercesc::DOMError::DOM_SEVERITY_WARNING;
    }

    std::vector<std::wstring> messages;
};

// The profile document of `config` as UTF-8 text; false with messages when the library fails.
[[nodiscard]] bool serializeProfile(const TransmitterConfig& config, const ZQHWConfig::Entry& entry, std::string& bytes,
                                    std::vector<std::wstring>& messages)
{
    // "LS" asks for an implementation with the load-and-save features, which createLSSerializer
    // and createLSOutput need.
    xercesc::DOMImplementation* implementation = xercesc::DOMImplementationRegistry::getDOMImplementation(u"LS");
    if (!implementation) {
        messages.emplace_back(L"The XML library offers no document implementation.");
        return false;
    }
    // The document element is ZQConfig; the document is released when the function returns.
    const XmlPointer<xercesc::DOMDocument> document(implementation->createDocument(nullptr, u"ZQConfig", nullptr));
    using Attributes = std::initializer_list<std::pair<const XMLCh*, int>>;
    // Writes each integer attribute as decimal text and returns the new element, so children can
    // be added to it.
    const auto append = [&document](xercesc::DOMElement* parent, const XMLCh* name, Attributes attributes) {
        xercesc::DOMElement* element = document->createElement(name);
        for (const auto& [attribute, number] : attributes)
            element->setAttribute(attribute, platform::xml::toXml(formatString(L"%d", number)).c_str());
        parent->appendChild(element);
        return element;
    };

    xercesc::DOMElement* root = document->getDocumentElement();
    append(root, u"series", {{u"enum", config.family}});
    append(root, u"chemistry", {{u"enum", config.getBatteryChemistryId()}});
    append(root, u"frequency", {{u"enum", config.getChannel().id}});
    xercesc::DOMElement* power = append(root, u"power", {});
    power->setAttribute(u"val",
                        platform::xml::toXml(formatString(L"%.1f", truncatedPower(entry, config.dutyCycle))).c_str());
    xercesc::DOMElement* mode = append(root, u"mode", {{u"enum", config.getPulseMode()}});
    if (config.getPulseMode() == TransmitMode::Pulse.id) {
        append(mode, u"pulse", {{u"off", config.offWidth}, {u"on", config.onWidth}});
        append(mode, u"repeats", {{u"off", config.offRepeats}, {u"on", config.onRepeats}});
    }

    const XmlPointer<xercesc::DOMLSSerializer> serializer(implementation->createLSSerializer());
    xercesc::DOMConfiguration* settings = serializer->getDomConfig();
    SerializerErrors errors;
    settings->setParameter(xercesc::XMLUni::fgDOMErrorHandler, static_cast<xercesc::DOMErrorHandler*>(&errors));
    // Each parameter is set only when the serializer reports that it can take that value.
    if (settings->canSetParameter(xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, true))
        settings->setParameter(xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, true);
    // The library's own pretty-printing puts a blank line around every element: one element a line.
    if (settings->canSetParameter(xercesc::XMLUni::fgDOMWRTXercesPrettyPrint, false))
        settings->setParameter(xercesc::XMLUni::fgDOMWRTXercesPrettyPrint, false);
    const XmlPointer<xercesc::DOMLSOutput> output(implementation->createLSOutput());
    // The bytes collect in memory, so a failed serialization returns before the file is touched.
    xercesc::MemBufFormatTarget target;
    output->setByteStream(&target);
    output->setEncoding(u"UTF-8");
    if (!serializer->write(document.get(), output.get())) {
        messages.insert(messages.end(), errors.messages.begin(), errors.messages.end());
        if (errors.messages.empty())
            messages.emplace_back(L"The profile could not be written.");
        return false;
    }
    // getLen gives the byte count, so the copy does not depend on a terminator.
    bytes.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
    return true;
}

} // namespace

void ZQProfileMgr::ErrorHandler::handler(const xercesc::SAXParseException& problem)
{
    try {
        // Logging is best effort; the problem is passed to the collector below whether or not
        // logging succeeded.
        logMessage("ZQProfileMgr::ErrorHandler::handler", LogVerbosity::Error, L"%s", describe(problem));
    } catch (...) {
        // Out of memory: the problem is still collected, as far as memory allows, and the parse
        // runs to its end.
    }
    MessageCollector::handler(problem);
}

ZQProfileMgr::Manager& ZQProfileMgr::manager()
{
    // Built on the first call over the program's hardware table, so every caller shares one
    // parser, one cached schema and one initialized state.
    static Manager programManager(ZQHWConfig::table());
    return programManager;
}

ZQProfileMgr::Manager::Manager(const ZQHWConfig::Table& table) : _table(table) {}

// The parser is freed explicitly before any other member is destroyed, whatever order the members
// are declared in.
ZQProfileMgr::Manager::~Manager() { _parser.reset(); }

std::uint32_t ZQProfileMgr::Manager::initialize(std::vector<std::wstring>* messages, const std::string& schemaPath)
{
    static constexpr char context[] = "ZQProfileMgr::initialize";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // The caller's list is cleared even when the call returns ERROR_ALREADY_INITIALIZED.
    if (messages)
        messages->clear();
    if (_initialized)
        return platform::ERROR_ALREADY_INITIALIZED;

    // The library use is emplaced before the parser is made, and both survive a failed attempt, so
    // a later call reuses them.
    if (!_parser) {
        _xml.emplace();
        _parser = std::make_unique<xercesc::XercesDOMParser>();
        _parser->setErrorHandler(&_handler);
        platform::xml::restrictParser(*_parser, _security);
    }
    // Drops messages left by an earlier attempt, so errorCount below counts only this schema.
    _handler.clear();

    const std::wstring widePath = platform::text::ansiToWide(schemaPath);
    const std::string native = platform::system::toNativePath(widePath);
    std::uint32_t result = platform::ERROR_SUCCESS;
    // Existence is tested before readability, so a missing schema is reported as not found rather
    // than denied.
    if (!accessible(native, F_OK))
        result = platform::ERROR_FILE_NOT_FOUND;
    else if (!accessible(native, R_OK))
        result = platform::ERROR_ACCESS_DENIED;
    if (result != platform::ERROR_SUCCESS) {
        logSystemError(result, context);
        if (auto note = platform::system::missingFileNote(native, result); note && messages)
            messages->push_back(std::move(*note));
        return result;
    }

    // The schema is read here, from its own file, and kept for every later parse; the parser itself
    // loads no schema a document names.
    // Validation is set up before the schema is read, so that the schema's own faults are reported.
    _parser->setValidationScheme(xercesc::XercesDOMParser::Val_Always);
    _parser->setDoNamespaces(true);
    _parser->setDoSchema(true);
    _parser->setValidationSchemaFullChecking(true);
    _parser->setSkipDTDValidation(true);
    // Together with setLoadSchema(false), documents are validated only against the grammar that
    // loadGrammar caches (its third argument asks for caching).
    _parser->useCachedGrammarInParse(true);
    _parser->setLoadSchema(false);

    const std::u16string location = platform::xml::toXml(platform::text::ansiToWide(native));
    const xercesc::LocalFileInputSource source(location.c_str());
    const xercesc::Grammar* grammar = nullptr;
    const std::optional<std::wstring> thrown = platform::xml::parseFailure(
        [&] { grammar = _parser->loadGrammar(source, xercesc::Grammar::SchemaGrammarType, true); });
    // Any exception, a null grammar or a single collected error fails the call; the cache is
    // emptied so a faulty grammar is not used, and _initialized stays false so that initialize can
    // be retried.
    if (thrown || !grammar || _handler.errorCount() > 0) {
        if (messages) {
            *messages = _handler.messages();
            if (thrown)
                messages->push_back(*thrown);
        }
        _parser->resetCachedGrammarPool();
        logSystemError(platform::ERROR_OPEN_FAILED, context);
        return platform::ERROR_OPEN_FAILED;
    }
    _initialized = true;
    return platform::ERROR_SUCCESS;
}

std::uint32_t ZQProfileMgr::Manager::load(const std::string& path, const TransmitterConfig& current,
                                          TransmitterConfig* out, bool skipDigest, std::vector<std::wstring>* messages)
{
    static constexpr char context[] = "ZQProfileMgr::load";
    logMessage(context, LogVerbosity::Debug1, L" ");
    if (!_thread.check("ZQProfileMgr::load runs on the manager's thread"))
        return platform::ERROR_INVALID_THREAD_ID;
    std::vector<std::wstring> list;
    std::vector<std::wstring> compatibility;
    // A copy of the current configuration, so fields a profile does not set keep their current
    // values.
    TransmitterConfig working = current;
    const std::uint32_t result = loadProfile(path, current, working, skipDigest, list, compatibility);

    // An incompatible profile was still read in full, so its configuration is logged and handed
    // out like a successful one.
    if (result == platform::ERROR_SUCCESS || result == platform::ERROR_INVALID_HW_PROFILE) {
        // Logged as handed out: a copy brings a power far outside the hardware's range back into
        // range, so every logged value is one an int holds.
        const TransmitterConfig applied = working;
        logLoadedProfile(applied, compatibility);
        if (out)
            *out = applied;
    } else {
        logSystemError(result, context);
    }
    // On success the caller's list is left untouched; for a profile made for other hardware it
    // holds the differing items, such as "Transmitter Series", and otherwise it holds the
    // problems.
    if (messages && result != platform::ERROR_SUCCESS)
        *messages = result == platform::ERROR_INVALID_HW_PROFILE ? compatibility : list;
    return result;
}

std::uint32_t ZQProfileMgr::Manager::loadProfile(const std::string& path, const TransmitterConfig& current,
                                                 TransmitterConfig& working, bool skipDigest,
                                                 std::vector<std::wstring>& messages,
                                                 std::vector<std::wstring>& compatibility)
{
    // initialize must have succeeded first, since parsing relies on the cached schema.
    if (!_initialized)
        return platform::ERROR_INVALID_STATE;
    const std::string native = platform::system::toNativePath(platform::text::ansiToWide(path));
    if (!accessible(native, F_OK))
        return platform::ERROR_FILE_NOT_FOUND;
    if (!accessible(native, R_OK))
        return platform::ERROR_ACCESS_DENIED;

    // The entry comes from the current configuration, not the profile, so the profile's power is
    // converted on the current hardware's range. Throws std::logic_error when the hardware table
    // is empty.
    const ZQHWConfig::Entry* entry = _table.get(current);
    if (!entry) {
        messages.push_back(noEntryMessage(current));
        return platform::ERROR_NOT_FOUND;
    }

    // A predefined profile is parsed from the very bytes its digest was taken of.
    const PredefinedProfile* predefined = predefinedProfileNamed(native);
    const auto mode = predefined ? platform::system::ReadMode::Text : platform::system::ReadMode::Binary;
    const platform::system::FileData file = platform::system::readWholeFile(native, mode, kMaxFileSize);
    if (file.error != platform::ERROR_SUCCESS)
        return file.error;
    if (predefined && !skipDigest) {
        // An empty digest counts as a mismatch; kMaxFileSize keeps the size within the int range.
        const std::string digest =
            kem::windows::system::sha256Hex(file.bytes.data(), static_cast<int>(file.bytes.size()));
        if (digest.empty() || digest != predefined->digest)
            return platform::ERROR_CRC;
    }

    // Clears the previous load's messages and documents, and resets the working configuration so
    // that nothing from an earlier read carries over.
    _handler.clear();
    _parser->resetDocumentPool();
    working = current;
    // Declared before the reader runs, so the guard frees the DOM only after the return value
    // below has been computed.
    const ReleaseDocuments release(*_parser);
    // The buffer is read in place from file.bytes, which lives until the function returns; the
    // native path serves as the system id in parser messages.
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(file.bytes.data()), file.bytes.size(),
                                            native.c_str());
    const std::optional<std::wstring> thrown = platform::xml::parseFailure([&] { _parser->parse(source); });
    if (thrown || _parser->getErrorCount() > 0) {
        messages = _handler.messages();
        if (thrown)
            messages.push_back(*thrown);
        return platform::ERROR_XML_PARSE_ERROR;
    }
    const xercesc::DOMDocument* document = _parser->getDocument();
    const xercesc::DOMElement* root = document ? document->getDocumentElement() : nullptr;
    // A parse that yields no root gets the same message as a profile without a series.
    if (!root) {
        messages.emplace_back(L"Missing series from XML file.");
        return platform::ERROR_XML_PARSE_ERROR;
    }
    // The root stays valid while the reader runs, because the guard releases the documents only
    // after this call.
    return ProfileReader(current, working, *entry, messages, compatibility).read(*root);
}

std::uint32_t ZQProfileMgr::Manager::save(std::vector<std::wstring>* messages, const std::string& path,
                                          const TransmitterConfig& config)
{
    static constexpr char context[] = "ZQProfileMgr::save";
    logMessage(context, LogVerbosity::Debug1, L" ");
    if (!_thread.check("ZQProfileMgr::save runs on the manager's thread"))
        return platform::ERROR_INVALID_THREAD_ID;
    // Unlike load, save appends its messages to the caller's list instead of replacing it.
    std::vector<std::wstring> list;
    const std::uint32_t result = saveProfile(list, path, config);
    if (result != platform::ERROR_SUCCESS)
        logSystemError(result, context);
    if (messages)
        messages->insert(messages->end(), list.begin(), list.end());
    return result;
}

std::uint32_t ZQProfileMgr::Manager::saveProfile(std::vector<std::wstring>& messages, const std::string& path,
                                                 const TransmitterConfig& config)
{
    const std::string native = platform::system::toNativePath(platform::text::ansiToWide(path));
    const std::size_t slash = native.rfind('/');
    // "/tmp/a.xml" gives "/tmp", "/a.xml" gives "/", and "a.xml" gives ".".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : native.substr(0, slash);
    if (!accessible(folder, F_OK))
        return platform::ERROR_PATH_NOT_FOUND;
    // The folder must be writable in every case; an existing file must also be writable, while a
    // new file needs only the folder.
    if (!accessible(folder, W_OK) || (accessible(native, F_OK) && !accessible(native, W_OK)))
        return platform::ERROR_ACCESS_DENIED;
    // Writing is refused for predefined names, whose files load checks against shipped digests.
    if (predefinedProfileNamed(native))
        return platform::ERROR_NOT_ALLOWED_ON_SYSTEM_FILE;

    const TransmitterConfig profile = config; // a copy is normalised: every count within its range
    const ZQHWConfig::Entry* entry = _table.get(profile);
    if (!entry) {
        messages.push_back(noEntryMessage(profile));
        return platform::ERROR_NOT_FOUND;
    }

    std::string bytes;
    try {
        // The library stays in use for the whole serialization; each of the three catch arms turns
        // a library failure into a message and ERROR_WRITE_FAULT.
        const platform::xml::XmlLibraryUse xml;
        if (!serializeProfile(profile, *entry, bytes, messages))
            return platform::ERROR_WRITE_FAULT;
    } catch (const platform::xml::XmlLibraryError& failure) {
        messages.push_back(platform::text::ansiToWide(failure.what()));
        return platform::ERROR_WRITE_FAULT;
    } catch (const xercesc::XMLException& exception) {
        messages.push_back(platform::xml::toWide(exception.getMessage()));
        return platform::ERROR_WRITE_FAULT;
    } catch (const xercesc::DOMException& exception) {
        messages.push_back(platform::xml::toWide(exception.getMessage()));
        return platform::ERROR_WRITE_FAULT;
    }

    const std::uint32_t written = platform::system::replaceFileContents(native, bytes);
    if (written != platform::ERROR_SUCCESS)
        messages.push_back(formatString(L"Unable to save '%hs'", path));
    return written;
}
