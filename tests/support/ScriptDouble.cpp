/*
 * Drives the osascript double through files in a private temporary folder. The constructor points
 * three environment variables at the double and at its replies and log folders, saving their
 * earlier values so the destructor can restore them or unset them. Each reply becomes a numbered
 * file of header lines, a "---" line and then the output. Scripts are read back from numbered
 * files in the log folder, and events from its events file. A gate is opened by creating the file
 * whose path its reply names.
 */
#include "support/ScriptDouble.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace brimlet::testing {

namespace {

std::optional<std::string> currentValue(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

}  // namespace

ScriptDouble::ScriptDouble() {
    std::filesystem::create_directories(folder_.path() / "replies");
    std::filesystem::create_directories(folder_.path() / "log");
    std::filesystem::create_directories(folder_.path() / "gates");
    const std::vector<std::pair<std::string, std::string>> variables = {
        {"BRIMLET_OSASCRIPT", doublePath()},
        {"FAKE_OSASCRIPT_REPLIES", (folder_.path() / "replies").string()},
        {"FAKE_OSASCRIPT_LOG", (folder_.path() / "log").string()},
    };
    for (const auto& [name, value] : variables) {
        savedVariables_.emplace_back(name, currentValue(name.c_str()));
        ::setenv(name.c_str(), value.c_str(), 1);
    }
}

ScriptDouble::~ScriptDouble() {
    for (const auto& [name, value] : savedVariables_) {
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }
}

std::string ScriptDouble::doublePath() { return std::string(BRIMLET_FIXTURES_DIR) + "/osascript/fake-osascript"; }

void ScriptDouble::addReply(const Reply& reply) {
    char name[32];
    // The zero-padded counter keeps the names' text order the same as the order of adding, as
    // 0009.reply comes before 0010.reply.
    std::snprintf(name, sizeof name, "%04d.reply", ++replies_);
    std::ofstream file(folder_.path() / "replies" / name, std::ios::binary);
    for (const auto& match : reply.matches) file << "match: " << match << "\n";
    if (reply.times) file << "times: " << *reply.times << "\n";
    file << "exit: " << reply.exitStatus << "\n";
    if (!reply.diagnostics.empty()) file << "stderr: " << reply.diagnostics << "\n";
    if (reply.sleepSeconds > 0) file << "sleep: " << reply.sleepSeconds << "\n";
    // The gate is written as a full path under the gates folder, the same file openGate creates.
    if (!reply.gate.empty()) file << "gate: " << (folder_.path() / "gates" / reply.gate).string() << "\n";
    file << "---\n" << reply.output;
    if (!file) throw std::runtime_error("cannot write a reply of the script double");
}

void ScriptDouble::answer(const std::string& match, const std::string& output) {
    addReply(Reply{.matches = {match}, .output = output + "\n"});
}

// The diagnostics follow osascript's execution-error form: the message "Can't get x" with the
// default number -1728 gives "0:0: execution error: Can't get x (-1728)".
void ScriptDouble::fail(const std::string& match, const std::string& message, long number) {
    addReply(Reply{.matches = {match},
                   .exitStatus = 1,
                   .diagnostics = "0:0: execution error: " + message + " (" + std::to_string(number) + ")"});
}

std::vector<std::string> ScriptDouble::scripts() const {
    std::vector<std::string> received;
    // Reads script-1, script-2 and so on until the first missing number, so a gap in the numbering
    // ends the list.
    for (int number = 1;; ++number) {
        const auto path = folder_.path() / "log" / ("script-" + std::to_string(number) + ".applescript");
        if (!std::filesystem::exists(path)) return received;
        received.push_back(readFile(path));
    }
}

void ScriptDouble::openGate(const std::string& gate) {
    std::ofstream file(folder_.path() / "gates" / gate);
    if (!file) throw std::runtime_error("cannot open a gate of the script double");
}

std::vector<std::string> ScriptDouble::events() const {
    std::vector<std::string> lines;
    // A missing events file reads as empty text, which gives no lines.
    std::istringstream text(readFile(folder_.path() / "log" / "events"));
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    return lines;
}

std::string ScriptDouble::lastScript() const {
    const auto received = scripts();
    return received.empty() ? std::string() : received.back();
}

}  // namespace brimlet::testing
