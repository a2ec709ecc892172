// The test-facing emulated dongle: what a test reads of a dongle, and the faults and replies it
// injects into the dongle's next operations.

#include "platform/usbxpress/EmulatedBus.h"

#include "platform/usbxpress/EmulatedBusState.h"

#include <mutex>
#include <utility>

namespace ormid::platform::usbxpress {

// Gives a test its view of one emulated dongle and plants faults, replies and answers for the
// dongle's later operations. Each reader opens a CaughtUpSession on the bus before looking at the
// dongle's state. Each setter only holds the bus lock and leaves what it sets for later calls to
// consume. deliver is the one method that schedules bytes at once and then catches its session up.
bool EmulatedDongle::isAttached() const
{
    CaughtUpSession session(*_bus);
    return _dongle->attached;
}

std::string EmulatedDongle::serialNumber() const
{
    CaughtUpSession session(*_bus);
    return _dongle->serialNumber();
}

float EmulatedDongle::firmwareRevision() const
{
    CaughtUpSession session(*_bus);
    return _dongle->firmwareRevision();
}

bool EmulatedDongle::inBootloader() const
{
    CaughtUpSession session(*_bus);
    return _dongle->description.bootloader;
}

std::vector<EmulatedTransmitter> EmulatedDongle::transmitters() const
{
    CaughtUpSession session(*_bus);
    return _dongle->description.transmitters;
}

void EmulatedDongle::setTransmitters(std::vector<EmulatedTransmitter> transmitters)
{
    std::lock_guard guard(_bus->lock);
    _dongle->description.transmitters = std::move(transmitters);
}

std::vector<Bytes> EmulatedDongle::requests() const
{
    CaughtUpSession session(*_bus);
    // Copies the recorded requests into a new vector, so the caller keeps nothing that points into
    // the shared state.
    return {_dongle->requests.begin(), _dongle->requests.end()};
}

std::size_t EmulatedDongle::pendingTransfers() const
{
    CaughtUpSession session(*_bus);
    return _dongle->transfers.size();
}

void EmulatedDongle::failNext(Operation operation, int status, std::uint32_t systemError, int times)
{
    std::lock_guard guard(_bus->lock);
    // The Fault fields are kind, status, error code, byte count and times, in that order.
    addFault(*_dongle, operation, Fault{Fault::Kind::Fail, status, systemError, 0, times});
}

void EmulatedDongle::stallNext(Operation operation)
{
    std::lock_guard guard(_bus->lock);
    addFault(*_dongle, operation, Fault{Fault::Kind::Stall});
}

void EmulatedDongle::failCompletionOfNext(Operation operation, std::uint32_t error)
{
    std::lock_guard guard(_bus->lock);
    // The status stays 0, so the operation itself is accepted. Only its completion fails, with
    // this error, after the dongle's reply time.
    addFault(*_dongle, operation, Fault{Fault::Kind::FailCompletion, 0, error});
}

void EmulatedDongle::shortenNextWrite(std::uint32_t bytesMoved)
{
    std::lock_guard guard(_bus->lock);
    // The write then moves the smaller of its length and bytesMoved: a 10-byte write after
    // shortenNextWrite(4) moves 4 bytes.
    addFault(*_dongle, Operation::Write, Fault{Fault::Kind::Short, 0, 0, bytesMoved});
}

void EmulatedDongle::failStringQuery(StringOption option, int status)
{
    std::lock_guard guard(_bus->lock);
    // kSuccess removes the option's planted failure. Any other status replaces an earlier one and
    // stays until cleared, because getProductString does not remove it.
    if (status == status::kSuccess)
        _dongle->stringFailures.erase(option);
    else
        _dongle->stringFailures[option] = status;
}

void EmulatedDongle::shapeNextReply(ReplyShape shape)
{
    std::lock_guard guard(_bus->lock);
    _dongle->shapes.push_back(std::move(shape));
}

void EmulatedDongle::setSaveAnswer(std::optional<std::uint8_t> code)
{
    std::lock_guard guard(_bus->lock);
    _dongle->saveAnswer = code;
}

void EmulatedDongle::deliver(Bytes bytes)
{
    Session session(*_bus);
    // Bytes for an unplugged dongle are dropped.
    if (!_dongle->attached)
        return;
    schedule(*_bus, *_dongle, now(), std::move(bytes));
    catchUp(session);
}

void EmulatedDongle::clearFaults()
{
    std::lock_guard guard(_bus->lock);
    _dongle->faults.clear();
    _dongle->stringFailures.clear();
    _dongle->shapes.clear();
    _dongle->saveAnswer.reset();
}
} // namespace ormid::platform::usbxpress
