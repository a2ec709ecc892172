#pragma once

// The decisions of the ZQ device view, as plain functions over values: the power slider's
// positions and the power they stand for, the snap band around the optimal power and what the
// arrow keys and drags do in it, the pulse counts a transmitter gets when it is switched to pulse
// mode, the limits a pulse preview brings them into, and the enable rule of Save to Transmitter.
//
// Pure functions; any thread. Nothing here throws.

#include "dongle/TransmitterConfig.h"
#include "zq/ZQHWConfig.h"

#include <cstdint>
#include <optional>

namespace ormid::zq::view {

// The entry of a configuration's model, chemistry and battery count in the program's hardware
// table; null when it has none or the table is not loaded.
const ZQHWConfig::Entry* hardwareEntry(const TransmitterConfig& config);

// ---- The power slider ----

// The power slider's range [low, high]; the view always uses low = 0 and high = the chart's
// drawing width.
struct SliderRange {
    int low = 0;
    int high = 0;

    int span() const { return high - low; }
    friend bool operator==(const SliderRange&, const SliderRange&) = default;
};

// The thumb position of a power percentage: floor((high - low) x p x 0.01 + low + 0.5), kept within
// the range. Nothing for a power that is not a finite number.
std::optional<int> sliderPositionForPower(float percent, SliderRange range);

// The power percentage of a thumb position: position / (high - low) x 100 in float division.
// Nothing for a range without width.
std::optional<float> powerForSliderPosition(int position, SliderRange range);

// The power a thumb position stands for: the power of the first reference (the selected record's,
// then the working one's) that the thumb still holds, so that a power nobody moved never drifts;
// otherwise the position's own power. Nothing for a range without width.
std::optional<float> powerForThumb(int position, SliderRange range, std::optional<float> selectedPower,
                                   std::optional<float> workingPower);

// Whether the thumb stands where the power puts it (the view's compare of the power).
bool thumbHoldsPower(int position, float percent, SliderRange range);

// The thumb position of the optimal power: trunc((high - low + 1) x optimal x 0.01 + low), kept
// within the range (an optimal power of 100 % is the top position); -1 without an optimal power
// or with a negative one.
int optimalSliderPosition(std::optional<double> optimalPercent, SliderRange range);

// The optimal power of a channel on a hardware entry, percent; nothing when the entry has none,
// or one that is negative (the table's way of saying none) or not a finite number.
std::optional<double> optimalPower(const ZQHWConfig::Entry& entry, int channel);

// ---- The snap band ----

// Half the width of the snap band in slider positions at a display scale in percent: the chart's
// band half width truncated (100 % gives 4, 150 % gives 6, 200 % gives 9).
int bandRadius(int scalePercent);

// What moved the slider.
enum class SliderAction {
    LineLeft,  // arrow key left or up
    LineRight, // arrow key right or down
    PageLeft,
    PageRight,
    Track,     // dragging the thumb, a click on the groove, the Home and End keys
    EndScroll, // the drag or key press is over
};

struct BandInput {
    int position = 0; // where the slider put the thumb
    SliderAction action = SliderAction::Track;
    bool active = false; // the band held the thumb before
    int optimal = -1;    // the optimal position; -1 none
    int radius = 0;
    SliderRange range;
};

struct BandResult {
    int position = 0; // where the thumb goes
    bool active = false;
    bool snapped = false;   // the thumb entered the band and jumped to the optimal position
    int cursorShift = 0;    // how far a dragging mouse pointer moves with it (optimal - position)
    bool setThumb = false;  // the thumb is set to `position`
    bool atOptimal = false; // the status bar tells that the setting is optimal
};

// One step of the band. Outside it (or without an optimal position) nothing changes. Entering it
// snaps the thumb to the optimal position. Inside it an arrow key leaves it in one step, to one
// position beyond its edge; other actions keep their position. The band is active exactly while
// the thumb lies inside it. EndScroll changes nothing.
BandResult bandStep(const BandInput& input);

// ---- Pulse counts ----

struct PulseCounts {
    std::uint16_t onWidth = 1;
    std::uint16_t onRepeats = 1;
    std::uint16_t offWidth = 0;
    std::uint16_t offRepeats = 0;
    friend bool operator==(const PulseCounts&, const PulseCounts&) = default;
};

// The counts a transmitter on frequency f gets when it is switched to pulse mode: an on pulse of
// 0.75 s (b = 1.5 f half-cycles, floor(b + 0.5)), one repeat, an off gap twice as long
// (floor(2 b + 0.5)), no off repeats.
PulseCounts pulseDefaults(float frequency);

// The frequency whose half-cycles count a configuration's widths: its channel's (channel table B),
// or its own when it has no channel.
float pulseFrequency(const TransmitterConfig& config);

// The pulse counts of a record, and a record's counts set from them (mode left to the record).
PulseCounts pulseCounts(const TransmitterConfig& config);
void setPulseCounts(TransmitterConfig& config, const PulseCounts& counts);

// Brings a pulse train into what the pulse preview offers: with a hardware entry the widths into
// the channel's limits; the on repeats into 1..10 and the off repeats into 0..20. True when any
// count changed.
bool clampPulseForPreview(TransmitterConfig& config, const ZQHWConfig::Entry* entry);

// ---- Save to Transmitter ----

struct SaveRuleInput {
    bool selected = false;         // a transmitter is selected
    int serialNumber = -1;         // -1: the simulated transmitter
    bool associated = false;       // the transmitter is in range
    bool controlsReadable = false; // every control of the view and of the preview can be read
    bool controlsDiffer = false;   // frequency, mode or power differ from the selected record
    bool previewDiffers = false;   // the open pulse preview's values differ from it
};

// Enabled for a selected, associated, real transmitter whose readable controls differ from its
// record (through the view's controls or the pulse preview's). The same value is the device
// list's modified flag.
bool saveEnabled(const SaveRuleInput& input);

} // namespace ormid::zq::view
