#pragma once

#include <QWidget>

namespace brimlet {

// A transient popover: a frameless popup panel with an arrow that points at
// the control it belongs to, closed by a click outside it. `Edge` names the
// edge of the anchor the arrow sits on: bottom places the popover below the
// anchor, top above it (each flips when the screen has no room).
class PopoverWindow : public QWidget {
    Q_OBJECT

public:
    enum class Edge { top, bottom };

    // Takes ownership of `content`.
    explicit PopoverWindow(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // Shows the popover at `anchor`'s `edge`.
    void showAt(QWidget* anchor, Edge edge);
    Edge arrowEdge() const { return arrowEdge_; }

    static constexpr int arrowHeight = 8;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeContent();

    QWidget* content_;
    Edge arrowEdge_ = Edge::bottom;
    int arrowX_ = 0;
};

}  // namespace brimlet
