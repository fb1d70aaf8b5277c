#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "Platform/Network/URLQuery.h"

namespace brimlet {

class RequestSpacer;

// A web service that answers JSON, reached over URLSession with a User-Agent
// naming Brimlet. Failures are thrown as DomainError in the service's own
// domain, with messages that name the service ("the geocoding service").
class JSONWebService {
public:
    // Defined in Platform/Network/JSONWebServiceAnswer.h, for the callers that read it.
    struct Answer;

    // `spacer`, when given, spaces the requests to services off the loopback
    // host (a public service's usage policy). A request that gets no turn
    // there (its caller has gone, or too many wait) fails without being sent.
    JSONWebService(std::string baseURL, std::string name, std::string domain, RequestSpacer* spacer = nullptr);

    const std::string& baseURL() const { return baseURL_; }

    // One GET of `path` with the query items; throws when no answer arrives.
    Answer get(const std::string& path, const URLQuery::Items& items) const;
    // Throws the service's error with the message, or, when it is empty, a
    // message naming the answer's HTTP status.
    [[noreturn]] void fail(const Answer& answer, const std::string& message) const;
    [[noreturn]] void fail(const std::string& message) const;

private:
    void waitForTurn() const;

    std::string baseURL_;
    std::string name_;
    std::string domain_;
    RequestSpacer* spacer_ = nullptr;
};

}  // namespace brimlet
