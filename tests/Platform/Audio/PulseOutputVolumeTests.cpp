#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Platform/Audio/AudioError.h"
#include "Platform/Audio/PulseOutputVolume.h"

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

// Against the test services' sound server with its null sink; skipped when
// PULSE_SERVER is not set.
class PulseOutputVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("PULSE_SERVER"))
            GTEST_SKIP() << "PULSE_SERVER is not set: start the test services (scripts/test-services.sh)";
    }
    PulseOutputVolume output_;
};

TEST_F(PulseOutputVolumeTest, TheDefaultSinkVolumeReadsBackAsSet) {
    for (float volume : {0.5f, 0.755f, 0.0f, 1.0f}) {
        output_.setVolume(volume);
        EXPECT_NEAR(output_.volume(), volume, 1.0f / 65536) << volume;
    }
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
