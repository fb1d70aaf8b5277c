#include <QtTest>

#include <QImage>
#include <QSignalSpy>

#include "Views/Controls/MiniSwitch.h"
#include "Views/Controls/ToggleSwitch.h"

using namespace brimlet;

// The two switches of the popover and the onboarding pages: their drawing at
// rest, and who decides what they show after a click.
class SwitchTests : public QObject {
    Q_OBJECT

private:
    static QImage drawn(QWidget& widget) {
        QPalette colors;
        colors.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
        widget.setPalette(colors);
        QImage image(widget.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);  // no window background
        return image;
    }

private slots:
    void drawsAKnobOnACapsuleTrack_data() {
        QTest::addColumn<bool>("mini");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("offTrackAlpha");  // black at the switch's own off opacity
        QTest::newRow("mini off") << true << false << 38;
        QTest::newRow("mini on") << true << true << 38;
        QTest::newRow("toggle off") << false << false << 31;
        QTest::newRow("toggle on") << false << true << 31;
    }

    void drawsAKnobOnACapsuleTrack() {
        QFETCH(bool, mini);
        QFETCH(bool, on);
        QFETCH(int, offTrackAlpha);
        MiniSwitch miniSwitch;
        ToggleSwitch toggleSwitch;
        toggleSwitch.resize(toggleSwitch.sizeHint());
        if (mini) miniSwitch.setChecked(on);
        else toggleSwitch.setOn(on);
        const QImage image = drawn(mini ? static_cast<QWidget&>(miniSwitch) : static_cast<QWidget&>(toggleSwitch));
        QCOMPARE(image.size(), QSize(26, 15));
        // The knob (white) sits at the leading end when off, the trailing end when on.
        const QPoint leadingKnob(7, 7), trailingKnob(18, 7);
        QCOMPARE(QColor::fromRgba(image.pixel(on ? trailingKnob : leadingKnob)), QColor(Qt::white));
        const QColor track = QColor::fromRgba(image.pixel(on ? leadingKnob : trailingKnob));
        if (on) {
            QCOMPARE(track, QColor(0, 122, 255));
        } else {
            QCOMPARE(track.alpha(), offTrackAlpha);
            QCOMPARE(track.red(), 0);
        }
        // Outside the capsule's rounded ends nothing is drawn.
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(25, 14)), 0);
    }

    void theMiniSwitchTogglesItselfTheToggleSwitchAsksItsOwner() {
        MiniSwitch miniSwitch;
        QSignalSpy toggled(&miniSwitch, &QAbstractButton::toggled);
        miniSwitch.click();
        QVERIFY(miniSwitch.isChecked());
        QCOMPARE(toggled.size(), 1);

        ToggleSwitch toggleSwitch;
        QSignalSpy asked(&toggleSwitch, &ToggleSwitch::toggledByUser);
        toggleSwitch.click();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).at(0).toBool(), true);
        QVERIFY(!toggleSwitch.isOn());  // the owner decides
        toggleSwitch.setOn(true);
        QVERIFY(toggleSwitch.isOn());
        QCOMPARE(toggleSwitch.accessibleDescription(), QStringLiteral("on"));
    }
};

QTEST_MAIN(SwitchTests)
#include "SwitchTests.moc"
