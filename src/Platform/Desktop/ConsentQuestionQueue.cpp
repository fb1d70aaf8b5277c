#include "Platform/Desktop/ConsentQuestionQueue.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <QCoreApplication>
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
    const std::uint64_t id = shown_->id;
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
    // A card that goes without an answer (deleted by someone else) ends its question unanswered.
    connect(card, &QObject::destroyed, this, [this, id] { finish(id, std::nullopt); });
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
    // The card goes unanswered: it refuses any close but the user's, so it is
    // hidden at once (a quit waits for no window then) and deleted later.
    if (QWidget* card = card_) {
        card_ = nullptr;
        disconnect(card, &QObject::destroyed, this, nullptr);
        card->hide();
        card->deleteLater();
    }
}

}  // namespace brimlet
