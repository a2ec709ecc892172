// The emulated USB bus with many dongles. The enumeration the device thread runs through the
// library's calls (the device count, then the five strings of every dongle) on a bus of 127
// dongles (as many as a USB bus holds), 1,000 and 8,000, with the complexity Google Benchmark fits
// to it; and the reading of description files: 127 dongles, 8,000 dongles, and files of 50 MB, one
// of dongles and one of a single dongle's transmitters.

#include "platform/usbxpress/Backend.h"
#include "platform/usbxpress/EmulatedBus.h"
#include "platform/usbxpress/EmulatedHardware.h"
#include "platform/usbxpress/UsbXpress.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

namespace pu = ormid::platform::usbxpress;

constexpr std::uintmax_t kLargeFileBytes = 50'000'000;

void enumerate(benchmark::State& state)
{
    const auto dongles = static_cast<int>(state.range(0));
    pu::EmulatedHardware hardware;
    hardware.dongles.resize(static_cast<std::size_t>(dongles));
    for (int i = 0; i < dongles; ++i)
        hardware.dongles[static_cast<std::size_t>(i)].serialNumber = std::to_string(100000 + i);
    const pu::ScopedBackend scoped(std::make_shared<pu::EmulatedBus>(hardware));
    constexpr pu::StringOption options[] = {pu::StringOption::VendorId, pu::StringOption::ProductId,
                                            pu::StringOption::SerialNumber, pu::StringOption::Description,
                                            pu::StringOption::LinkName};
    for (auto _ : state) {
        std::uint32_t count = 0;
        if (pu::getNumDevices(count) != pu::status::kSuccess) {
            state.SkipWithError("no device count");
            return;
        }
        for (std::uint32_t index = 0; index < count; ++index)
            for (const pu::StringOption option : options) {
                pu::DeviceString buffer{};
                benchmark::DoNotOptimize(pu::getProductString(index, buffer, option));
            }
    }
    state.SetComplexityN(dongles);
}
BENCHMARK(enumerate)->Arg(127)->Arg(1000)->Arg(8000)->Complexity()->Unit(benchmark::kMillisecond);

// Where the description files are written: a folder of the benchmark's own, emptied first and
// removed when the program ends.
std::filesystem::path scratch()
{
    static const struct Folder {
        Folder()
        {
            std::filesystem::remove_all(path);
            std::filesystem::create_directories(path);
        }
        ~Folder()
        {
            std::error_code error;
            std::filesystem::remove_all(path, error);
        }
        std::filesystem::path path = std::filesystem::temp_directory_path() / "ormid-emulated-bus-benchmark";
    } folder;
    return folder.path;
}

const char* const kTransmitter = R"(    <Transmitter serialNumber="4101" model="100" chemistry="1" cells="2" )"
                                 R"(frequency="17.578" dutyCycle="40" batteryVoltage="31" rssi="201"/>)"
                                 "\n";

// `dongles` dongles of one transmitter each, or, with 0, dongles until the file holds 50 MB.
std::filesystem::path writeDongles(int dongles)
{
    const auto file = scratch() / ("dongles-" + std::to_string(dongles) + ".xml");
    std::ofstream out(file);
    out << "<EmulatedHardware>\n";
    for (int i = 0; dongles == 0 ? static_cast<std::uintmax_t>(out.tellp()) < kLargeFileBytes : i < dongles; ++i)
        out << "  <Dongle serialNumber=\"" << 100000 + i << "\" firmware=\"0.0025\">\n"
            << kTransmitter << "  </Dongle>\n";
    out << "</EmulatedHardware>\n";
    return file;
}

// One dongle with transmitters until the file holds 50 MB.
std::filesystem::path writeTransmitters()
{
    const auto file = scratch() / "transmitters.xml";
    std::ofstream out(file);
    out << "<EmulatedHardware>\n  <Dongle serialNumber=\"100000\">\n";
    while (static_cast<std::uintmax_t>(out.tellp()) < kLargeFileBytes)
        out << kTransmitter;
    out << "  </Dongle>\n</EmulatedHardware>\n";
    return file;
}

void readFile(benchmark::State& state, const std::filesystem::path& file)
{
    bool read = false;
    for (auto _ : state) {
        std::wstring error;
        read = pu::readEmulatedHardware(file, error).has_value();
    }
    state.counters["megabytes"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    state.counters["read"] = read ? 1 : 0;
}

void readDongles(benchmark::State& state) { readFile(state, writeDongles(static_cast<int>(state.range(0)))); }
// 0: the file of 50 MB.
BENCHMARK(readDongles)->Arg(127)->Arg(8000)->Arg(0)->Unit(benchmark::kMillisecond);

void readTransmitters(benchmark::State& state) { readFile(state, writeTransmitters()); }
BENCHMARK(readTransmitters)->Unit(benchmark::kMillisecond);

} // namespace
