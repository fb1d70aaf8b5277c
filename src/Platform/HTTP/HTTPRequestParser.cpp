#include "Platform/HTTP/HTTPRequestParser.h"

#include <llhttp.h>

namespace brimlet {

// llhttp's C callbacks, each forwarding to the parser that owns the handle.
struct HTTPRequestParser::Callbacks {
    static HTTPRequestParser& owner(llhttp_t* parser) { return *static_cast<HTTPRequestParser*>(parser->data); }

    static int messageBegin(llhttp_t* parser) {
        owner(parser).beginRequest();
        return HPE_OK;
    }
    static int url(llhttp_t* parser, const char* at, std::size_t length) {
        owner(parser).request_.target.append(at, length);
        return HPE_OK;
    }
    static int headerField(llhttp_t* parser, const char* at, std::size_t length) {
        owner(parser).fieldName_.append(at, length);
        return HPE_OK;
    }
    static int headerValue(llhttp_t* parser, const char* at, std::size_t length) {
        owner(parser).fieldValue_.append(at, length);
        return HPE_OK;
    }
    static int headerValueComplete(llhttp_t* parser) {
        owner(parser).finishHeaderField();
        return HPE_OK;
    }
    static int headersComplete(llhttp_t* parser) {
        owner(parser).finishHeaders();
        return HPE_OK;
    }
    static int body(llhttp_t* parser, const char* at, std::size_t length) {
        owner(parser).request_.body.append(at, length);
        return HPE_OK;
    }
    // Stops after each request so that the connection answers it before
    // reading on.
    static int messageComplete(llhttp_t* parser) {
        owner(parser).finishRequest();
        return HPE_PAUSED;
    }
};

HTTPRequestParser::HTTPRequestParser()
    : settings_(std::make_unique<llhttp_settings_t>()), parser_(std::make_unique<llhttp_t>()) {
    llhttp_settings_init(settings_.get());
    settings_->on_message_begin = &Callbacks::messageBegin;
    settings_->on_url = &Callbacks::url;
    settings_->on_header_field = &Callbacks::headerField;
    settings_->on_header_value = &Callbacks::headerValue;
    settings_->on_header_value_complete = &Callbacks::headerValueComplete;
    settings_->on_headers_complete = &Callbacks::headersComplete;
    settings_->on_body = &Callbacks::body;
    settings_->on_message_complete = &Callbacks::messageComplete;
    llhttp_init(parser_.get(), HTTP_REQUEST, settings_.get());
    parser_->data = this;
}

HTTPRequestParser::~HTTPRequestParser() = default;

HTTPRequestParser::Progress HTTPRequestParser::feed(std::string_view bytes) {
    if (paused_) {
        llhttp_resume(parser_.get());
        paused_ = false;
    }
    llhttp_errno_t result = llhttp_execute(parser_.get(), bytes.data(), bytes.size());
    switch (result) {
    case HPE_OK: return {Status::needMore, bytes.size()};
    case HPE_PAUSED: {
        paused_ = true;
        auto consumed = static_cast<std::size_t>(llhttp_get_error_pos(parser_.get()) - bytes.data());
        return {Status::complete, consumed};
    }
    default: return {Status::malformed, 0};
    }
}

HTTPRequest HTTPRequestParser::takeRequest() { return std::exchange(request_, HTTPRequest{}); }

std::string HTTPRequestParser::errorReason() const {
    const char* reason = llhttp_get_error_reason(parser_.get());
    return reason ? reason : llhttp_errno_name(llhttp_get_errno(parser_.get()));
}

void HTTPRequestParser::beginRequest() {
    request_ = HTTPRequest{};
    fieldName_.clear();
    fieldValue_.clear();
    inRequest_ = true;
}

void HTTPRequestParser::finishHeaderField() {
    request_.headers.add(std::exchange(fieldName_, {}), std::exchange(fieldValue_, {}));
}

void HTTPRequestParser::finishHeaders() {
    request_.methodText = llhttp_method_name(static_cast<llhttp_method_t>(parser_->method));
    request_.method = httpMethodFromString(request_.methodText);
    request_.path = request_.target.substr(0, request_.target.find_first_of("?#"));
    bool http11 = parser_->http_major == 1 && parser_->http_minor >= 1;
    auto expect = request_.headers.first("Expect");
    awaitingContinue = http11 && expect && HTTPFields::namesMatch(*expect, "100-continue");
}

void HTTPRequestParser::finishRequest() {
    // Protocol upgrades (and CONNECT) are not served: the connection closes
    // after the answer.
    keepAlive_ = llhttp_should_keep_alive(parser_.get()) != 0 && parser_->upgrade == 0;
    inRequest_ = false;
}

}  // namespace brimlet
