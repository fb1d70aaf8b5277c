/*
 * Reads and sets the volume of the sound server's default sink, opening a new PulseContext for
 * each call while holding the instance mutex. Each call first asks the server for the default
 * sink's name, then reads that sink's per-channel volume. Every request fills a local Reply struct
 * from a C callback, and its done flag is handed to context.await together with the failure
 * message. setVolume writes the scaled channels back and checks the server's success flag; any
 * failure is raised as an AudioError.
 */
#include "Platform/Audio/PulseOutputVolume.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/volume.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "Platform/Audio/AudioError.h"
#include "Platform/Audio/PulseContext.h"

namespace brimlet {
namespace {

// The messages of the AudioErrors raised here; deviceFailure is also the message PulseContext is
// given for a failed connection.
constexpr const char* deviceFailure = "Failed to get default output device";
constexpr const char* readFailure = "Failed to get volume";
constexpr const char* writeFailure = "Failed to set volume";

// The default sink's name as the server reports it.
std::string defaultSinkName(PulseContext& context) {
    struct Reply {
        bool done = false;
        std::optional<std::string> name;
    } reply;
    auto start = [&] {
        return pa_context_get_server_info(
            context.get(),
            [](pa_context*, const pa_server_info* info, void* data) {
                auto* reply = static_cast<Reply*>(data);
                // No info or no default sink leaves name empty, which the check after await turns
                // into PA_ERR_NOENTITY.
                if (info && info->default_sink_name) reply->name = info->default_sink_name;
                reply->done = true;
            },
            &reply);
    };
    context.await(start, reply.done, deviceFailure);
    if (!reply.name || reply.name->empty()) throw AudioError(PA_ERR_NOENTITY, deviceFailure);
    return *reply.name;
}

// The sink's per-channel volume; a failure is raised with the given message.
pa_cvolume sinkVolume(PulseContext& context, const std::string& sink, const char* failureMessage) {
    struct Reply {
        bool done = false;
        std::optional<pa_cvolume> volume;
    } reply;
    auto start = [&] {
        return pa_context_get_sink_info_by_name(
            context.get(), sink.c_str(),
            [](pa_context*, const pa_sink_info* info, int end, void* data) {
                auto* reply = static_cast<Reply*>(data);
                // The callback may run once per matching sink and then once more with end set, so
                // only the first sink's volume is kept.
                if (info && !reply->volume) reply->volume = info->volume;
                if (end != 0) reply->done = true;
            },
            &reply);
    };
    context.await(start, reply.done, failureMessage);
    if (!reply.volume || !pa_cvolume_valid(&*reply.volume)) throw AudioError(context.lastError(), failureMessage);
    return *reply.volume;
}

}  // namespace

float PulseOutputVolume::volume() {
    std::lock_guard lock(mutex_);
    PulseContext context(timeout_, deviceFailure);
    pa_cvolume volume = sinkVolume(context, defaultSinkName(context), readFailure);
    // The loudest channel over PA_VOLUME_NORM (65536): channels at 65536 and 32768 read as 1.0.
    return static_cast<float>(static_cast<double>(pa_cvolume_max(&volume)) / PA_VOLUME_NORM);
}

void PulseOutputVolume::setVolume(float volume) {
    std::lock_guard lock(mutex_);
    PulseContext context(timeout_, deviceFailure);
    std::string sink = defaultSinkName(context);
    pa_cvolume channels = sinkVolume(context, sink, writeFailure);
    // Negative input becomes 0, and anything above PA_VOLUME_MAX is capped at that maximum.
    double scaled = std::clamp(static_cast<double>(volume), 0.0, static_cast<double>(PA_VOLUME_MAX) / PA_VOLUME_NORM);
    // Rounded up to the server's next step, so the volume reads back as at
    // least what was set (0.4 as 0.400009, not 0.399994, which is 39 %).
    pa_cvolume_scale(&channels, static_cast<pa_volume_t>(std::ceil(scaled * PA_VOLUME_NORM)));
    struct Reply {
        bool done = false;
        bool succeeded = false;
    } reply;
    auto start = [&] {
        return pa_context_set_sink_volume_by_name(
            context.get(), sink.c_str(), &channels,
            [](pa_context*, int success, void* data) {
                auto* reply = static_cast<Reply*>(data);
                reply->succeeded = success != 0;
                reply->done = true;
            },
            &reply);
    };
    context.await(start, reply.done, writeFailure);
    // A refused write is reported with the context's last error code.
    if (!reply.succeeded) throw AudioError(context.lastError(), writeFailure);
}

}  // namespace brimlet
