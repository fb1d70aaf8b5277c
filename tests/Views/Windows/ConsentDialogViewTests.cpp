// The consent card, the queue of questions behind it and the requests of the
// permissions overview, on the offscreen platform. On a real X server with a
// window manager the desktop session test clicks and types at the card.
#include <algorithm>
#include <functional>
#include <future>
#include <iterator>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "Platform/Desktop/AnchoredPopover.h"
#include "Platform/Desktop/CardAnswerGate.h"
#include "Platform/Desktop/ConsentQuestionQueue.h"
#include "Platform/Desktop/RecentUserInput.h"
#include "Platform/Desktop/WindowPresenter.h"
#include "Platform/Foundation/BackgroundWork.h"
#include "Platform/Privacy/AuthorizationStore.h"
#include "Views/Controls/StyledButton.h"
#include "Views/Models/AuthorizationModel.h"
#include "Views/Windows/ConsentDialogView.h"
#include "support/TestLogging.h"

using namespace brimlet;

namespace {

using Answer = ConsentDialogView::Answer;
using Asker = ConsentDialogView::Asker;
constexpr int waitMilliseconds = 10000;
// Long enough for a card to have been on screen, or to have held the
// keyboard, for its whole second.
constexpr int settled = int(ConsentDialogView::inputDelay.count()) + 200;

// The consent cards on screen now.
std::vector<ConsentDialogView*> visibleCards() {
    std::vector<ConsentDialogView*> cards;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* card = qobject_cast<ConsentDialogView*>(window); card && card->isVisible()) cards.push_back(card);
    return cards;
}

// How often the card log has said `line`.
long saidOfTheCard(const std::string& line) {
    const auto texts = testing::TestLogging::sink().texts("ConsentCard");
    return std::count(texts.begin(), texts.end(), line);
}

// How often the log has said that the card `title` answers keys now.
long saidKeysAnswer(const char* title = "Calendar Access") {
    return saidOfTheCard(std::string("⌨️ The card \"") + title + "\" answers keys now");
}

// How often the log has said that the card `title` answers clicks now.
long saidClicksAnswer(const char* title) {
    return saidOfTheCard(std::string("🖱️ The card \"") + title + "\" answers clicks now");
}

// Sends a key as the window system hands it over: to the focused widget, at
// the server time `time`.
void sendKey(ConsentDialogView* card, QEvent::Type type, Qt::Key key, bool autoRepeat = false, quint64 time = 0) {
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    event.setTimestamp(time);
    QWidget* focused = card->focusWidget();
    QApplication::sendEvent(focused != nullptr ? focused : card, &event);
}

// Another of Brimlet's windows, shown and holding the keyboard.
void moveTheKeyboardTo(QWidget& window) {
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// The user's own fresh press in Brimlet, as the window system hands it over.
void pressInBrimlet(QWidget& window) {
    moveTheKeyboardTo(window);
    QTest::mouseClick(&window, Qt::LeftButton);
}

// A card the user asked for: their press in `asking` (a click on Request) just before.
ConsentDialogView* openAsked(QWidget& asking, AuthorizationService service, std::vector<Answer>& answers) {
    pressInBrimlet(asking);
    return ConsentDialogView::open(service, Asker::user, [&answers](Answer a) { answers.push_back(a); });
}

ConsentDialogView* openToolsCard(AuthorizationService service, std::vector<Answer>& answers) {
    return ConsentDialogView::open(service, Asker::tool, [&answers](Answer a) { answers.push_back(a); });
}

// The pointer comes onto `target` from outside its card, shown on screen, as
// a person moves it.
void moveOnto(QWidget* target) {
    QVERIFY(QTest::qWaitForWindowExposed(target->window()));
    QCursor::setPos(target->window()->frameGeometry().topLeft() - QPoint(30, 30));
    QTest::qWait(200);  // a person's move takes a moment
    QTest::mouseMove(target, target->rect().center());
}

// Whether the pixels just outside the button's shape, left of its middle, are the ring's blue.
bool ringDrawnAround(StyledButton* button) {
    const QImage image = button->grab().toImage();
    const QColor pixel = image.pixelColor(3, image.height() / 2);
    return pixel.alpha() > 0 && pixel.blue() > pixel.red() + 60;
}

}  // namespace

class ConsentDialogViewTests : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { RecentUserInput::shared(); }
    void keysPressTheFocusedButtonWhichShowsItsRing();
    void theRingShowsOnlyWhileTheCardHasTheKeyboard();
    void onlyTheCardItselfAnswers();
    void focusThatReachesACardAnyOtherWayArmsNothing();
    void oneDeliberateClickAnswers();
    void theCardsOfOneRequestComeArmedAndAToolsCardNever();
    void requestAndGrantArmTheToolsCardThatWaits();
    void inputInTheCardsFirstMomentAnswersNothing();
    void theSecondStartsAgainWhenTheKeyboardMoves();
    void aKeyHeldDownOrRepeatingNeverAnswers();
    void aKeyPressedInTheSecondAnswersNothingHoweverLateItIsRead();
    void quittingDeclinesEveryQuestion();
    void aCardHiddenUnansweredIsShownAgainAndAtLastEndsItsQuestion();
    void aCardTheWindowManagerHidComesBackUnanswered();
    void anotherWindowActivatedClosesThePopoversAndLeavesTheCard();
    void escapeInThePopoversClosesThemWhateverCardWaitsOverThem();
    void aPressThroughThePopoverActivatesNoCardThatTakesNoKeyboard();
    void questionsComeOneAtATimeEachUntilAnswered();
    void anAnswerAfterTheCallerStoppedWaitingIsRecorded();
    void aStoppingServiceReleasesTheToolsThatWaitAndLeavesTheCards();
    void requestsReportOnlyWhatTheUserAnswered();

private:
    QTemporaryDir scratch_;
    QWidget asking_;  // where the user clicks Request
};

void ConsentDialogViewTests::keysPressTheFocusedButtonWhichShowsItsRing() {
    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        Answer expected;
    };
    const Case cases[] = {
        {"Return at first", {Qt::Key_Return}, AuthorizationStatus::fullAccess},
        {"Space at first", {Qt::Key_Space}, AuthorizationStatus::fullAccess},
        {"Tab, Return", {Qt::Key_Tab, Qt::Key_Return}, AuthorizationStatus::denied},
        {"Tab, Enter", {Qt::Key_Tab, Qt::Key_Enter}, AuthorizationStatus::denied},
        {"Tab, Space", {Qt::Key_Tab, Qt::Key_Space}, AuthorizationStatus::denied},
        {"Tab, Tab, Return", {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, AuthorizationStatus::fullAccess},
        {"Tab, Escape", {Qt::Key_Tab, Qt::Key_Escape}, std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<Answer> answers;
        QPointer<ConsentDialogView> dialog = openAsked(asking_, AuthorizationService::reminders, answers);
        QTRY_VERIFY2(dialog->allowButton()->hasFocus(), c.name);
        QTRY_VERIFY2(dialog->takesInput(), c.name);
        QVERIFY(dialog->allowButton()->isFocusRingVisible());
        QVERIFY(ringDrawnAround(dialog->allowButton()));
        QVERIFY(!ringDrawnAround(dialog->denyButton()));
        for (Qt::Key key : c.keys) {
            // Keys go to the focused widget, as the window system hands them.
            QWidget* focused = dialog->focusWidget();
            QTest::keyClick(focused != nullptr ? focused : dialog.data(), key);
            if (key != Qt::Key_Tab) continue;
            StyledButton* deny = dialog->denyButton();
            QCOMPARE(ringDrawnAround(deny), deny->hasFocus());
            QCOMPARE(ringDrawnAround(dialog->allowButton()), !deny->hasFocus());
        }
        QTRY_VERIFY2(!dialog, c.name);
        QVERIFY2(answers == std::vector<Answer>{c.expected}, c.name);
    }
}

// The ring shows where keys would go: while another program has the
// keyboard the card draws none, also above a popover, whose popups keep their
// focus widget whatever window is active. The keyboard coming back by itself
// brings no ring; the user's deliberate press on the card does.
void ConsentDialogViewTests::theRingShowsOnlyWhileTheCardHasTheKeyboard() {
    for (bool overPopover : {false, true}) {
        AnchoredPopover asking;
        pressInBrimlet(asking_);
        if (overPopover) {
            asking.setContentWidget(new QLabel(QStringLiteral("Required Permissions")));
            asking.showRelativeTo(QRect(100, 100, 20, 20));
        }
        std::vector<Answer> answers;
        QPointer<ConsentDialogView> dialog = ConsentDialogView::open(AuthorizationService::reminders, Asker::user,
                                                                     [&](Answer a) { answers.push_back(a); });
        QCOMPARE(dialog->opensOverPopover(), overPopover);
        StyledButton* allow = dialog->allowButton();
        QTRY_VERIFY(ringDrawnAround(allow));
        {
            // Another program's window takes the keyboard: one of this
            // process, activated and then gone, leaves Brimlet without it,
            // which the window system reports.
            QWindow elsewhere;
            elsewhere.resize(200, 100);
            elsewhere.show();
            elsewhere.requestActivate();
            QTRY_COMPARE(QGuiApplication::focusWindow(), &elsewhere);
            elsewhere.destroy();
            QCOMPARE(QGuiApplication::focusWindow(), nullptr);
            emit qGuiApp->focusWindowChanged(nullptr);
            QVERIFY(dialog && dialog->isVisible());
            const char* where = overPopover ? "over a popover" : "on its own";
            QVERIFY2(!allow->isFocusRingVisible(), where);
            QVERIFY2(!ringDrawnAround(allow), where);
            QVERIFY2(dialog->hintLabel()->isVisible(), where);
            // The keyboard comes back by itself (a window manager's focus).
            dialog->windowHandle()->requestActivate();
            QTRY_VERIFY2(QGuiApplication::focusWindow() == dialog->windowHandle(), where);
            QTest::qWait(settled);
            QVERIFY2(!allow->isFocusRingVisible() && !ringDrawnAround(allow), where);
            // The user's own press on the card's title.
            moveOnto(dialog->titleLabel());
            QTest::mouseClick(dialog->titleLabel(), Qt::LeftButton, {}, dialog->titleLabel()->rect().center());
            QTRY_VERIFY2(ringDrawnAround(allow), where);
            QVERIFY2(!dialog->hintLabel()->isVisible(), where);
        }
        QTRY_VERIFY(dialog->takesInput());
        dialog->denyButton()->click();
        QTRY_VERIFY(!dialog);
        QVERIFY(answers == std::vector<Answer>{AuthorizationStatus::denied});
    }
}

void ConsentDialogViewTests::onlyTheCardItselfAnswers() {
    // Once on its own, once as a popup above the popover that asked.
    for (bool overPopover : {false, true}) {
        AnchoredPopover asking;
        if (overPopover) {
            asking.setContentWidget(new QLabel(QStringLiteral("Required Permissions")));
            asking.showRelativeTo(QRect(100, 100, 20, 20));
        }
        std::vector<Answer> answers;
        QPointer<ConsentDialogView> dialog = openToolsCard(AuthorizationService::location, answers);
        QCOMPARE(dialog->opensOverPopover(), overPopover);
        QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(-40, dialog->height() / 2));  // outside it
        dialog->close();  // as when every popup is closed: nobody answered
        QCoreApplication::processEvents();
        QVERIFY(dialog && dialog->isVisible());
        QVERIFY(answers.empty());
        if (overPopover) QVERIFY(asking.isVisible());
        dialog->denyButton()->click();
        QTRY_VERIFY(!dialog);
        QVERIFY(answers == std::vector<Answer>{AuthorizationStatus::denied});
    }
}

// A tool's card that gets the keyboard in any way but the user's deliberate
// press on it: no key answers it (Escape neither), no button shows a ring,
// and the card says how to answer it. One deliberate click still answers it
// at once.
void ConsentDialogViewTests::focusThatReachesACardAnyOtherWayArmsNothing() {
    using Scene = std::vector<std::unique_ptr<QWidget>>;
    using Open = std::function<ConsentDialogView*(Scene&, std::vector<Answer>&)>;
    const auto focusTheCard = [](ConsentDialogView* card) {
        card->windowHandle()->requestActivate();
        QTRY_VERIFY(QGuiApplication::focusWindow() == card->windowHandle());
    };
    const std::pair<const char*, Open> ways[] = {
        {"the window manager's focus at map or after a close",
         [&](Scene&, std::vector<Answer>& answers) {
             ConsentDialogView* card = openToolsCard(AuthorizationService::calendars, answers);
             focusTheCard(card);
             return card;
         }},
        {"a key in the popover just before the card came",
         [&](Scene& scene, std::vector<Answer>& answers) {
             auto* popover = new AnchoredPopover();
             scene.emplace_back(popover);
             popover->setContentWidget(new QLabel(QStringLiteral("Options")));
             popover->showRelativeTo(QRect(100, 100, 20, 20));
             QTest::keyClick(popover, Qt::Key_Tab);
             QTest::keyClick(popover, Qt::Key_Return);
             ConsentDialogView* card = openToolsCard(AuthorizationService::calendars, answers);
             return card->opensOverPopover() ? card : nullptr;
         }},
        {"Alt+Tab from another window of Brimlet",
         [&](Scene& scene, std::vector<Answer>& answers) {
             auto* other = new QWidget();
             scene.emplace_back(other);
             ConsentDialogView* card = openToolsCard(AuthorizationService::calendars, answers);
             moveTheKeyboardTo(*other);
             QTest::keyClick(other, Qt::Key_Tab, Qt::AltModifier);
             focusTheCard(card);
             return card;
         }},
        {"focus following the pointer, which rests where the card is",
         [&](Scene&, std::vector<Answer>& answers) {
             const QPoint resting = QGuiApplication::primaryScreen()->availableGeometry().center();
             QCursor::setPos(resting);
             ConsentDialogView* card = openToolsCard(AuthorizationService::calendars, answers);
             // It opens away from the pointer; a window manager moves it there.
             if (card->frameGeometry().contains(resting)) return static_cast<ConsentDialogView*>(nullptr);
             card->move(resting - card->allowButton()->mapTo(card, card->allowButton()->rect().center()));
             focusTheCard(card);
             return card;
         }},
    };
    for (const auto& [name, open] : ways) {
        Scene scene;
        std::vector<Answer> answers;
        const long said = saidKeysAnswer();
        QPointer<ConsentDialogView> card = open(scene, answers);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(card, name);
        QTest::qWait(settled);
        StyledButton* allow = card->allowButton();
        QVERIFY2(!card->holdsTheKeyboard() && !card->takesInput(), name);
        QVERIFY2(saidKeysAnswer() == said, name);
        QVERIFY2(card->hintLabel()->isVisible(), name);
        QVERIFY2(!allow->isFocusRingVisible() && !ringDrawnAround(allow), name);
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) {
            // Escape over popovers is theirs: it closes them, the card going
            // along unanswered (escapeInThePopoversClosesThemWhateverCardWaitsOverThem).
            if (key == Qt::Key_Escape && card->opensOverPopover()) continue;
            QWidget* focused = card->focusWidget();
            QTest::keyClick(focused != nullptr ? focused : card.data(), key);
        }
        QCoreApplication::processEvents();
        QVERIFY2(card && card->isVisible() && answers.empty(), name);
        moveOnto(card->denyButton());
        QTest::mouseClick(card->denyButton(), Qt::LeftButton);
        QTRY_VERIFY2(!card, name);
        QVERIFY2(answers == std::vector<Answer>{AuthorizationStatus::denied}, name);
    }
}

// A press answers when it starts on a button after the card has been on
// screen a second and the pointer came onto the card from outside, and is
// released on it: one click, whoever holds the keyboard.
void ConsentDialogViewTests::oneDeliberateClickAnswers() {
    struct Case {
        const char* name;
        bool waitsTheSecond;
        bool pointerComesFromOutside;
        Answer expected;
    };
    const Case cases[] = {
        {"moved onto it after its second", true, true, AuthorizationStatus::fullAccess},
        {"in its first second", false, true, std::nullopt},
        {"the pointer rests where the card came", true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        QWidget other;
        moveTheKeyboardTo(other);  // the user types in another window
        std::vector<Answer> answers;
        const long said = saidClicksAnswer("Reminders Access");
        QPointer<ConsentDialogView> card = openToolsCard(AuthorizationService::reminders, answers);
        StyledButton* allow = card->allowButton();
        if (c.pointerComesFromOutside) {
            moveOnto(allow);
        } else {
            // A window manager places it under the resting pointer.
            QTest::mouseMove(allow, allow->rect().center());
            card->move(card->pos() + QPoint(5, 5));
            QCursor::setPos(allow->mapToGlobal(allow->rect().center()));
        }
        // The log says when clicks start to count, once a showing, and never before.
        if (c.waitsTheSecond) QTRY_COMPARE_WITH_TIMEOUT(saidClicksAnswer("Reminders Access"), said + 1, waitMilliseconds);
        else QVERIFY2(saidClicksAnswer("Reminders Access") == said, c.name);
        QTest::mouseClick(allow, Qt::LeftButton);
        QCoreApplication::processEvents();
        if (c.expected) {
            QTRY_VERIFY2(!card, c.name);
            QVERIFY2(answers == std::vector<Answer>{c.expected}, c.name);
            continue;
        }
        QVERIFY2(card && card->isVisible() && answers.empty(), c.name);
        QVERIFY2(!card->answerGate().isArmed() && card->hintLabel()->isVisible(), c.name);
        QTRY_COMPARE_WITH_TIMEOUT(saidClicksAnswer("Reminders Access"), said + 1, waitMilliseconds);
        card->denyButton()->click();
        QTRY_VERIFY(!card);
    }
}

// Request asks three questions: each card comes armed, with the keyboard,
// and a key answers it after its second, one after the other. A tool's card
// that comes right after such a key takes neither.
void ConsentDialogViewTests::theCardsOfOneRequestComeArmedAndAToolsCardNever() {
    ConsentQuestionQueue queue(&ConsentDialogView::open, {});
    const auto ask = [&queue](AuthorizationService service, Asker asker) {
        return std::async(std::launch::async, [&queue, service, asker] {
            return queue.ask(service, std::chrono::milliseconds(waitMilliseconds * 3), asker);
        });
    };
    pressInBrimlet(asking_);  // Request
    std::vector<std::future<Answer>> answers;
    const AuthorizationService requested[] = {AuthorizationService::reminders, AuthorizationService::calendars,
                                              AuthorizationService::mediaLibrary};
    for (std::size_t index = 0; index < std::size(requested); ++index) {
        answers.push_back(ask(requested[index], Asker::user));
        QTRY_COMPARE_WITH_TIMEOUT(queue.waitingCount() + (queue.shownService() ? 1 : 0), index + 1, waitMilliseconds);
    }
    auto location = ask(AuthorizationService::location, Asker::tool);
    QTRY_COMPARE_WITH_TIMEOUT(queue.waitingCount(), std::size_t{3}, waitMilliseconds);
    for (AuthorizationService service : requested) {
        QTRY_VERIFY_WITH_TIMEOUT(queue.shownService() == service && visibleCards().size() == 1, waitMilliseconds);
        QPointer<ConsentDialogView> card = visibleCards().front();
        QVERIFY(card->answerGate().isArmed() && !card->hintLabel()->isVisible());
        QTRY_VERIFY(card->holdsTheKeyboard());
        QTRY_VERIFY(card->takesInput());
        QTest::keyClick(card->focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!card);
    }
    for (auto& answer : answers) QVERIFY(answer.get().has_value());
    QTRY_VERIFY_WITH_TIMEOUT(queue.shownService() == AuthorizationService::location && visibleCards().size() == 1,
                             waitMilliseconds);
    QPointer<ConsentDialogView> card = visibleCards().front();
    QTest::qWait(settled);
    QVERIFY(!card->answerGate().isArmed() && !card->holdsTheKeyboard() && card->hintLabel()->isVisible());
    QTest::keyClick(card->focusWidget() != nullptr ? card->focusWidget() : card.data(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QVERIFY(card && location.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout);
    queue.declineAll();
    QVERIFY(location.get() == std::nullopt);
}

// Request in the request popover, or Grant on the permissions page, asks the
// question a tool's card already shows: that card becomes answerable by keys
// as a card they open is, its allow button focused and showing its ring, and
// Return answers it once it has held the keyboard its second. Keys go where
// the window system hands them: to the window with the focus, and from there
// to the topmost popup while popovers are open.
void ConsentDialogViewTests::requestAndGrantArmTheToolsCardThatWaits() {
    using Scene = std::vector<std::unique_ptr<QWidget>>;
    using Press = std::function<void(Scene&)>;  // shows where the user asks, and presses there
    const std::pair<const char*, Press> asks[] = {
        {"Request in the request popover",
         [](Scene& scene) {
             auto* popover = new AnchoredPopover();
             scene.emplace_back(popover);
             popover->setContentWidget(new QLabel(QStringLiteral("Required Permissions")));
             popover->showRelativeTo(QRect(100, 100, 20, 20));
             QTRY_VERIFY(QApplication::activePopupWidget() == popover);
             QTest::mouseClick(popover, Qt::LeftButton, {}, popover->rect().center());
         }},
        {"Grant on the permissions page",
         [](Scene& scene) {
             auto* page = new QWidget();
             scene.emplace_back(page);
             page->resize(400, 300);
             pressInBrimlet(*page);
         }},
    };
    const auto ask = [](ConsentQuestionQueue& queue, Asker asker) {
        return std::async(std::launch::async, [&queue, asker] {
            return queue.ask(AuthorizationService::calendars, std::chrono::milliseconds(waitMilliseconds * 3), asker);
        });
    };
    for (const auto& [name, press] : asks) {
        ConsentQuestionQueue queue(&ConsentDialogView::open, {});
        auto tool = ask(queue, Asker::tool);
        QTRY_VERIFY2(visibleCards().size() == 1, name);
        QTest::qWait(settled);
        QVERIFY2(!visibleCards().front()->answerGate().isArmed(), name);
        Scene scene;
        press(scene);
        if (QTest::currentTestFailed()) return;
        auto user = ask(queue, Asker::user);
        QTRY_COMPARE_WITH_TIMEOUT(queue.shownCallerCount(), std::size_t{2}, waitMilliseconds);
        QTRY_VERIFY2(visibleCards().size() == 1 && visibleCards().front()->holdsTheKeyboard(), name);
        QPointer<ConsentDialogView> card = visibleCards().front();
        StyledButton* allow = card->allowButton();
        QVERIFY2(allow->hasFocus() && allow->isFocusRingVisible() && ringDrawnAround(allow), name);
        QVERIFY2(!card->hintLabel()->isVisible(), name);
        QTRY_VERIFY2(card->takesInput(), name);
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Return);
        QTRY_VERIFY2(!card, name);
        QVERIFY2(tool.get() == AuthorizationStatus::fullAccess, name);
        QVERIFY2(user.get() == AuthorizationStatus::fullAccess, name);
    }
}

void ConsentDialogViewTests::inputInTheCardsFirstMomentAnswersNothing() {
    using Send = std::function<void(ConsentDialogView*)>;
    const std::pair<const char*, Send> inputs[] = {
        {"Return", [](ConsentDialogView* card) { QTest::keyClick(card->allowButton(), Qt::Key_Return); }},
        {"Space", [](ConsentDialogView* card) { QTest::keyClick(card->allowButton(), Qt::Key_Space); }},
        {"Escape", [](ConsentDialogView* card) { QTest::keyClick(card, Qt::Key_Escape); }},
        {"a click on allow",
         [](ConsentDialogView* card) {
             moveOnto(card->allowButton());
             QTest::mouseClick(card->allowButton(), Qt::LeftButton);
         }},
        {"a click on don't allow",
         [](ConsentDialogView* card) {
             moveOnto(card->denyButton());
             QTest::mouseClick(card->denyButton(), Qt::LeftButton);
         }},
    };
    for (const auto& [name, send] : inputs) {
        std::vector<Answer> answers;
        QPointer<ConsentDialogView> card = openAsked(asking_, AuthorizationService::calendars, answers);
        QVERIFY2(!card->takesInput(), name);
        send(card);
        QCoreApplication::processEvents();
        QVERIFY2(card && card->isVisible() && answers.empty(), name);
        QVERIFY2(!card->allowButton()->isDown() && !card->denyButton()->isDown(), name);
        // The same input after the moment answers.
        QTRY_VERIFY2(card->takesInput(), name);
        send(card);
        QTRY_VERIFY2(!card, name);
        QVERIFY2(answers.size() == 1, name);
    }
}

// Any move of the keyboard starts the card's second again: each row moves it,
// then a Return pressed and released at once answers nothing, and one after
// the second does. The log says when keys start to count, each time.
void ConsentDialogViewTests::theSecondStartsAgainWhenTheKeyboardMoves() {
    using Step = std::function<void(ConsentDialogView*)>;
    const std::pair<const char*, Step> steps[] = {
        {"the keyboard goes to another window and comes back",
         [](ConsentDialogView* card) {
             QWidget other;
             moveTheKeyboardTo(other);
             QVERIFY(!card->holdsTheKeyboard() && !card->takesInput());
             card->activateWindow();
             QVERIFY(QTest::qWaitForWindowActive(card));
         }},
        {"a popup opens above the card and closes",
         [](ConsentDialogView* card) {
             QWidget popup(nullptr, Qt::Popup);
             popup.resize(40, 40);
             popup.show();
             // Keys go to the popup: the card's second passes without it.
             QVERIFY(!card->holdsTheKeyboard() && !card->takesInput());
             QTest::qWait(int(ConsentDialogView::inputDelay.count()) + 200);
             QVERIFY(!card->takesInput());
             popup.close();
             // The test platform hands the focus on as the popup goes: back to the card.
             card->activateWindow();
             QVERIFY(QTest::qWaitForWindowActive(card));
         }},
        {"a click on the card while another window has the keyboard",
         [](ConsentDialogView* card) {
             QWidget other;
             moveTheKeyboardTo(other);
             moveOnto(card->titleLabel());
             QTest::mouseClick(card->titleLabel(), Qt::LeftButton);  // brings the keyboard
             QTRY_VERIFY(card->holdsTheKeyboard());
         }},
    };
    for (const auto& [name, step] : steps) {
        std::vector<Answer> answers;
        const long said = saidKeysAnswer();
        QPointer<ConsentDialogView> card = openAsked(asking_, AuthorizationService::calendars, answers);
        QVERIFY2(QTest::qWaitForWindowActive(card), name);
        QTRY_VERIFY2(card->takesInput(), name);
        // The log says so as keys start to count, each time, and only then.
        QVERIFY2(saidKeysAnswer() == said + 1, name);
        step(card);
        if (QTest::currentTestFailed()) return;
        QVERIFY2(card && card->holdsTheKeyboard() && !card->takesInput(), name);
        QVERIFY2(saidKeysAnswer() == said + 1, name);
        QTest::keyClick(card->allowButton(), Qt::Key_Return);
        QTest::keyClick(card->allowButton(), Qt::Key_Space);
        QCoreApplication::processEvents();
        QVERIFY2(card && card->isVisible() && answers.empty(), name);
        QTRY_VERIFY2(card->takesInput(), name);
        QVERIFY2(saidKeysAnswer() == said + 2, name);
        QTest::keyClick(card->allowButton(), Qt::Key_Return);
        QTRY_VERIFY2(!card, name);
        QVERIFY2(answers == std::vector<Answer>{AuthorizationStatus::fullAccess}, name);
    }
}

// A key pressed before the card's second began answers nothing, however long
// it is held and repeats; nor does a repeat alone. The X server repeats a
// held key as a release and a press at the same time, which Qt flags as
// auto-repeated only when it reads both at once: both kinds come here.
void ConsentDialogViewTests::aKeyHeldDownOrRepeatingNeverAnswers() {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        const QByteArray name = QKeySequence(key).toString().toUtf8();
        std::vector<Answer> answers;
        QPointer<ConsentDialogView> card = openAsked(asking_, AuthorizationService::reminders, answers);
        QVERIFY2(QTest::qWaitForWindowActive(card), name);
        QVERIFY2(!card->takesInput(), name);
        sendKey(card, QEvent::KeyPress, key);  // down before the second began
        QTRY_VERIFY2(card->takesInput(), name);
        for (quint64 time = 1000; time < 1300; time += 50) {
            const bool flagged = time % 100 == 0;
            sendKey(card, QEvent::KeyRelease, key, flagged, time);
            sendKey(card, QEvent::KeyPress, key, flagged, time);
        }
        sendKey(card, QEvent::KeyRelease, key, false, 1400);
        // Repeats alone, without their first press.
        sendKey(card, QEvent::KeyPress, key, true);
        sendKey(card, QEvent::KeyRelease, key, true);
        QCoreApplication::processEvents();
        QVERIFY2(card && card->isVisible() && answers.empty(), name);
        QVERIFY2(!card->allowButton()->isDown(), name);
        // A fresh press, released, answers.
        sendKey(card, QEvent::KeyPress, key, false, 2000);
        sendKey(card, QEvent::KeyRelease, key, false, 2100);
        QTRY_VERIFY2(!card, name);
        QVERIFY2(answers == std::vector<Answer>{AuthorizationStatus::fullAccess}, name);
    }
}

// A key pressed while the card's second runs on the X server's clock answers
// nothing, even when Brimlet, held up, reads it only once the second is over
// by its own clock; one pressed after the second does. (The offscreen
// platform has no server to stamp the second's start: the test tells it.)
void ConsentDialogViewTests::aKeyPressedInTheSecondAnswersNothingHoweverLateItIsRead() {
    const std::pair<Qt::Key, Answer> keys[] = {{Qt::Key_Return, AuthorizationStatus::fullAccess},
                                               {Qt::Key_Space, AuthorizationStatus::fullAccess},
                                               {Qt::Key_Escape, std::nullopt}};
    for (const auto& [key, answer] : keys) {
        const QByteArray name = QKeySequence(key).toString().toUtf8();
        std::vector<Answer> answers;
        QPointer<ConsentDialogView> card = openAsked(asking_, AuthorizationService::reminders, answers);
        QVERIFY2(QTest::qWaitForWindowActive(card), name);
        constexpr quint64 began = 90000;
        CardAnswerGate::of(card)->secondBeganAt(began);
        QTRY_VERIFY2(card->takesInput(), name);
        const quint64 second = ConsentDialogView::inputDelay.count();
        sendKey(card, QEvent::KeyPress, key, false, began + second - 1);
        sendKey(card, QEvent::KeyRelease, key, false, began + second + 100);
        QCoreApplication::processEvents();
        QVERIFY2(card && card->isVisible() && answers.empty(), name);
        QVERIFY2(!card->allowButton()->isDown(), name);
        sendKey(card, QEvent::KeyPress, key, false, began + second + 200);
        sendKey(card, QEvent::KeyRelease, key, false, began + second + 300);
        QTRY_VERIFY2(!card, name);
        QVERIFY2(answers == std::vector<Answer>{answer}, name);
    }
}

void ConsentDialogViewTests::quittingDeclinesEveryQuestion() {
    std::vector<std::pair<AuthorizationService, AuthorizationStatus>> recorded;
    ConsentQuestionQueue queue(&ConsentDialogView::open, [&](AuthorizationService service, AuthorizationStatus status) {
        recorded.emplace_back(service, status);
    });
    auto ask = [&](AuthorizationService service) {
        return std::async(std::launch::async,
                          [&queue, service] { return queue.ask(service, std::chrono::milliseconds(waitMilliseconds * 3)); });
    };
    auto shown = ask(AuthorizationService::calendars);
    QTRY_VERIFY(queue.shownService() == AuthorizationService::calendars);
    auto waiting = ask(AuthorizationService::reminders);
    QTRY_COMPARE_WITH_TIMEOUT(queue.waitingCount(), std::size_t{1}, waitMilliseconds);
    QPointer<ConsentDialogView> card = visibleCards().front();
    card->close();  // as a quit asks each window: the card refuses that
    QVERIFY(card && card->isVisible());

    queue.declineAll();
    QVERIFY(!card || !card->isVisible());  // gone at once, before any quit asks the windows
    QVERIFY(shown.get() == std::nullopt);
    QVERIFY(waiting.get() == std::nullopt);
    QTRY_VERIFY(!card);
    // A question that comes during the stop gets no card and no answer.
    // (Its answer comes through this thread's event loop, which must run meanwhile.)
    auto during = ask(AuthorizationService::location);
    QTRY_VERIFY(during.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready);
    QVERIFY(during.get() == std::nullopt);
    QCoreApplication::processEvents();
    QVERIFY(visibleCards().empty());
    QVERIFY(recorded.empty());
}

// Popovers that close take a card opened over them along, unanswered: the
// question gets a new card, and one that keeps going ends it unanswered, so
// that no question stays shown with no card on screen.
void ConsentDialogViewTests::aCardHiddenUnansweredIsShownAgainAndAtLastEndsItsQuestion() {
    int made = 0;
    ConsentQuestionQueue queue(
        [&](AuthorizationService service, Asker asker, std::function<void(Answer)> answer) {
            ++made;
            return ConsentDialogView::open(service, asker, std::move(answer));
        },
        {});
    auto asked = std::async(std::launch::async, [&queue] {
        return queue.ask(AuthorizationService::location, std::chrono::milliseconds(waitMilliseconds * 3));
    });
    QTRY_VERIFY(queue.shownService() == AuthorizationService::location && visibleCards().size() == 1);
    visibleCards().front()->hide();
    QTRY_VERIFY(made == 2 && visibleCards().size() == 1);
    QVERIFY(queue.shownService() == AuthorizationService::location);
    // Answered, the new card ends the question as any card does.
    visibleCards().front()->allowButton()->click();
    QVERIFY(asked.get() == AuthorizationStatus::authorizedAlways);

    auto again = std::async(std::launch::async, [&queue] {
        return queue.ask(AuthorizationService::mediaLibrary, std::chrono::milliseconds(waitMilliseconds * 3));
    });
    for (int hidden = 0; hidden < 3; ++hidden) {
        QTRY_VERIFY(visibleCards().size() == 1);
        visibleCards().front()->hide();
        QTRY_VERIFY(visibleCards().empty());
    }
    QTRY_VERIFY(!queue.shownService());
    QVERIFY(again.get() == std::nullopt);
    QCoreApplication::processEvents();
    QVERIFY(visibleCards().empty());
    QCOMPARE(made, 5);
}

// A card the window manager hid (minimised here; on X also unmapped, the
// desktop shown) is made anew when another question comes and when a popover
// opens, unanswered; the later question waits behind it.
void ConsentDialogViewTests::aCardTheWindowManagerHidComesBackUnanswered() {
    int made = 0;
    ConsentQuestionQueue queue(
        [&](AuthorizationService service, Asker asker, std::function<void(Answer)> answer) {
            ++made;
            return ConsentDialogView::open(service, asker, std::move(answer));
        },
        {});
    const auto ask = [&queue](AuthorizationService service) {
        return std::async(std::launch::async, [&queue, service] {
            return queue.ask(service, std::chrono::milliseconds(waitMilliseconds * 3));
        });
    };
    const auto cardOnScreen = [] {
        const auto cards = visibleCards();
        return cards.size() == 1 && !cards.front()->isMinimized() ? cards.front() : nullptr;
    };
    auto calendars = ask(AuthorizationService::calendars);
    QTRY_VERIFY(cardOnScreen() != nullptr);
    cardOnScreen()->showMinimized();
    QCoreApplication::processEvents();
    QCOMPARE(made, 1);
    auto reminders = ask(AuthorizationService::reminders);
    QTRY_VERIFY_WITH_TIMEOUT(cardOnScreen() != nullptr, waitMilliseconds);
    QCOMPARE(cardOnScreen()->windowTitle(), QStringLiteral("Calendar Access"));
    QTRY_COMPARE_WITH_TIMEOUT(queue.waitingCount(), std::size_t{1}, waitMilliseconds);

    cardOnScreen()->showMinimized();
    AnchoredPopover popover;
    popover.setContentWidget(new QLabel(QStringLiteral("Options")));
    popover.showRelativeTo(QRect(100, 100, 20, 20));
    QTRY_VERIFY_WITH_TIMEOUT(cardOnScreen() != nullptr, waitMilliseconds);
    QCOMPARE(cardOnScreen()->windowTitle(), QStringLiteral("Calendar Access"));
    QCOMPARE(made, 3);
    QVERIFY(calendars.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout);
    queue.declineAll();
    QVERIFY(calendars.get() == std::nullopt);
    QVERIFY(reminders.get() == std::nullopt);
}

// Another program's window became the active one: the popovers close as a
// click outside them would, and the card that was over them stays, unanswered,
// as a window of its own.
void ConsentDialogViewTests::anotherWindowActivatedClosesThePopoversAndLeavesTheCard() {
    ConsentQuestionQueue queue(&ConsentDialogView::open, {});
    AnchoredPopover popover;
    popover.setContentWidget(new QLabel(QStringLiteral("Options")));
    popover.showRelativeTo(QRect(100, 100, 20, 20));
    QTRY_VERIFY(QApplication::activePopupWidget() == &popover);
    auto asked = std::async(std::launch::async, [&queue] {
        return queue.ask(AuthorizationService::calendars, std::chrono::milliseconds(waitMilliseconds * 3));
    });
    QTRY_VERIFY(visibleCards().size() == 1 && visibleCards().front()->opensOverPopover());
    WindowPresenter::dismissPopovers();
    QVERIFY(!popover.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(visibleCards().size() == 1 && !visibleCards().front()->opensOverPopover(),
                             waitMilliseconds);
    QCOMPARE(QApplication::activePopupWidget(), nullptr);
    QVERIFY(queue.shownService() == AuthorizationService::calendars);
    QVERIFY(asked.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout);
    queue.declineAll();
    QVERIFY(asked.get() == std::nullopt);
}

// A tool's card over the open popovers gets the keys that reach them (Qt
// hands them to the topmost popup): Escape closes the popovers as it does with
// no card over them, and the card stays, unanswered, as a window of its own;
// any other key answers nothing and closes nothing.
void ConsentDialogViewTests::escapeInThePopoversClosesThemWhateverCardWaitsOverThem() {
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Space, Qt::Key_Tab}) {
        const QByteArray name = QKeySequence(key).toString().toUtf8();
        ConsentQuestionQueue queue(&ConsentDialogView::open, {});
        AnchoredPopover popover;
        popover.setContentWidget(new QLabel(QStringLiteral("Options")));
        popover.showRelativeTo(QRect(100, 100, 20, 20));
        QTRY_VERIFY(QApplication::activePopupWidget() == &popover);
        auto asked = std::async(std::launch::async, [&queue] {
            return queue.ask(AuthorizationService::calendars, std::chrono::milliseconds(waitMilliseconds * 3));
        });
        QTRY_VERIFY(visibleCards().size() == 1 && visibleCards().front()->opensOverPopover());
        ConsentDialogView* card = visibleCards().front();
        QTest::keyClick(card->focusWidget() != nullptr ? card->focusWidget() : card, key);
        QCoreApplication::processEvents();
        const bool closes = key == Qt::Key_Escape;
        QVERIFY2(popover.isVisible() != closes, name);
        QTRY_VERIFY2_WITH_TIMEOUT(visibleCards().size() == 1 && visibleCards().front()->opensOverPopover() != closes,
                                  name, waitMilliseconds);
        QVERIFY2(queue.shownService() == AuthorizationService::calendars, name);
        QVERIFY2(asked.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout, name);
        queue.declineAll();
        QVERIFY2(asked.get() == std::nullopt, name);
        popover.close();
    }
}

// A press in the open popover that lands on a tool's card beside it closes
// the popover and is handed to the card, which declines the keyboard until
// armed: it is raised, never activated (Qt would refuse, with a warning).
void ConsentDialogViewTests::aPressThroughThePopoverActivatesNoCardThatTakesNoKeyboard() {
    QTest::failOnWarning(QRegularExpression(QStringLiteral("requestActivate\\(\\) called for")));
    std::vector<Answer> answers;
    QPointer<ConsentDialogView> card = openToolsCard(AuthorizationService::calendars, answers);
    QVERIFY(QTest::qWaitForWindowExposed(card));
    // What the window manager is told on X before the card maps.
    card->windowHandle()->setFlag(Qt::WindowDoesNotAcceptFocus);
    // Another window of Brimlet has the keyboard, away from the card.
    asking_.hide();
    QWidget elsewhere;
    elsewhere.setGeometry(0, 0, 60, 40);
    moveTheKeyboardTo(elsewhere);
    AnchoredPopover popover;
    popover.setContentWidget(new QLabel(QStringLiteral("Options")));
    popover.showRelativeTo(QRect(100, 100, 20, 20));
    QTRY_VERIFY(QApplication::activePopupWidget() == &popover);
    const QPoint onTheCard = card->titleLabel()->mapToGlobal(card->titleLabel()->rect().center());
    QVERIFY(!popover.geometry().contains(onTheCard));
    QTest::mouseClick(&popover, Qt::LeftButton, {}, popover.mapFromGlobal(onTheCard));
    QTRY_VERIFY(!popover.isVisible());
    QCoreApplication::processEvents();
    QVERIFY(card && card->isVisible() && answers.empty());
    delete card.data();
}

void ConsentDialogViewTests::questionsComeOneAtATimeEachUntilAnswered() {
    std::vector<AuthorizationService> shown;
    ConsentQuestionQueue queue(
        [&](AuthorizationService service, Asker asker, std::function<void(Answer)> answer) {
            shown.push_back(service);
            return ConsentDialogView::open(service, asker, std::move(answer));
        },
        {});
    auto ask = [&](AuthorizationService service) {
        return std::async(std::launch::async,
                          [&queue, service] { return queue.ask(service, std::chrono::milliseconds(waitMilliseconds * 3)); });
    };
    auto reminders = ask(AuthorizationService::reminders);
    QTRY_VERIFY(queue.shownService() == AuthorizationService::reminders);
    auto music = ask(AuthorizationService::mediaLibrary);
    auto remindersAgain = ask(AuthorizationService::reminders);  // joins the question shown
    QTRY_COMPARE_WITH_TIMEOUT(queue.waitingCount(), std::size_t{1}, waitMilliseconds);
    QTRY_COMPARE_WITH_TIMEOUT(queue.shownCallerCount(), std::size_t{2}, waitMilliseconds);
    QCoreApplication::processEvents();
    QCOMPARE(visibleCards().size(), std::size_t{1});

    visibleCards().front()->denyButton()->click();
    QVERIFY(reminders.get() == AuthorizationStatus::denied);
    QVERIFY(remindersAgain.get() == AuthorizationStatus::denied);
    // The next question shows after the refusal, and stays until answered.
    QTRY_VERIFY_WITH_TIMEOUT(queue.shownService() == AuthorizationService::mediaLibrary, waitMilliseconds);
    QTRY_COMPARE_WITH_TIMEOUT(visibleCards().size(), std::size_t{1}, waitMilliseconds);
    QCOMPARE(visibleCards().front()->windowTitle(), QStringLiteral("Music Access"));
    QVERIFY(music.wait_for(std::chrono::milliseconds(200)) == std::future_status::timeout);
    visibleCards().front()->allowButton()->click();
    QVERIFY(music.get() == AuthorizationStatus::authorized);
    QVERIFY(shown == (std::vector{AuthorizationService::reminders, AuthorizationService::mediaLibrary}));
    QTRY_VERIFY(visibleCards().empty());
}

void ConsentDialogViewTests::anAnswerAfterTheCallerStoppedWaitingIsRecorded() {
    std::vector<std::pair<AuthorizationService, AuthorizationStatus>> recorded;
    ConsentQuestionQueue queue(&ConsentDialogView::open, [&](AuthorizationService service, AuthorizationStatus status) {
        recorded.emplace_back(service, status);
    });
    auto late = std::async(std::launch::async,
                           [&queue] { return queue.ask(AuthorizationService::calendars, std::chrono::milliseconds(50)); });
    QTRY_COMPARE_WITH_TIMEOUT(visibleCards().size(), std::size_t{1}, waitMilliseconds);
    QTRY_VERIFY(late.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
    QVERIFY(late.get() == std::nullopt);
    QCoreApplication::processEvents();
    QCOMPARE(visibleCards().size(), std::size_t{1});  // the card stays
    QVERIFY(recorded.empty());
    visibleCards().front()->allowButton()->click();
    QVERIFY(recorded == (std::vector{std::pair{AuthorizationService::calendars, AuthorizationStatus::fullAccess}}));
    QTRY_VERIFY(visibleCards().empty());
}

// While the service stops, tools waiting on a card get no answer (their
// calls answer as refused) and tools that ask get none at once; the user's
// own request waits on, the cards stay, and an answer given then is
// recorded. Once released no more, a tool waits for its card again.
void ConsentDialogViewTests::aStoppingServiceReleasesTheToolsThatWaitAndLeavesTheCards() {
    std::vector<std::pair<AuthorizationService, AuthorizationStatus>> recorded;
    ConsentQuestionQueue queue(&ConsentDialogView::open, [&](AuthorizationService service, AuthorizationStatus status) {
        recorded.emplace_back(service, status);
    });
    const auto ask = [&queue](AuthorizationService service, Asker asker) {
        return std::async(std::launch::async, [&queue, service, asker] {
            return queue.ask(service, std::chrono::milliseconds(waitMilliseconds * 3), asker);
        });
    };
    auto shownTool = ask(AuthorizationService::calendars, Asker::tool);
    QTRY_VERIFY(queue.shownService() == AuthorizationService::calendars);
    auto user = ask(AuthorizationService::reminders, Asker::user);
    QTRY_COMPARE_WITH_TIMEOUT(queue.waitingCount(), std::size_t{1}, waitMilliseconds);
    auto waitingTool = ask(AuthorizationService::reminders, Asker::tool);
    QTest::qWait(100);  // joined the waiting question

    queue.releaseToolCallers(true);
    QVERIFY(shownTool.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
    QVERIFY(shownTool.get() == std::nullopt);
    QVERIFY(waitingTool.wait_for(std::chrono::seconds(5)) == std::future_status::ready);
    QVERIFY(waitingTool.get() == std::nullopt);
    auto during = ask(AuthorizationService::location, Asker::tool);
    QTRY_VERIFY(during.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready);
    QVERIFY(during.get() == std::nullopt);
    QCOMPARE(queue.waitingCount(), std::size_t{1});  // no question for it
    QVERIFY(user.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout);
    QCOMPARE(visibleCards().size(), std::size_t{1});

    visibleCards().front()->allowButton()->click();  // calendars, its caller gone
    QVERIFY(recorded == (std::vector{std::pair{AuthorizationService::calendars, AuthorizationStatus::fullAccess}}));
    queue.releaseToolCallers(false);
    QTRY_VERIFY_WITH_TIMEOUT(queue.shownService() == AuthorizationService::reminders && visibleCards().size() == 1,
                             waitMilliseconds);
    auto after = ask(AuthorizationService::reminders, Asker::tool);
    QTRY_COMPARE_WITH_TIMEOUT(queue.shownCallerCount(), std::size_t{3}, waitMilliseconds);
    visibleCards().front()->allowButton()->click();
    QVERIFY(user.get() == AuthorizationStatus::fullAccess);
    QVERIFY(after.get() == AuthorizationStatus::fullAccess);
    QTRY_VERIFY(visibleCards().empty());
}

void ConsentDialogViewTests::requestsReportOnlyWhatTheUserAnswered() {
    AuthorizationStore store(scratch_.filePath(QStringLiteral("permissions.json")).toStdString());
    store.setStatus(AuthorizationService::mediaLibrary, AuthorizationStatus::denied);
    std::mutex mutex;
    std::vector<AuthorizationService> asked;
    store.setConsentPrompter([&](AuthorizationService service, AuthorizationStore::Asker) -> Answer {
        std::lock_guard lock(mutex);
        asked.push_back(service);
        switch (service) {
        case AuthorizationService::reminders: return AuthorizationStatus::denied;
        case AuthorizationService::calendars: return std::nullopt;  // declined this time, or no answer
        default: return AuthorizationStatus::authorized;            // music, refused before: asked again
        }
    });
    AuthorizationModel model(store, scratch_.filePath(QStringLiteral("privacy.db")).toStdString());
    QSignalSpy alerts(&model, &AuthorizationModel::alertRequested);
    model.requestAuthorizations();
    QVERIFY(BackgroundWork::shared().finish(std::chrono::seconds(30)));
    QCoreApplication::processEvents();  // the three answers, posted by now
    QCOMPARE(asked.size(), std::size_t{3});
    QCOMPARE(alerts.size(), 1);
    QCOMPARE(model.alertMessage(), std::string("Failed to get reminder access"));
    QVERIFY(model.flags().musicAuthorized);
    QVERIFY(store.status(AuthorizationService::calendars) == AuthorizationStatus::notDetermined);
    QVERIFY(store.status(AuthorizationService::reminders) == AuthorizationStatus::denied);
}

int main(int argc, char** argv) {
    testing::TestLogging::install();
    QApplication application(argc, argv);
    ConsentDialogViewTests tests;
    return QTest::qExec(&tests, argc, argv);
}

#include "ConsentDialogViewTests.moc"
