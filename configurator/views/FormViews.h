#pragma once

// The form views of the right pane: a widget built from a form template that paints its own
// background (the button-face colour) and, with layout outlines on (-dx), a blue one-pixel outline
// around the template's area. DefaultView ("No item selected") and InvalidDeviceView ("Invalid
// Device") are the two simple views of the lower pane; they take no commands.
//
// UI thread only.

#include "configurator/host/ProgramDialogs.h"
#include "platform/qt/DialogTemplate.h"

#include <QWidget>

#include <string>

// The outline colours of the layout switch.
inline const QColor kViewOutline(0, 0, 255);  // views
inline const QColor kFrameOutline(0, 255, 0); // the main frame

class FormView : public QWidget {
public:
    FormView(const ormid::platform::qt::DialogTemplate& form, bool layoutOutline, QWidget* parent = nullptr);

    // The template's area in pixels, at the top-left corner.
    QRect formRect() const { return QRect(QPoint(0, 0), _formSize); }
    bool layoutOutline() const { return _outline; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Whether the outline is drawn now.
    virtual bool outlineShown() const { return _outline; }

private:
    QSize _formSize;
    bool _outline;
};

// A form view in the lower pane that takes no commands.
class PlaceholderView : public FormView, public PaneView {
public:
    PlaceholderView(const ormid::platform::qt::DialogTemplate& form, bool layoutOutline, const char* logContext,
                    QWidget* parent);

    QWidget* widget() override { return this; }
    void initialUpdate() override;

    bool onCommand(int) override { return false; }
    bool onUpdateCommand(ormid::platform::qt::CommandUi&) override { return false; }
    bool hasHandler(int) const override { return false; }

private:
    const char* _logContext;
};

class DefaultView : public PlaceholderView {
public:
    explicit DefaultView(bool layoutOutline, QWidget* parent = nullptr);
};

class InvalidDeviceView : public PlaceholderView {
public:
    explicit InvalidDeviceView(bool layoutOutline, QWidget* parent = nullptr);
};
