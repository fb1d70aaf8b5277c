#include "Platform/Desktop/ConsentQuestionQueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "Platform/Desktop/CardAnswerGate.h"
#include "Platform/Desktop/ShownDesktop.h"
#include "Platform/Desktop/ViewableWindow.h"

namespace brimlet {

// One waiting caller: it takes the answer while it still waits.
struct ConsentQuestionQueue::Caller {
    explicit Caller(Asker asker) : asker(asker) {}

    const Asker asker;
    std::mutex mutex;
    std::condition_variable answered;
    std::optional<Answer> answer;
    bool gaveUp = false;

    // False when the caller no longer waits (or already has its answer).
    bool deliver(Answer value) {
        std::lock_guard lock(mutex);
        if (gaveUp || answer) return false;
        answer = value;
        answered.notify_all();
        return true;
    }
};

ConsentQuestionQueue::ConsentQuestionQueue(CardMaker makeCard, LateRecorder recordLate, QObject* parent)
    : QObject(parent), makeCard_(std::move(makeCard)), recordLate_(std::move(recordLate)) {
    if (QCoreApplication::instance() != nullptr)
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &ConsentQuestionQueue::declineAll);
}

ConsentQuestionQueue::~ConsentQuestionQueue() { declineAll(); }

ConsentQuestionQueue::Answer ConsentQuestionQueue::ask(AuthorizationService service, std::chrono::milliseconds timeout,
                                                       Asker asker) {
    auto caller = std::make_shared<Caller>(asker);
    QMetaObject::invokeMethod(
        this, [this, service, asker, caller] { enqueue(service, asker, caller); }, Qt::QueuedConnection);
    std::unique_lock lock(caller->mutex);
    if (!caller->answered.wait_for(lock, timeout, [&] { return caller->answer.has_value(); })) {
        caller->gaveUp = true;  // the question stays; its answer is recorded when it comes
        return std::nullopt;
    }
    return *caller->answer;
}

std::optional<AuthorizationService> ConsentQuestionQueue::shownService() const {
    if (!shown_) return std::nullopt;
    return shown_->service;
}

void ConsentQuestionQueue::enqueue(AuthorizationService service, Asker asker, std::shared_ptr<Caller> caller) {
    if (declining_ || (toolCallersReleased_ && asker == Asker::tool)) {
        caller->deliver(std::nullopt);
        return;
    }
    // Whatever it asks, the question shown must be on screen.
    bringBackHiddenCard();
    if (shown_ && shown_->service == service) {
        shown_->callers.push_back(std::move(caller));
        if (asker == Asker::user) userAskedForShown();
        return;
    }
    auto same = std::find_if(waiting_.begin(), waiting_.end(),
                             [service](const Question& question) { return question.service == service; });
    if (same != waiting_.end()) {
        same->callers.push_back(std::move(caller));
        if (asker == Asker::user) same->asker = asker;
        return;
    }
    waiting_.push_back({.id = nextId_++, .service = service, .asker = asker, .callers = {std::move(caller)}});
    showNext();
}

// Keys reach only the topmost of the popovers open: a card beneath them (a
// window of its own, shown before the user opened them) gives way to a new
// one, which opens above them as a card Request opens does.
void ConsentQuestionQueue::userAskedForShown() {
    shown_->asker = Asker::user;
    const QWidget* popup = QApplication::activePopupWidget();
    if (card_ && popup != nullptr && popup != card_) {
        dropCard();
        shown_->showings = 0;
        presentCard(shown_->id);
        return;
    }
    if (CardAnswerGate* gate = CardAnswerGate::of(card_)) gate->askedByUser();
}

void ConsentQuestionQueue::showNext() {
    if (shown_ || waiting_.empty()) return;
    shown_ = std::move(waiting_.front());
    waiting_.pop_front();
    presentCard(shown_->id);
}

// Makes the shown question's card and watches it: a card that goes without an
// answer (deleted by someone else) ends its question unanswered, and one
// hidden without an answer is shown again.
void ConsentQuestionQueue::presentCard(std::uint64_t id) {
    ++shown_->showings;
    // While the desktop is shown the window manager would keep the card hidden.
    ShownDesktop::end();
    QPointer<ConsentQuestionQueue> self(this);
    QWidget* card = makeCard_(shown_->service, shown_->asker, [self, id](Answer answer) {
        if (self) self->finish(id, answer);
    });
    if (card == nullptr) {
        finish(id, std::nullopt);
        return;
    }
    if (!shown_ || shown_->id != id) return;  // answered already
    card_ = card;
    cardWasExposed_ = false;
    connect(card, &QObject::destroyed, this, [this, id] { finish(id, std::nullopt); });
    card->installEventFilter(this);
    if (QWindow* window = card->windowHandle()) {
        window->installEventFilter(this);
        cardWasExposed_ = window->isExposed();
    }
    watchPopovers(true);
}

bool ConsentQuestionQueue::eventFilter(QObject* watched, QEvent* event) {
    // An answer ends the question before its card hides; a hide that finds
    // the question still shown took the card away unanswered.
    if (event->type() == QEvent::Hide && shown_ && watched == card_.data()) {
        const std::uint64_t id = shown_->id;
        QTimer::singleShot(0, this, [this, id] { showAgain(id); });
    }
    if (event->type() == QEvent::Expose && card_ && watched == card_->windowHandle())
        cardWasExposed_ = cardWasExposed_ || card_->windowHandle()->isExposed();
    // A popover opening is the user's click in Brimlet; it is open once shown.
    if (event->type() == QEvent::Show && shown_ && watched != card_.data()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget != nullptr && widget->isWindow() && widget->windowType() == Qt::Popup)
            QTimer::singleShot(0, this, &ConsentQuestionQueue::bringBackHiddenCard);
    }
    return QObject::eventFilter(watched, event);
}

bool ConsentQuestionQueue::cardIsHiddenByWindowManager() const {
    if (!shown_ || !card_ || !card_->isVisible()) return false;
    // Minimised (or a tab in the background), or off the screen after it was
    // on it: the desktop shown, another workspace, another program's
    // unmapping. (A new card is not on the screen either until the window
    // manager has placed it.)
    return card_->isMinimized() || ViewableWindow::isIconic(card_) ||
           (cardWasExposed_ && !ViewableWindow::isViewable(card_));
}

// A window the window manager minimised comes back activated when mapped
// again; a new card shows above the others without taking the keyboard from
// the program the user types in. Brought back this way, it may be hidden and
// shown again as often as a new card.
void ConsentQuestionQueue::bringBackHiddenCard() {
    if (!cardIsHiddenByWindowManager()) return;
    dropCard();
    shown_->showings = 0;
    presentCard(shown_->id);
}

void ConsentQuestionQueue::watchPopovers(bool watch) {
    if (watch == watchingPopovers_ || QCoreApplication::instance() == nullptr) return;
    watchingPopovers_ = watch;
    if (watch) QCoreApplication::instance()->installEventFilter(this);
    else QCoreApplication::instance()->removeEventFilter(this);
}

// The question's card, hidden unanswered, makes way for a new one. Once the
// question has been shown this many times it ends unanswered instead, so that
// a card that cannot stay on screen holds up no other question.
void ConsentQuestionQueue::showAgain(std::uint64_t id) {
    constexpr int maximumShowings = 3;
    if (!shown_ || shown_->id != id || (card_ && card_->isVisible())) return;
    dropCard();
    if (shown_->showings >= maximumShowings) {
        finish(id, std::nullopt);
        return;
    }
    presentCard(id);
}

void ConsentQuestionQueue::finish(std::uint64_t id, Answer answer) {
    if (!shown_ || shown_->id != id) return;
    Question question = std::move(*shown_);
    shown_.reset();
    watchPopovers(false);
    if (card_) disconnect(card_, &QObject::destroyed, this, nullptr);
    card_ = nullptr;
    answerEveryone(question, answer);
    // The next card comes once this one's click or key has been handled.
    QTimer::singleShot(0, this, &ConsentQuestionQueue::showNext);
}

void ConsentQuestionQueue::answerEveryone(Question& question, Answer answer) const {
    bool taken = false;
    for (const auto& caller : question.callers) taken = caller->deliver(answer) || taken;
    if (!taken && answer && recordLate_) recordLate_(question.service, *answer);
}

void ConsentQuestionQueue::declineAll() {
    declining_ = true;
    auto leave = [](const Question& question) {
        for (const auto& caller : question.callers) caller->deliver(std::nullopt);
    };
    if (shown_) leave(*shown_);
    for (const auto& question : waiting_) leave(question);
    shown_.reset();
    waiting_.clear();
    watchPopovers(false);
    dropCard();
}

void ConsentQuestionQueue::releaseToolCallers(bool released) {
    toolCallersReleased_ = released;
    if (!released) return;
    auto release = [](const Question& question) {
        for (const auto& caller : question.callers)
            if (caller->asker == Asker::tool) caller->deliver(std::nullopt);
    };
    if (shown_) release(*shown_);
    for (const auto& question : waiting_) release(question);
}

// The card goes unanswered and unwatched: it refuses any close but the
// user's, so it is hidden at once (a quit waits for no window then) and
// deleted later.
void ConsentQuestionQueue::dropCard() {
    QWidget* card = card_;
    if (card == nullptr) return;
    card_ = nullptr;
    disconnect(card, &QObject::destroyed, this, nullptr);
    card->removeEventFilter(this);
    if (QWindow* window = card->windowHandle()) window->removeEventFilter(this);
    card->hide();
    card->deleteLater();
}

}  // namespace brimlet
