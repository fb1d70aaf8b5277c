#pragma once

#include <stdexcept>
#include <string>

namespace brimlet {

// An error value with a domain, an integer code and a message, the shape every
// component raises its own failures in. `what()` is the localized description
// (the message); `fullDescription()` is the printed form with domain and code.
class DomainError : public std::runtime_error {
public:
    DomainError(std::string domain, long code, std::string message);

    const std::string& domain() const { return domain_; }
    long code() const { return code_; }
    const std::string& localizedDescription() const { return message_; }
    std::string fullDescription() const;

private:
    std::string domain_;
    long code_;
    std::string message_;
};

// Localized description of any exception: the message of a DomainError, the
// what() text of anything else.
std::string localizedDescription(const std::exception& error);
// Full printed form of any exception, for error log lines.
std::string fullDescription(const std::exception& error);

}  // namespace brimlet
