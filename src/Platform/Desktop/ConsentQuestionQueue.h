#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QPointer>

#include "Platform/Privacy/AuthorizationService.h"
#include "Platform/Privacy/AuthorizationStatus.h"
#include "Platform/Privacy/AuthorizationStore.h"

class QWidget;

namespace brimlet {

// The consent questions waiting for the user, asked on the GUI thread one at
// a time: a card stays until the user answers it (only the card itself
// answers), then the next one shows. A question about a service that is
// already asked or waiting joins that one. Callers on other threads wait a
// bounded time; a question whose callers all stopped waiting stays until
// answered, and its answer is then recorded here, so that it still counts.
// When the application quits, every question is declined this time: the card
// shown goes, nothing is recorded, and the callers (later ones too) get none.
// A card the window manager hid (minimised, the desktop shown, unmapped) is
// shown again, as a new card, when another question comes and when a popover
// opens (the user's Request, or a click that opens the popover listing it).
// A question the user's own press asked for (Request, Grant) gets a card that
// says so; the user asking for the question shown tells its card too, or,
// when that card lies beneath the popovers the user asked from, replaces it
// with one above them.
class ConsentQuestionQueue : public QObject {
    Q_OBJECT

public:
    // The chosen status (allow, don't allow), or none: declined this time.
    using Answer = std::optional<AuthorizationStatus>;
    using Asker = AuthorizationStore::Asker;
    // Makes and shows the card for a service, asked for by `asker`; the card
    // calls `answer` once. Null when no card can be shown.
    using CardMaker =
        std::function<QWidget*(AuthorizationService service, Asker asker, std::function<void(Answer)> answer)>;
    // Records an answer that came after every caller stopped waiting.
    using LateRecorder = std::function<void(AuthorizationService service, AuthorizationStatus status)>;

    // Lives on the GUI thread, the thread it is made on.
    ConsentQuestionQueue(CardMaker makeCard, LateRecorder recordLate, QObject* parent = nullptr);
    ~ConsentQuestionQueue() override;

    // From any thread but the GUI thread's: asks about `service` and waits at
    // most `timeout` for the answer; none when the user declined this time,
    // or did not answer in time, or the application quits.
    Answer ask(AuthorizationService service, std::chrono::milliseconds timeout, Asker asker = Asker::tool);

    // The service whose card is shown; none when no card is.
    std::optional<AuthorizationService> shownService() const;
    std::size_t waitingCount() const { return waiting_.size(); }
    // Callers waiting for the shown question's answer.
    std::size_t shownCallerCount() const { return shown_ ? shown_->callers.size() : 0; }

    // Declines every question this time, now and from now on: the card shown
    // goes without an answer, every caller gets none. Quitting does it.
    void declineAll();

    // While released (the service stops), callers that a tool's request
    // brought stop waiting: those waiting get none now, as if their time had
    // run out, and those that come get none at once. The questions and their
    // cards stay; an answer given later is recorded. The user's own callers
    // (Request, Grant) wait on.
    void releaseToolCallers(bool released);

protected:
    // A shown card hidden without an answer (the popovers it opened over
    // closed, taking it along) is shown again, as a card of its own. Also
    // sees the card's window exposed, and, while a question is shown, the
    // popovers that open.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Caller;
    struct Question {
        std::uint64_t id = 0;
        AuthorizationService service{};
        Asker asker = Asker::tool;  // the user, once any of its callers is the user
        std::vector<std::shared_ptr<Caller>> callers;
        int showings = 0;  // cards made for it
    };

    void enqueue(AuthorizationService service, Asker asker, std::shared_ptr<Caller> caller);
    // The user's own press (Request, Grant) asked the question shown: its card
    // is armed and takes the keyboard, as a card the user asked for would.
    void userAskedForShown();
    void showNext();
    void showAgain(std::uint64_t id);
    // Whether the shown question's card is off the screen by the window
    // manager's doing, though Qt still counts it shown.
    bool cardIsHiddenByWindowManager() const;
    // Replaces such a card with a new one.
    void bringBackHiddenCard();
    void watchPopovers(bool watch);
    void presentCard(std::uint64_t id);
    void dropCard();
    void finish(std::uint64_t id, Answer answer);
    void answerEveryone(Question& question, Answer answer) const;

    CardMaker makeCard_;
    LateRecorder recordLate_;
    std::deque<Question> waiting_;
    std::optional<Question> shown_;
    QPointer<QWidget> card_;
    bool cardWasExposed_ = false;  // its window has been on screen
    bool watchingPopovers_ = false;
    std::uint64_t nextId_ = 1;
    bool declining_ = false;
    bool toolCallersReleased_ = false;
};

}  // namespace brimlet
