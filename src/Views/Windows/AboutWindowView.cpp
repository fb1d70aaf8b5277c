/*
 * Builds and paints the floating About window: a frameless, translucent tool window that stays on
 * top. It lays out the icon, the name and version row, the description, the rights notice and a
 * row of link pills in a column fixed at 320 pixels wide, and places its own close button over the
 * top-left corner. The window fills its rounded shape with the backdrop's tint itself, leaving the
 * backdrop widget hidden, and outlines that shape when its palette is dark. Its size is fixed to
 * the layout's hint once everything is built.
 */
#include "Views/Windows/AboutWindowView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

#include "Platform/Desktop/ShellResources.h"
#include "Platform/Desktop/Workspace.h"
#include "Services/LoggingConfiguration.h"
#include "Views/Controls/SymbolImage.h"
#include "Views/Controls/ThemedLabel.h"
#include "Views/Style/SystemColors.h"
#include "Views/Style/VibrantBG.h"
#include "Views/Style/ViewFonts.h"

namespace brimlet {
namespace {

// The desktop's own version plays no part in the look; Brimlet draws the
// newer, rounder corners everywhere.
constexpr int drawnOperatingSystemMajorVersion = 16;

// Renders the bundled SVG into a transparent pixmap of side × ratio device pixels; at a ratio of
// 2, a side of 128 gives a 256 × 256 image shown at 128 logical pixels.
QPixmap applicationIcon(int side, qreal ratio) {
    QPixmap image(QSize(side, side) * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QSvgRenderer(QStringLiteral(":/shell/AppIcon.svg")).render(&painter, QRectF(0, 0, side, side));
    return image;
}

// A link drawn as a small pill on the window background at 80 %.
class LinkButton : public QPushButton {
public:
    // Each pill keeps its own URL and opens it through the desktop when clicked.
    LinkButton(const QString& title, QString url, int horizontalPadding)
        : QPushButton(title), url_(std::move(url)), horizontalPadding_(horizontalPadding) {
        setFont(ViewFonts::system(8, QFont::Bold));
        setCursor(Qt::PointingHandCursor);
        setFlat(true);
        connect(this, &QPushButton::clicked, this, [this] { Workspace::openURL(url_); });
    }
    // The text's advance plus padding on both sides, by the line height plus 12. With padding 12,
    // "Terms Of Use" is its advance plus 24 wide.
    QSize sizeHint() const override {
        QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 2 * horizontalPadding_, metrics.height() + 12};
    }

protected:
    // Paints the pill itself in place of the flat button's style: a fill rounded by 6 pixels in
    // the window colour at 80 % opacity, with the text centred in the primary colour.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath pill;
        pill.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(pill, SystemColors::withOpacity(SystemColors::windowBackground(palette()), 0.8));
        painter.setPen(SystemColors::primary(palette()));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QString url_;
    int horizontalPadding_;
};

// Each call makes a new label, because one widget cannot sit in a layout twice; the links row asks
// for one per gap.
QLabel* separator() {
    return new ThemedLabel(QStringLiteral("\u30FB"), ViewFonts::system(8, QFont::Bold), ThemeColor::secondary());
}

}  // namespace

AboutWindowView::AboutWindowView(std::function<void()> close, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      backdrop_(new VibrantBG(VibrantBG::Material::hudWindow, this)) {
    // Called before any :/shell resource is read below.
    ShellResources::ensureLoaded();
    // Needed for the area outside the rounded shape painted in paintEvent to stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    // The HUD material is dark whatever the desktop's theme: light text on it.
    QPalette hud = palette();
    hud.setColor(QPalette::Window, QColor(40, 40, 40));
    hud.setColor(QPalette::WindowText, QColor(245, 245, 245));
    hud.setColor(QPalette::ButtonText, QColor(245, 245, 245));
    hud.setColor(QPalette::Base, QColor(30, 30, 30));
    setPalette(hud);
    backdrop_->hide();  // painted by this window, clipped to its rounded shape

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 12, 12, 12);
    auto* content = new QWidget();
    // The fixed width sets where the description wraps. With the 12-pixel outer margins, it also
    // makes the window 344 pixels wide once its size is fixed.
    content->setFixedWidth(320);
    outer->addWidget(content);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 24, 0, 0);
    column->setSpacing(12);
    auto* icon = new QLabel();
    icon->setPixmap(applicationIcon(128, devicePixelRatioF()));
    icon->setFixedSize(128, 128);
    column->addWidget(icon, 0, Qt::AlignHCenter);

    auto* nameRow = new QHBoxLayout();
    nameRow->setSpacing(4);
    // Stretches on both sides centre the name and the version as one group, 4 pixels apart.
    nameRow->addStretch(1);
    nameRow->addWidget(new ThemedLabel(QString::fromStdString(LoggingConfiguration::appName()), ViewFonts::headline()));
    nameRow->addWidget(new ThemedLabel(versionText(), ViewFonts::subheadline()));
    nameRow->addStretch(1);
    column->addLayout(nameRow);

    auto* description = new ThemedLabel(
        QStringLiteral("Transform your AI conversations with the power of your Apple ecosystem"), ViewFonts::body(),
        ThemeColor::primary(0.9));
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignHCenter);
    description->setContentsMargins(16, 0, 16, 0);
    column->addWidget(description);

    auto* rights = new QVBoxLayout();
    rights->setSpacing(0);
    rights->setContentsMargins(0, 0, 0, 12);  // with the column's spacing: 24 below
    auto* notice = new QPushButton(QString::fromUtf8(rightsNotice));
    notice->setFlat(true);
    notice->setFont(ViewFonts::subheadline());
    notice->setCursor(Qt::PointingHandCursor);
    // The style sheet removes the button's frame and sets its text to the same light colour as the
    // HUD palette's text.
    notice->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: rgb(245, 245, 245); }"));
    connect(notice, &QPushButton::clicked, this, [] { Workspace::openURL(QString::fromUtf8(homePageURL)); });
    rights->addWidget(notice, 0, Qt::AlignHCenter);
    rights->addWidget(new ThemedLabel(QStringLiteral("All Rights Reserved."), ViewFonts::subheadline()), 0,
                      Qt::AlignHCenter);
    column->addLayout(rights);
    column->addWidget(makeLinksRow(), 0, Qt::AlignHCenter);

    // Parented to the window and kept out of the layout, so move() places it directly and raise()
    // keeps it above the laid-out content.
    auto* closeButton = new QPushButton(this);
    closeButton->setFlat(true);
    closeButton->setCursor(Qt::PointingHandCursor);
    closeButton->setIcon(QIcon(SymbolImage::pixmap(QStringLiteral("xmark.circle.fill"), 16,
                                             SystemColors::withOpacity(SystemColors::primary(palette()), 0.8),
                                             devicePixelRatioF())));
    closeButton->setIconSize(QSize(16, 16));
    closeButton->setFixedSize(20, 20);
    closeButton->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    closeButton->setToolTip(QStringLiteral("Close"));
    closeButton->move(12, 12);
    closeButton->raise();
    // An empty close function is skipped rather than called.
    connect(closeButton, &QPushButton::clicked, this, [close = std::move(close)] {
        if (close) close();
    });
    // adjustSize lets the layout settle first; fixing the size to the resulting hint then keeps
    // the window from being resized.
    adjustSize();
    setFixedSize(sizeHint());
}

QWidget* AboutWindowView::makeLinksRow() {
    auto* links = new QWidget();
    auto* row = new QHBoxLayout(links);
    row->setContentsMargins(0, 0, 0, 12);
    row->setSpacing(4);
    const QString base = QString::fromUtf8(webBaseURL);
    row->addWidget(new LinkButton(QStringLiteral("Terms Of Use"), base + QStringLiteral("/terms"), 12));
    row->addWidget(separator());
    row->addWidget(new LinkButton(QStringLiteral("Privacy Policy"), base + QStringLiteral("/privacy"), 12));
    row->addWidget(separator());
    row->addWidget(new LinkButton(QStringLiteral("Our Products"), QString::fromUtf8(productsPageURL), 8));
    return links;
}

// Both parts come from std::string; only the V prefix and the parentheses are added, with no
// spaces.
QString AboutWindowView::versionText() {
    return QStringLiteral("V") + QString::fromStdString(LoggingConfiguration::appVersion()) + QStringLiteral("(") +
           QString::fromStdString(LoggingConfiguration::buildNumber()) + QStringLiteral(")");
}

double AboutWindowView::cornerRadius(int operatingSystemMajorVersion) {
    return operatingSystemMajorVersion >= 16 ? 16 : 8;
}

// Always passes the fixed drawn version, so the radius drawn is 16 whatever the desktop reports.
double AboutWindowView::cornerRadius() const { return cornerRadius(drawnOperatingSystemMajorVersion); }

// The window counts as dark when its Window colour's lightness is below 128. The (40, 40, 40) set
// in the constructor has lightness 40, so this holds unless the palette is replaced later.
bool AboutWindowView::isDarkAppearance() const { return palette().color(QPalette::Window).lightness() < 128; }

void AboutWindowView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = cornerRadius();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    // Takes the tint from the hidden backdrop widget, so the material is clipped to the rounded
    // path.
    painter.fillPath(shape, backdrop_->tint());
    if (isDarkAppearance()) {
        painter.setPen(QPen(SystemColors::withOpacity(SystemColors::primary(palette()), 0.2), 2));
        QPainterPath outline;
        // Inset by 1 so the 2-pixel pen lies wholly inside the widget's rect instead of being half
        // clipped at its edge.
        outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius, radius);
        painter.drawPath(outline);
    }
}

}  // namespace brimlet
