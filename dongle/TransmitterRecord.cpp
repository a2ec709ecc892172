/*
 * The record fields and rules shared by both programs' transmitter configurations. Decoding copies
 * the wire fields through assignWireFields, and the derived classes then call normalize, which
 * clamps the counts, replaces a bad frequency or duty and derives transmitMode from the counts.
 * serialize writes the fields back in wire order. isValid and scaledDutyCycle judge the record
 * against the model, chemistry and duty tables. The Link parameter supplies the repeat limits and
 * the model table, and the class is instantiated for both links at the end.
 */
#include "dongle/TransmitterRecord.h"

#include <iterator>

namespace wire = ormid::wire;

namespace {

constexpr float kReplacementDutyCycle = 50.0f; // what an out-of-range duty cycle becomes
// The width limit applies to both links alike.
constexpr std::uint16_t kMaxWidth = 511;
// Stored as the revision for a 26-byte body, which carries none; the 30-byte overload overwrites
// it.
constexpr float kShortBodyFirmwareRevision = 0.002f;

struct DutyRange {
    float low;
    float high;
};

// The duty range of a model and chemistry; none (low > high) when the pair has none.
DutyRange dutyRange(std::uint16_t family, std::uint16_t chemistry)
{
    // Low above high marks no range; scaledDutyCycle checks for it and returns -1.
    constexpr DutyRange kNone{1.0f, 0.0f};
    const bool alkaline = chemistry == BatteryChemistry::Alkaline.id;
    const bool lithium = chemistry == BatteryChemistry::Lithium.id;
    switch (family) {
    case 100: return alkaline ? DutyRange{20.0f, 70.0f} : kNone;
    // For example, family 200 with lithium gives 10 to 60, and any chemistry other than alkaline
    // or lithium gives none.
    case 200: return alkaline ? DutyRange{10.0f, 90.0f} : lithium ? DutyRange{10.0f, 60.0f} : kNone;
    case 300:
    case 400: return alkaline ? DutyRange{10.0f, 90.0f} : lithium ? DutyRange{10.0f, 70.0f} : kNone;
    default: return kNone;
    }
}

} // namespace

template <typename Link>
void BasicTransmitterConfig<Link>::setPulseMode(const int& id)
{
    // An unknown id leaves the whole record unchanged.
    const TransmitMode* mode = findTransmitMode(id);
    if (!mode)
        return;
    this->transmitMode = *mode;
    // Constant forces the counts into the 1, 0, 1, 0 pattern. Pulse keeps the existing counts.
    if (mode->id == TransmitMode::Constant.id) {
        this->onRepeats = 1;
        this->offRepeats = 0;
        this->onWidth = 1;
        this->offWidth = 0;
    }
}

template <typename Link>
void BasicTransmitterConfig<Link>::normalize()
{
    // A NaN matches no channel and is no duty in range: it becomes the default like any bad value,
    // so it never goes back to a transmitter.
    if (this->frequency == 0.0f || !findChannelByFrequency(this->frequency))
        this->frequency = FrequencyChannel::Korrin1.frequency;
    // A duty of 120 or -5 becomes 50, whichever link the record belongs to.
    if (!(this->dutyCycle >= 0.0f && this->dutyCycle <= 100.0f))
        this->dutyCycle = kReplacementDutyCycle;

    // An on-repeat count of 0 becomes 1. For ConfiguratorLink 15 becomes 10, and for VexaLink 40
    // becomes 1. An off-repeat count of 25 becomes 0 for Configurator but stays 25 for Vexa.
    if (this->onRepeats == 0)
        this->onRepeats = 1;
    else if (this->onRepeats > Link::kMaxOnRepeats)
        this->onRepeats = Link::kOnRepeatsAboveMax;
    if (this->offRepeats > Link::kMaxOffRepeats)
        this->offRepeats = 0;
    // An on-width of 0 or 600 becomes 1; an off-width of 600 becomes 0.
    if (this->onWidth == 0 || this->onWidth > kMaxWidth)
        this->onWidth = 1;
    if (this->offWidth > kMaxWidth)
        this->offWidth = 0;

    // The mode follows the counts after clamping, so a record holding 1, 0, 1, 0 becomes Constant
    // even if it was set to Pulse.
    const bool constant = this->onRepeats == 1 && this->offRepeats == 0 && this->onWidth == 1 && this->offWidth == 0;
    this->transmitMode = constant ? TransmitMode::Constant : TransmitMode::Pulse;
}

template <typename Link>
bool BasicTransmitterConfig<Link>::isValid() const
{
    // Only the first and last table entries bound the codes, so a code between two entries with no
    // entry of its own still passes.
    const auto& models = Link::Model::table();
    const auto& chemistries = BatteryChemistry::table();
    // An empty table makes every record invalid.
    if (models.size() == 0 || chemistries.size() == 0)
        return false;
    const std::uint16_t chemistry = ormid::config_bits::chemistry(this->configBits);
    return this->family >= (*models.begin())->code && this->family <= (*std::prev(models.end()))->code &&
           chemistry >= (*chemistries.begin())->id && chemistry <= (*std::prev(chemistries.end()))->id &&
           ormid::config_bits::batteryCount(this->configBits) >= 1;
}

template <typename Link>
float BasicTransmitterConfig<Link>::scaledDutyCycle() const
{
    const DutyRange range = dutyRange(this->family, ormid::config_bits::chemistry(this->configBits));
    if (range.low > range.high)
        return -1.0f;
    // A linear map of 0 to 100 onto the range, computed in double. For family 300 with alkaline, a
    // duty of 50 gives 10 + 80 × 0.5 = 50, and a duty of 25 gives 30.
    return static_cast<float>(range.low + (range.high - range.low) * static_cast<double>(this->dutyCycle) / 100.0);
}

template <typename Link>
wire::Bytes& BasicTransmitterConfig<Link>::serialize(wire::Bytes& bytes) const
{
    // Wire order: family, masked configuration bits, paused byte, frequency, duty, the four counts
    // and a closing zero byte.
    wire::appendU16(bytes, this->family);
    wire::appendU16(bytes, static_cast<std::uint16_t>(this->configBits & ormid::config_bits::kWireMask));
    bytes.push_back(this->paused ? 1 : 0);
    wire::appendFloat(bytes, this->frequency);
    wire::appendFloat(bytes, this->dutyCycle);
    // In Constant mode the fixed 1, 0, 1, 0 pattern is written, whatever the stored counts are.
    if (this->transmitMode.id == TransmitMode::Constant.id) {
        wire::appendU16(bytes, 1);
        wire::appendU16(bytes, 0);
        wire::appendU16(bytes, 1);
        wire::appendU16(bytes, 0);
    } else {
        wire::appendU16(bytes, this->onRepeats);
        wire::appendU16(bytes, this->offRepeats);
        wire::appendU16(bytes, this->onWidth);
        wire::appendU16(bytes, this->offWidth);
    }
    bytes.push_back(0);
    return bytes;
}

template <typename Link>
void BasicTransmitterConfig<Link>::assignWireFields(const WireRecord26& body)
{
    this->family = body.family;
    this->configBits = body.configBits;
    this->paused = body.paused != 0;
    this->frequency = body.frequency;
    this->dutyCycle = body.dutyCycle;
    // The mode set here is provisional; normalize recomputes it from the counts.
    this->transmitMode = TransmitMode::Constant;
    this->onRepeats = body.onRepeats;
    this->offRepeats = body.offRepeats;
    this->onWidth = body.onWidth;
    this->offWidth = body.offWidth;
    this->batteryVoltage = body.batteryVoltage;
    this->rssi = body.rssi;
    this->firmwareRevision = kShortBodyFirmwareRevision;
}

template <typename Link>
void BasicTransmitterConfig<Link>::assignWireFields(const WireRecord30& body)
{
    // A 30-byte body is read as its 26-byte fields plus the revision.
    assignWireFields(static_cast<const WireRecord26&>(body));
    this->firmwareRevision = body.firmwareRevision;
}

template class BasicTransmitterConfig<ConfiguratorLink>;
template class BasicTransmitterConfig<VexaLink>;
