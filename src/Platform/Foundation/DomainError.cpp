/*
 * Builds DomainError's printed form, and gives any exception a message and a full form.
 * dynamic_cast picks out a DomainError; any other exception falls back to what().
 */
#include "Platform/Foundation/DomainError.h"

namespace brimlet {

DomainError::DomainError(std::string domain, long code, std::string message)
    : std::runtime_error(message), domain_(std::move(domain)), code_(code), message_(std::move(message)) {}

std::string DomainError::fullDescription() const {
    // Domain "Calendar", code 3 and message "Not found" print as Error Domain=Calendar Code=3 "Not
    // found".
    return "Error Domain=" + domain_ + " Code=" + std::to_string(code_) + " \"" + message_ + "\"";
}

std::string localizedDescription(const std::exception& error) {
    if (auto domainError = dynamic_cast<const DomainError*>(&error)) return domainError->localizedDescription();
    return error.what();
}

std::string fullDescription(const std::exception& error) {
    if (auto domainError = dynamic_cast<const DomainError*>(&error)) return domainError->fullDescription();
    return error.what();
}

}  // namespace brimlet
