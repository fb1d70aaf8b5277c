#pragma once

#include <QPainterPath>
#include <QWidget>

#include "Platform/Desktop/PopupClickReplay.h"

class QScrollArea;

namespace brimlet {

// A transient popover: a frameless popup panel with an arrow that points at
// the control it belongs to, closed by a click outside it. `Edge` names the
// edge of the anchor the arrow sits on: bottom places the popover below the
// anchor, top above it. The popover stays within the available geometry of
// the anchor's screen: it flips to the side with room, shifts sideways, and
// where its content is taller than the room on either side it takes the
// larger side and scrolls.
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
    // Whether the content is taller than the popover shows (it scrolls).
    bool scrollsContent() const;

    static constexpr int arrowHeight = 8;
    static constexpr int shadowMargin = 4;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void placeContent();
    QPainterPath shapePath() const;
    void updateMask();
    // The content's own height at its own width.
    int naturalContentHeight() const;
    // Sizes the scroll area to show at most `height` of the content.
    void fitContent(int height);

    QWidget* content_;
    QScrollArea* scroll_;
    Edge arrowEdge_ = Edge::bottom;
    int arrowX_ = 0;
    PopupClickReplay clickReplay_;
};

}  // namespace brimlet
