#pragma once

#include <functional>
#include <mutex>

namespace brimlet {

// The calls using the Messages application at once, and the quit owed to the
// ones that found it not running. Messages is one application for all calls:
// a quit while another call sends would cut that send off. So the quit owed
// is run by the last call to finish, and no call starts using Messages while
// it runs; Messages then ends as the first of the overlapping calls found it.
class MessagesAppUse {
public:
    // Runs `work` as one use of Messages; `work` answers whether it owes a
    // quit (it found Messages not running and its send ran). When `work`
    // raises, no quit is owed for it and the error goes on to the caller.
    // `quit` must not raise.
    void run(const std::function<bool()>& work, const std::function<void()>& quit);

private:
    void enter();
    void leave(bool owesQuit, const std::function<void()>& quit);

    std::mutex mutex_;
    int users_ = 0;
    bool quitOwed_ = false;
};

}  // namespace brimlet
