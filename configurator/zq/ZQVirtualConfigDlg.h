#pragma once

// The modal "Simulated Configuration" dialog: the series, cell count and battery chemistry of the
// simulated transmitter, chosen among the combinations the hardware table holds. Choosing a series
// offers its chemistries and, for the chosen chemistry, its cell counts, keeping the earlier choices
// where the new series has them. OK is enabled exactly while every list has a choice. The
// configuration changes only when OK's exchange succeeded; it then also carries configuration bit 0
// (the model text's series prefix).
//
//     TransmitterConfig simulated = ...;
//     if (ZQVirtualConfigDlg::runVirtualConfig(mainWindow, simulated) == platform::qt::IDOK) ...
//
// UI thread only.

#include "dongle/TransmitterConfig.h"
#include "foundation/ui/Ddx.h"
#include "platform/qt/Dialog.h"
#include "zq/ZQHWConfig.h"

#include <optional>

class QComboBox;
class QPushButton;

// The dialog's table (resource 107).
const ormid::platform::qt::DialogTemplate& zqVirtualConfigTemplate();

class ZQVirtualConfigDlg : public ormid::platform::qt::Dialog {
public:
    static constexpr int kSeriesId = 1901;
    static constexpr int kSeparatorId = 1902;
    static constexpr int kCellsId = 1903;
    static constexpr int kChemistryId = 1904;

    // A copy of the configuration is edited; `owner` is the window the dialog is centred over.
    explicit ZQVirtualConfigDlg(const TransmitterConfig& config, QWidget* owner = nullptr,
                                const ZQHWConfig::Table& table = ZQHWConfig::table());

    // The edited configuration (the one given until OK).
    TransmitterConfig getConfig() const { return _config; }

    // Runs the dialog over `owner`; on IDOK `config` becomes the edited configuration, on IDCANCEL
    // it is left alone.
    static int runVirtualConfig(QWidget* owner, TransmitterConfig& config);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void buildTable();
    void fillSeries();
    void fillDependents(std::uint16_t series);
    void fillCells(std::uint16_t series);
    void updateOkState();
    std::optional<std::uint16_t> chosenSeries() const;
    [[nodiscard]] bool readControls(TransmitterConfig& config);

    TransmitterConfig _config;
    const ZQHWConfig::Table& _table;
    QWidget* _owner;
    kem::windows::ui::ddx::ExchangeInterface<TransmitterConfig> _exchange;
    QComboBox* _series = nullptr;
    QComboBox* _cells = nullptr;
    QComboBox* _chemistry = nullptr;
    QPushButton* _ok = nullptr;
};
