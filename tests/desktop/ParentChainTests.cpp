// A card's window inside the windows a window manager puts it in, on a real X
// server with no window manager (started by parent-chains.test.sh): the test
// makes the frames and virtual roots itself, marked as window managers mark
// them or not at all, and checks for each chain
// - which window is the card's top-level window (its frame, never a virtual
//   root) and that a virtual root is never Brimlet's;
// - where the card lies on the screen (its own window, whatever Qt guesses of
//   the frame);
// - that the pointer coming from a corner of the screen onto the card, once
//   the card has been up its second, makes a press on it count.
#include <memory>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <xcb/xcb.h>

#include "Platform/Desktop/BrimletWindows.h"
#include "Platform/Desktop/CardAnswerGate.h"
#include "Platform/Desktop/WindowOnScreen.h"
#include "Platform/Desktop/X11Display.h"

using namespace brimlet;

namespace {

constexpr int hangGuardMilliseconds = 20000;

// The card's logical size, and where every chain puts it on the screen, in the
// server's pixels.
constexpr QSize cardSize(300, 200);
constexpr QPoint cardOnRoot(308, 232);
// Where the card lies in the window holding it.
constexpr QPoint cardInHolder(6, 30);

xcb_connection_t* connection() { return X11Display::connection(); }
xcb_window_t rootWindow() { return X11Display::root(connection()); }
qreal scale() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }
QPoint inQt(QPoint native) { return (QPointF(native) / scale()).toPoint(); }
// Where the pointer rests first: by the screen's bottom right corner.
QPoint corner() {
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size() * scale();
    return QPoint(screen.width() - 4, screen.height() - 4);
}

xcb_window_t makeWindow(xcb_window_t parent, const QRect& where, int border = 0) {
    const xcb_window_t window = xcb_generate_id(connection());
    xcb_create_window(connection(), XCB_COPY_FROM_PARENT, window, parent, static_cast<std::int16_t>(where.x()),
                      static_cast<std::int16_t>(where.y()), static_cast<std::uint16_t>(where.width()),
                      static_cast<std::uint16_t>(where.height()), static_cast<std::uint16_t>(border),
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_map_window(connection(), window);
    return window;
}

void setWindows(xcb_window_t window, const char* name, xcb_atom_t type, const std::vector<std::uint32_t>& values) {
    xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, window, X11Display::atom(connection(), name), type, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}

// ICCCM's WM_STATE, NormalState: what a window manager sets on a program's
// window it manages.
void markManaged(xcb_window_t window) {
    const xcb_atom_t state = X11Display::atom(connection(), "WM_STATE");
    xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, window, state, state, 32, 2,
                        std::vector<std::uint32_t>{1, 0}.data());
}

// Marks `window` as a window manager marks the window it keeps every frame
// in: `mark` is "none", "WM_VIRTUALROOT" (ctwm's), "__SWM_VROOT",
// "_NET_VIRTUAL_ROOTS" (named on the root window) or "_NET_SUPPORTED" (named
// there and listed in _NET_SUPPORTED).
void markVirtualRoot(xcb_window_t window, const QString& mark) {
    if (mark == QLatin1String("WM_VIRTUALROOT"))
        xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, window,
                            X11Display::atom(connection(), "WM_VIRTUALROOT"), XCB_ATOM_STRING, 8, 3, "Yes");
    if (mark == QLatin1String("__SWM_VROOT")) setWindows(window, "__SWM_VROOT", XCB_ATOM_WINDOW, {window});
    if (mark == QLatin1String("_NET_SUPPORTED"))
        setWindows(rootWindow(), "_NET_SUPPORTED", XCB_ATOM_ATOM,
                   {X11Display::atom(connection(), "_NET_VIRTUAL_ROOTS")});
    if (mark.startsWith(QLatin1String("_NET_")))
        setWindows(rootWindow(), "_NET_VIRTUAL_ROOTS", XCB_ATOM_WINDOW, {window});
}

void warpPointer(QPoint native) {
    xcb_warp_pointer(connection(), XCB_WINDOW_NONE, rootWindow(), 0, 0, 0, 0, static_cast<std::int16_t>(native.x()),
                     static_cast<std::int16_t>(native.y()));
    xcb_flush(connection());
}

// What a window manager tells a program whose window it framed or moved
// (ICCCM): a synthetic ConfigureNotify with the window's place on the root
// window; Qt takes its geometry from it.
void tellPlace(xcb_window_t window, QPoint onRoot) {
    xcb_configure_notify_event_t event{};
    event.response_type = XCB_CONFIGURE_NOTIFY;
    event.event = window;
    event.window = window;
    event.x = static_cast<std::int16_t>(onRoot.x());
    event.y = static_cast<std::int16_t>(onRoot.y());
    event.width = static_cast<std::uint16_t>(cardSize.width() * scale());
    event.height = static_cast<std::uint16_t>(cardSize.height() * scale());
    xcb_send_event(connection(), 0, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&event));
    xcb_flush(connection());
}

// Destroys the windows a row made (the card's window goes with its widget),
// and the marks on the root window.
void undo(const std::vector<xcb_window_t>& made) {
    for (auto it = made.rbegin(); it != made.rend(); ++it) xcb_destroy_window(connection(), *it);
    for (const char* name : {"_NET_SUPPORTED", "_NET_VIRTUAL_ROOTS"})
        xcb_delete_property(connection(), rootWindow(), X11Display::atom(connection(), name));
    xcb_flush(connection());
}

}  // namespace

class ParentChainTests : public QObject {
    Q_OBJECT

private slots:
    void cardInAParentChain_data();
    void cardInAParentChain();
};

// Each chain holds the card in a frame (with a plate inside where `plate`)
// at `frame` in the window over the whole screen at `holder` (none: the root
// window), beside another program's frame where `otherProgram`.
void ParentChainTests::cardInAParentChain_data() {
    QTest::addColumn<QRect>("holder");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("otherProgram");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<bool>("plate");

    const QRect screen(QPoint(0, 0), QGuiApplication::primaryScreen()->geometry().size() * scale());
    const QRect frame(QPoint(300, 200), QSize(620, 440));
    const QString none = QStringLiteral("none");
    QTest::newRow("a frame on the root window") << QRect() << none << true << frame << false;
    QTest::newRow("a virtual root no one marks") << screen << none << true << frame << false;
    for (const char* mark : {"WM_VIRTUALROOT", "__SWM_VROOT", "_NET_VIRTUAL_ROOTS", "_NET_SUPPORTED"})
        QTest::addRow("a virtual root marked %s", mark)
            << screen << QString::fromLatin1(mark) << false << frame << false;
    QTest::newRow("a virtual root larger than the screen, panned")
        << QRect(QPoint(-400, -300), screen.size() * 2) << QStringLiteral("__SWM_VROOT") << false
        << frame.translated(400, 300) << false;
    QTest::newRow("a frame over the whole screen (maximised), with a plate")
        << QRect() << none << true << screen << true;
}

void ParentChainTests::cardInAParentChain() {
    QFETCH(QRect, holder);
    QFETCH(QString, mark);
    QFETCH(bool, otherProgram);
    QFETCH(QRect, frame);
    QFETCH(bool, plate);
    std::vector<xcb_window_t> made;
    const auto undoMade = qScopeGuard([&made] { undo(made); });
    const xcb_window_t parent = holder.isNull() ? rootWindow() : makeWindow(rootWindow(), holder);
    if (parent != rootWindow()) made.push_back(parent);
    markVirtualRoot(parent, mark);
    // A frame with a border; a maximised one (with a plate) without.
    const int border = plate ? 0 : 2;
    const xcb_window_t cardFrame = makeWindow(parent, frame, border);
    made.push_back(cardFrame);
    const xcb_window_t holding = plate ? makeWindow(cardFrame, QRect(QPoint(0, 0), frame.size())) : cardFrame;
    if (otherProgram) {
        const xcb_window_t otherFrame = makeWindow(parent, QRect(1000, 700, 120, 100), border);
        made.push_back(otherFrame);
        markManaged(makeWindow(otherFrame, QRect(0, 20, 120, 80)));
    }

    // The pointer rests in a corner of the screen as the card comes.
    warpPointer(corner());
    QTRY_COMPARE_WITH_TIMEOUT(QCursor::pos(), inQt(corner()), hangGuardMilliseconds);
    auto card = std::make_unique<QWidget>();
    card->resize(cardSize);
    auto* gate = new CardAnswerGate(card.get());
    const auto cardWindow = static_cast<xcb_window_t>(card->winId());
    const QPoint inHolder = plate ? cardOnRoot - frame.topLeft() : cardInHolder;
    xcb_reparent_window(connection(), cardWindow, holding, static_cast<std::int16_t>(inHolder.x()),
                        static_cast<std::int16_t>(inHolder.y()));
    markManaged(cardWindow);
    card->show();
    QVERIFY(QTest::qWaitForWindowExposed(card.get()));
    tellPlace(cardWindow, cardOnRoot);

    // Its own window, where the server has it.
    const QRect expected(inQt(cardOnRoot), cardSize);
    QTRY_COMPARE_WITH_TIMEOUT(WindowOnScreen::of(card.get()), expected, hangGuardMilliseconds);
    // Qt has been told too (its frame it still guesses).
    QTRY_COMPARE_WITH_TIMEOUT(card->geometry(), expected, hangGuardMilliseconds);
    // Its top-level window is its frame: never a virtual root, which is never
    // Brimlet's; nor, under a maximised frame, a window inside that frame.
    QCOMPARE(X11Display::topLevel(connection(), cardWindow), cardFrame);
    QCOMPARE(BrimletWindows::windowHolding(connection(), holding), cardWindow);
    if (parent != rootWindow()) {
        QVERIFY(X11Display::isVirtualRoot(connection(), parent));
        QVERIFY(!BrimletWindows::contains(connection(), parent));
    }
    QCOMPARE(X11Display::isVirtualRoot(connection(), cardFrame), false);

    // The person moves the pointer from the corner onto the card: once the
    // card has been up its second, the first press on it counts.
    const QPoint onTheCard = expected.center();
    warpPointer((QPointF(onTheCard) * scale()).toPoint());
    QTRY_VERIFY_WITH_TIMEOUT(card->underMouse(), hangGuardMilliseconds);
    QTRY_VERIFY_WITH_TIMEOUT(gate->takePress(onTheCard, 0), hangGuardMilliseconds);
    QVERIFY(gate->isArmed());
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    ParentChainTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "ParentChainTests.moc"
