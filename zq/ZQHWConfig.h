#pragma once

// The hardware table of the ZQ transmitters. For every hardware configuration (model, battery
// chemistry, number of cells) it holds the limits of the transmit power and, for each of the eight
// channels, the optimal power and two fourth-degree polynomials of the power: battery life in hours
// and open-air range in feet. It is read once at start-up from config.xml, after its digest has
// been compared with the expected one, and is read-only afterwards.
//
// A hardware key is (model code / 100) x 10000 + chemistry x 1000 + cells x 10 + channel; 31030 is a
// ZQ300 with three Alkaline cells. Lookups drop the channel digit.

#include "dongle/TransmitterConfig.h"
#include "dongle/VocabularyTables.h"
#include "platform/xml/XmlSupport.h"
#include "zq/ZQPulseTrain.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ZQHWConfig {
public:
    ZQHWConfig() = delete;

    // One hardware configuration.
    class Entry {
    public:
        // The entry of a key, with both power limits 0 and no channel data yet. Throws
        // std::invalid_argument for a key that is not valid.
        explicit Entry(int key);

        int key; // as read from config.xml
        TransmitterModel series() const { return _series; }
        BatteryChemistry chemistry() const { return _chemistry; }
        BatterySize batterySize; // the cell size of the model
        int cells;
        // The ends of the absolute power scale the curves are evaluated on; a power setting is a
        // percentage of this range.
        float minPower = 0.0f;
        float maxPower = 0.0f;
        std::map<int, double> optimalPower; // channel id -> percent of the power range
        // channel id -> c0..c4 of c0*x^4 + c1*x^3 + c2*x^2 + c3*x + c4 (x the absolute power)
        std::map<int, std::vector<double>> lifeCurve;  // hours
        std::map<int, std::vector<double>> rangeCurve; // feet

    private:
        TransmitterModel _series;
        BatteryChemistry _chemistry;
    };

    // The chemistries and cell counts the table holds for one model, each ascending, no repeats.
    struct SeriesConfigs {
        std::vector<BatteryChemistry> chemistries;
        std::vector<int> cells;
    };

    // Turns the parser's problems into "Line %d, column %d, message " and the parser's message.
    class ErrorHandler : public ormid::platform::xml::MessageCollector {};

    // A hardware table. The program has one (table()); the static functions below work on it.
    class Table {
    public:
        // Loads the table from `path` unless it is loaded already (then ERROR_SUCCESS at once).
        // `digest` is the expected SHA-256 of the file as read in text mode (CR LF as LF); empty or
        // `skipDigest` means no check. Results: ERROR_SUCCESS; the error of a failed open with
        // "Unable to load '%hs'"; ERROR_FILE_TOO_LARGE for a file above 2,147,483,647 bytes;
        // ERROR_CRC when the digest differs (nothing parsed); ERROR_FILE_INVALID with the parser's
        // messages; ERROR_INVALID_DATA with one message when the content is not a hardware table. `messages` (may be
        // null) receives this call's messages. On failure the table stays empty.
        [[nodiscard]] std::uint32_t initialize(const std::string& path, const std::string& digest, bool skipDigest,
                                               std::vector<std::wstring>* messages);

        // The entry of the key with its channel digit dropped; null when the table has none. Throws
        // std::logic_error when the table is empty, std::invalid_argument for a key not valid.
        const Entry* get(int key) const;
        // The entry of a configuration's model, chemistry and battery count; null when they make
        // no valid key or the table has no entry. Throws std::logic_error when the table is empty.
        const Entry* get(const TransmitterConfig& config) const;

        SeriesConfigs configsForSeries(std::uint16_t code) const;
        double revision() const { return _revision; }
        bool loaded() const { return _loaded; }

    private:
        [[nodiscard]] std::uint32_t load(const std::string& path, const std::string& digest, bool skipDigest,
                                         std::vector<std::wstring>& messages);

        std::map<int, Entry> _entries;
        bool _loaded = false;
        double _revision = 0.0;
    };

    // The program's table.
    static Table& table();

    [[nodiscard]] static std::uint32_t initialize(const std::string& path, const std::string& digest, bool skipDigest,
                                                  std::vector<std::wstring>* messages)
    {
        return table().initialize(path, digest, skipDigest, messages);
    }
    static const Entry* get(int key) { return table().get(key); }
    static const Entry* get(const TransmitterConfig& config) { return table().get(config); }
    static SeriesConfigs configsForSeries(std::uint16_t code) { return table().configsForSeries(code); }
    // The root element's `version`; 0 until loaded.
    static double revision() { return table().revision(); }

    // A known channel, a cell count other than 0, a known chemistry and a known model code.
    static bool isValidKey(int key);
    // The key of a configuration's model, chemistry and battery count, with channel digit 0;
    // nothing when they make no valid key (a model code that is not a model of the table, a
    // chemistry without an entry, no battery).
    static std::optional<int> keyOf(const TransmitterConfig& config);

    // Life hours (element 0) and range feet (element 1) on `channel` at absolute power x. Throws
    // std::out_of_range ("invalid vector<T> subscript") when the entry has no full curve for the
    // channel.
    static void evaluateLifeRange(int channel, std::array<double, 2>& result, double x, const Entry& entry);
    // How far the curves move from the lowest power to x: |life(x) - ceil(life(min))| and
    // |range(x) - floor(range(min))|, each difference rounded to a float first.
    static std::array<double, 2> curveBounds(const Entry& entry, int channel, double x);

    // The width limits of a channel: at least 0.333 s, at most 511 half-cycles.
    static ZQPulseLimits pulseLimits(const DeviceChannel& channel);
    // Brings the power and the pulse counts of `config` into their limits; true when anything
    // changed.
    static bool clampToLimits(const Entry& entry, TransmitterConfig& config);
};
