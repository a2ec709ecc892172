/*
 * Converts transmitter-record bodies between big-endian wire bytes and WireRecord26 or
 * WireRecord30. One pair of private helpers holds the shared 26-byte field order for both reading
 * and writing. The 30-byte forms add the transmitter's firmware-revision float after those 26
 * bytes, so the two helpers must list their fields in the same order.
 */
#include "dongle/WireRecord.h"

namespace wire = ormid::wire;

namespace {

// Once too few bytes remain for a field, that field keeps its default zero, so a short reply gives
// a partly filled body rather than a failure.
void readBody(wire::WireReader& reader, WireRecord26& body)
{
    wire::readOrKeep(reader, body.associated);
    wire::readOrKeep(reader, body.rssi);
    wire::readOrKeep(reader, body.serialNumber);
    wire::readOrKeep(reader, body.family);
    wire::readOrKeep(reader, body.configBits);
    wire::readOrKeep(reader, body.paused);
    wire::readOrKeep(reader, body.frequency);
    wire::readOrKeep(reader, body.dutyCycle);
    wire::readOrKeep(reader, body.onRepeats);
    wire::readOrKeep(reader, body.offRepeats);
    wire::readOrKeep(reader, body.onWidth);
    wire::readOrKeep(reader, body.offWidth);
    wire::readOrKeep(reader, body.batteryVoltage);
}

// Writes 26 bytes in readBody's order: four single bytes, seven 16-bit values with the high byte
// first, and two 4-byte floats.
void appendBody(wire::Bytes& bytes, const WireRecord26& body)
{
    bytes.push_back(body.associated);
    bytes.push_back(body.rssi);
    wire::appendU16(bytes, body.serialNumber);
    wire::appendU16(bytes, body.family);
    wire::appendU16(bytes, body.configBits);
    bytes.push_back(body.paused);
    wire::appendFloat(bytes, body.frequency);
    wire::appendFloat(bytes, body.dutyCycle);
    wire::appendU16(bytes, body.onRepeats);
    wire::appendU16(bytes, body.offRepeats);
    wire::appendU16(bytes, body.onWidth);
    wire::appendU16(bytes, body.offWidth);
    bytes.push_back(body.batteryVoltage);
}

} // namespace

void appendWireRecord(wire::Bytes& bytes, const WireRecord26& body) { appendBody(bytes, body); }

void appendWireRecord(wire::Bytes& bytes, const WireRecord30& body)
{
    appendBody(bytes, body);
    wire::appendFloat(bytes, body.firmwareRevision);
}

WireRecord26 readWireRecord26(wire::WireReader& reader)
{
    WireRecord26 body;
    readBody(reader, body);
    return body;
}

WireRecord30 readWireRecord30(wire::WireReader& reader)
{
    WireRecord30 body;
    readBody(reader, body);
    // The firmware revision follows the 26 shared bytes, at offsets 26 to 29 of a full body.
    wire::readOrKeep(reader, body.firmwareRevision);
    return body;
}
