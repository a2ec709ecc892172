#pragma once

// The device list: the left pane of the main frame. It lists, as tiles with an image, the
// transmitters the radio link reports and the simulated transmitter, which is always item 0 and
// never leaves. The list follows the link's notices (a transmitter found, found again or missing
// from a poll; the dongle disconnected), announces the selected record to the other views
// (selectionChanged) and chooses the view of the lower right pane for it. It owns the
// administrator command Set Transmitter Configuration (32779) and the editor of the simulated
// transmitter (double-click).
//
// While the lower pane holds unsaved edits (setModified), a click or key that would select another
// transmitter asks "'<serial>' has changed." once per user action; Cancel keeps the selection.
//
// Transmitter saves are answered by the window that asked for them (the ZQ editor, the device
// configuration dialog); the list sends none and so answers none.
//
// UI thread only.

#include "configurator/host/ProgramDialogs.h"
#include "configurator/views/DeviceListHost.h"
#include "configurator/views/DeviceListModel.h"
#include "dongle/link/VexaNotification.h"
#include "dongle/usbx/USBXNotification.h"
#include "foundation/config/ConfigMgr.h"
#include "foundation/ui/PixelRatioWatcher.h"
#include "platform/qt/CommandRouter.h"

#include <QListWidget>
#include <QPixmap>

#include <boost/signals2.hpp>

#include <optional>
#include <vector>

class DeviceView : public QListWidget, public ormid::platform::qt::CommandTarget {
public:
    static constexpr int kSetTransmitterConfig = 32779;
    // The buttons of the question about unsaved edits ("'%d' has changed.").
    static constexpr int kDiscardCancel = 101;
    static constexpr int kDiscard = 102;

    DeviceView(DeviceListHost& host, ProgramDialogs& dialogs, kem::windows::config::ConfigMgr& settings,
               QWidget* parent = nullptr);
    ~DeviceView() override;

    // Loads the images and subscribes to the frame and the radio link; false when an image cannot be
    // loaded (the view cannot be created).
    [[nodiscard]] bool create();
    // Adds the simulated transmitter and selects it.
    void initialUpdate();

    // The width the frame gives the list (image, sample text and margins; -1 height). Before the
    // view exists.
    static QSize preferredSize();
    QSize getTileSize() const;

    boost::signals2::connection connectSelectionChanged(const std::function<void(TransmitterConfig*)>& slot);
    void setModified(bool modified) { _modified = modified; }
    bool modified() const { return _modified; }
    // Before the program closes: true when there are no unsaved edits or the user chose to discard
    // them (the same question as before another selection); false keeps them.
    bool mayDiscardEdits() { return !_modified || askDiscard(); }
    // The selected item's record; null when nothing is selected.
    TransmitterConfig* getSelectedConfig() const;
    int selectedIndex() const { return _selected; }

    const ormid::device_list::DeviceListModel& devices() const { return _model; }
    int findDevice(const TransmitterConfig& config) const { return _model.findDevice(config); }
    void addVirtualTransmitter();
    bool addDevice(const TransmitterConfig& config);
    void updateDevice(const TransmitterConfig& config);
    void dropDevice(const TransmitterConfig& config, bool remove);
    [[nodiscard]] bool updateState(int index);

    // Selects the item (as the program does, without asking); -1 selects nothing.
    void selectDevice(int index);
    // The list row of an item, and the item of a row (-1 for a group header).
    int rowOf(int index) const;
    int indexOfRow(int row) const;
    // The image list: the six tile images.
    const std::vector<QPixmap>& images() const { return _images; }

    void onDCENotification(const usbx::USBXNotification* notification, const char* serialNumber);
    void onVexaNotification(const tagVEXANMHDR* header);

    bool onCommand(int id) override;
    bool onUpdateCommand(ormid::platform::qt::CommandUi& ui) override;
    bool hasHandler(int id) const override { return id == kSetTransmitterConfig; }

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onSelectionChanged();
    void handleSelected(int index);
    void selectNothing();
    // Whether the selection may move to the item; asks once per user action while edits are open.
    bool allowSelectionChange(int index);
    bool askDiscard();
    ormid::pane_choice::PaneKind paneFor(TransmitterConfig& config);
    void setTransmitterConfig();
    void editVirtualTransmitter();
    bool bootloaderConnected() const;
    ormid::device_list::ImageFacts factsOf(const TransmitterConfig& config) const;
    // Shows the item's texts and image; imagesChanged: the images were loaded again.
    void showItem(int index, bool imagesChanged = false);
    // The six tile images as drawn for the screen the list is on; false, keeping the old ones, when
    // one is missing.
    bool loadImages();
    // Reloads the images for a screen of another pixel ratio and shows them in every tile.
    void followPixelRatio();

    DeviceListHost& _host;
    ProgramDialogs& _dialogs;
    kem::windows::config::ConfigMgr& _settings;
    ormid::device_list::DeviceListModel _model;
    std::vector<QPixmap> _images;
    QListWidgetItem* _transmittersHeader = nullptr;
    boost::signals2::signal<void(TransmitterConfig*)> _selectionChanged;
    boost::signals2::scoped_connection _updateConnection;
    boost::signals2::scoped_connection _deviceConnection;
    boost::signals2::scoped_connection _linkConnection;
    kem::windows::ui::PixelRatioWatcher _ratioWatcher{this, [this](qreal) { followPixelRatio(); }};
    int _selected = -1;
    bool _modified = false;
    // The device list is being emptied (the dongle went): selection changes are the program's.
    bool _dropping = false;
    // The list itself changes its rows: selection changes of the list control are not the user's.
    bool _updatingRows = false;
    // The answer to the discard question within one user action (a press, its drag and release, or
    // a key), so that one action asks once.
    bool _inUserAction = false;
    mutable std::optional<bool> _actionAnswer;
};
