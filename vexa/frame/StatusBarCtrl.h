#pragma once

// A status bar of panes, each standing for a command id (0 for the prompt pane): the prompt pane
// stretches and has no border, the others are sunken and as wide as they are set. UI thread only.

#include <QWidget>

#include <span>
#include <vector>

class QLabel;

namespace ormid::vexa {

class StatusBarCtrl : public QWidget {
public:
    explicit StatusBarCtrl(QWidget* parent = nullptr);

    // Replaces the panes: one per id, in order.
    void setIndicators(std::span<const int> ids);
    int paneCount() const { return static_cast<int>(_panes.size()); }
    int paneId(int index) const;
    // The index of the pane of an id; -1 when there is none.
    int commandToIndex(int id) const;
    QLabel* pane(int index) const;
    QString paneText(int index) const;
    void setPaneText(int index, const QString& text);
    void setPaneWidth(int index, int width);
    void setMinimumHeight(int height);

private:
    std::vector<int> _ids;
    std::vector<QLabel*> _panes;
};

} // namespace ormid::vexa
