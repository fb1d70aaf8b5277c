#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "Platform/Audio/AudioError.h"
#include "Platform/Audio/PulseOutputVolume.h"
#include "support/TestServices.h"

namespace brimlet::testing {
namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value, 1);
    }
    ~ScopedEnvironment() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Against the test services' sound server with its null sink; without
// PULSE_SERVER skipped, or failed where the test services are required.
class PulseOutputVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        BRIMLET_NEED_TEST_SERVICE("PULSE_SERVER");
    }
    PulseOutputVolume output_;
};

TEST_F(PulseOutputVolumeTest, TheDefaultSinkVolumeReadsBackAsSet) {
    for (float volume : {0.5f, 0.755f, 0.0f, 1.0f}) {
        output_.setVolume(volume);
        EXPECT_NEAR(output_.volume(), volume, 1.0f / 65536) << volume;
    }
}

// Two callers at once, each on its own connection: neither fails, and the
// volume ends as one of them set it.
TEST_F(PulseOutputVolumeTest, TwoCallersAtOnceEachSetAndRead) {
    auto work = [this](float volume, bool& failed) {
        try {
            for (int round = 0; round < 5; ++round) {
                output_.setVolume(volume);
                output_.volume();
            }
        } catch (const AudioError&) {
            failed = true;
        }
    };
    bool firstFailed = false, secondFailed = false;
    std::thread other(work, 0.25f, std::ref(secondFailed));
    work(0.75f, firstFailed);
    other.join();
    EXPECT_FALSE(firstFailed);
    EXPECT_FALSE(secondFailed);
    float volume = output_.volume();
    EXPECT_TRUE(std::fabs(volume - 0.25f) < 1.0f / 65536 || std::fabs(volume - 0.75f) < 1.0f / 65536) << volume;
}

TEST(PulseOutputVolumeUnavailableTest, AnUnreachableServerIsTheDeviceFailure) {
    ScopedEnvironment server("PULSE_SERVER", "unix:/nonexistent/brimlet-test-socket");
    PulseOutputVolume output(std::chrono::milliseconds(500));
    for (int step = 0; step < 2; ++step) {
        try {
            if (step == 0) output.volume();
            else output.setVolume(0.5f);
            FAIL() << "an unreachable server answered";
        } catch (const AudioError& error) {
            EXPECT_EQ(error.domain(), "AudioError");
            EXPECT_EQ(error.localizedDescription(), "Failed to get default output device");
            EXPECT_NE(error.code(), 0);
        }
    }
}

}  // namespace
}  // namespace brimlet::testing
