#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/TemporaryDirectory.h"

namespace brimlet::testing {

// Puts the osascript double (tests/fixtures/osascript/fake-osascript) in
// charge of scripts for the life of the object: BRIMLET_OSASCRIPT points at
// it, replies are written into a fresh folder, and every script it receives
// can be read back. The variables it set are restored when it goes.
class ScriptDouble {
public:
    struct Reply {
        std::vector<std::string> matches{};  // texts the script must hold
        std::string output{};              // the result text (standard output)
        int exitStatus = 0;
        std::string diagnostics{};         // standard error, one line
        std::optional<int> times{};        // serves only its first N runs
        double sleepSeconds = 0;
        std::string gate{};                // when named, answers only once openGate(gate)
    };

    ScriptDouble();
    ~ScriptDouble();
    ScriptDouble(const ScriptDouble&) = delete;
    ScriptDouble& operator=(const ScriptDouble&) = delete;

    // Replies are tried in the order they were added.
    void addReply(const Reply& reply);
    // A reply that succeeds with `output` for every script holding `match`.
    void answer(const std::string& match, const std::string& output);
    // A reply that fails for every script holding `match`, the way osascript
    // reports an execution error with this message and number.
    void fail(const std::string& match, const std::string& message, long number = -1728);

    // Lets the runs waiting at the named gate answer.
    void openGate(const std::string& gate);

    // The scripts received so far, in order.
    std::vector<std::string> scripts() const;
    std::string lastScript() const;
    // The runs' starts and answers in the order they happened: "begin <n>"
    // and "end <n>", n counting the scripts from 1.
    std::vector<std::string> events() const;

    static std::string doublePath();

private:
    TemporaryDirectory folder_;
    int replies_ = 0;
    std::vector<std::pair<std::string, std::optional<std::string>>> savedVariables_;
};

}  // namespace brimlet::testing
