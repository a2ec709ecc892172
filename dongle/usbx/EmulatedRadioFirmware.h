#pragma once

// The firmware of the emulated dongles: it answers every request of the radio wire protocol with
// the bytes a dongle sends, built with the protocol's own encoders so that both sides agree.
//
// What the device side does where the host's view leaves it open:
// - The dongle query answers 6 bytes: the dongle's hardware revision (1; the host does not use it)
//   and its firmware revision.
// - The transmitter list answers one record per transmitter the dongle holds (index i of count n,
//   at most 127), 32 bytes each from firmware 0.0021 on or in the bootloader, else 28; a dongle
//   without transmitters answers one empty slot (associated byte 0), never a reply of no bytes.
// - A configuration save answers wire::kSaveDone and takes effect at once, but for chemistry bits 0,
//   which leave the transmitter's chemistry as it is (the hosts send 0 for "unchanged"); a serial number the
//   dongle does not hold answers wire::kSaveFailed; a test may make every save answer another code
//   (the configuration then stays).
// - A save carries the transmitter's new serial number only as its address (the configuration body
//   has none): a dongle in its bootloader, which programs the one transmitter in its range, hands a
//   save addressed to a serial number that no transmitter holds to its only transmitter, which
//   takes that number; with several transmitters, out of the bootloader, or for serial number 0
//   (an empty slot on the wire) the save answers wire::kSaveFailed as above.
// - The serial-number save has no answer; the new number takes effect when the dongle is plugged
//   in again (re-enumerated). A descriptor whose length or type is wrong, or that holds no
//   character, is ignored.
// - The bootloader command re-enumerates the dongle as "00000" with firmware -1.0; firmware before
//   0.0021 does not know the command and ignores it.
// - The reset re-enumerates the dongle (the host sends it only to a dongle whose serial number ends
//   in "~").
// - Anything else is not a request and gets no answer.

#include "dongle/WireStream.h"
#include "platform/usbxpress/EmulatedBus.h"

#include <vector>

namespace usbx::emulation {

class EmulatedRadioFirmware final : public ormid::platform::usbxpress::DongleFirmware {
public:
    void handleRequest(ormid::platform::usbxpress::FirmwareContext& dongle,
                       std::span<const std::uint8_t> request) const override;
};

// The hardware revision the dongle query reports.
inline constexpr std::uint16_t kEmulatedHardwareRevision = 1;

// The transmitter-list reply for these transmitters, with 32-byte records when `longRecords`.
ormid::wire::Bytes
transmitterListReply(const std::vector<ormid::platform::usbxpress::EmulatedTransmitter>& transmitters,
                     bool longRecords);

// Makes the radio firmware the one of every emulated dongle whose bus was given none.
void installEmulatedRadioFirmware();

} // namespace usbx::emulation
