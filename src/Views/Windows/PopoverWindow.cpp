/*
 * A frameless popup window that shows a content widget in a scroll area, inside a painted panel
 * with an arrow toward an anchor. The constructor gives the content its natural height. showAt
 * then picks the side of the anchor that has room and shrinks the content to that room, scrolling
 * when the content is cut. It also sets the margins for the shadow and arrow, places the window on
 * the anchor's screen and shows it. shapePath is used both for painting and, without a compositor,
 * for the window mask, so both follow the arrowEdge_ and arrowX_ that showAt last set. Presses and
 * releases go to a click replay helper first, and hiding emits closed.
 */
#include "Views/Windows/PopoverWindow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "Platform/Desktop/CompositorPresence.h"
#include "Platform/Desktop/PopoverShape.h"
#include "Platform/Desktop/PopupClickReplay.h"
#include "Views/Style/SystemColors.h"
#include "Views/Style/ThinScrollBars.h"

namespace brimlet {
namespace {
constexpr int cornerRadius = 10;
// Below this the popover would show too little of its content to be of use;
// it then overlaps its anchor instead.
constexpr int minimumContentHeight = 120;
}  // namespace

// Qt::Popup gives the window Qt's popup handling. WA_DeleteOnClose deletes the window, and with it
// the content in the scroll area, once it is closed.
PopoverWindow::PopoverWindow(QWidget* content, QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      content_(content),
      scroll_(new QScrollArea(this)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    scroll_->setObjectName(QStringLiteral("popoverScroll"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    ThinScrollBars::apply(scroll_);
    scroll_->setWidget(content_);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(scroll_);
    // Until showAt runs, the content has its full natural height with no scrollbar, and margins
    // for the current arrowEdge_.
    fitContent(naturalContentHeight());
    placeContent();
}

// Width is the content's preferred width clamped to its width limits. For content whose height
// depends on its width, the height is measured at that width, then clamped to the height limits.
// For example, a preferred width of 500 with a maximum of 360 measures the height at 360.
int PopoverWindow::naturalContentHeight() const {
    const int width = qBound(content_->minimumWidth(), content_->sizeHint().width(), content_->maximumWidth());
    const int height = content_->hasHeightForWidth() ? content_->heightForWidth(width) : content_->sizeHint().height();
    return qBound(content_->minimumHeight(), height, content_->maximumHeight());
}

// Any height below the natural one turns the scrollbar on and widens the scroll area by
// ThinScrollBars::width, so the content keeps its width beside the bar.
void PopoverWindow::fitContent(int height) {
    const int width = qBound(content_->minimumWidth(), content_->sizeHint().width(), content_->maximumWidth());
    const bool scrolls = height < naturalContentHeight();
    scroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    scroll_->setFixedSize(width + (scrolls ? ThinScrollBars::width : 0), height);
}

// This reads back the choice fitContent last made, using the scrollbar policy it set.
bool PopoverWindow::scrollsContent() const { return scroll_->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn; }

void PopoverWindow::placeContent() {
    // The arrow takes arrowHeight on the side that faces the anchor: at the top when the popover
    // is below the anchor (Edge::bottom), and at the bottom when it is above.
    const int top = shadowMargin + (arrowEdge_ == Edge::bottom ? arrowHeight : 0);
    const int bottom = shadowMargin + (arrowEdge_ == Edge::top ? arrowHeight : 0);
    // Without a compositor the edge is what sets the popover off from one
    // behind it: the content keeps clear of its inner half.
    const int edge = CompositorPresence::isActive() ? 0 : 1;
    layout()->setContentsMargins(shadowMargin + edge, top + edge, shadowMargin + edge, bottom + edge);
    // adjustSize resizes the window to the scroll area's fixed size plus these margins.
    adjustSize();
}

void PopoverWindow::showAt(QWidget* anchor, Edge edge) {
    const QRect anchorRect(anchor->mapToGlobal(QPoint(0, 0)), anchor->size());
    QScreen* screen = QGuiApplication::screenAt(anchorRect.center());
    if (screen == nullptr) screen = anchor->screen();
    // With no screen found, the available area is a 16384 x 16384 square at the origin, so the
    // clamping below hardly limits placement.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 14, 1 << 14);
    const int availableBottom = available.y() + available.height();
    // chrome is all the height that is not content: the shadow on both sides, the arrow, and the
    // 2-pixel edge used when there is no compositor.
    const int chrome = 2 * shadowMargin + arrowHeight + (CompositorPresence::isActive() ? 0 : 2);
    const int roomBelow = availableBottom - (anchorRect.y() + anchorRect.height()) - chrome;
    const int roomAbove = anchorRect.y() - available.y() - chrome;
    const int natural = naturalContentHeight();
    const bool fitsBelow = natural <= roomBelow;
    const bool fitsAbove = natural <= roomAbove;
    arrowEdge_ = edge;
    // The requested side is kept when the content fits there. Otherwise the popover flips when the
    // other side fits or has more room. For example, asked for below with a natural height of 300,
    // 200 below and 250 above: it fits on neither side, so it goes above, where there is more
    // room.
    if (edge == Edge::bottom && !fitsBelow && (fitsAbove || roomAbove > roomBelow)) arrowEdge_ = Edge::top;
    if (edge == Edge::top && !fitsAbove && (fitsBelow || roomBelow > roomAbove)) arrowEdge_ = Edge::bottom;
    const int room = arrowEdge_ == Edge::bottom ? roomBelow : roomAbove;
    const int screenRoom = available.height() - chrome;
    // The content height is the natural height, capped by the room on the chosen side but never
    // below minimumContentHeight, and never above the whole screen. For example, natural 400, room
    // 80 and screenRoom 700 give max(80, 120) = 120: the content scrolls and the popover overlaps
    // the anchor.
    fitContent(qMin(natural, qMin(screenRoom, qMax(room, minimumContentHeight))));
    placeContent();

    int x = anchorRect.center().x() - width() / 2;
    // The popover is centred on the anchor and then kept between the screen's left and right
    // edges. qMax keeps the bounds ordered when the popover is wider than the screen, which pins
    // it to the left edge.
    x = qBound(available.left(), x, qMax(available.left(), available.x() + available.width() - width()));
    int y = arrowEdge_ == Edge::bottom ? anchorRect.y() + anchorRect.height() : anchorRect.y() - height();
    y = qBound(available.top(), y, qMax(available.top(), availableBottom - height()));
    // arrowX_ is in window coordinates and is taken after the clamping, so the arrow still points
    // at the anchor's centre when the panel has been shifted.
    arrowX_ = anchorRect.center().x() - x;
    move(x, y);
    // The mask is set after the final size and arrow position are known, so it matches what
    // paintEvent draws.
    updateMask();
    show();
}

void PopoverWindow::mousePressEvent(QMouseEvent* event) {
    // When the replay helper takes the press, QWidget's default popup handling, which closes the
    // popup on a press outside it, does not run.
    if (!clickReplay_.handlePress(this, event)) QWidget::mousePressEvent(event);
}

void PopoverWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (!clickReplay_.handleRelease(this, event)) QWidget::mouseReleaseEvent(event);
}

// The panel and its arrow toward the anchor, inside the shadow's margin.
QPainterPath PopoverWindow::shapePath() const {
    const int top = shadowMargin + (arrowEdge_ == Edge::bottom ? arrowHeight : 0);
    const int bottom = shadowMargin + (arrowEdge_ == Edge::top ? arrowHeight : 0);
    const QRectF panel = QRectF(rect()).adjusted(shadowMargin, top, -shadowMargin, -bottom);
    // Below its anchor the popover points up at it, above it down.
    const auto side = arrowEdge_ == Edge::bottom ? PopoverShape::ArrowSide::top : PopoverShape::ArrowSide::bottom;
    return PopoverShape::outline(panel, cornerRadius, arrowHeight, side, QPointF(arrowX_, panel.center().y()));
}

// Without a compositor the shadow and the corners around the shape would show
// black: the window keeps to its shape.
void PopoverWindow::updateMask() {
    if (!CompositorPresence::isActive()) setMask(QRegion(shapePath().toFillPolygon().toPolygon()));
}

void PopoverWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = shapePath();
    // The shadow is made by stroking the outline again and again in faint black, widest pen first.
    // Each pen is twice the layer's width, so it reaches that far outside the shape, and the
    // overlapping strokes darken toward the panel.
    for (int layer = shadowMargin; layer >= 1; --layer) {
        painter.setPen(QPen(QColor(0, 0, 0, 10), layer * 2));
        painter.drawPath(path);
    }
    painter.setPen(PopoverShape::edgePen(palette(), CompositorPresence::isActive()));
    painter.setBrush(SystemColors::windowBackground(palette()));
    painter.drawPath(path);
}

void PopoverWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // closed is emitted on every hide, including the close that then deletes the window.
    emit closed();
}

}  // namespace brimlet
