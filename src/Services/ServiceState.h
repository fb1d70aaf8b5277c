#pragma once

#include <string>

namespace brimlet {

// The service's lifecycle state (MCPServiceManager::ServiceState).
class ServiceState {
public:
    enum class Case { stopped, starting, running, stopping, error };

    ServiceState() = default;  // stopped
    static ServiceState stopped() { return ServiceState(Case::stopped); }
    static ServiceState starting() { return ServiceState(Case::starting); }
    static ServiceState running() { return ServiceState(Case::running); }
    static ServiceState stopping() { return ServiceState(Case::stopping); }
    static ServiceState error(std::string message) { return ServiceState(Case::error, std::move(message)); }

    Case kind() const { return case_; }
    bool is(Case value) const { return case_ == value; }
    // The error's message; empty for the other cases.
    const std::string& message() const { return message_; }

    // The case name, or error("message") with the message as a quoted literal.
    std::string description() const;

    bool operator==(const ServiceState&) const = default;

private:
    explicit ServiceState(Case value, std::string message = {}) : case_(value), message_(std::move(message)) {}

    Case case_ = Case::stopped;
    std::string message_;
};

}  // namespace brimlet
