#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <string_view>

#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>
#include <nlohmann/json.hpp>

#include "Platform/HTTP/HTTPRequestParser.h"
#include "Platform/HTTP/HTTPTestClient.h"
#include "Platform/JSON/JSONValue.h"
#include "Platform/JSON/JSONWriteError.h"
#include "Platform/JSON/JSONWriter.h"
#include "Platform/MCP/MCPServer.h"
#include "Services/HTTPServerTransport.h"
#include "support/AsyncTestRunner.h"
#include "support/FreeLoopbackPort.h"

namespace brimlet::testing {
namespace {

// A bounded mutation fuzzer: a fixed seed and a fixed number of inputs, so a
// run is repeatable and takes a few seconds. Each input is a valid request or
// message changed by a few random mutations; whatever comes out must be
// answered (parsed, refused or rejected) without a crash, and the protocol
// server must answer every message without throwing (the transport would
// answer HTTP 500), in JSON. A share of the inputs also goes through the real
// endpoint: the HTTP server and the transport in front of the protocol server.
class Mutator {
public:
    explicit Mutator(std::uint32_t seed) : random_(seed) {}

    std::string mutate(std::string text, const std::vector<std::string>& seeds) {
        int count = pick(1, 4);
        for (int i = 0; i < count; ++i) mutateOnce(text, seeds);
        return text;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

private:
    std::size_t position(const std::string& text) {
        return text.empty() ? 0 : static_cast<std::size_t>(pick(0, static_cast<int>(text.size()) - 1));
    }

    // A one-digit number standing as a whole value, so that wrapping it keeps
    // the text valid JSON; none when there is no such number.
    std::optional<std::size_t> valuePosition(const std::string& text) {
        std::vector<std::size_t> positions;
        for (std::size_t i = 1; i + 1 < text.size(); ++i) {
            bool digit = text[i] >= '0' && text[i] <= '9';
            if (digit && std::string_view(":,[").find(text[i - 1]) != std::string_view::npos &&
                std::string_view(",]}").find(text[i + 1]) != std::string_view::npos) {
                positions.push_back(i);
            }
        }
        if (positions.empty()) return std::nullopt;
        return positions[static_cast<std::size_t>(pick(0, static_cast<int>(positions.size()) - 1))];
    }

    // How often a piece is repeated: mostly a few times, sometimes up to
    // 200,000 (deep nesting, long lines).
    std::size_t repeats() { return static_cast<std::size_t>(std::pow(2.0, pick(0, 175) / 10.0)); }

    void mutateOnce(std::string& text, const std::vector<std::string>& seeds) {
        static const std::vector<std::string> tokens{"[", "{", "]", "}", "\"", "\\", ",", ":", "\r\n", "\r\n\r\n",
                                                     "Host: localhost\r\n", "Content-Length: 5\r\n",
                                                     "Transfer-Encoding: chunked\r\n", "0\r\n\r\n", "\"id\":",
                                                     "null", "1e999", "\\u0000", "\xff", " "};
        std::size_t at = position(text);
        switch (pick(0, 6)) {
        case 0:
            if (!text.empty()) text[at] = static_cast<char>(pick(0, 255));
            break;
        case 1: text.insert(at, tokens[static_cast<std::size_t>(pick(0, static_cast<int>(tokens.size()) - 1))]); break;
        case 2: text.erase(at, static_cast<std::size_t>(pick(1, 16))); break;
        case 3: {  // repeat a short piece
            std::string piece = text.substr(at, static_cast<std::size_t>(pick(1, 3)));
            std::string run;
            for (std::size_t i = 0, n = repeats(); i < n; ++i) run += piece;
            text.insert(at, run);
            break;
        }
        case 4: {  // wrap a value (or any piece) in brackets many levels deep
            std::size_t length = 1;
            at = valuePosition(text).value_or(at);
            std::size_t depth = repeats();
            bool object = pick(0, 1) == 1;
            std::string open, close;
            for (std::size_t i = 0; i < depth; ++i) {
                open += object ? "{\"k\":[" : "[";
                close += object ? "]}" : "]";
            }
            text.insert(std::min(at + length, text.size()), close);
            text.insert(at, open);
            break;
        }
        case 5: {  // splice in a piece of another seed
            const std::string& other = seeds[static_cast<std::size_t>(pick(0, static_cast<int>(seeds.size()) - 1))];
            std::size_t from = position(other);
            text.insert(at, other.substr(from, static_cast<std::size_t>(pick(1, 64))));
            break;
        }
        default: text = text.substr(0, at); break;
        }
    }

    std::mt19937 random_;
};

const std::vector<std::string>& messageSeeds() {
    static const std::vector<std::string> seeds{
        R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":"2024-11-05","capabilities":{}}})",
        R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"x","arguments":{"a":1,"b":[2,3],"c":{"d":4}}}})",
        R"({"jsonrpc":"2.0","id":"s","method":"tools/list"})",
        R"([{"jsonrpc":"2.0","id":3,"method":"ping"},{"jsonrpc":"2.0","method":"notifications/initialized"}])",
        R"({"jsonrpc":"2.0","id":4,"result":{"ok":true}})",
    };
    return seeds;
}

std::string framed(const std::string& body) {
    return "POST /mcp HTTP/1.1\r\nHost: localhost:8086\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// How the first request in some bytes ends, and its body when it completes.
struct ParsedInput {
    HTTPRequestParser::Status status = HTTPRequestParser::Status::needMore;
    std::optional<std::string> body;
};

// Feeds `bytes` in random pieces.
ParsedInput parseRequest(const std::string& bytes, Mutator& mutator) {
    HTTPRequestParser parser;
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        auto piece = std::string_view(bytes).substr(offset, static_cast<std::size_t>(mutator.pick(1, 70000)));
        auto progress = parser.feed(piece);
        if (progress.status == HTTPRequestParser::Status::complete) return {progress.status, parser.takeRequest().body};
        if (progress.status != HTTPRequestParser::Status::needMore) return {progress.status, std::nullopt};
        offset += piece.size();
    }
    return {};
}

// The protocol server behind the real endpoint on a free loopback port.
class ServedEndpoint {
public:
    ServedEndpoint()
        : transport_(HTTPServerTransport::make(runner_.networkExecutor(), port_, "/mcp")),
          server_(MCPServer::make(runner_.networkExecutor(), "fuzz", "1", ServerCapabilities{},
                                  MCPServer::Configuration{})) {
        runner_.run(server_->start(transport_));
    }
    ~ServedEndpoint() { runner_.run(transport_->disconnect()); }

    unsigned short port() const { return static_cast<unsigned short>(port_); }

private:
    testing::AsyncTestRunner runner_;
    int port_ = testing::freeLoopbackPort();
    std::shared_ptr<HTTPServerTransport> transport_;
    std::shared_ptr<MCPServer> server_;
};

// Sends a request whose head the parser read to its end (an incomplete one
// would only wait for the head time-out) and reads the first answer: never
// 500, and a JSON answer's body is JSON.
void exchange(const ServedEndpoint& endpoint, const std::string& bytes, const ParsedInput& parsed) {
    if (parsed.status == HTTPRequestParser::Status::needMore) return;
    HTTPTestClient client(endpoint.port());
    bool sent = true;
    try {
        client.send(bytes);
    } catch (const std::runtime_error&) {
        sent = false;  // refused and closed before the rest was read
    }
    HTTPTestResponse response;
    try {
        response = client.readResponse();
    } catch (const std::runtime_error& error) {
        // A connection reset while sending may take the answer with it.
        if (sent) ADD_FAILURE() << "no answer over HTTP: " << error.what();
        return;
    }
    EXPECT_NE(response.status, 500) << response.body;
    if (response.header("Content-Type").value_or("").rfind("application/json", 0) == 0 && !response.body.empty()) {
        EXPECT_TRUE(nlohmann::json::accept(response.body)) << response.body;
    }
}

// Every way a message is decoded, converted, compared and written.
void decodeMessage(const std::string& text, MCPServer& server, asio::io_context& context) {
    HTTPServerTransport::parseRequest(text);
    HTTPServerTransport::parseResponse(text);
    try {
        JSONValue value = JSONValue::parse(text);
        EXPECT_TRUE(value == JSONValue(value));
        value.description();
        JSONWriter::write(value, {.prettyPrinted = false});
    } catch (const std::invalid_argument&) {
    } catch (const JSONWriteError&) {
    }
    bool answered = false;
    asio::co_spawn(context, server.handleMessage(text), [&](std::exception_ptr error, std::string answer) {
        answered = true;
        if (error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& thrown) {
                ADD_FAILURE() << "handleMessage threw: " << thrown.what();
            } catch (...) {
                ADD_FAILURE() << "handleMessage threw";
            }
        }
        if (!answer.empty()) {
            EXPECT_TRUE(nlohmann::json::accept(answer)) << answer;
        }
    });
    context.restart();
    context.run();
    EXPECT_TRUE(answered);
}

// Sanitizer builds run the same inputs many times slower (ThreadSanitizer about
// forty times): they take the first part of the same sequence, so the test stays
// well inside its time limit on a small machine.
#if defined(__SANITIZE_THREAD__)
constexpr int fuzzInputs = 300;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int fuzzInputs = 1000;
#else
constexpr int fuzzInputs = 3000;
#endif
// Every tenth input also goes over HTTP.
constexpr int servedShare = 10;

TEST(HTTPRequestFuzz, ParsesAndDecodesMutatedRequestsWithoutCrashing) {
    constexpr int inputs = fuzzInputs;
    Mutator mutator(20261214);
    asio::io_context context;
    auto server = MCPServer::make(context.get_executor(), "fuzz", "1", ServerCapabilities{}, MCPServer::Configuration{});
    std::vector<std::string> requestSeeds;
    for (const auto& message : messageSeeds()) requestSeeds.push_back(framed(message));
    requestSeeds.push_back("GET /mcp?x=1 HTTP/1.1\r\nHost: localhost\r\nAccept: text/event-stream\r\n\r\n");
    requestSeeds.push_back("POST /mcp HTTP/1.1\r\nHost: localhost\r\nTransfer-Encoding: chunked\r\n\r\n"
                           "5\r\n[1,2]\r\n0\r\n\r\n");

    ServedEndpoint endpoint;
    for (int i = 0; i < inputs; ++i) {
        SCOPED_TRACE(i);
        const bool served = i % servedShare == 0;
        // Mutated HTTP, and mutated messages in well-framed requests.
        const auto& requestSeed = requestSeeds[static_cast<std::size_t>(i) % requestSeeds.size()];
        std::string request = mutator.mutate(requestSeed, requestSeeds);
        ParsedInput parsed = parseRequest(request, mutator);
        if (parsed.body) decodeMessage(*parsed.body, *server, context);
        if (served) exchange(endpoint, request, parsed);
        const auto& messageSeed = messageSeeds()[static_cast<std::size_t>(i) % messageSeeds().size()];
        std::string message = framed(mutator.mutate(messageSeed, messageSeeds()));
        parsed = parseRequest(message, mutator);
        if (parsed.body) decodeMessage(*parsed.body, *server, context);
        if (served) exchange(endpoint, message, parsed);
    }
    // The endpoint serves on.
    HTTPTestClient client(endpoint.port());
    EXPECT_EQ(client.request(framed(messageSeeds()[0])).status, 200);
}

}  // namespace
}  // namespace brimlet::testing
