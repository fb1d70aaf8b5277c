#include "Platform/HTTP/HTTPConnection.h"

#include <cstdio>
#include <system_error>

#include <asio/bind_cancellation_slot.hpp>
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

// An answer whose handler asked for "Connection: close" ends its connection.
bool closesConnection(const HTTPResponse& response) {
    auto connection = response.headers.first("Connection");
    return connection && HTTPFields::namesMatch(*connection, "close");
}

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
      deadlineTimer_(socket_.get_executor()),
      deadline_(std::chrono::steady_clock::now() + context_->headTimeout) {}

asio::awaitable<void> HTTPConnection::serve() {
    watchDeadline();
    for (;;) {
        std::optional<HTTPRequest> request = co_await readRequest();
        if (!request) break;
        request->remoteAddress = remoteAddress_;
        bool keepAlive = parser_.keepAlive();
        HTTPResponse response = co_await respondWatchingPeer(*request);
        keepAlive = keepAlive && !draining_ && !closed_ && !closesConnection(response);
        bool written = co_await send(response, *request, keepAlive);
        if (!written || !keepAlive) break;
        awaitingNextRequest_ = true;
        setDeadlineAfter(context_->idleTimeout);
    }
    close();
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
}

// What a peer may send ahead while an answer is streamed: one request at the
// limits; a peer that sends more is closed.
std::size_t HTTPConnection::keptBytesBound() const {
    return context_->limits.maximumHeadSize + context_->limits.maximumBodySize;
}

bool HTTPConnection::isIdle() const { return waitingForRequest_ && !parser_.inRequest() && unparsed_.empty(); }

void HTTPConnection::setDeadline(std::chrono::steady_clock::time_point deadline) {
    deadline_ = deadline;
    deadlineTimer_.cancel();  // the watcher looks at the new deadline
}

void HTTPConnection::setDeadlineAfter(std::chrono::milliseconds timeout) {
    setDeadline(std::chrono::steady_clock::now() + timeout);
}

// Closes the connection once its deadline passes; ends when it is closed.
void HTTPConnection::watchDeadline() {
    auto watch = [self = shared_from_this()]() -> asio::awaitable<void> {
        while (!self->closed_) {
            if (std::chrono::steady_clock::now() >= self->deadline_) {
                self->context_->logger.debug("Closing an HTTP connection that timed out");
                self->close();
                break;
            }
            self->deadlineTimer_.expires_at(self->deadline_);
            co_await self->deadlineTimer_.async_wait(asTuple);
        }
    };
    asio::co_spawn(socket_.get_executor(), std::move(watch), asio::detached);
}

// The next complete request; nullopt when the connection ended or the request
// was malformed, over a limit or refused for its head (each answered).
asio::awaitable<std::optional<HTTPRequest>> HTTPConnection::readRequest() {
    for (;;) {
        if (!unparsed_.empty() || !fresh_.empty()) {
            if (awaitingNextRequest_) {
                awaitingNextRequest_ = false;
                setDeadlineAfter(context_->headTimeout);
            }
            auto progress = feedParser();
            updateDeadline(progress);
            switch (progress.status) {
            case HTTPRequestParser::Status::complete:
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

// The head's deadline ends with the head; the body's runs from there, once per
// request. With the whole request read, no time limit applies until the
// answer is written: a tool call may take long.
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

asio::awaitable<bool> HTTPConnection::receiveMore() {
    if (closed_ || (draining_ && !parser_.inRequest())) co_return false;
    waitingForRequest_ = true;
    auto [error, count] = co_await socket_.async_read_some(asio::buffer(readBuffer_), asTuple);
    waitingForRequest_ = false;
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
    context_->logger.debug("Malformed HTTP request: " + parser_.errorReason());
    HTTPResponse response;
    response.status = 400;
    std::string head = formatResponseHead(response, context_->serverName, false);
    co_await writeAll(head);
}

// Answers a request whose body is not read, and closes the connection.
asio::awaitable<void> HTTPConnection::answerAndClose(HTTPResponse response) {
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
        HTTPResponse response = co_await self->respond(request);
        answer->emplace(std::move(response));
    };
    auto finished = [ended](std::exception_ptr) { ended->notify(); };
    auto cancellable = asio::bind_cancellation_slot(stop->slot(), std::move(finished));
    asio::co_spawn(executor, std::move(run), std::move(cancellable));
    responseStop_ = stop;
    auto watcherDone = watchForPeerClose();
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
    auto watcherDone = watchForPeerClose();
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

// Reads while a streamed body is written: the peer leaving (end of stream or
// an error) closes the connection; bytes it sends meanwhile are kept for the
// next request. Ends when the read is cancelled or the connection closes.
std::shared_ptr<AsyncEvent> HTTPConnection::watchForPeerClose() {
    auto done = std::make_shared<AsyncEvent>(socket_.get_executor());
    watchingPeer_ = true;
    auto watch = [self = shared_from_this(), done]() -> asio::awaitable<void> {
        // A read that completed just before the cancel comes back with data:
        // the flag, not the cancel, ends the watch then.
        while (!self->closed_ && self->watchingPeer_) {
            auto [error, count] = co_await self->socket_.async_read_some(asio::buffer(self->readBuffer_), asTuple);
            if (error == asio::error::operation_aborted) break;
            if (error) {
                self->close();
                break;
            }
            self->unparsed_.append(self->readBuffer_.data(), count);
            if (self->unparsed_.size() > self->keptBytesBound()) {
                self->close();
                break;
            }
        }
        done->notify();
    };
    asio::co_spawn(socket_.get_executor(), std::move(watch), asio::detached);
    return done;
}

asio::awaitable<void> HTTPConnection::writeChunk(std::string_view piece) {
    if (closed_) throw std::system_error(asio::error::not_connected, "The HTTP connection is closed");
    if (piece.empty()) co_return;
    std::array<char, 24> sizeLine{};
    int length = std::snprintf(sizeLine.data(), sizeLine.size(), "%zx\r\n", piece.size());
    std::array<asio::const_buffer, 3> buffers{asio::buffer(sizeLine.data(), static_cast<std::size_t>(length)),
                                              asio::buffer(piece), asio::buffer("\r\n", 2)};
    auto [error, count] = co_await asio::async_write(socket_, buffers, asTuple);
    if (error) {
        close();
        throw std::system_error(error, "Writing to the HTTP connection failed");
    }
}

asio::awaitable<bool> HTTPConnection::writeAll(std::string_view first, std::string_view second) {
    if (closed_) co_return false;
    std::array<asio::const_buffer, 2> buffers{asio::buffer(first), asio::buffer(second)};
    auto [error, count] = co_await asio::async_write(socket_, buffers, asTuple);
    if (error) close();
    co_return !error;
}

}  // namespace brimlet
