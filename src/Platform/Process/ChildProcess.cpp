#include "Platform/Process/ChildProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Foundation/DomainError.h"
#include "Platform/Process/ExecutableLookup.h"
#include "Platform/Process/FileDescriptor.h"
#include "Platform/Process/OutputLineFilter.h"
#include "Platform/Process/ProcessGroupLeader.h"
#include "Platform/Process/SpawnSetup.h"

namespace brimlet {

namespace {

using Clock = std::chrono::steady_clock;

// How long output may still arrive after the child itself has ended (a
// grandchild may hold the pipes open).
constexpr auto kDrainGrace = std::chrono::milliseconds(500);

[[noreturn]] void fail(int error, const std::string& what) {
    throw DomainError("ChildProcess", error, what + ": " + std::generic_category().message(error));
}

struct PipePair {
    FileDescriptor parent;
    FileDescriptor child;
};

void setNonBlocking(int descriptor) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
}

PipePair makeOutputPipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) fail(errno, "Could not create a pipe");
    PipePair pair{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
    setNonBlocking(pair.parent.get());
    return pair;
}

// A socket pair rather than a pipe for standard input: writing to it with
// MSG_NOSIGNAL reports a child that stopped reading as EPIPE instead of
// raising SIGPIPE in this process.
PipePair makeInputChannel() {
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) fail(errno, "Could not create a socket pair");
    PipePair pair{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
    ::shutdown(pair.parent.get(), SHUT_RD);
    ::shutdown(pair.child.get(), SHUT_WR);
    setNonBlocking(pair.parent.get());
    return pair;
}

// Feeds standard input and drains both outputs until the child and every
// holder of its pipes are done, or the time-out passes.
class ChildSession {
public:
    ChildSession(pid_t pid, FileDescriptor input, std::string inputText, FileDescriptor output, FileDescriptor error,
                 Clock::time_point deadline, const ProcessRequest& request)
        : leader_(pid),
          input_(std::move(input)),
          inputText_(std::move(inputText)),
          output_(std::move(output)),
          error_(std::move(error)),
          deadline_(deadline),
          outputLimit_(request.outputLimit),
          cutoff_(request.cutoff) {
        if (request.keptOutput) outputFilter_.emplace(*request.keptOutput);
    }

    // The leader is reaped only as the last step, after every signal to its
    // group: until then its id cannot name anyone else's group.
    ProcessOutcome finish() {
        std::optional<ProcessOutcome::Termination> stoppedFor;
        while (true) {
            pollOnce();
            if (overLimit()) {
                stoppedFor = ProcessOutcome::Termination::outputTooLarge;
                leader_.signalGroup(SIGKILL);
                break;
            }
            noticeEnd();
            const auto now = Clock::now();
            if (ended_ && !output_.isOpen() && !error_.isOpen()) break;
            if (ended_ && now - endedAt_ > kDrainGrace) {
                leader_.signalGroup(SIGKILL);
                break;
            }
            if (now >= deadline_) {
                stoppedFor = stopAtEnd(ProcessOutcome::Termination::timedOut);
                break;
            }
            if (cutoff_ && cutoff_->hasPassed(now)) {
                stoppedFor = stopAtEnd(ProcessOutcome::Termination::cutOff);
                break;
            }
        }
        record(leader_.reap());
        if (outputFilter_) outputFilter_->finish(outcome_.standardOutput);
        if (stoppedFor == ProcessOutcome::Termination::outputTooLarge) outcome_ = ProcessOutcome{};
        if (stoppedFor) outcome_.termination = *stoppedFor;
        return std::move(outcome_);
    }

private:
    void pollOnce() {
        pollfd watched[3];
        nfds_t count = 0;
        if (input_.isOpen()) watched[count++] = {input_.get(), POLLOUT, 0};
        if (output_.isOpen()) watched[count++] = {output_.get(), POLLIN, 0};
        if (error_.isOpen()) watched[count++] = {error_.get(), POLLIN, 0};
        const auto end = cutoff_ ? std::min(deadline_, cutoff_->moment()) : deadline_;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        const int cap = count == 0 || ended_ ? 5 : 50;
        const int wait = static_cast<int>(std::max<long long>(0, std::min<long long>(left, cap)));
        if (::poll(watched, count, wait) <= 0) return;
        for (nfds_t index = 0; index < count; ++index) {
            if (watched[index].revents == 0) continue;
            const int descriptor = watched[index].fd;
            if (descriptor == input_.get()) writeInput();
            else if (descriptor == output_.get()) drainOutput();
            else drain(error_, errorRead_, [this](std::string_view bytes) { outcome_.standardError.append(bytes); });
        }
    }

    bool overLimit() const { return outputLimit_ && (outputRead_ > *outputLimit_ || errorRead_ > *outputLimit_); }

    // Ends the child and everything it started; answers what the outcome
    // reads as: `reason` for a child that had not ended yet, else none (its
    // own end).
    std::optional<ProcessOutcome::Termination> stopAtEnd(ProcessOutcome::Termination reason) {
        leader_.signalGroup(SIGKILL);
        if (ended_) return std::nullopt;
        return reason;
    }

    void writeInput() {
        while (written_ < inputText_.size()) {
            const ssize_t sent = ::send(input_.get(), inputText_.data() + written_, inputText_.size() - written_,
                                        MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0) {
                written_ += static_cast<std::size_t>(sent);
                continue;
            }
            if (sent < 0 && errno == EINTR) continue;
            if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            break;  // the child closed its end: what it did not read is dropped
        }
        input_.reset();
    }

    // Standard output goes through the request's line filter when it has one.
    void drainOutput() {
        drain(output_, outputRead_, [this](std::string_view bytes) {
            if (outputFilter_) outputFilter_->take(bytes, outcome_.standardOutput);
            else outcome_.standardOutput.append(bytes);
        });
    }

    // Reads what is there, but never much past the output limit: the check
    // after each poll then ends the child. `read` counts every byte read,
    // whatever `keep` keeps of it.
    template <class Keep>
    void drain(FileDescriptor& descriptor, std::size_t& read, Keep keep) {
        char buffer[16384];
        while (!outputLimit_ || read <= *outputLimit_) {
            const ssize_t got = ::read(descriptor.get(), buffer, sizeof buffer);
            if (got > 0) {
                read += static_cast<std::size_t>(got);
                keep(std::string_view(buffer, static_cast<std::size_t>(got)));
                continue;
            }
            if (got < 0 && errno == EINTR) continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
            descriptor.reset();
            return;
        }
    }

    void noticeEnd() {
        if (ended_ || !leader_.hasEnded()) return;
        ended_ = true;
        endedAt_ = Clock::now();
    }

    void record(int status) {
        if (WIFEXITED(status)) {
            outcome_.termination = ProcessOutcome::Termination::exited;
            outcome_.exitCode = WEXITSTATUS(status);
        } else if (WIFSIGNALED(status)) {
            outcome_.termination = ProcessOutcome::Termination::signalled;
            outcome_.signal = WTERMSIG(status);
        }
    }

    ProcessGroupLeader leader_;
    FileDescriptor input_;
    std::string inputText_;
    std::size_t written_ = 0;
    FileDescriptor output_;
    FileDescriptor error_;
    Clock::time_point deadline_;
    std::optional<std::size_t> outputLimit_;
    std::shared_ptr<const ProcessCutoff> cutoff_;
    std::optional<OutputLineFilter> outputFilter_;
    std::size_t outputRead_ = 0;
    std::size_t errorRead_ = 0;
    bool ended_ = false;
    Clock::time_point endedAt_{};
    ProcessOutcome outcome_;
};

}  // namespace

ProcessOutcome ChildProcess::run(const ProcessRequest& request) {
    const auto program = ExecutableLookup::find(request.executable);
    if (!program) fail(ENOENT, "Could not find the program \"" + request.executable + "\"");
    if (request.cutoff && request.cutoff->hasPassed()) {
        ProcessOutcome refused;
        refused.termination = ProcessOutcome::Termination::cutOff;
        refused.started = false;
        return refused;
    }

    PipePair output = makeOutputPipe();
    PipePair error = makeOutputPipe();
    PipePair input;
    SpawnSetup setup(SpawnSetup::Grouping::ownProcessGroup);
    if (request.standardInput) {
        input = makeInputChannel();
        setup.useDescriptor(input.child.get(), STDIN_FILENO);
    } else {
        setup.useNullInput();
    }
    setup.useDescriptor(output.child.get(), STDOUT_FILENO);
    setup.useDescriptor(error.child.get(), STDERR_FILENO);

    const auto deadline = Clock::now() + request.timeout;
    pid_t pid = 0;
    const int spawned = setup.spawn(*program, request.arguments, pid);
    if (spawned != 0) fail(spawned, "Could not start \"" + *program + "\"");

    input.child.reset();
    output.child.reset();
    error.child.reset();
    ChildSession session(pid, std::move(input.parent), request.standardInput.value_or(std::string()),
                         std::move(output.parent), std::move(error.parent), deadline, request);
    return session.finish();
}

}  // namespace brimlet
