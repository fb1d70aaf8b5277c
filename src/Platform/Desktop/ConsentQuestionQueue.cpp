#include "Platform/Desktop/ConsentQuestionQueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace brimlet {

// One waiting caller: it takes the answer while it still waits.
struct ConsentQuestionQueue::Caller {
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

ConsentQuestionQueue::Answer ConsentQuestionQueue::ask(AuthorizationService service,
                                                       std::chrono::milliseconds timeout) {
    auto caller = std::make_shared<Caller>();
    QMetaObject::invokeMethod(this, [this, service, caller] { enqueue(service, caller); }, Qt::QueuedConnection);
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

void ConsentQuestionQueue::enqueue(AuthorizationService service, std::shared_ptr<Caller> caller) {
    if (declining_) {
        caller->deliver(std::nullopt);
        return;
    }
    if (shown_ && shown_->service == service) {
        shown_->callers.push_back(std::move(caller));
        return;
    }
    auto same = std::find_if(waiting_.begin(), waiting_.end(),
                             [service](const Question& question) { return question.service == service; });
    if (same != waiting_.end()) {
        same->callers.push_back(std::move(caller));
        return;
    }
    waiting_.push_back({.id = nextId_++, .service = service, .callers = {std::move(caller)}});
    showNext();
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
    QPointer<ConsentQuestionQueue> self(this);
    QWidget* card = makeCard_(shown_->service, [self, id](Answer answer) {
        if (self) self->finish(id, answer);
    });
    if (card == nullptr) {
        finish(id, std::nullopt);
        return;
    }
    if (!shown_ || shown_->id != id) return;  // answered already
    card_ = card;
    connect(card, &QObject::destroyed, this, [this, id] { finish(id, std::nullopt); });
    card->installEventFilter(this);
}

bool ConsentQuestionQueue::eventFilter(QObject* watched, QEvent* event) {
    // An answer ends the question before its card hides; a hide that finds
    // the question still shown took the card away unanswered.
    if (event->type() == QEvent::Hide && shown_ && watched == card_.data()) {
        const std::uint64_t id = shown_->id;
        QTimer::singleShot(0, this, [this, id] { showAgain(id); });
    }
    return QObject::eventFilter(watched, event);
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
    dropCard();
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
    card->hide();
    card->deleteLater();
}

}  // namespace brimlet
