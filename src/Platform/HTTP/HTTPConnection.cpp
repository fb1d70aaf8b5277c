#include "Platform/HTTP/HTTPConnection.h"

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <tuple>

#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>

#include <asio/bind_cancellation_slot.hpp>
#include <asio/completion_condition.hpp>
#include <asio/cancellation_signal.hpp>
#include <asio/co_spawn.hpp>
#include <asio/detached.hpp>
#include <asio/experimental/as_tuple.hpp>
#include <asio/use_awaitable.hpp>
#include <asio/write.hpp>

#include "Platform/HTTP/HTTPChunkedBodyWriter.h"
#include "Platform/HTTP/HTTPErrorResponse.h"
#include "Platform/HTTP/HTTPResponseHead.h"

namespace brimlet {
namespace {

constexpr auto asTuple = asio::experimental::as_tuple(asio::use_awaitable);
constexpr auto noDeadline = std::chrono::steady_clock::time_point::max();
// A request that waited for room among the answers runs alone for this long
// at most, unless its answer is made sooner.
constexpr std::chrono::milliseconds turnLength{1000};
// An answer this large leaves much memory free once it is written.
constexpr std::size_t largeAnswer = std::size_t{1} << 20;

// An answer whose handler asked for "Connection: close" ends its connection.
bool closesConnection(const HTTPResponse& response) {
    auto connection = response.headers.first("Connection");
    return connection && HTTPFields::namesMatch(*connection, "close");
}

// A request whose bytes do not fit in the budget that all connections share.
HTTPResponse tooMuchInput() { return makeHTTPErrorResponse(503, "Too much request data in progress"); }

std::string peerAddress(const asio::ip::tcp::socket& socket) {
    std::error_code error;
    auto endpoint = socket.remote_endpoint(error);
    return error ? std::string() : endpoint.address().to_string();
}

}  // namespace

HTTPConnection::HTTPConnection(asio::ip::tcp::socket socket, std::shared_ptr<const Context> context)
    : socket_(std::move(socket)),
      context_(std::move(context)),
      parser_(context_->limits),
      remoteAddress_(peerAddress(socket_)),
      requestInput_(context_->inputBudget->hold()),
      deadlineTimer_(socket_.get_executor()),
      deadline_(std::chrono::steady_clock::now() + context_->headTimeout),
      writeDeadline_(noDeadline),
      nextProgressCheck_(noDeadline),
      answerHeld_(context_->answerBudget->hold()) {}

asio::awaitable<void> HTTPConnection::serve() {
    watchDeadline();
    for (;;) {
        std::optional<HTTPRequest> request = co_await readRequest();
        if (!request) break;
        bool goesOn = co_await answer(*request);
        request.reset();
        if (!goesOn) {
            // A client may still be sending behind its stream.
            if (inputDropped_ && !closed_) co_await closeAfterDiscarding();
            break;
        }
        co_await awaitAnswerTaken();
        awaitingNextRequest_ = true;
        setDeadlineAfter(context_->idleTimeout);
    }
    close();
}

// Answers one request; false when the connection is to end after it.
asio::awaitable<bool> HTTPConnection::answer(HTTPRequest& request) {
    // The request's bytes stay counted until it has been answered.
    HTTPByteBudget::Hold input = std::exchange(requestInput_, context_->inputBudget->hold());
    request.remoteAddress = remoteAddress_;
    bool keepAlive = parser_.keepAlive();
    HTTPResponse response = co_await respondWatchingPeer(request);
    keepAlive = keepAlive && !draining_ && !closed_ && !closesConnection(response);
    bool written = co_await send(response, request, keepAlive);
    const auto* text = std::get_if<std::string>(&response.body);
    if (text && text->size() >= largeAnswer && context_->freedMemory) context_->freedMemory->noteRelease();
    // What a client sent behind its event stream was dropped: no request
    // can be read after it.
    co_return written && keepAlive && !inputDropped_;
}

void HTTPConnection::beginShutdown() {
    draining_ = true;
    if (isIdle()) close();
}

void HTTPConnection::close() {
    if (closed_) return;
    closed_ = true;
    // The responder learns that its peer left before the peer can see the
    // connection end: work it has not started by then is never started.
    if (responseStop_) responseStop_->emit(asio::cancellation_type::terminal);
    if (streamEnd_) streamEnd_->notify();
    std::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    deadlineTimer_.cancel();
    answerMade_ = 0;
    writePending_ = 0;
    answerHeld_.release();
}

bool HTTPConnection::isIdle() const { return waitingForRequest_ && !parser_.inRequest() && unparsed_.empty(); }

void HTTPConnection::setDeadline(std::chrono::steady_clock::time_point deadline) {
    deadline_ = deadline;
    deadlinePassed_ = false;
    lateBytesLeft_ = 0;
    deadlineTimer_.cancel();  // the watcher looks at the new deadline
}

void HTTPConnection::setDeadlineAfter(std::chrono::milliseconds timeout) {
    setDeadline(std::chrono::steady_clock::now() + timeout);
}

// Closes the connection once its deadline or its write's deadline passes
// (a request being read is judged by its reader: see deferDeadlineToReader);
// meanwhile looks at what the client took of its answers now and then (see
// checkAnswerProgress), and once more when the write's deadline comes, so
// that what the client took up to then counts however late the look is.
// Ends when the connection is closed.
void HTTPConnection::watchDeadline() {
    auto watch = [self = shared_from_this()]() -> asio::awaitable<void> {
        while (!self->closed_) {
            auto now = std::chrono::steady_clock::now();
            if (!self->watchesProgress()) {
                self->nextProgressCheck_ = noDeadline;
            } else if (now >= self->nextProgressCheck_ || now >= self->writeDeadline_) {
                self->checkAnswerProgress();
                self->nextProgressCheck_ = now + self->progressInterval();
            }
            if (now >= self->writeDeadline_) {
                self->context_->logger.debug("Closing an HTTP connection whose client does not read its answer");
                self->close();
                break;
            }
            if (now >= self->deadline_ && !self->deadlinePassed_) {
                if (!self->readingRequest_) {
                    self->context_->logger.debug("Closing an HTTP connection that timed out");
                    self->close();
                    break;
                }
                self->deferDeadlineToReader();
            }
            auto deadline = self->deadlinePassed_ ? noDeadline : self->deadline_;
            self->deadlineTimer_.expires_at(std::min({deadline, self->writeDeadline_, self->nextProgressCheck_}));
            co_await self->deadlineTimer_.async_wait(asTuple);
        }
    };
    asio::co_spawn(socket_.get_executor(), std::move(watch), asio::detached);
}

// A write's deadline runs from its start, and again from each byte the peer
// takes (see checkAnswerProgress). Moving it later needs no wake-up: the
// watcher looks again when the earlier time comes.
void HTTPConnection::startWriteDeadline() {
    auto now = std::chrono::steady_clock::now();
    writeDeadline_ = now + context_->writeTimeout;
    if (nextProgressCheck_ == noDeadline) nextProgressCheck_ = now + progressInterval();
    if (std::min(writeDeadline_, nextProgressCheck_) < deadlineTimer_.expiry()) deadlineTimer_.cancel();
}

// How often the kernel's queue is looked at: a small part of the write
// timeout, so that a client taking a little now and then is seen to.
std::chrono::milliseconds HTTPConnection::progressInterval() const {
    return std::clamp(context_->writeTimeout / 8, std::chrono::milliseconds(10), std::chrono::milliseconds(1000));
}

bool HTTPConnection::watchesProgress() const { return writeDeadline_ != noDeadline || answerHeld_.amount() > 0; }

// Every byte the client has taken since the last look, however few, is
// progress for the write deadline: the bytes handed to the kernel less those
// it still holds grow by it, whatever was handed over meanwhile (the socket
// turns writable only once a good part of its buffer is free, which a slow
// reader may take minutes to free, so the kernel taking more of an answer
// is no measure). Counts what the answers hold.
void HTTPConnection::checkAnswerProgress() {
    std::size_t unsent = unsentInKernel();
    if (!closed_ && bytesTaken_.tookMore(unsent) && writeDeadline_ != noDeadline)
        writeDeadline_ = std::chrono::steady_clock::now() + context_->writeTimeout;
    answerHeld_.resize(closed_ ? 0 : answerMade_ + writePending_ + unsent);
}

std::size_t HTTPConnection::unsentInKernel() {
    int queued = 0;
    if (closed_ || ::ioctl(socket_.native_handle(), SIOCOUTQ, &queued) != 0) return 0;
    return queued > 0 ? static_cast<std::size_t>(queued) : 0;
}

// While the answers that all connections have written and their clients not
// yet taken pass their bound, a connection reads and runs no further request
// until its own last answer is taken; its client must go on taking it (the
// write deadline applies).
asio::awaitable<void> HTTPConnection::awaitAnswerTaken() {
    checkAnswerProgress();
    if (answerHeld_.amount() == 0 || !context_->answerBudget->exceeded()) co_return;
    startWriteDeadline();
    asio::steady_timer pause(socket_.get_executor());
    while (!closed_ && !draining_ && answerHeld_.amount() > 0 && context_->answerBudget->exceeded()) {
        pause.expires_after(progressInterval());
        co_await pause.async_wait(asTuple);
        checkAnswerProgress();
    }
    writeDeadline_ = noDeadline;
    // Let in by room that others made, it waits for its turn too.
    waitedForRoom_ = !closed_ && answerHeld_.amount() > 0;
}

// While the answers not yet taken pass their bound, a request is not run
// until there is room again, whichever connection it came on; a request that
// waited then runs in its turn. A connection whose own answer is not taken
// meanwhile has the write deadline; one that holds none waits as long as the
// others hold the room (they have theirs). Returns the turn taken, if any.
asio::awaitable<std::int64_t> HTTPConnection::awaitRoomForAnswer() {
    auto& budget = *context_->answerBudget;
    if (!std::exchange(waitedForRoom_, false) && !budget.exceeded()) co_return 0;
    asio::steady_timer pause(socket_.get_executor());
    while (!closed_) {
        checkAnswerProgress();
        if (!budget.exceeded()) {
            if (std::int64_t turn = budget.takeTurn(turnLength)) {
                writeDeadline_ = noDeadline;
                co_return turn;
            }
        }
        if (answerHeld_.amount() == 0) {
            writeDeadline_ = noDeadline;
        } else if (writeDeadline_ == noDeadline) {
            startWriteDeadline();
        }
        pause.expires_after(progressInterval());
        co_await pause.async_wait(asTuple);
    }
    co_return 0;
}

// A made answer counts as not taken from now on (its write begins later),
// so that the next request let in sees it; then the turn ends.
void HTTPConnection::countAnswerMade(const HTTPResponse& response, std::int64_t turn) {
    const auto* text = std::get_if<std::string>(&response.body);
    answerMade_ = text ? text->size() : 0;
    checkAnswerProgress();
    context_->answerBudget->endTurn(turn);
}

// The next complete request; nullopt when the connection ended or the request
// was malformed, over a limit or refused for its head (each answered).
asio::awaitable<std::optional<HTTPRequest>> HTTPConnection::readRequest() {
    readingRequest_ = true;
    for (;;) {
        if (!unparsed_.empty() || !fresh_.empty()) {
            if (awaitingNextRequest_) {
                awaitingNextRequest_ = false;
                setDeadlineAfter(context_->headTimeout);
            }
            auto progress = feedParser();
            if (!holdsInput(progress)) {
                co_await answerAndClose(tooMuchInput());
                co_return std::nullopt;
            }
            updateDeadline(progress);
            switch (progress.status) {
            case HTTPRequestParser::Status::complete:
                readingRequest_ = false;
                headChecked_ = false;
                bodyTimed_ = false;
                co_return parser_.takeRequest();
            case HTTPRequestParser::Status::malformed: co_await answerMalformed(); co_return std::nullopt;
            case HTTPRequestParser::Status::refused: {
                context_->logger.debug("Refused HTTP request: " + parser_.errorReason());
                auto refusal = makeHTTPErrorResponse(parser_.refusalStatus(), parser_.errorReason());
                co_await answerAndClose(std::move(refusal));
                co_return std::nullopt;
            }
            case HTTPRequestParser::Status::needMore: break;
            }
            if (headIsRefused()) {
                co_await answerAndClose(makeHTTPErrorResponse(403, "Forbidden"));
                co_return std::nullopt;
            }
            if (parser_.awaitingContinue) co_await answerContinue();
        }
        bool received = co_await receiveMore();
        if (!received) co_return std::nullopt;
    }
}

// Feeds what was just read straight from the read buffer (a body is copied
// once, into the request), or else what was kept; keeps what the parser left.
HTTPRequestParser::Progress HTTPConnection::feedParser() {
    if (fresh_.empty()) {
        auto progress = parser_.feed(unparsed_);
        unparsed_.erase(0, progress.consumed);
        return progress;
    }
    auto progress = parser_.feed(fresh_);
    unparsed_.assign(fresh_.substr(progress.consumed));
    fresh_ = {};
    return progress;
}

// Counts the bytes the parser took for the request in progress against the
// budget all connections share; false when they do not fit.
bool HTTPConnection::holdsInput(const HTTPRequestParser::Progress& progress) {
    if (requestInput_.grow(progress.consumed)) return true;
    context_->logger.debug("Refusing an HTTP request: requests in progress hold " +
                           std::to_string(context_->inputBudget->held()) + " bytes");
    return false;
}

// The head's deadline ends with the head; the body's runs from there, once per
// request. With the whole request read, no time limit applies while its
// answer is made (a tool call may take long); writing it has a deadline of
// its own.
void HTTPConnection::updateDeadline(const HTTPRequestParser::Progress& progress) {
    if (progress.status == HTTPRequestParser::Status::complete) {
        if (deadline_ != noDeadline) setDeadline(noDeadline);
    } else if (parser_.headComplete() && !bodyTimed_) {
        bodyTimed_ = true;
        setDeadlineAfter(context_->bodyTimeout);
    }
}

// Asks the head check once per request, as soon as the head is read and
// before the body is.
bool HTTPConnection::headIsRefused() {
    if (!parser_.headComplete() || headChecked_ || !context_->admitsHead) return false;
    headChecked_ = true;
    return !context_->admitsHead(parser_.requestSoFar());
}

// The request's deadline passed (the watcher found it so). Its client is
// judged on what it had sent by then, not on how soon this connection's
// thread came to read it: a thread kept busy (another connection's large
// body parsed, a loaded machine) may come long after the bytes did. So the
// bytes the kernel holds now are read first, and only a request still
// incomplete after them is closed (see receiveMore). A read in progress is
// cancelled, so that a client that sent nothing more is closed at once.
void HTTPConnection::deferDeadlineToReader() {
    deadlinePassed_ = true;
    std::error_code error;
    std::size_t waiting = socket_.available(error);
    lateBytesLeft_ = error ? 0 : waiting;
    if (waitingForRequest_) socket_.cancel(error);
}

asio::awaitable<bool> HTTPConnection::receiveMore() {
    if (closed_ || (draining_ && !parser_.inRequest())) co_return false;
    const bool late = deadlinePassed_;
    if (late && lateBytesLeft_ == 0) {
        context_->logger.debug("Closing an HTTP connection that timed out");
        co_return false;
    }
    std::size_t room = late ? std::min(readBuffer_.size(), lateBytesLeft_) : readBuffer_.size();
    waitingForRequest_ = true;
    auto [error, count] = co_await socket_.async_read_some(asio::buffer(readBuffer_.data(), room), asTuple);
    waitingForRequest_ = false;
    if (late) {
        lateBytesLeft_ -= std::min(lateBytesLeft_, count);
    } else if (deadlinePassed_ && error == asio::error::operation_aborted) {
        co_return !closed_;  // cancelled as the deadline passed: the bytes that had come are read next
    }
    if (error) co_return false;
    if (unparsed_.empty()) {
        fresh_ = std::string_view(readBuffer_.data(), count);
    } else {
        unparsed_.append(readBuffer_.data(), count);
    }
    co_return true;
}

asio::awaitable<void> HTTPConnection::answerContinue() {
    parser_.awaitingContinue = false;
    co_await writeAll("HTTP/1.1 100 Continue\r\n\r\n");
}

asio::awaitable<void> HTTPConnection::answerMalformed() {
    readingRequest_ = false;
    context_->logger.debug("Malformed HTTP request: " + parser_.errorReason());
    HTTPResponse response;
    response.status = 400;
    std::string head = formatResponseHead(response, context_->serverName, false);
    co_await writeAll(head);
}

// Answers a request whose body is not read, and closes the connection.
asio::awaitable<void> HTTPConnection::answerAndClose(HTTPResponse response) {
    readingRequest_ = false;
    std::string head = formatResponseHead(response, context_->serverName, false);
    const auto* body = std::get_if<std::string>(&response.body);
    bool written = co_await writeAll(head, body ? std::string_view(*body) : std::string_view());
    if (written) co_await closeAfterDiscarding();
    close();
}

// A peer still sending a body it was refused would get a reset on an abrupt
// close, and might lose the answer with it: the sending half is shut first,
// and what arrives is read and dropped for a short, bounded while.
asio::awaitable<void> HTTPConnection::closeAfterDiscarding() {
    constexpr std::size_t discardBound = 1024 * 1024;
    std::error_code ignored;
    socket_.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
    setDeadlineAfter(std::chrono::seconds(1));
    std::size_t discarded = 0;
    while (!closed_ && discarded < discardBound) {
        auto [error, count] = co_await socket_.async_read_some(asio::buffer(readBuffer_), asTuple);
        if (error) break;
        discarded += count;
    }
}

asio::awaitable<HTTPResponse> HTTPConnection::respond(HTTPRequest& request) {
    try {
        HTTPResponse response = co_await context_->responder(request);
        co_return response;
    } catch (const std::exception& error) {
        context_->logger.warning(std::string("HTTP responder failed: ") + error.what());
    } catch (...) {
        context_->logger.warning("HTTP responder failed");
    }
    co_return makeInternalServerErrorResponse();
}

// Runs the responder in a coroutine of its own while the socket is watched: a
// peer that leaves before its answer is ready closes the connection, and the
// responder is cancelled, so work it has not started yet (a tool call waiting
// for a worker) is never started. The responder is always awaited to its end,
// since it holds the request.
asio::awaitable<HTTPResponse> HTTPConnection::respondWatchingPeer(HTTPRequest& request) {
    auto executor = socket_.get_executor();
    auto ended = std::make_shared<AsyncEvent>(executor);
    auto stop = std::make_shared<asio::cancellation_signal>();
    auto answer = std::make_shared<std::optional<HTTPResponse>>();
    auto run = [self = shared_from_this(), &request, answer]() -> asio::awaitable<void> {
        std::int64_t turn = co_await self->awaitRoomForAnswer();
        if (self->closed_) {
            self->context_->answerBudget->endTurn(turn);
            co_return;
        }
        HTTPResponse response = co_await self->respond(request);
        self->countAnswerMade(response, turn);
        answer->emplace(std::move(response));
    };
    auto finished = [ended](std::exception_ptr) { ended->notify(); };
    auto cancellable = asio::bind_cancellation_slot(stop->slot(), std::move(finished));
    asio::co_spawn(executor, std::move(run), std::move(cancellable));
    responseStop_ = stop;
    auto watcherDone = watchForPeerClose(false);
    co_await ended->wait();
    responseStop_.reset();
    std::error_code ignored;
    watchingPeer_ = false;
    if (!closed_) socket_.cancel(ignored);
    co_await watcherDone->wait();
    if (!answer->has_value()) co_return makeInternalServerErrorResponse();
    co_return std::move(**answer);
}

// Writes the answer; false when the connection failed on the way.
asio::awaitable<bool> HTTPConnection::send(HTTPResponse& response, const HTTPRequest& request, bool keepAlive) {
    std::string head = formatResponseHead(response, context_->serverName, keepAlive);
    std::string_view bodyText;
    if (const auto* text = std::get_if<std::string>(&response.body)) bodyText = *text;
    // An answer to HEAD has the head only, whatever body the handler made.
    bool headOnly = request.method == HTTPMethod::HEAD;
    auto* streamed = std::get_if<HTTPStreamedBody>(&response.body);
    if (headOnly) bodyText = {};
    bool written = co_await writeAll(head, bodyText);
    if (written && streamed && !headOnly) {
        written = co_await streamBody(std::move(*streamed));
    }
    co_return written;
}

// Runs the body in a coroutine of its own and waits for it to return or for
// the connection to be closed, whichever comes first: a body that waits for
// something else (an event stream waits for its next message) must not keep a
// closed connection's loop alive. While the body runs the socket is watched,
// so a peer that leaves closes the connection at once and the body is asked
// to stop (cancelled). Then ends the chunked body.
asio::awaitable<bool> HTTPConnection::streamBody(HTTPStreamedBody body) {
    auto writer = std::make_shared<HTTPChunkedBodyWriter>(shared_from_this());
    auto ended = std::make_shared<AsyncEvent>(socket_.get_executor());
    auto failed = std::make_shared<bool>(false);
    auto stop = std::make_shared<asio::cancellation_signal>();
    streamEnd_ = ended;
    auto run = [body = std::move(body), writer]() -> asio::awaitable<void> { co_await body(*writer); };
    auto finished = [ended, failed, stop, context = context_](std::exception_ptr error) {
        if (error) {
            *failed = true;
            context->logger.debug("Streamed HTTP body ended with an error");
        }
        ended->notify();
    };
    asio::co_spawn(socket_.get_executor(), std::move(run), asio::bind_cancellation_slot(stop->slot(), std::move(finished)));
    auto watcherDone = watchForPeerClose(true);
    co_await ended->wait();
    streamEnd_.reset();
    if (closed_) {
        stop->emit(asio::cancellation_type::terminal);
        co_return false;
    }
    std::error_code ignored;
    watchingPeer_ = false;
    socket_.cancel(ignored);
    co_await watcherDone->wait();
    if (*failed || closed_) co_return false;
    bool written = co_await writeAll("0\r\n\r\n");
    co_return written;
}

// Reads while an answer is made or a streamed body is written: the peer
// leaving (end of stream or an error) closes the connection; bytes it sends
// meanwhile are kept for the next request, up to a read buffer's worth. What
// it sends beyond that waits in the kernel while an answer is made (it ends),
// and only its leaving is looked for. Behind a streamed body, which may never
// end, it is read and dropped (`dropsInput`): the end of a client that sent
// more and then left waits behind those bytes, and a kernel buffer full of
// them would hide it for good. The connection then ends with the stream.
// Ends when the read is cancelled or the connection closes.
std::shared_ptr<AsyncEvent> HTTPConnection::watchForPeerClose(bool dropsInput) {
    auto done = std::make_shared<AsyncEvent>(socket_.get_executor());
    watchingPeer_ = true;
    auto watch = [self = shared_from_this(), done, dropsInput]() -> asio::awaitable<void> {
        // A read or wait that completed just before the cancel comes back
        // without an error: the flag, not the cancel, ends the watch then.
        while (!self->closed_ && self->watchingPeer_) {
            std::size_t room = self->readBuffer_.size() - std::min(self->unparsed_.size(), self->readBuffer_.size());
            bool dropping = room == 0 && dropsInput;
            if (room == 0 && !dropping && self->peerHungUp()) {
                self->close();
                break;
            }
            std::error_code error;
            std::size_t count = 0;
            if (dropping) {
                std::tie(error, count) = co_await self->socket_.async_read_some(asio::buffer(self->readBuffer_), asTuple);
            } else if (room == 0) {
                std::tie(error) = co_await self->socket_.async_wait(asio::socket_base::wait_read, asTuple);
            } else {
                std::tie(error, count) =
                    co_await self->socket_.async_read_some(asio::buffer(self->readBuffer_.data(), room), asTuple);
            }
            if (error == asio::error::operation_aborted) break;
            if (error) {
                self->close();
                break;
            }
            if (dropping) {
                self->inputDropped_ = true;
            } else {
                self->unparsed_.append(self->readBuffer_.data(), count);
            }
        }
        done->notify();
    };
    asio::co_spawn(socket_.get_executor(), std::move(watch), asio::detached);
    return done;
}

// Whether the peer has ended its sending side or the connection failed, seen
// without reading the bytes that wait before the end.
bool HTTPConnection::peerHungUp() {
    pollfd entry{socket_.native_handle(), POLLRDHUP, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

asio::awaitable<void> HTTPConnection::writeChunk(std::string_view piece) {
    if (closed_) throw std::system_error(asio::error::not_connected, "The HTTP connection is closed");
    if (piece.empty()) co_return;
    std::array<char, 24> sizeLine{};
    int length = std::snprintf(sizeLine.data(), sizeLine.size(), "%zx\r\n", piece.size());
    std::array<asio::const_buffer, 3> buffers{asio::buffer(sizeLine.data(), static_cast<std::size_t>(length)),
                                              asio::buffer(piece), asio::buffer("\r\n", 2)};
    std::error_code error = co_await writeTimed(buffers);
    if (error) {
        close();
        throw std::system_error(error, "Writing to the HTTP connection failed");
    }
}

asio::awaitable<bool> HTTPConnection::writeAll(std::string_view first, std::string_view second) {
    if (closed_) co_return false;
    std::array<asio::const_buffer, 3> buffers{asio::buffer(first), asio::buffer(second), asio::const_buffer()};
    std::error_code error = co_await writeTimed(buffers);
    if (error) close();
    co_return !error;
}

// Writes the buffers whole, under the write deadline. Until the write ends
// its buffers count whole as answer bytes not yet taken, beside what the
// kernel holds unsent.
asio::awaitable<std::error_code> HTTPConnection::writeTimed(const std::array<asio::const_buffer, 3>& buffers) {
    startWriteDeadline();
    answerMade_ = 0;
    writePending_ = asio::buffer_size(buffers);
    checkAnswerProgress();
    std::size_t taken = 0;
    auto onProgress = [this, &taken](const std::error_code& error, std::size_t written) -> std::size_t {
        if (written > taken) {
            bytesTaken_.handed(written - taken);
            taken = written;
            checkAnswerProgress();
        }
        return asio::transfer_all()(error, written);
    };
    auto operation = asio::async_write(socket_, buffers, onProgress, asTuple);
    auto [error, count] = co_await std::move(operation);
    writeDeadline_ = noDeadline;
    writePending_ = 0;
    checkAnswerProgress();
    co_return error;
}

}  // namespace brimlet
