/*
 * Polls /proc/<pid>/stat every 10 ms for up to 2000 attempts, about 20 s, until the file is
 * unreadable or shows a zombie.
 */
#include "support/ProcessEnd.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace brimlet {

bool processHasEnded(pid_t pid) {
    using namespace std::chrono_literals;
    for (int attempt = 0; attempt < 2000; ++attempt) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string fields;
        if (!std::getline(stat, fields)) return true;
        // The command name may hold parentheses, so the state field follows the last ')'.
        const auto close = fields.rfind(')');
        if (close != std::string::npos && fields.compare(close, 4, ") Z ") == 0) return true;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

}  // namespace brimlet
