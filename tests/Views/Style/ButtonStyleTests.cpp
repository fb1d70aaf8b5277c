/*
 * Checks the gradient and solid button presets value by value, and the pixels their styles draw.
 * render paints a style's background into a small transparent image, and the tests compare those
 * images or sample single pixels. Other slots check StyledButton's static scale and opacity
 * helpers against the presets' pressed and disabled values. One slot checks the press animation
 * that a live button sets up when pressed and released.
 */
#include <QTest>

#include <QImage>
#include <QPainter>
#include <QVariantAnimation>

#include "Views/Controls/StyledButton.h"
#include "Views/Style/GradientButtonStyle.h"
#include "Views/Style/SolidButtonStyle.h"
#include "Views/Style/SystemColors.h"

using namespace brimlet;

// Registers the pointer type so the data rows can carry the address of each preset and QFETCH can
// read it back.
Q_DECLARE_METATYPE(const GradientButtonConfiguration*)

class ButtonStyleTests : public QObject {
    Q_OBJECT

private:
    // The image starts fully transparent, so any pixel the style leaves alone keeps alpha 0;
    // borderPlacement relies on this.
    static QImage render(const ButtonStyle& style, QRectF shape) {
        QImage image(60, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        style.paintBackground(painter, shape, QPalette());
        return image;
    }

private slots:
    void gradientPresets_data() {
        QTest::addColumn<const GradientButtonConfiguration*>("preset");
        QTest::addColumn<QColor>("startColor");
        QTest::addColumn<QColor>("endColor");
        // The blue presets start at (85, 170, 239) and end at the system blue; green and pink
        // start at their own colour at 0.8 opacity.
        QTest::newRow("blue") << &GradientButtonConfiguration::blue() << QColor(85, 170, 239) << SystemColors::blue();
        QTest::newRow("blueAlternate") << &GradientButtonConfiguration::blueAlternate() << QColor(85, 170, 239)
                                       << SystemColors::blue();
        QTest::newRow("green") << &GradientButtonConfiguration::green()
                               << SystemColors::withOpacity(SystemColors::green(), 0.8) << SystemColors::green();
        QTest::newRow("pink") << &GradientButtonConfiguration::pink()
                              << SystemColors::withOpacity(SystemColors::pink(), 0.8) << SystemColors::pink();
    }

    void gradientPresets() {
        QFETCH(const GradientButtonConfiguration*, preset);
        QFETCH(QColor, startColor);
        QFETCH(QColor, endColor);
        const GradientButtonConfiguration& c = *preset;
        QCOMPARE(c.cornerRadius, 12.0);
        QCOMPARE(c.horizontalPadding, 12.0);
        QCOMPARE(c.verticalPadding, 8.0);
        // rgba() includes alpha, so the 0.8 opacity of the green and pink start colours is checked
        // too.
        QCOMPARE(c.startColor.fixedColor().rgba(), startColor.rgba());
        QCOMPARE(c.endColor.fixedColor().rgba(), endColor.rgba());
        QCOMPARE(c.foregroundColor.fixedColor(), QColor(Qt::white));
        QCOMPARE(c.gradientStartPoint, QPointF(0.5, 0));
        QCOMPARE(c.gradientEndPoint, QPointF(0.5, 1));
        QCOMPARE(c.borderWidth, 1.0);
        // The border fades from alpha 128 at its start to alpha 31 at its end.
        QCOMPARE(c.borderStartColor.fixedColor().alpha(), 128);
        QCOMPARE(c.borderEndColor.fixedColor().alpha(), 31);
        QCOMPARE(c.pressedScale, 0.95);
        QCOMPARE(c.pressedOpacity, 0.8);
        QCOMPARE(c.animation, ButtonAnimation::easeInOut(200));
        QCOMPARE(c.shadowColor.fixedColor().alpha(), 0);
        QCOMPARE(c.shadowRadius, 0.0);
        QCOMPARE(c.disabledOpacity, 0.6);
    }

    // blueAlternate is a preset of its own that draws exactly as blue; each
    // preset runs from its start colour at the top to its end colour below.
    void presetsDrawTheirGradientsTopToBottom() {
        const QRectF shape(0, 0, 60, 40);
        const QImage blue = render(GradientButtonStyle(GradientButtonConfiguration::blue()), shape);
        // QImage equality compares every pixel, so blueAlternate must draw exactly as blue does.
        QCOMPARE(render(GradientButtonStyle(GradientButtonConfiguration::blueAlternate()), shape), blue);
        QVERIFY(render(GradientButtonStyle(GradientButtonConfiguration::green()), shape) != blue);
        QVERIFY(render(GradientButtonStyle(GradientButtonConfiguration::pink()), shape) != blue);
        // Samples the middle column (x = 30) at 3 pixels from the top and 36 pixels down, both
        // inside the 40-pixel-high shape.
        const QColor top = QColor::fromRgba(blue.pixel(30, 3));
        const QColor bottom = QColor::fromRgba(blue.pixel(30, 36));
        // Red nearer 85 than 0 means red above 42.5, which tells the start colour from the system
        // blue's red of 0.
        QVERIFY(qAbs(top.red() - 85) < qAbs(top.red() - 0));  // near "#55AAEF"
        QVERIFY(bottom.red() < 20 && qAbs(bottom.green() - 122) < 20);  // near blue (0, 122, 255)
    }

    void plainPreset() {
        const SolidButtonConfiguration& c = SolidButtonConfiguration::plain();
        QCOMPARE(c.cornerRadius, 12.0);
        QCOMPARE(c.horizontalPadding, 12.0);
        QCOMPARE(c.verticalPadding, 12.0);
        // The solid preset's vertical padding is 12, where the gradient presets use 8.
        QCOMPARE(c.backgroundColor, ThemeColor::controlBackground(0.6));
        QCOMPARE(c.foregroundColor, ThemeColor::primary());
        QCOMPARE(c.borderWidth, 1.0);
        QCOMPARE(c.borderColor, ThemeColor::primary(0.1));
        QCOMPARE(c.pressedScale, 0.95);
        QCOMPARE(c.pressedOpacity, 0.8);
        QCOMPARE(c.disabledOpacity, 0.6);
    }

    void pressedAndDisabledLooks_data() {
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("opacity");
        QTest::newRow("released") << 0.0 << true << 1.0 << 1.0;
        QTest::newRow("pressed") << 1.0 << true << 0.95 << 0.8;
        QTest::newRow("disabled") << 0.0 << false << 1.0 << 0.6;
        // The two factors multiply: pressed opacity 0.8 times disabled 0.6 gives 0.48.
        QTest::newRow("pressed and disabled multiply") << 1.0 << false << 0.95 << 0.48;
    }

    void pressedAndDisabledLooks() {
        QFETCH(double, progress);
        QFETCH(bool, enabled);
        QFETCH(double, scale);
        QFETCH(double, opacity);
        const GradientButtonStyle gradient(GradientButtonConfiguration::pink());
        const SolidButtonStyle solid(SolidButtonConfiguration::plain());
        // One row fits both styles, because pink and plain share the pressed scale 0.95, pressed
        // opacity 0.8 and disabled opacity 0.6 checked above.
        for (const ButtonStyle* style : {static_cast<const ButtonStyle*>(&gradient), static_cast<const ButtonStyle*>(&solid)}) {
            // The 1e-9 tolerance is needed because 0.8 × 0.6 is not exactly 0.48 in binary
            // floating point.
            QVERIFY(qAbs(StyledButton::scaleFor(*style, progress, 1.0) - scale) < 1e-9);
            QVERIFY(qAbs(StyledButton::opacityFor(*style, progress, enabled) - opacity) < 1e-9);
        }
    }

    void pressingAnimatesWithTheStylesAnimation() {
        StyledButton button(std::make_shared<GradientButtonStyle>(GradientButtonConfiguration::blue()));
        button.setText("Continue");
        button.show();
        QTest::mousePress(&button, Qt::LeftButton);
        // A press sets the animation to the preset's easeInOut(200): 200 ms, InOutQuad, heading to
        // 1.0; the release turns it back toward 0.0.
        QCOMPARE(button.pressAnimation().duration(), 200);
        QCOMPARE(button.pressAnimation().easingCurve().type(), QEasingCurve::InOutQuad);
        QCOMPARE(button.pressAnimation().endValue().toDouble(), 1.0);
        QTest::mouseRelease(&button, Qt::LeftButton);
        QCOMPARE(button.pressAnimation().endValue().toDouble(), 0.0);
    }

    // A gradient button's border lies inside its fill; a solid one's straddles the edge.
    void borderPlacement() {
        GradientButtonConfiguration gradient = GradientButtonConfiguration::blue();
        // A 4-pixel border, red at both ends, gives the border one colour that can be told from
        // the blue fill.
        gradient.borderWidth = 4;
        gradient.borderStartColor = QColor(Qt::red);
        gradient.borderEndColor = QColor(Qt::red);
        SolidButtonConfiguration solid = SolidButtonConfiguration::plain();
        solid.borderWidth = 4;
        solid.borderColor = QColor(Qt::red);
        // The shape spans x 10 to 50 and y 10 to 30, and every sample is taken in row 20.
        const QRectF shape(10, 10, 40, 20);
        const QImage gradientImage = render(GradientButtonStyle(gradient), shape);
        const QImage solidImage = render(SolidButtonStyle(solid), shape);
        // x = 8 is two pixels outside the left edge. The gradient border is drawn inside, spanning
        // x 10 to 14, so x = 8 stays transparent. The solid border is centred on the edge,
        // spanning x 8 to 12, so x = 8 is red, x = 11 is red in both images, and x = 13 is past
        // the solid border.
        QCOMPARE(qAlpha(gradientImage.pixel(8, 20)), 0);
        QCOMPARE(QColor(gradientImage.pixel(11, 20)), QColor(Qt::red));
        QCOMPARE(QColor(solidImage.pixel(8, 20)), QColor(Qt::red));
        QCOMPARE(QColor(solidImage.pixel(11, 20)), QColor(Qt::red));
        QVERIFY(QColor(solidImage.pixel(13, 20)) != QColor(Qt::red));
    }
};

// QTEST_MAIN creates a full QApplication, which the StyledButton widget test needs.
QTEST_MAIN(ButtonStyleTests)
#include "ButtonStyleTests.moc"
