#pragma once

// Images from the program's PNG resources, chosen for the screen they are drawn on.
//
// A set of scaled images holds one picture drawn for each display scale of scaleTable(), under
// consecutive resource ids from its base. A caller names an image as its layout asks for it: the
// base plus the index of the layout scale (100 % in a Qt program, whose layout is in
// device-independent pixels). On a screen with a device pixel ratio above 1 the set's image drawn
// for the named scale times the ratio is taken instead, with a device pixel ratio of its own scale
// over the named one: it covers the named image's device-independent size, and where the table
// holds that scale it lands one to one on the screen's pixels (the 200 % image on a 200 % screen).
// An id outside every set is its own image, at ratio 1, unless it was declared a name of a set's
// 100 % image (registerScaledImageName): then it is chosen from that set. A set's pictures may also
// be drawn from other images when a screen first wants them (registerMadeImageSet), as Vexa's are
// from the art the programs share.
//
// Every image the programs draw is chosen by chooseImage and loaded by loadScreenImage (the loaders
// of the toolbars, the logo and the bitmap classes go through it). Size what such an image shows by
// its device-independent size (QImage/QPixmap::deviceIndependentSize), never by its pixel size. A
// widget that draws these images reloads them when PixelRatioWatcher reports a new ratio.
//
// Registration may run at static initialisation and from any thread; choosing and loading run on
// the UI thread.

#include "platform/qt/ResourceImages.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>
#include <span>

class QWidget;

namespace kem::windows::ui {

// The display scales, in percent, that scaled images exist for, in the order of their resource ids.
std::span<const int> scaleTable();
// The position in the table of the first scale not below the given one; 0 when every scale is
// below it. This is the layout's choice of image (the base id plus this index).
int scaleIndex(int scalePercent);

// Declares that the PNG resources baseId .. baseId + scaleTable().size() - 1 are one picture drawn
// at each scale of the table. Later declarations of the same base change nothing.
void registerScaledImageSet(int baseId);
// Registers each scale's file as the PNG resource of its id (the pattern's %1 is the scale in
// percent, as in ":/configurator/logo-%1.png") and declares the set.
void registerScaledImageFiles(int baseId, const QString& pathPattern);

// Draws a set's picture for a scale of the table, given by its index and its percentage; a null
// image when there is none.
using ScaledImageMaker = std::function<QImage(int scaleIndex, int scalePercent)>;
// Declares a set whose pictures are drawn from other images when first wanted: loading an id of
// the set that has no resource of its own draws the picture and registers it as that id's PNG
// resource, so each is drawn at most once. The first maker of a base is kept.
void registerMadeImageSet(int baseId, ScaledImageMaker make);

// The base of the declared set that holds the id; nothing when no set holds it.
std::optional<int> scaledImageSetOf(int resourceId);

// Declares that the PNG resource of an id outside every set shows the 100 % image of the set at
// setBase under a name of the program's own: loading it for a screen chooses from that set as
// loading the set's 100 % image would, and where that choice is the 100 % image the id's own
// resource is loaded. The first declaration of an id is kept.
void registerScaledImageName(int resourceId, int setBase);
// The set an id was declared to name; nothing when it names none.
std::optional<int> scaledImageNameOf(int resourceId);

struct ImageChoice {
    int resourceId = 0;
    // The device pixel ratio to give the loaded image: its scale over the named image's scale.
    qreal devicePixelRatio = 1.0;

    bool operator==(const ImageChoice&) const = default;
};

// The image to draw for an image named by id on a screen of the device pixel ratio. With a set
// (setBase, holding the id), the set's image for the named scale times the ratio: the first scale
// not below it, the largest scale above the table. Without one, or for an id outside the set, the
// named image at ratio 1. A ratio that is not a positive number counts as 1.
ImageChoice chooseImage(int resourceId, std::optional<int> setBase, qreal devicePixelRatio);

// A loaded image and where it came from.
struct ScreenImage {
    QImage image;          // with its device pixel ratio; null when nothing could be loaded
    QByteArray bytes;      // the PNG it was decoded from
    int resourceId = 0;    // the resource it was decoded from
    qreal screenRatio = 1; // the widget's device pixel ratio it was chosen for
};

// Loads the image named by a PNG resource's name for the screen of the widget (the primary screen
// without one): the choice of chooseImage for the widget's device pixel ratio, in the set given or
// else the declared set that holds the id, or the set the id names. When the chosen resource is
// missing or does not decode, the named one is loaded at ratio 1; when that fails too, the image
// is null.
ScreenImage loadScreenImage(const ormid::platform::qt::ResourceName& name, const QWidget* widget = nullptr,
                            std::optional<int> setBase = std::nullopt);

// Loads a set's image by its base, named for the display's layout scale (getDpiScale, horizontal),
// whether or not the set was declared.
ScreenImage loadScreenImageOfSet(int baseId, const QWidget* widget = nullptr);

} // namespace kem::windows::ui
