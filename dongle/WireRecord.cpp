#include "dongle/WireRecord.h"

namespace {

void readBody(wire::WireReader& reader, WireRecord26& body)
{
    reader.readU8(body.associated);
    reader.readU8(body.rssi);
    reader.readU16(body.serialNumber);
    reader.readU16(body.family);
    reader.readU16(body.configBits);
    reader.readU8(body.paused);
    reader.readFloat(body.frequency);
    reader.readFloat(body.dutyCycle);
    reader.readU16(body.onRepeats);
    reader.readU16(body.offRepeats);
    reader.readU16(body.onWidth);
    reader.readU16(body.offWidth);
    reader.readU8(body.batteryVoltage);
}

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

void appendWireRecord(wire::Bytes& bytes, const WireRecord26& body)
{
    appendBody(bytes, body);
}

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
    reader.readFloat(body.firmwareRevision);
    return body;
}
