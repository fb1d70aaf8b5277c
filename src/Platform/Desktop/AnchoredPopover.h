#pragma once

#include <QPainterPath>
#include <QRect>
#include <QWidget>

#include "Platform/Desktop/PopoverPlacement.h"
#include "Platform/Desktop/PopoverShape.h"
#include "Platform/Desktop/PopupClickReplay.h"

namespace brimlet {

// A transient popover: a frameless popup window with rounded, translucent
// corners that hosts one content widget, opens next to an anchor rectangle
// (global coordinates) and closes when the user clicks anywhere outside it.
// Its size follows its content plus an arrow on the side that faces the
// anchor, pointing at the anchor's centre.
class AnchoredPopover : public QWidget {
    Q_OBJECT

public:
    static constexpr int cornerRadius = 12;
    static constexpr int arrowHeight = 8;
    // The side of the popover the arrow sits on.
    using ArrowSide = PopoverShape::ArrowSide;

    explicit AnchoredPopover(QWidget* parent = nullptr);

    // Replaces the content; the previous content widget is deleted.
    void setContentWidget(QWidget* content);
    QWidget* contentWidget() const { return content_; }

    bool isShown() const { return isVisible(); }
    void showRelativeTo(const QRect& anchor, PopoverPlacement::Edge edge = PopoverPlacement::Edge::below);
    void performClose() { close(); }
    ArrowSide arrowSide() const { return arrowSide_; }
    // The panel without its arrow, in the popover's coordinates.
    QRect panelRect() const;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void reposition();
    QPainterPath shapePath() const;
    void updateMask();
    void setArrowSide(ArrowSide side);

    QWidget* content_ = nullptr;
    QRect anchor_;
    PopoverPlacement::Edge edge_ = PopoverPlacement::Edge::below;
    ArrowSide arrowSide_ = ArrowSide::top;
    PopupClickReplay clickReplay_;
};

}  // namespace brimlet
