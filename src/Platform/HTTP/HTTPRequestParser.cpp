/*
 * Builds one HTTPRequest at a time from bytes fed in pieces of any size, using the llhttp C
 * parser. As llhttp scans, its callbacks append target, field and body bytes to the request while
 * checking the head size, field count and body size limits. A failed check records a reason, plus
 * a status for refusals, and stops llhttp with an error. Each complete request pauses the parser,
 * so feed reports the bytes that request used; the caller takes the request and feeds the rest,
 * which resumes the parser.
 */
#include "Platform/HTTP/HTTPRequestParser.h"

#include <algorithm>

#include <llhttp.h>

namespace brimlet {

// llhttp's C callbacks, each forwarding to the parser that owns the handle.
// No exception may cross the C parser: a callback that fails (out of memory)
// refuses the request instead.
struct HTTPRequestParser::Callbacks {
    // The handle's data field points back to its HTTPRequestParser; the constructor sets it.
    static HTTPRequestParser& owner(llhttp_t* parser) { return *static_cast<HTTPRequestParser*>(parser->data); }

    template <typename Step>
    static int guarded(llhttp_t* parser, Step step) noexcept {
        // Any exception, such as bad_alloc from a string append, becomes a 503 refusal and an
        // llhttp error, so nothing unwinds through C frames.
        try {
            return step(owner(parser));
        } catch (...) {
            owner(parser).refuse(503, "Not enough memory for the request");
            return HPE_USER;
        }
    }

    static int messageBegin(llhttp_t* parser) {
        return guarded(parser, [](HTTPRequestParser& self) -> int {
            // Clears everything the previous request left, so each request starts from an empty
            // HTTPRequest.
            self.beginRequest();
            return HPE_OK;
        });
    }
    static int url(llhttp_t* parser, const char* at, std::size_t length) {
        return guarded(parser, [at, length](HTTPRequestParser& self) -> int {
            // The target can arrive in several pieces across feeds; each piece counts toward the
            // head limit before it is stored.
            if (!self.countHead(length)) return HPE_USER;
            self.request_.target.append(at, length);
            return HPE_OK;
        });
    }
    static int headerField(llhttp_t* parser, const char* at, std::size_t length) {
        return guarded(parser, [at, length](HTTPRequestParser& self) -> int {
            if (!self.countHead(length)) return HPE_USER;
            // A name or value split across calls accumulates here and becomes one field only when
            // its value completes.
            self.fieldName_.append(at, length);
            return HPE_OK;
        });
    }
    static int headerValue(llhttp_t* parser, const char* at, std::size_t length) {
        return guarded(parser, [at, length](HTTPRequestParser& self) -> int {
            if (!self.countHead(length)) return HPE_USER;
            self.fieldValue_.append(at, length);
            return HPE_OK;
        });
    }
    static int headerValueComplete(llhttp_t* parser) {
        return guarded(parser, [](HTTPRequestParser& self) -> int { return self.finishHeaderField() ? HPE_OK : HPE_USER; });
    }
    static int headersComplete(llhttp_t* parser) {
        // llhttp reads -1 from on_headers_complete as an error; 1 and 2 have other meanings there.
        return guarded(parser, [](HTTPRequestParser& self) -> int { return self.finishHeaders() ? HPE_OK : -1; });
    }
    // A chunk announced larger than what the limit leaves is refused before
    // its data arrives.
    static int chunkHeader(llhttp_t* parser) {
        return guarded(parser, [parser](HTTPRequestParser& self) -> int {
            // Here content_length is the announced chunk size; e.g. a limit of 1000 with 900 bytes
            // of body read refuses a 200-byte chunk at once.
            if (self.hasRoomFor(parser->content_length)) return HPE_OK;
            self.refuseBody();
            return -1;
        });
    }
    static int body(llhttp_t* parser, const char* at, std::size_t length) {
        return guarded(parser, [at, length](HTTPRequestParser& self) -> int {
            return self.appendBody(at, length) ? HPE_OK : HPE_USER;
        });
    }
    // Stops after each request so that the connection answers it before
    // reading on.
    static int messageComplete(llhttp_t* parser) {
        // Not guarded: finishRequest only assigns flags.
        owner(parser).finishRequest();
        // The pause ends llhttp_execute with the error position just past this request, which feed
        // uses as the count of bytes consumed.
        return HPE_PAUSED;
    }
};

HTTPRequestParser::HTTPRequestParser() : HTTPRequestParser(Limits{}) {}

HTTPRequestParser::HTTPRequestParser(Limits limits)
    : limits_(limits),
      settings_(std::make_unique<llhttp_settings_t>()), parser_(std::make_unique<llhttp_t>()) {
    // llhttp_init keeps a pointer to the settings, so they are filled first and settings_ lives as
    // long as parser_.
    llhttp_settings_init(settings_.get());
    settings_->on_message_begin = &Callbacks::messageBegin;
    settings_->on_url = &Callbacks::url;
    settings_->on_header_field = &Callbacks::headerField;
    settings_->on_header_value = &Callbacks::headerValue;
    settings_->on_header_value_complete = &Callbacks::headerValueComplete;
    settings_->on_headers_complete = &Callbacks::headersComplete;
    settings_->on_chunk_header = &Callbacks::chunkHeader;
    settings_->on_body = &Callbacks::body;
    settings_->on_message_complete = &Callbacks::messageComplete;
    llhttp_init(parser_.get(), HTTP_REQUEST, settings_.get());
    // Set after llhttp_init, which resets the handle; the callbacks find this object through it.
    parser_->data = this;
}

HTTPRequestParser::~HTTPRequestParser() = default;

HTTPRequestParser::Progress HTTPRequestParser::feed(std::string_view bytes) {
    // The pause left by the previous complete request is lifted only when more input arrives.
    if (paused_) {
        llhttp_resume(parser_.get());
        paused_ = false;
    }
    llhttp_errno_t result = llhttp_execute(parser_.get(), bytes.data(), bytes.size());
    switch (result) {
    // Every byte was used, and the request is not complete yet or has not begun.
    case HPE_OK: return {Status::needMore, bytes.size()};
    case HPE_PAUSED: {
        paused_ = true;
        // E.g. 300 bytes holding a 120-byte request and the start of the next give complete with
        // 120; the caller feeds the other 180 again after taking the request.
        auto consumed = static_cast<std::size_t>(llhttp_get_error_pos(parser_.get()) - bytes.data());
        return {Status::complete, consumed};
    }
    // Nothing is reported as consumed on failure; a status appears only through refuse, so a
    // reject or an llhttp syntax error comes back as malformed.
    default: return {refusalStatus_ != 0 ? Status::refused : Status::malformed, 0};
    }
}

HTTPRequest HTTPRequestParser::takeRequest() { return std::exchange(request_, HTTPRequest{}); }

std::string HTTPRequestParser::errorReason() const {
    // A reason recorded by refuse or reject takes precedence over llhttp's own.
    if (!reason_.empty()) return reason_;
    const char* reason = llhttp_get_error_reason(parser_.get());
    // llhttp_get_error_reason can return null; the error number's name is used then.
    return reason ? reason : llhttp_errno_name(llhttp_get_errno(parser_.get()));
}

void HTTPRequestParser::beginRequest() {
    request_ = HTTPRequest{};
    fieldName_.clear();
    fieldValue_.clear();
    headSize_ = 0;
    declaredBodySize_ = 0;
    inRequest_ = true;
    headComplete_ = false;
}

// Counts bytes of the request line and fields (chunked trailers included).
bool HTTPRequestParser::countHead(std::size_t length) {
    // Only target, names and values are counted, not separators or line ends; e.g. with a limit of
    // 8192, pieces totalling 8193 bytes are refused with 431.
    headSize_ += length;
    if (headSize_ <= limits_.maximumHeadSize) return true;
    return refuse(431, "The request head is larger than " + std::to_string(limits_.maximumHeadSize) + " bytes");
}

bool HTTPRequestParser::finishHeaderField() {
    // Checked before adding, so exactly maximumFieldCount fields are accepted and the next one is
    // refused.
    if (request_.headers.all().size() >= limits_.maximumFieldCount) {
        return refuse(431, "The request has more than " + std::to_string(limits_.maximumFieldCount) + " header fields");
    }
    request_.headers.add(std::exchange(fieldName_, {}), std::exchange(fieldValue_, {}));
    return true;
}

// A request names exactly one Host; a body announced larger than the limit is
// refused before any of it is read.
bool HTTPRequestParser::finishHeaders() {
    headComplete_ = true;
    // The name comes from llhttp's method table; methods outside the seven known ones map to
    // other.
    request_.methodText = llhttp_method_name(static_cast<llhttp_method_t>(parser_->method));
    request_.method = httpMethodFromString(request_.methodText);
    request_.path = HTTPRequestParser::pathOf(request_.target);
    auto hosts = std::count_if(request_.headers.all().begin(), request_.headers.all().end(),
                               [](const auto& field) { return HTTPFields::namesMatch(field.first, "Host"); });
    // reject records no status, so a missing or doubled Host is reported as malformed rather than
    // refused.
    if (hosts == 0) return reject("The request has no Host header field");
    if (hosts > 1) return reject("The request has more than one Host header field");
    // Only a Content-Length is checked here; a chunked body has no total yet and is limited chunk
    // by chunk.
    if ((parser_->flags & F_CONTENT_LENGTH) != 0) {
        // content_length is 64-bit, so it is compared before being narrowed to size_t.
        if (parser_->content_length > limits_.maximumBodySize) return refuseBody();
        declaredBodySize_ = static_cast<std::size_t>(parser_->content_length);
    }
    // 100-continue counts only from HTTP/1.1 on, and its value matches in any case, e.g.
    // "100-Continue".
    bool http11 = parser_->http_major == 1 && parser_->http_minor >= 1;
    auto expect = request_.headers.first("Expect");
    awaitingContinue = http11 && expect && HTTPFields::namesMatch(*expect, "100-continue");
    return true;
}

bool HTTPRequestParser::hasRoomFor(std::uint64_t length) const {
    // Every append is checked first, so the body never exceeds the limit and the subtraction does
    // not wrap; e.g. with a limit of 1000 and 1000 bytes held, only 0 more fit.
    return length <= limits_.maximumBodySize - request_.body.size();
}

bool HTTPRequestParser::appendBody(const char* at, std::size_t length) {
    if (!hasRoomFor(length)) return refuseBody();
    makeRoomInBody(length);
    request_.body.append(at, length);
    return true;
}

// The body's memory grows with what arrives (doubling, as a string does), but
// never past the length its head declared: a head alone reserves nothing.
// (A string's own growth may double past that length.)
void HTTPRequestParser::makeRoomInBody(std::size_t length) {
    auto& body = request_.body;
    std::size_t needed = body.size() + length;
    if (needed <= body.capacity()) return;
    std::size_t doubled = std::max(needed, 2 * body.capacity());
    std::string grown;
    // E.g. capacity 1000, needed 1200 and declared 1500: doubling gives 2000, capped to 1500; with
    // no declared length or a smaller one, plain doubling applies.
    grown.reserve(declaredBodySize_ >= needed ? std::min(doubled, declaredBodySize_) : doubled);
    // Copying into a string reserved to the chosen size, then moving it in, sets the capacity
    // instead of leaving it to the string's own growth.
    grown.append(body);
    body = std::move(grown);
}

bool HTTPRequestParser::refuseBody() {
    return refuse(413, "The request body is larger than " + std::to_string(limits_.maximumBodySize) + " bytes");
}

bool HTTPRequestParser::refuse(int status, std::string reason) {
    // The status makes feed report refused, and the reason is what errorReason returns.
    refusalStatus_ = status;
    reason_ = std::move(reason);
    return false;
}

bool HTTPRequestParser::reject(std::string reason) {
    reason_ = std::move(reason);
    return false;
}

// The path of an origin-form target ("/mcp?x=1") or of an absolute-form one
// ("http://localhost:8086/mcp?x=1"), without query and fragment.
std::string HTTPRequestParser::pathOf(std::string_view target) {
    if (auto scheme = target.find("://"); scheme != std::string_view::npos && !target.starts_with('/')) {
        auto pathStart = target.find_first_of("/?#", scheme + 3);
        target = pathStart == std::string_view::npos ? std::string_view("/") : target.substr(pathStart);
        if (!target.starts_with('/')) return "/";
    }
    // Query and fragment are cut off: "/mcp?x=1" gives "/mcp".
    return std::string(target.substr(0, target.find_first_of("?#")));
}

void HTTPRequestParser::finishRequest() {
    // Protocol upgrades (and CONNECT) are not served: the connection closes
    // after the answer.
    keepAlive_ = llhttp_should_keep_alive(parser_.get()) != 0 && parser_->upgrade == 0;
    // Marks the parser as between requests until the next message begins.
    inRequest_ = false;
    headComplete_ = false;
}

}  // namespace brimlet
