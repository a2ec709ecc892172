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

} // namespace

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
