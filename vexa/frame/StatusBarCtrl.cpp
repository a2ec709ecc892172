/*
 * Builds a row of QLabel panes in a horizontal layout and keeps a parallel vector of command ids,
 * so index i of the ids names pane i. Until setIndicators runs, and for any index out of range,
 * the accessors give 0, nullptr or an empty string.
 */
#include "vexa/frame/StatusBarCtrl.h"

#include <QHBoxLayout>
#include <QLabel>

namespace ormid::vexa {

namespace {

constexpr int kPaneMargin = 2;

} // namespace

StatusBarCtrl::StatusBarCtrl(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kPaneMargin, kPaneMargin, kPaneMargin, kPaneMargin);
    layout->setSpacing(kPaneMargin);
}

void StatusBarCtrl::setIndicators(std::span<const int> ids)
{
    // Deleting a label also takes it out of the layout, so afterwards the layout holds only the
    // new panes.
    for (QLabel* pane : _panes)
        delete pane;
    _panes.clear();
    _ids.assign(ids.begin(), ids.end());
    // The cast holds because the constructor installs a QHBoxLayout on this widget.
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    for (std::size_t i = 0; i < _ids.size(); ++i) {
        auto* pane = new QLabel(this);
        pane->setTextFormat(Qt::PlainText);
        // The first pane gets stretch 1 and takes all spare width; later panes get stretch 0 and
        // keep the widths set for them.
        if (i == 0) {
            layout->addWidget(pane, 1);
        } else {
            pane->setFrameShape(QFrame::StyledPanel);
            pane->setFrameShadow(QFrame::Sunken);
            pane->setAlignment(Qt::AlignCenter);
            layout->addWidget(pane, 0);
        }
        _panes.push_back(pane);
    }
}

int StatusBarCtrl::paneId(int index) const
{
    return index >= 0 && index < paneCount() ? _ids[static_cast<std::size_t>(index)] : 0;
}

int StatusBarCtrl::commandToIndex(int id) const
{
    for (int i = 0; i < paneCount(); ++i)
        if (_ids[static_cast<std::size_t>(i)] == id)
            return i;
    return -1;
}

QLabel* StatusBarCtrl::pane(int index) const
{
    return index >= 0 && index < paneCount() ? _panes[static_cast<std::size_t>(index)] : nullptr;
}

QString StatusBarCtrl::paneText(int index) const
{
    const QLabel* label = pane(index);
    return label ? label->text() : QString();
}

void StatusBarCtrl::setPaneText(int index, const QString& text)
{
    if (QLabel* label = pane(index))
        label->setText(text);
}

void StatusBarCtrl::setPaneWidth(int index, int width)
{
    // The label's fixed width covers the text width plus the margin and the frame on both sides:
    // 50 with a frame width of 1 gives 50 + 4 + 2 = 56.
    if (QLabel* label = pane(index))
        label->setFixedWidth(width + 2 * kPaneMargin + 2 * label->frameWidth());
}

void StatusBarCtrl::setMinimumHeight(int height)
{
    QWidget::setMinimumHeight(height);
    // A height below the size hint is raised to it, so the fixed height is never less than the
    // hint at the time of the call.
    setFixedHeight(std::max(height, sizeHint().height()));
}

} // namespace ormid::vexa
