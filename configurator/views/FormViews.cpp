/*
 * Builds lower-pane form views from a dialog template: FormView creates the template's controls
 * and paints the button-face background with an optional outline, and PlaceholderView adds only a
 * debug log of its size at initial update; DefaultView and InvalidDeviceView merely pick the
 * template and log context.
 */
#include "configurator/views/FormViews.h"

#include "configurator/views/ViewTemplates.h"
#include "foundation/logging/Log.h"

#include <QPainter>

using kem::windows::logging::LogVerbosity;

FormView::FormView(const ormid::platform::qt::DialogTemplate& form, bool layoutOutline, QWidget* parent)
    : QWidget(parent), _formSize(ormid::platform::qt::dialogSizeInPixels(form)), _outline(layoutOutline)
{
    ormid::platform::qt::buildControls(*this, form);
    setObjectName(QString::fromStdWString(form.name));
    setAutoFillBackground(false);
}

void FormView::paintEvent(QPaintEvent*)
{
    // Qt paints widgets double-buffered already.
    QPainter painter(this);
    // The whole widget is filled, not just the template's area, because automatic background fill
    // is off and the widget can be larger than the form.
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (outlineShown()) {
        painter.setPen(kViewOutline);
        // A one-pixel pen draws a QRect one pixel wider and taller than the rect, so shrinking it
        // by one keeps the outline inside the template's area.
        painter.drawRect(formRect().adjusted(0, 0, -1, -1));
    }
}

PlaceholderView::PlaceholderView(const ormid::platform::qt::DialogTemplate& form, bool layoutOutline,
                                 const char* logContext, QWidget* parent)
    : FormView(form, layoutOutline, parent), _logContext(logContext)
{}

void PlaceholderView::initialUpdate()
{
    kem::windows::logging::logMessage(_logContext, LogVerbosity::Debug4, L"Size(cx, cy) %d, %d", width(), height());
}

DefaultView::DefaultView(bool layoutOutline, QWidget* parent)
    : PlaceholderView(ormid::view_templates::defaultForm(), layoutOutline, "DefaultView::OnInitialUpdate", parent)
{}

InvalidDeviceView::InvalidDeviceView(bool layoutOutline, QWidget* parent)
    : PlaceholderView(ormid::view_templates::invalidDeviceForm(), layoutOutline, "InvalidDeviceView::OnInitialUpdate",
                      parent)
{}
