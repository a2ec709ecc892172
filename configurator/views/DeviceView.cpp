/*
 * A list widget of transmitters: row 0 is a "Transmitters" header and each later row mirrors one
 * item of a DeviceListModel, so row = index + 1. Link notices (transmitter added, dropped,
 * updated, dongle disconnected) arrive through the subscriptions made in create and reach
 * addDevice, updateDevice and dropDevice, which change the model first and then the rows through
 * showItem. A selection by the user passes selectionCommand and allowSelectionChange, which may
 * ask to discard changes, then onSelectionChanged and handleSelected, which choose the right pane
 * and emit _selectionChanged. Selections the code makes itself set _updatingRows so
 * onSelectionChanged ignores them. create must succeed before initialUpdate lists the simulated
 * transmitter.
 */
#include "configurator/views/DeviceView.h"

#include "configurator/common/Choosers.h"
#include "configurator/common/ConfigKeys.h"
#include "configurator/common/ProgramMessages.h"
#include "configurator/views/ViewImages.h"
#include "controls/CGdiPlusBitmap.h"
#include "controls/ToolbarImages.h"
#include "dongle/link/VexaInterface.h"
#include "dongle/link/VexaLinkCore.h"
#include "foundation/logging/Log.h"
#include "foundation/system/FormatString.h"
#include "foundation/ui/DpiScaling.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace device_list = ormid::device_list;

namespace keys = ormid::configurator_keys;
namespace qt = ormid::platform::qt;
using device_list::DeviceListModel;
using kem::windows::logging::logMessage;
using kem::windows::logging::LogVerbosity;
using ormid::pane_choice::PaneKind;

namespace {

// Roles beyond Qt's own kept on each row: the second text line, the flag that marks the group
// header, and the image index that showItem compares before resetting a pixmap.
constexpr int kModelRole = Qt::UserRole + 1;
constexpr int kHeaderRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 3; // the index of the image the tile shows

// A tile's margins around its text; the sample text is the widest the tiles show.
constexpr int kTileMargin = 13;
constexpr wchar_t kSampleText[] = L"ZQ#00-##@";
// The image size used for layout when there is no image: in preferredSize when the image fails to
// load, and in getTileSize before loadImages has filled _images.
constexpr QSize kFallbackImage(72, 72);

// setTransmitterConfig is enabled only for firmware strictly above this revision, since the test
// in onUpdateCommand uses ">".
constexpr float kMinimumSetConfigFirmware = 0.002f;

void trace(const char* context) { logMessage(context, LogVerbosity::Debug1, L" "); }

// A tile image named for the display's layout scale, with its transparency, as drawn for the
// widget's screen (the primary screen without one).
QPixmap scaledImage(int baseId, const QWidget* widget = nullptr)
{
    // The resource id is baseId plus scaleIndex of the horizontal scale, so each base id is
    // followed by one resource per layout scale.
    int scaleX = 100, scaleY = 100;
    kem::windows::ui::getDpiScale(scaleX, scaleY);
    CGdiPlusBitmapResource png;
    // A failed load gives a null pixmap; loadImages treats that as failure and preferredSize falls
    // back to kFallbackImage.
    if (!png.Load(baseId + scaleIndex(scaleX), widget))
        return {};
    return QPixmap::fromImage(png.bitmap());
}

int sampleTextWidth()
{
    // Measured in the application font, not the widget's, so preferredSize can run before any view
    // exists.
    return QFontMetrics(QApplication::font()).horizontalAdvance(QString::fromWCharArray(kSampleText));
}

// Paints the group header and the tiles: the image at the left, the item text and the model text
// beside it, the selection as a light frame.
class TileDelegate : public QStyledItemDelegate {
public:
    // _tile comes from getTileSize at create time and fixes every row's width.
    TileDelegate(QSize tile, QObject* parent) : QStyledItemDelegate(parent), _tile(tile) {}

    // Headers are one text line plus 10 pixels tall and tiles are the image height plus 4; both
    // take the tile width, so the list is one column of equal rows.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.data(kHeaderRole).toBool())
            return QSize(_tile.width(), option.fontMetrics.height() + 10);
        return QSize(_tile.width(), _tile.height() + 4);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Saved and restored so the pen, brush and font set by the helpers do not carry over into
        // the next row painted.
        painter->save();
        if (index.data(kHeaderRole).toBool())
            paintHeader(*painter, option, index);
        else
            paintTile(*painter, option, index);
        painter->restore();
    }

private:
    static void paintHeader(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        const QColor ink(30, 57, 145);
        // The caption is inset 4 pixels from each side of the row.
        QRect area = option.rect.adjusted(4, 0, -4, 0);
        QFont font = option.font;
        p.setFont(font);
        p.setPen(ink);
        const QString text = index.data(Qt::DisplayRole).toString();
        p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, text);
        // A rule starts 6 pixels after the caption's end and runs at the row's vertical middle to
        // the right edge.
        const int textEnd = area.left() + option.fontMetrics.horizontalAdvance(text) + 6;
        p.setPen(QColor(200, 210, 230));
        p.drawLine(textEnd, area.center().y(), area.right(), area.center().y());
    }

    static void paintTile(QPainter& p, const QStyleOptionViewItem& option, const QModelIndex& index)
    {
        // The fill stays 1 pixel inside the row; the rectangle is shrunk by one more pixel on the
        // right and bottom so its outline is drawn inside the tile.
        const QRect tile = option.rect.adjusted(1, 1, -1, -1);
        if (option.state & QStyle::State_Selected) {
            p.setPen(QColor(132, 172, 221));
            p.setBrush(QColor(209, 232, 255));
            p.drawRect(tile.adjusted(0, 0, -1, -1));
        } else if (option.state & QStyle::State_MouseOver) {
            p.setPen(QColor(229, 243, 255));
            p.setBrush(QColor(229, 243, 255));
            p.drawRect(tile.adjusted(0, 0, -1, -1));
        }
        const QPixmap image = index.data(Qt::DecorationRole).value<QPixmap>();
        const QSize imageSize = image.deviceIndependentSize().toSize();
        // The image sits 1 pixel from the left and is centred vertically: a 74-pixel tile and a
        // 72-pixel image give a top offset of (74 - 72) / 2 = 1.
        const QPoint imageAt(tile.left() + 1, tile.top() + (tile.height() - imageSize.height()) / 2);
        p.drawPixmap(imageAt, image);

        // The text column starts 4 pixels after the image and runs to the tile's right edge.
        const QRect text(imageAt.x() + imageSize.width() + 4, tile.top(),
                         tile.right() - imageAt.x() - imageSize.width() - 4, tile.height());
        const QString name = index.data(Qt::DisplayRole).toString();
        const QString model = index.data(kModelRole).toString();
        const int line = option.fontMetrics.height();
        // One line or two are centred together: a 74-pixel text area with 16-pixel lines and a
        // model text starts at (74 - 32) / 2 = 21 pixels down.
        const int top = text.top() + (text.height() - (model.isEmpty() ? line : 2 * line)) / 2;
        p.setPen(option.palette.color(QPalette::Text));
        p.drawText(QRect(text.left(), top, text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                   option.fontMetrics.elidedText(name, Qt::ElideRight, text.width()));
        if (!model.isEmpty()) {
            p.setPen(QColor(109, 109, 109));
            p.drawText(QRect(text.left(), top + line, text.width(), line), Qt::AlignLeft | Qt::AlignVCenter,
                       option.fontMetrics.elidedText(model, Qt::ElideRight, text.width()));
        }
    }

    QSize _tile;
};

} // namespace

// One row at a time can be selected and there is no horizontal scroll bar, since the tiles are
// sized to the list's width.
DeviceView::DeviceView(DeviceListHost& host, ProgramDialogs& dialogs, kem::windows::config::ConfigMgr& settings,
                       QWidget* parent)
    : QListWidget(parent), _host(host), _dialogs(dialogs), _settings(settings)
{
    setObjectName(QStringLiteral("DeviceView"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setMouseTracking(true);
    setUniformItemSizes(false);
    setFrameShape(QFrame::StyledPanel);
    // Every selection change, by the user or by the code, reaches onSelectionChanged, which drops
    // the code's own through _updatingRows.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] { onSelectionChanged(); });
}

DeviceView::~DeviceView()
{
    trace("DeviceView::OnDestroy");
    // The link and host connections are cut first so no notice reaches the view while its rows are
    // being cleared.
    _updateConnection.disconnect();
    _deviceConnection.disconnect();
    _linkConnection.disconnect();
    // With no selection and _updatingRows set, clearing the rows cannot start handleSelected or
    // emit a selection.
    _selected = -1;
    _updatingRows = true;
    clear();
    _model.clear();
}

QSize DeviceView::preferredSize()
{
    // Uses the primary screen's image, with no widget, so a layout can ask for the width before
    // the view exists; the height is left free (-1). For example, a 72-pixel image and a 60-pixel
    // sample text give 72 + 60 + 13 = 145.
    registerViewImages();
    const QPixmap image = scaledImage(ormid::view_images::kDeviceImageBases[0]);
    const QSize imageSize = image.isNull() ? kFallbackImage : image.deviceIndependentSize().toSize();
    return QSize(imageSize.width() + sampleTextWidth() + kTileMargin, -1);
}

QSize DeviceView::getTileSize() const
{
    // The tile height is the image height; sizeHint adds the 4 pixels of padding.
    const QSize imageSize = _images.empty() ? kFallbackImage : _images.front().deviceIndependentSize().toSize();
    return QSize(imageSize.width() + sampleTextWidth() + kTileMargin, imageSize.height());
}

bool DeviceView::create()
{
    // Images must load before the delegate is made, because getTileSize reads _images.front(); if
    // any image fails nothing else is set up and false is returned.
    trace("DeviceView::OnCreate");
    registerViewImages();
    if (!loadImages())
        return false;
    setItemDelegate(new TileDelegate(getTileSize(), this));
    setSpacing(1);

    // The header is only enabled, not selectable, and it takes row 0, which is why rowOf adds one.
    _transmittersHeader = new QListWidgetItem(QStringLiteral("Transmitters"));
    _transmittersHeader->setData(kHeaderRole, true);
    _transmittersHeader->setFlags(Qt::ItemIsEnabled);
    addItem(_transmittersHeader);

    _updateConnection = _host.connectUpdateAllViews([](QWidget*, long) {});
    VexaInterface& link = _host.link();
    // Device changes of the dongle and the link's transmitter notices come back through the two
    // handlers below; both connections are cut in the destructor.
    _deviceConnection = link.subscribeDeviceChange(
        [this](const usbx::USBXNotification* notification, char* serial) { onDCENotification(notification, serial); });
    _linkConnection = link.subscribe([this](const tagVEXANMHDR* header) { onVexaNotification(header); });
    return true;
}

bool DeviceView::loadImages()
{
    // The images are gathered in a local vector, so _images is replaced only when every one of
    // them loads; after a failure the old set stays.
    std::vector<QPixmap> images;
    for (const int base : ormid::view_images::kDeviceImageBases) {
        QPixmap image = scaledImage(base, this);
        if (image.isNull())
            return false;
        images.push_back(std::move(image));
    }
    _images = std::move(images);
    return true;
}

// An empty set means create has not loaded images yet, so there is nothing to refresh; true forces
// each row to take the reloaded pixmap even though its image index is unchanged.
void DeviceView::followPixelRatio()
{
    // The tiles keep their size; only the pixels behind their images change.
    if (_images.empty() || !loadImages())
        return;
    for (int index = 0; index < _model.count(); ++index)
        showItem(index, true);
}

void DeviceView::initialUpdate()
{
    // Added first, the simulated transmitter becomes index 0; it is selected with _updatingRows
    // set, so handleSelected and its firmware and chemistry questions are skipped, and its pane is
    // taken from firstPane instead.
    addVirtualTransmitter();
    _updatingRows = true;
    setCurrentRow(rowOf(0), QItemSelectionModel::ClearAndSelect);
    _updatingRows = false;
    _selected = 0;
    TransmitterConfig* config = _model.config(0);
    _host.replaceRightPane(config ? ormid::pane_choice::firstPane(*config) : PaneKind::Default);
    _selectionChanged(config);
}

boost::signals2::connection DeviceView::connectSelectionChanged(const std::function<void(TransmitterConfig*)>& slot)
{
    return _selectionChanged.connect(slot);
}

TransmitterConfig* DeviceView::getSelectedConfig() const { return _model.config(_selected); }

// Row 0 is the header, so indexOfRow(0) is -1; callers use that to recognise the header.
int DeviceView::rowOf(int index) const { return index + 1; }

int DeviceView::indexOfRow(int row) const { return row - 1; }

bool DeviceView::bootloaderConnected() const
{
    VexaInterface& link = _host.link();
    // A bootloader dongle only counts while the link is connected.
    return link.isConnected() && isBootloaderDongle(link.getDCEInfo());
}

device_list::ImageFacts DeviceView::factsOf(const TransmitterConfig& config) const
{
    return device_list::hardwareFacts(config, bootloaderConnected());
}

void DeviceView::showItem(int index, bool imagesChanged)
{
    // An index with no row or no record is ignored, so a stale index does nothing.
    QListWidgetItem* row = item(rowOf(index));
    const TransmitterConfig* config = _model.config(index);
    if (!row || !config)
        return;
    // Only what changed is set: every change repaints the list and lays its tiles out again, and a
    // poll reports every transmitter in range.
    const auto show = [row](int role, const QVariant& value) {
        if (row->data(role) != value)
            row->setData(role, value);
    };
    show(Qt::DisplayRole, QString::fromStdWString(device_list::itemText(*config)));
    show(kModelRole, config->isValid() ? QString::fromStdWString(device_list::modelText(*config)) : QString());
    const int image = _model.image(index);
    // imagesChanged forces the pixmap, because after a reload the index matches while the pixels
    // do not.
    if (imagesChanged || row->data(kImageRole) != QVariant(image)) {
        row->setData(kImageRole, image);
        row->setData(Qt::DecorationRole, _images.at(static_cast<std::size_t>(image)));
    }
}

void DeviceView::addVirtualTransmitter()
{
    trace("DeviceView::addVirtualTransmitter");
    // The key comes from the settings, with a default when none is stored.
    const int key = keys::readInt(_settings, keys::kZQVirtualZQ, keys::kDefaultVirtualZQ);
    addDevice(ormid::pane_choice::virtualTransmitter(key, ormid::pane_choice::programHardware));
}

bool DeviceView::addDevice(const TransmitterConfig& config)
{
    trace("DeviceView::addDevice");
    // A record already listed is updated instead of added, and the call still reports success.
    if (_model.findDevice(config) >= 0) {
        updateDevice(config);
        return true;
    }
    // A copy, because the configuration dialog below may change the record before it is listed.
    TransmitterConfig copy = config;
    const device_list::ImageFacts facts = factsOf(copy);
    std::optional<int> image = device_list::imageWhenAdded(copy, facts);
    if (!facts.hasEntry)
        logMessage("DeviceView::addDevice", LogVerbosity::Debug2, L"Invalid hardware config [%d]",
                   device_list::hardwareKey(copy));
    if (!image) {
        // Seen through a dongle in its bootloader without a model or battery: the administrator
        // configures it first. While another dialog is open the transmitter is listed as it is.
        int answer = qt::IDCANCEL;
        // Runs only when no other dialog is open; otherwise answer stays IDCANCEL and the
        // transmitter is listed with the warning image. The pause object lives for as long as the
        // dialog runs.
        if (!_host.modalDialogOpen()) {
            keys::AutomaticPollingPause paused(_settings);
            answer = _host.runModal([&] { return _dialogs.runDeviceConfig(_host.mainWindow(), copy); });
        }
        // The record is then not listed, so false tells the caller nothing was added.
        if (answer == qt::IDOK)
            return false; // the next poll reports the reprogrammed transmitter
        image = device_list::ImageWarning;
    }
    // The model appends, so the new row goes at the end, after the header; _updatingRows keeps the
    // insertion from being taken as a selection by the user.
    const int index = _model.add(copy, *image);
    _updatingRows = true;
    insertItem(rowOf(index), new QListWidgetItem());
    _updatingRows = false;
    showItem(index);
    return true;
}

void DeviceView::updateDevice(const TransmitterConfig& config)
{
    trace("DeviceView::updateDevice");
    // A record not yet listed is added instead; addDevice only calls back here when the record is
    // found, so the two cannot loop.
    const int index = _model.findDevice(config);
    TransmitterConfig* stored = _model.config(index);
    if (!stored) {
        addDevice(config);
        return;
    }
    // The chemistry the user chose is kept when the report carries Unknown: a stored Alkaline
    // record reported as Unknown stays Alkaline after the copy.
    const std::uint16_t chosenChemistry = stored->getBatteryChemistryId();
    *stored = config;
    if (config.getBatteryChemistryId() == BatteryChemistry::Unknown.id &&
        chosenChemistry != BatteryChemistry::Unknown.id)
        stored->setBatteryChemistry(chosenChemistry);
    logMessage("DeviceView::updateDevice", LogVerbosity::Debug2, L"Setting device[%u] connection state to [true]",
               stored->serialNumber);
    // A report means the transmitter is in range; updateState recomputes its image and the other
    // views are then told of the change.
    stored->associated = true;
    (void)updateState(index);
    _host.updateAllViews(this, 0);
}

void DeviceView::dropDevice(const TransmitterConfig& reported, bool remove)
{
    trace("DeviceView::dropDevice");
    // A copy: the reported record may be the list's own, which goes below.
    const TransmitterConfig config = reported;
    int index = _model.findDevice(config);
    TransmitterConfig* stored = _model.config(index);
    if (!stored) {
        logMessage("DeviceView::dropDevice", LogVerbosity::Error, L"Could not find device [%u]", config.serialNumber);
        return;
    }
    // Unsaved changes of the selected item are dropped along with it.
    if (index == _selected)
        _modified = false;
    // A drop reported by the link only marks the item out of range and keeps it listed.
    if (!remove) {
        logMessage("DeviceView::dropDevice", LogVerbosity::Debug2, L"Setting device[%u] connection state to [false]",
                   stored->serialNumber);
        stored->associated = false;
        (void)updateState(index);
        return;
    }
    const int old = _selected;
    // count - 1 is the number of items left once this one goes, and the answer is numbered after
    // the removal.
    const device_list::SelectionAfterRemoval after = device_list::selectionAfterRemoval(index, old, _model.count() - 1);
    if (after.moved) {
        logMessage("DeviceView::dropDevice", LogVerbosity::Debug2, L"Changing selected index from [%d] to [%d]", old,
                   after.selected);
        // The views hold the selected record until they are told of the next selection (or of none),
        // so they are told while the record still exists; it is freed after.
        _selected = -1;
        if (after.selected >= 0)
            selectDevice(after.selected >= index ? after.selected + 1 : after.selected);
        else
            selectNothing();
        // The selection's questions let the link's notices in: the item is looked for again.
        index = _model.findDevice(config);
        // The item may already have gone during the selection, or may now be the selection itself;
        // in either case nothing more is removed.
        if (index < 0 || index == _selected)
            return;
    }
    _updatingRows = true;
    // The row and the model item go together under _updatingRows, so rows and indices stay one
    // apart and no selection is handled on the way.
    delete takeItem(rowOf(index));
    _model.remove(index);
    if (_selected < 0)
        clearSelection(); // the list control moves its selection off a row it removes
    _updatingRows = false;
    // Items after the removed one move down by one, and so does the selection index.
    if (_selected > index)
        --_selected;
    // The other views are told only when the selection moved.
    if (after.moved)
        _host.updateAllViews(this, 0);
}

// False when the index is not listed, and then nothing changes.
bool DeviceView::updateState(int index)
{
    trace("DeviceView::updateState");
    TransmitterConfig* stored = _model.config(index);
    if (!stored)
        return false;
    const device_list::ImageFacts facts = factsOf(*stored);
    const int image = device_list::imageOfState(*stored, facts);
    if (!stored->associated)
        logMessage("DeviceView::updateState", LogVerbosity::Debug2, L"Device[%u] connection state [false]",
                   stored->serialNumber);
    else if (facts.hasEntry)
        logMessage("DeviceView::updateState", LogVerbosity::Debug2, L"Device[%u] connection state [true]",
                   stored->serialNumber);
    else
        logMessage("DeviceView::updateState", LogVerbosity::Debug2, L"Invalid hardware config [%d]",
                   stored->isValid() ? device_list::hardwareKey(*stored) : 9999);
    _model.setImage(index, image);
    showItem(index);
    return true;
}

// An index outside the list clears the selection; the current one does nothing, so its pane is not
// rebuilt. This path never asks to discard changes.
void DeviceView::selectDevice(int index)
{
    if (index < 0 || index >= _model.count()) {
        selectNothing();
        return;
    }
    if (index == _selected)
        return;
    _updatingRows = true;
    setCurrentRow(rowOf(index), QItemSelectionModel::ClearAndSelect);
    _updatingRows = false;
    handleSelected(index);
}

void DeviceView::selectNothing()
{
    _updatingRows = true;
    clearSelection();
    _updatingRows = false;
    _selected = -1;
    _modified = false;
    // The right pane returns to the default and listeners receive a null record.
    _host.replaceRightPane(PaneKind::Default);
    _selectionChanged(nullptr);
}

void DeviceView::onSelectionChanged()
{
    // Skips the code's own changes, an empty selection, the header (index -1) and a repeat of the
    // current item.
    if (_updatingRows)
        return;
    const QList<QListWidgetItem*> chosen = selectedItems();
    if (chosen.isEmpty())
        return;
    const int index = indexOfRow(row(chosen.front()));
    if (index < 0 || index == _selected)
        return;
    handleSelected(index);
}

PaneKind DeviceView::paneFor(TransmitterConfig& config)
{
    // The firmware minimum comes from the settings, and the facts are taken from the record as it
    // stands now.
    const ormid::pane_choice::PaneDecision decision =
        ormid::pane_choice::choosePane(config, keys::firmwareMinimum(_settings, keys::kZQMinFWRev), factsOf(config));
    // Once the frame is closing no question is asked: the program is ending.
    if (decision.firmwareRefused && !_host.closing()) {
        auto request = ormid::program_messages::startupErrorDialog(
            L"Unsupported device firmware revision.",
            L"The firmware revision of the selected device is not supported with this version of Configurator.",
            ormid::pane_choice::firmwareRefusalDetails(config.firmwareRevision,
                                                       keys::firmwareMinimum(_settings, keys::kZQMinFWRev)));
        QWidget* main = _host.mainWindow();
        _host.showNotice([request, main] {
            if (main)
                main->activateWindow();
            ormid::program_messages::showTaskDialog(request);
        });
    }
    if (!decision.chooseChemistry)
        return decision.pane;
    // The editor needs a chemistry; without an answer (or while another dialog is open) nothing is
    // chosen for the user and the editor stays closed.
    const BatteryChemistry* chosen = nullptr;
    if (!_host.modalDialogOpen() && !_host.closing())
        _host.runModal(
            [&] { return ormid::configurator_choosers::selectBatteryChemistry(chosen, _host.mainWindow()); });
    if (!chosen)
        return PaneKind::Default;
    // Writes into the stored record, since handleSelected passes the list's own;
    // updateState(_selected) then refreshes that same item, because _selected was set before this
    // call.
    config.setBatteryChemistry(static_cast<std::uint16_t>(chosen->id));
    (void)updateState(_selected);
    // A chemistry the table has no entry for leaves the hardware unknown.
    return factsOf(config).hasEntry ? decision.pane : PaneKind::InvalidDevice;
}

void DeviceView::handleSelected(int index)
{
    // _selected is set before paneFor so its updateState call reaches this item; _modified is
    // cleared only after the listeners have taken the new record.
    logMessage("DeviceView::OnSelChanged", LogVerbosity::UIInfo, L"");
    _selected = index;
    TransmitterConfig* config = _model.config(index);
    const PaneKind pane = config ? paneFor(*config) : PaneKind::Default;
    _host.replaceRightPane(pane);
    _selectionChanged(config);
    _modified = false;
}

// True only for the Discard button; Cancel or closing the dialog keeps the changes. With nothing
// selected the text shows -1.
bool DeviceView::askDiscard()
{
    const TransmitterConfig* selected = getSelectedConfig();
    qt::TaskDialogRequest request;
    request.title = ormid::program_messages::kProgramTitle;
    request.mainInstruction =
        kem::windows::system::formatString(L"'%d' has changed.", selected ? selected->serialNumber : -1);
    request.mainIcon = qt::TaskIcon::Information;
    request.useCommandLinks = true;
    request.positionRelativeToWindow = true;
    request.buttons = {{kDiscardCancel, L"Cancel"}, {kDiscard, L"Discard\nYour changes will be lost."}};
    if (QWidget* main = _host.mainWindow())
        main->activateWindow();
    return _host.runModal([&] { return ormid::program_messages::showTaskDialog(request); }) == kDiscard;
}

// Passes without asking when nothing changed, for the same item, or while a dongle disconnect
// empties the list.
bool DeviceView::allowSelectionChange(int index)
{
    logMessage("DeviceView::OnSelChanging", LogVerbosity::UIInfo, L"");
    if (!_modified || index == _selected || _dropping)
        return true;
    // Within one key press or mouse press-and-release the first answer is reused, so a single
    // action asks once even if Qt asks for the command several times; outside an action nothing is
    // cached.
    if (_actionAnswer)
        return *_actionAnswer;
    const bool allowed = askDiscard();
    if (_inUserAction)
        _actionAnswer = allowed;
    return allowed;
}

// Only commands from an event are checked; the code's own selections carry no event and pass.
// Header rows are never selected, and only commands that select are gated.
QItemSelectionModel::SelectionFlags DeviceView::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
    if (!event || command == QItemSelectionModel::NoUpdate || !index.isValid())
        return command;
    const int target = indexOfRow(index.row());
    if (target < 0)
        return QItemSelectionModel::NoUpdate; // a group header
    if (!(command & (QItemSelectionModel::Select | QItemSelectionModel::Toggle)))
        return command;
    // const_cast because the override is const while asking changes _actionAnswer and may open a
    // dialog.
    return const_cast<DeviceView*>(this)->allowSelectionChange(target) ? command : QItemSelectionModel::NoUpdate;
}

// A new action starts with no cached answer.
void DeviceView::mousePressEvent(QMouseEvent* event)
{
    _inUserAction = true;
    _actionAnswer.reset();
    QListWidgetItem* pressed = itemAt(event->position().toPoint());
    if (pressed && pressed == _transmittersHeader) {
        // The group collapses and expands.
        const bool collapse = !isRowHidden(rowOf(0));
        for (int i = 0; i < _model.count(); ++i)
            setRowHidden(rowOf(i), collapse);
        return;
    }
    QListWidget::mousePressEvent(event);
    // After a refusal the current row is put back on the selected item, without changing the
    // selection, so focus and selection agree.
    if (_actionAnswer == false && _selected >= 0)
        selectionModel()->setCurrentIndex(model()->index(rowOf(_selected), 0), QItemSelectionModel::NoUpdate);
}

void DeviceView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first so any selection it makes during the release still uses this
    // action's answer.
    QListWidget::mouseReleaseEvent(event);
    _inUserAction = false;
    _actionAnswer.reset();
}

void DeviceView::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    // Only a simulated transmitter that is selected opens the editor; any other double click ends
    // there.
    editVirtualTransmitter();
}

void DeviceView::keyPressEvent(QKeyEvent* event)
{
    _inUserAction = true;
    _actionAnswer.reset();
    QListWidget::keyPressEvent(event);
    if (_actionAnswer == false && _selected >= 0)
        selectionModel()->setCurrentIndex(model()->index(rowOf(_selected), 0), QItemSelectionModel::NoUpdate);
    _inUserAction = false;
    _actionAnswer.reset();
}

void DeviceView::editVirtualTransmitter()
{
    logMessage("DeviceView::OnDblClk", LogVerbosity::Debug1, L" ");
    TransmitterConfig* selected = getSelectedConfig();
    if (!selected || selected->serialNumber != -1)
        return;
    // The dialog edits a copy; on OK updateDevice overwrites the stored record, keeping a chosen
    // chemistry, and the item is then selected, which does nothing when it already is.
    TransmitterConfig edited = *selected;
    if (_host.runModal([&] { return _dialogs.runVirtualConfig(_host.mainWindow(), edited); }) != qt::IDOK)
        return;
    updateDevice(edited);
    selectDevice(_model.findDevice(edited));
}

void DeviceView::onDCENotification(const usbx::USBXNotification* notification, const char*)
{
    logMessage("DeviceView::onDCENotification", LogVerbosity::Debug4, L"%s", notification->name);
    // Only a dongle disconnect acts; other notices are logged and ignored.
    if (notification != &usbx::USBXNotification::DeviceDisconnect)
        return;
    _modified = false;
    // _dropping lets selections made during the removals pass without the discard question.
    _dropping = true;
    // Every item but the simulated one goes; the walk stays on an index while items leave it.
    for (int index = 0; index < _model.count();) {
        const TransmitterConfig* stored = _model.config(index);
        const int before = _model.count();
        if (stored->serialNumber != -1)
            dropDevice(TransmitterConfig(*stored), true);
        if (_model.count() == before)
            ++index;
    }
    _dropping = false;
}

void DeviceView::onVexaNotification(const tagVEXANMHDR* header)
{
    // Only the three transmitter notices are handled, and the header is then read as a transmitter
    // record; a record with serial number 0 or no configuration is ignored.
    const auto* code = header->code;
    const bool transmitterNotice = code == &VexaNotification::NotifyDTEAdd ||
                                   code == &VexaNotification::NotifyDTEDrop ||
                                   code == &VexaNotification::NotifyDTEUpdate;
    if (!transmitterNotice)
        return;
    const auto& record = static_cast<const VexaDTERecord&>(*header);
    if (record.serialNumber == 0 || !record.config)
        return;
    // A drop from the link keeps the item listed, marked out of range.
    if (code == &VexaNotification::NotifyDTEAdd)
        addDevice(*record.config);
    else if (code == &VexaNotification::NotifyDTEDrop)
        dropDevice(*record.config, false);
    else
        updateDevice(*record.config);
}

// Only this command is answered. It is enabled with a connected bootloader dongle, exactly one
// reported transmitter, a selection and firmware above the minimum.
bool DeviceView::onUpdateCommand(qt::CommandUi& ui)
{
    if (ui.id() != kSetTransmitterConfig)
        return false;
    VexaInterface& link = _host.link();
    const TransmitterConfig* selected = getSelectedConfig();
    ui.enable(link.isConnected() && bootloaderConnected() && link.getDTECount() == 1 && selected &&
              selected->firmwareRevision > kMinimumSetConfigFirmware);
    return true;
}

bool DeviceView::onCommand(int id)
{
    if (id != kSetTransmitterConfig)
        return false;
    setTransmitterConfig();
    return true;
}

void DeviceView::setTransmitterConfig()
{
    trace("DeviceView::OnVexaSetDTEConfig");
    TransmitterConfig* selected = getSelectedConfig();
    if (!_host.link().isConnected() || !selected)
        return;
    // The dialog works on a copy: the list's record may leave while the dialog is open.
    const TransmitterConfig identity = *selected;
    TransmitterConfig edited = identity;
    int answer = qt::IDCANCEL;
    {
        // Scoped so the pause object ends before the item is removed.
        keys::AutomaticPollingPause paused(_settings);
        answer = _host.runModal([&] { return _dialogs.runDeviceConfig(_host.mainWindow(), edited); });
    }
    // On OK the item is removed outright, and the next poll lists the reprogrammed transmitter
    // again; Cancel leaves it as it was.
    if (answer == qt::IDOK)
        dropDevice(identity, true);
}
