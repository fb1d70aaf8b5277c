/*
 * Runs a local HTTP test server whose handler answers from a table of path prefixes kept in a
 * shared State, so the test thread registering answers and the server's coroutine reading them
 * share one mutex. The constructor builds the handler around its own copy of the shared pointer
 * and starts the server, rethrowing a start failure. Each request is recorded, target and headers,
 * before its answer is looked up by the longest matching prefix. The free query helper splits a
 * recorded target's query and percent-decodes the value asked for.
 */
#include "support/FakeWebService.h"

#include <map>

#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>
#include <gtest/gtest.h>

namespace brimlet::testing {

struct FakeWebService::State {
    struct Answer {
        std::string body;
        int status = 200;
        std::chrono::milliseconds pause{0};
    };
    mutable std::mutex mutex;
    std::map<std::string, Answer> answers;
    std::vector<std::string> targets;
    HTTPFields lastHeaders;

    // Returns a copy of the answer for the longest registered prefix of `path`, so the caller can
    // use it after the lock is released. With "/a" and "/a/b" registered, "/a/b/c" gets the "/a/b"
    // answer. An empty prefix matches every path, since 0 >= 0.
    std::optional<Answer> find(const std::string& path) const {
        std::lock_guard lock(mutex);
        std::optional<Answer> best;
        size_t bestLength = 0;
        for (const auto& [prefix, answer] : answers)
            if (path.rfind(prefix, 0) == 0 && prefix.size() >= bestLength) {
                best = answer;
                bestLength = prefix.size();
            }
        return best;
    }
};

FakeWebService::FakeWebService() : state_(std::make_shared<State>()) {
    // The handler holds its own share of the state, so the state lives as long as the server keeps
    // the handler.
    auto state = state_;
    HTTPHandler handler = [state](HTTPRequest& request) -> asio::awaitable<HTTPResponse> {
        {
            std::lock_guard lock(state->mutex);
            state->targets.push_back(request.target);
            state->lastHeaders = request.headers;
        }
        // find locks the mutex itself, so it must run after the block above has released it;
        // std::mutex is not recursive.
        auto answer = state->find(request.path);
        HTTPResponse response;
        if (!answer) {
            response.status = 404;
            response.body = std::string("{}");
            co_return response;
        }
        // The pause is an asynchronous timer wait, so the coroutine's executor is not blocked
        // while this request waits.
        if (answer->pause.count() > 0) {
            asio::steady_timer pause(co_await asio::this_coro::executor, answer->pause);
            co_await pause.async_wait(asio::use_awaitable);
        }
        response.status = answer->status;
        response.headers.add("Content-Type", "application/json");
        response.body = answer->body;
        co_return response;
    };
    server_ = std::make_unique<HTTPTestServer>(std::move(handler));
    // start() reports failure as an exception pointer; rethrowing it makes construction fail.
    if (auto failure = server_->start()) std::rethrow_exception(failure);
}

FakeWebService::~FakeWebService() { server_->stop(); }

std::string FakeWebService::baseURL() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }

void FakeWebService::answer(const std::string& pathPrefix, std::string body, int status) {
    std::lock_guard lock(state_->mutex);
    // Registering the same prefix again replaces its answer; the pause is zero, so the handler
    // answers at once.
    state_->answers[pathPrefix] = {std::move(body), status, {}};
}

void FakeWebService::answerSlowly(const std::string& pathPrefix, std::string body, std::chrono::milliseconds pause) {
    std::lock_guard lock(state_->mutex);
    state_->answers[pathPrefix] = {std::move(body), 200, pause};
}

std::vector<std::string> FakeWebService::targets() const {
    std::lock_guard lock(state_->mutex);
    return state_->targets;
}

// Filters a snapshot taken through targets(), so the lock is held only while copying.
std::vector<std::string> FakeWebService::targets(const std::string& pathPrefix) const {
    std::vector<std::string> matching;
    for (const auto& target : targets())
        if (target.rfind(pathPrefix, 0) == 0) matching.push_back(target);
    return matching;
}

std::string FakeWebService::lastHeader(const std::string& name) const {
    std::lock_guard lock(state_->mutex);
    auto value = state_->lastHeaders.first(name);
    // An absent header and an empty one both give "".
    return value ? std::string(*value) : "";
}

namespace {

std::string percentDecoded(const std::string& text) {
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        // A '%' followed by two characters decodes them as a hexadecimal byte ("%20" gives a
        // space); a '%' with fewer than two characters after it is copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            // '+' becomes a space, as in form encoding.
            decoded += text[i] == '+' ? ' ' : text[i];
        }
    }
    return decoded;
}

}  // namespace

std::string queryValue(const std::string& target, const std::string& name) {
    auto question = target.find('?');
    if (question == std::string::npos) return "";
    std::string query = target.substr(question + 1);
    size_t start = 0;
    // The loop runs while start <= size, so an empty pair after a trailing '&' is still visited.
    // For "?a=1&b=%20x" and name "b", the pairs are "a=1" and then "b=%20x", which gives " x".
    // Pairs without '=' are skipped, and the first matching name wins.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        auto equals = pair.find('=');
        if (equals != std::string::npos && pair.substr(0, equals) == name) return percentDecoded(pair.substr(equals + 1));
        start = end + 1;
    }
    return "";
}

}  // namespace brimlet::testing
