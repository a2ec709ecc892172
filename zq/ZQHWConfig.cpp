/*
 * Loads the hardware configuration table from an XML file and looks entries up by key. Table::load
 * reads the file, optionally checks its SHA-256 digest, parses it with a restricted Xerces parser,
 * and hands the root to TableReader, which checks every config element and builds an Entry from
 * it. Only a fully valid file fills the table and marks it loaded. A key packs model code,
 * chemistry, cell count and channel into decimal digits: decompose splits it, isValidKey checks
 * each part, and keyOf builds one from a transmitter configuration. table() holds the single
 * program-wide table, and get requires it to be filled.
 */
#include "zq/ZQHWConfig.h"

#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "foundation/system/Sha256.h"
#include "platform/kernel/Errors.h"
#include "platform/system/FileContents.h"
#include "platform/system/FileErrors.h"
#include "platform/system/Paths.h"
#include "platform/text/CodePage.h"

#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNodeList.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>

#include <set>
#include <stdexcept>

namespace platform = ormid::platform;

using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
using kem::windows::system::formatString;

namespace {

// The size limit is the largest int, so the file size later passed to sha256Hex as an int stays in
// range.
constexpr std::size_t kMaxFileSize = 2147483647;
// Each config element must have exactly this many frequency elements.
constexpr int kChannelsPerEntry = 8;
constexpr std::size_t kCoefficients = 5;

struct KeyFields {
    int channel;
    int cells;
    int chemistry;
    int modelCode;
};

KeyFields decompose(int key)
{
    // Example: key 123042 gives channel 2, then a = 123040, cells = 40 / 10 = 4, chemistry = 3000
    // / 1000 = 3 and model code = 12 * 100 = 1200. The cell count takes two digits and the
    // chemistry one.
    const int channel = key % 10;
    const int a = key - channel;
    const int thousands = a - a % 1000;
    return {channel, (a % 1000) / 10, (thousands % 10000) / 1000, (thousands / 10000) * 100};
}

const TransmitterModel* modelOfCode(int code)
{
    // Codes outside the 16-bit range have no model instead of wrapping in the cast.
    if (code < 0 || code > 0xFFFF)
        return nullptr;
    return findModelBySeries(static_cast<std::uint16_t>(code));
}

// Reads the entries of a parsed config.xml. Every check fails with exactly one message.
class TableReader {
public:
    // Entries by their file key. get looks keys up with the channel digit cleared, so only file
    // keys ending in 0 are found by it.
    std::map<int, ZQHWConfig::Entry> entries;
    double revision = 0.0;
    // The one failure text of the first check that failed.
    std::wstring message;

    [[nodiscard]] bool read(const xercesc::DOMElement& root)
    {
        // Checks run in document order: the version first, then each config, and the first failure
        // stops reading.
        const std::optional<std::wstring> version = platform::xml::attribute(root, u"version");
        if (!version)
            return fail(L"Missing attribute root[version].");
        if (!number(platform::xml::readDecimal, *version, L"root[version]", revision))
            return false;

        const xercesc::DOMNodeList* configs = root.getElementsByTagName(u"config");
        // A file without any config element fails even when it is otherwise well formed.
        if (!configs || configs->getLength() == 0)
            return fail(L"Missing config node in XML config file");
        for (XMLSize_t i = 0; i < configs->getLength(); ++i) {
            // Entries read before a failing config stay in `entries`, but load keeps the reader's
            // entries only after a complete success.
            if (!readConfig(*static_cast<const xercesc::DOMElement*>(configs->item(i))))
                return false;
        }
        return true;
    }

private:
    // Returns false, so each check can both record its message and fail in one statement.
    bool fail(std::wstring text)
    {
        message = std::move(text);
        return false;
    }

    // Reads `text` as a number; a text that is not one fails with a message naming it and `where`.
    template <typename Number>
    [[nodiscard]] bool number(std::optional<Number> (*reader)(std::wstring_view), const std::wstring& text,
                              const std::wstring& where, Number& value)
    {
        // The reader gives no value for text that is not a number, which becomes a message naming
        // the text and where it was found.
        const std::optional<Number> parsed = reader(text);
        if (!parsed)
            return fail(formatString(L"Invalid number '%s' in %s.", text, where));
        value = *parsed;
        return true;
    }

    [[nodiscard]] bool readConfig(const xercesc::DOMElement& config)
    {
        const std::optional<std::wstring> keyText = platform::xml::attribute(config, u"key");
        if (!keyText)
            return fail(L"Missing attribute config[key].");
        int key = 0;
        if (!number(platform::xml::readWholeNumber, *keyText, L"config[key]", key))
            return false;
        // The key is checked before the Entry is built, because the Entry constructor throws on an
        // invalid key.
        if (!ZQHWConfig::isValidKey(key))
            return fail(formatString(L"Invalid key[%d].", key));
        ZQHWConfig::Entry entry(key);

        // The limits are read before the channels, and both fill the same entry.
        if (!readLimits(config, entry))
            return false;

        const xercesc::DOMNodeList* channels = config.getElementsByTagName(u"frequency");
        // getElementsByTagName searches all descendants, so nested frequency elements count toward
        // the eight as well.
        if (!channels || channels->getLength() != kChannelsPerEntry)
            return fail(L"Invalid frequency node list.");
        // Shared by the channels of this config, so each channel number appears at most once per
        // entry.
        std::set<int> seen;
        for (XMLSize_t i = 0; i < channels->getLength(); ++i) {
            const auto& frequency = *static_cast<const xercesc::DOMElement*>(channels->item(i));
            if (!readChannel(frequency, static_cast<int>(i), entry, seen))
                return false;
        }

        // Duplicates are checked only after the entry is fully read, so a duplicate whose content
        // is also invalid reports the content error instead.
        if (entries.contains(key))
            return fail(formatString(L"Duplicate Key [%d].", key));
        entries.emplace(key, std::move(entry));
        return true;
    }

    [[nodiscard]] bool readLimits(const xercesc::DOMElement& config, ZQHWConfig::Entry& entry)
    {
        const int key = entry.key;
        // Exactly one limits element is accepted; none and two fail with the same message.
        if (platform::xml::countDescendants(config, u"limits") != 1)
            return fail(formatString(L"Missing %d.limits node.", key));
        const xercesc::DOMElement& limits = *platform::xml::firstDescendant(config, u"limits");
        const std::optional<std::wstring> low = platform::xml::attribute(limits, u"min");
        if (!low)
            return fail(formatString(L"Missing %d.limits[min] node.", key));
        const std::optional<std::wstring> high = platform::xml::attribute(limits, u"max");
        if (!high)
            return fail(formatString(L"Missing %d.limits[max] node.", key));
        // The minimum is parsed first, and a failure there skips the maximum. A NaN limit would
        // also fail the range check below, since the comparison is false.
        if (!number(platform::xml::readDecimalFloat, *low, formatString(L"%d.limits[min]", key), entry.minPower) ||
            !number(platform::xml::readDecimalFloat, *high, formatString(L"%d.limits[max]", key), entry.maxPower))
            return false;
        // A power setting is a share of this range: an empty or reversed range has no shares.
        if (!(entry.minPower < entry.maxPower))
            return fail(formatString(L"Invalid %d.limits node.", key));
        return true;
    }

    [[nodiscard]] bool readChannel(const xercesc::DOMElement& frequency, int index, ZQHWConfig::Entry& entry,
                                   std::set<int>& seen)
    {
        const int key = entry.key;
        const std::optional<std::wstring> channelText = platform::xml::attribute(frequency, u"enum");
        if (!channelText)
            return fail(formatString(L"Missing attribute %d.frequency[enum] idx %d.", key, index));
        int channel = 0;
        if (!number(platform::xml::readWholeNumber, *channelText,
                    formatString(L"%d.frequency[enum] idx %d", key, index), channel))
            return false;
        // insert reports false when this channel number was already seen in the config.
        if (!seen.insert(channel).second)
            return fail(formatString(L"Duplicate %d.frequency.optimal node.", key));

        if (platform::xml::countDescendants(frequency, u"optimal") != 1)
            return fail(formatString(L"Missing %d.frequency.optimal node.", key));
        const std::optional<std::wstring> optimal =
            platform::xml::attribute(*platform::xml::firstDescendant(frequency, u"optimal"), u"val");
        if (!optimal)
            return fail(formatString(L"Missing attribute %d.frequency.optimal[val].", key));
        double optimalPower = 0.0;
        if (!number(platform::xml::readDecimal, *optimal, formatString(L"%d.frequency.optimal[val]", key),
                    optimalPower))
            return false;
        // Values are stored by the channel number from the enum attribute, not by the element's
        // position.
        entry.optimalPower[channel] = optimalPower;

        // The life curve is read before the range curve, and a failed life curve skips the range.
        // operator[] creates the channel's vector before it is filled.
        return readCurve(frequency, u"life", L"life", key, entry.lifeCurve[channel]) &&
               readCurve(frequency, u"range", L"range", key, entry.rangeCurve[channel]);
    }

    // The text of the element is exactly five numbers separated by "|"; empty pieces are skipped.
    [[nodiscard]] bool readCurve(const xercesc::DOMElement& frequency, const XMLCh* tag, const wchar_t* name, int key,
                                 std::vector<double>& coefficients)
    {
        if (platform::xml::countDescendants(frequency, tag) != 1)
            return fail(formatString(L"Missing %d.frequency.%s node.", key, name));
        const std::wstring text =
            platform::xml::toWide(platform::xml::firstDescendant(frequency, tag)->getTextContent());
        const std::wstring where = formatString(L"%d.frequency.%s node", key, name);
        // Cleared so the vector holds only this element's numbers.
        coefficients.clear();
        std::size_t start = 0;
        // The loop runs while start <= size, so the piece after the last '|' is also visited.
        // Example: "1|2||3|4|5|" gives five coefficients, because the empty pieces are skipped.
        while (start <= text.size()) {
            std::size_t end = text.find(L'|', start);
            if (end == std::wstring::npos)
                end = text.size();
            if (end > start) {
                double value = 0.0;
                if (!number(platform::xml::readDecimal, text.substr(start, end - start), where, value))
                    return false;
                coefficients.push_back(value);
            }
            // After the last piece end equals the size, so start becomes size + 1 and the loop
            // ends.
            start = end + 1;
        }
        // Four or six numbers fail as well as none.
        if (coefficients.size() != kCoefficients)
            return fail(formatString(L"Invalid %d.frequency.%s node.", key, name));
        return true;
    }
};

} // namespace

// Throws for an invalid key. After that check, isValidKey has confirmed that the model and
// chemistry lookups succeed, so they are dereferenced directly. An unknown battery size of the
// series falls back to a default BatterySize.
ZQHWConfig::Entry::Entry(int key) : key(key)
{
    if (!isValidKey(key))
        throw std::invalid_argument("Invalid argument 'key'.");
    const KeyFields fields = decompose(key);
    _series = *modelOfCode(fields.modelCode);
    _chemistry = *BatteryChemistry::find(fields.chemistry);
    const BatterySize* size = BatterySize::find(_series.batterySize);
    batterySize = size ? *size : BatterySize();
    cells = fields.cells;
}

bool ZQHWConfig::isValidKey(int key)
{
    // Valid only when the channel digit is a device channel, the cell count is not zero, and both
    // the chemistry and the model code are known.
    const KeyFields fields = decompose(key);
    return isDeviceChannel(fields.channel) && fields.cells != 0 && BatteryChemistry::find(fields.chemistry) &&
           modelOfCode(fields.modelCode);
}

std::optional<int> ZQHWConfig::keyOf(const TransmitterConfig& config)
{
    // The family must be a multiple of 100 because the key stores code / 100; a family of 1250
    // gives no key.
    const int code = config.family;
    const int chemistry = ormid::config_bits::chemistry(config.configBits);
    const int cells = config.getBatteryCount();
    if (code % 100 != 0 || !modelOfCode(code) || !BatteryChemistry::find(chemistry) || cells == 0)
        return std::nullopt;
    // Example: family 1200, chemistry 3 and 4 cells give 120000 + 3000 + 40 = 123040. The channel
    // digit is 0, and the key is returned only if isValidKey accepts it.
    const int key = code / 100 * 10000 + chemistry * 1000 + cells * 10;
    return isValidKey(key) ? std::optional<int>(key) : std::nullopt;
}

ZQHWConfig::Table& ZQHWConfig::table()
{
    // A function-local static, built on the first call and shared by every later caller in the
    // program.
    static Table programTable;
    return programTable;
}

std::uint32_t ZQHWConfig::Table::initialize(const std::string& path, const std::string& digest, bool skipDigest,
                                            std::vector<std::wstring>* messages)
{
    // Messages are collected locally and handed over only when the caller passes a list; a null
    // pointer discards them.
    std::vector<std::wstring> list;
    const std::uint32_t result = load(path, digest, skipDigest, list);
    if (messages)
        *messages = std::move(list);
    return result;
}

std::uint32_t ZQHWConfig::Table::load(const std::string& path, const std::string& digest, bool skipDigest,
                                      std::vector<std::wstring>& messages)
{
    static constexpr char context[] = "ZQHWConfig::initialize";
    logMessage(context, LogVerbosity::Debug1, L" ");
    // Once loaded, every later call returns success without reading anything, even with another
    // path or digest.
    if (_loaded)
        return platform::ERROR_SUCCESS;

    const std::string native = platform::system::toNativePath(platform::text::ansiToWide(path));
    const platform::system::FileData file =
        platform::system::readWholeFile(native, platform::system::ReadMode::Text, kMaxFileSize);
    // A file over the size limit returns its error without any message, unlike the other read
    // errors.
    if (file.error == platform::ERROR_FILE_TOO_LARGE)
        return file.error;
    if (file.error != platform::ERROR_SUCCESS) {
        // missingFileNote may add a second line explaining the failure.
        messages.push_back(formatString(L"Unable to load '%hs'", path));
        if (auto note = platform::system::missingFileNote(native, file.error))
            messages.push_back(std::move(*note));
        return file.error;
    }

    // The digest is checked only when it is not skipped and not empty. It is compared as text, so
    // it must match sha256Hex's output exactly. An empty hash also counts as a mismatch.
    if (!skipDigest && !digest.empty()) {
        const std::string actual =
            kem::windows::system::sha256Hex(file.bytes.data(), static_cast<int>(file.bytes.size()));
        if (actual.empty() || actual != digest) {
            logMessage(context, LogVerbosity::Warning, L"The digest of '%hs' is %hs, not %hs.", path, actual, digest);
            // A mismatch is logged as a warning and returned as ERROR_CRC without adding a message
            // to the list.
            return platform::ERROR_CRC;
        }
    }

    // The library stays up until the parser and its document are gone.
    const platform::xml::XmlLibraryUse xml;
    xercesc::XercesDOMParser parser;
    xercesc::SecurityManager security;
    platform::xml::restrictParser(parser, security);
    ErrorHandler handler;
    // The handler collects the parser's error texts, which replace the message list when parsing
    // fails.
    parser.setErrorHandler(&handler);
    // The buffer is parsed in place from the file's bytes, which live until load returns. The
    // context string names the source in parser messages.
    const xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(file.bytes.data()), file.bytes.size(),
                                            context);
    // parseFailure runs the parse and gives the text of any exception it caught.
    const std::optional<std::wstring> thrown = platform::xml::parseFailure([&] { parser.parse(source); });
    // On failure the list becomes the handler's messages, followed by the exception's text when
    // there was one.
    if (thrown || parser.getErrorCount() > 0) {
        messages = handler.messages();
        if (thrown)
            messages.push_back(*thrown);
        return platform::ERROR_FILE_INVALID;
    }

    const xercesc::DOMDocument* document = parser.getDocument();
    const xercesc::DOMElement* root = document ? document->getDocumentElement() : nullptr;
    TableReader reader;
    if (!root || !reader.read(*root)) {
        // A document without a root element reports the same text as a missing version attribute.
        messages.push_back(root ? reader.message : L"Missing attribute root[version].");
        logMessage(context, LogVerbosity::Error, L"%s", messages.back());
        return platform::ERROR_INVALID_DATA;
    }
    // The table changes only here, after a complete success; a failed load leaves it unloaded and
    // empty.
    _entries = std::move(reader.entries);
    _revision = reader.revision;
    _loaded = true;
    logMessage(context, LogVerbosity::Information, L"Loaded %d hardware configurations, revision %1.1f.",
               static_cast<int>(_entries.size()), _revision);
    return platform::ERROR_SUCCESS;
}

const ZQHWConfig::Entry* ZQHWConfig::Table::get(int key) const
{
    // A successful load always holds at least one entry, because reading fails without a config
    // element. An empty table therefore means no load has succeeded.
    if (_entries.empty())
        throw std::logic_error("No ZQHWConfig instances loaded.  Did you call ZQHWConfig::initialize()?");
    if (!isValidKey(key))
        throw std::invalid_argument("Invalid argument 'key'.");
    // The channel digit is cleared. Example: key 123042 finds the entry stored under 123040.
    const auto it = _entries.find(key - key % 10);
    return it == _entries.end() ? nullptr : &it->second;
}

const ZQHWConfig::Entry* ZQHWConfig::Table::get(const TransmitterConfig& config) const
{
    if (_entries.empty())
        throw std::logic_error("No ZQHWConfig instances loaded.  Did you call ZQHWConfig::initialize()?");
    // A configuration that makes no valid key gives nullptr instead of reaching the throwing
    // overload.
    const std::optional<int> key = keyOf(config);
    return key ? get(*key) : nullptr;
}

ZQHWConfig::SeriesConfigs ZQHWConfig::Table::configsForSeries(std::uint16_t code) const
{
    // The map keyed by chemistry id and the set of cell counts remove duplicates and sort, so both
    // lists come out in ascending order. An unknown code gives empty lists.
    std::map<int, BatteryChemistry> chemistries;
    std::set<int> cells;
    for (const auto& [key, entry] : _entries) {
        if (entry.series().code != code)
            continue;
        chemistries.emplace(entry.chemistry().id, entry.chemistry());
        cells.insert(entry.cells);
    }
    SeriesConfigs configs;
    for (const auto& [id, chemistry] : chemistries)
        configs.chemistries.push_back(chemistry);
    configs.cells.assign(cells.begin(), cells.end());
    return configs;
}
