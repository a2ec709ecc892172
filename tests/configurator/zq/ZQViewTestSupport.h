#pragma once

// Shared by the ZQ editor's tests: hardware tables written for a test, the program's own hardware
// table and profile schema loaded once from the shipped data, and the records the tests edit.

#include "platform/xml/XmlLibrary.h"
#include "zq/ZQHWConfig.h"
#include "zq/ZQProfileMgr.h"
#include "zq/ZQTestSupport.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ormid::zq::view::testing {

// The XML library, started once for the whole test program (the program's profile manager keeps
// its parser for the whole run, as the program does).
inline void startXml() { static const platform::xml::XmlLibraryUse xml; }

// A hardware table holding the keys, each with limits 10 to 90, optimal power 55 + channel and
// straight curves, written to `file`.
inline void writeHardwareTable(const std::filesystem::path& file, const std::vector<int>& keys)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hardware version=\"1.0\">\n";
    for (const int key : keys) {
        xml += "  <config key=\"" + std::to_string(key) + "\">\n    <limits min=\"10\" max=\"90\"/>\n";
        for (int channel = 0; channel < 8; ++channel) {
            xml += "    <frequency enum=\"" + std::to_string(channel) + "\">\n";
            xml += "      <optimal val=\"" + std::to_string(55 + channel) + "\"/>\n";
            xml += "      <life>0|0|0|-1|110</life>\n      <range>0|0|0|10|0</range>\n    </frequency>\n";
        }
        xml += "  </config>\n";
    }
    xml += "</hardware>\n";
    zq::testing::writeBytes(file, xml);
}

// A table of its own holding the keys.
inline void loadHardwareTable(ZQHWConfig::Table& table, const std::vector<int>& keys)
{
    startXml();
    ormid::testing::TemporaryFolder folder;
    const std::filesystem::path file = folder.path() / "config.xml";
    writeHardwareTable(file, keys);
    std::vector<std::wstring> messages;
    ASSERT_EQ(table.initialize(file.string(), "", true, &messages), 0u);
}

// The program's hardware table and profile manager, loaded once from the shipped config.xml and
// zq.xsd.
inline void loadProgramData()
{
    static const bool loaded = [] {
        startXml();
        std::vector<std::wstring> messages;
        const bool table =
            ZQHWConfig::initialize(zq::testing::shippedFile("config.xml").string(), "", true, &messages) == 0;
        const bool schema = ZQProfileMgr::initialize(&messages, zq::testing::shippedFile("zq.xsd").string()) == 0;
        return table && schema;
    }();
    ASSERT_TRUE(loaded);
}

// A ZQ transmitter in range: the given serial number, model, chemistry and cells.
inline TransmitterConfig zqTransmitter(int serialNumber, std::uint16_t family = 300, std::uint16_t chemistry = 1,
                                       std::uint16_t cells = 3)
{
    TransmitterConfig config;
    config.serialNumber = serialNumber;
    config.family = family;
    config.setBatteryChemistry(chemistry);
    config.setBatteryCount(cells);
    config.associated = serialNumber != -1;
    config.frequency = FrequencyChannel::Korrin4.frequency;
    config.dutyCycle = 40.0f;
    return config;
}

// A picture of the widget as it paints now, at the display's pixel ratio (run with QT_SCALE_FACTOR=2
// for a ratio of 2). With ORMID_SNAPSHOT_DIR set it is also saved there as <name>.png, to be looked
// at.
inline QImage snapshot(QWidget& widget, const std::string& name)
{
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const char* folder = std::getenv("ORMID_SNAPSHOT_DIR"); folder && *folder)
        image.save(QString::fromStdString((std::filesystem::path(folder) / (name + ".png")).string()));
    return image;
}

// How many pixels of the image (or of a part of it) match the predicate.
template <typename Predicate>
int countPixels(const QImage& image, Predicate matches, QRect area = {})
{
    area = area.isNull() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += matches(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

// Colours as the charts draw them, allowing for smoothed edges.
inline bool isRed(const QColor& c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }
inline bool isCyan(const QColor& c) { return c.red() < 80 && c.green() > 200 && c.blue() > 200; }
inline bool isWhite(const QColor& c) { return c.red() > 240 && c.green() > 240 && c.blue() > 240; }
inline bool isTextGrey(const QColor& c)
{
    return c.red() > 60 && std::abs(c.red() - c.green()) < 8 && std::abs(c.green() - c.blue()) < 8 && c.red() < 230;
}

} // namespace ormid::zq::view::testing
