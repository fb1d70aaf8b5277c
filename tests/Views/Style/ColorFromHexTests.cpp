/*
 * Data-driven checks of colorFromHex, one group of texts that must parse and one that must give no
 * colour. Each parsing row gives its expected channels in its own scale: 15 for three- and
 * four-digit forms, 255 for six- and eight-digit forms. A channel passes when its float value is
 * within half an 8-bit step of value / scale.
 */
#include <QTest>

#include "Views/Style/ColorFromHex.h"

using brimlet::colorFromHex;

class ColorFromHexTests : public QObject {
    Q_OBJECT

private slots:
    void readsColours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        QTest::addColumn<int>("alpha");
        QTest::addColumn<double>("scale");
        QTest::newRow("accent colour") << "#55AAEF" << 85 << 170 << 239 << 255 << 255.0;
        // Surrounding blanks are trimmed. In three-digit form with no alpha digit, alpha is
        // written as 15/15, fully opaque.
        QTest::newRow("three digits with blanks") << "  #fff \n" << 15 << 15 << 15 << 15 << 15.0;
        QTest::newRow("three digits") << "F80" << 15 << 8 << 0 << 15 << 15.0;
        // The fourth digit is alpha: C is 12, so alpha is 12/15 = 0.8.
        QTest::newRow("four digits, alpha last") << "F00C" << 15 << 0 << 0 << 12 << 15.0;
        QTest::newRow("six digits") << "123456" << 0x12 << 0x34 << 0x56 << 255 << 255.0;
        QTest::newRow("eight digits, alpha last") << "FF000080" << 255 << 0 << 0 << 128 << 255.0;
        QTest::newRow("lower case") << "#ff8000" << 255 << 128 << 0 << 255 << 255.0;
        QTest::newRow("line feeds and tabs trimmed") << "\n\t#00FF00\r\n" << 0 << 255 << 0 << 255 << 255.0;
        // Once every # is removed, FFF is left, a valid three-digit colour.
        QTest::newRow("every # removed") << "F#F#F" << 15 << 15 << 15 << 15 << 15.0;
        QTest::newRow("several leading #") << "##0000FF" << 0 << 0 << 255 << 255 << 255.0;
        // Six characters pass the length check, but scanning stops at G and yields 0x12345. Read
        // as a six-digit value 0x012345, that gives red 0x01, green 0x23 and blue 0x45.
        QTest::newRow("trailing non-hex counts but adds nothing") << "12345G" << 1 << 35 << 69 << 255 << 255.0;
        // The scanner skips blanks before the digits; they still count toward the length.
        QTest::newRow("blank after # skipped by the scanner") << "# FFF" << 0 << 15 << 15 << 15 << 15.0;
        // The 0x is read as part of the number, so "0x1234" is six characters long and gives the
        // value 0x001234: red 0, green 0x12, blue 0x34.
        QTest::newRow("0x prefix counts toward the length") << "0x1234" << 0 << 0x12 << 0x34 << 255 << 255.0;
    }

    void readsColours() {
        QFETCH(QString, text);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QFETCH(int, alpha);
        QFETCH(double, scale);
        const std::optional<QColor> color = colorFromHex(text);
        QVERIFY(color.has_value());
        // Half of one 8-bit step, so for example 239/255 passes for a red of 239 while 238/255 or
        // 240/255 would not.
        const double tolerance = 0.5 / 255.0;
        QVERIFY(qAbs(color->redF() - red / scale) < tolerance);
        QVERIFY(qAbs(color->greenF() - green / scale) < tolerance);
        QVERIFY(qAbs(color->blueF() - blue / scale) < tolerance);
        QVERIFY(qAbs(color->alphaF() - alpha / scale) < tolerance);
        QCOMPARE(color->spec(), QColor::Rgb);
    }

    void givesNoColour_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks only") << "   \n";
        QTest::newRow("# alone") << "#";
        QTest::newRow("one digit") << "F";
        QTest::newRow("two digits") << "FF";
        // Only 3, 4, 6 and 8 characters are accepted; 5, 7, 9 and 11 are refused.
        QTest::newRow("five digits") << "12345";
        QTest::newRow("seven digits") << "1234567";
        QTest::newRow("nine digits") << "123456789";
        QTest::newRow("eleven digits") << "123456789AB";
        // Right length, but no hex digit can be read, so no colour is given; the next row starts
        // with a non-hex character.
        QTest::newRow("nothing readable") << "GGGGGG";
        QTest::newRow("non-hex first") << "xFFFFF";
    }

    void givesNoColour() {
        QFETCH(QString, text);
        QVERIFY(!colorFromHex(text).has_value());
    }
};

// QColor needs no widgets, so the GUI-less main is enough here.
QTEST_GUILESS_MAIN(ColorFromHexTests)
#include "ColorFromHexTests.moc"
