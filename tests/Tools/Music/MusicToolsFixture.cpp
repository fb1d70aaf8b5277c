/*
 * Builds the music tool group over a fake player and output volume, with media library access
 * granted in a permission record kept as a file in the fixture's directory. `call` runs a tool by
 * name. `headline` and `answerJSON` split a result's text at its first newline.
 */
#include "Tools/Music/MusicToolsFixture.h"

namespace brimlet::testing {

MusicToolsFixture::MusicToolsFixture()
    : authorization_(directory_.file("permissions.json")), tools_(music_, volume_, authorization_) {
    authorization_.setStatus(AuthorizationService::mediaLibrary, AuthorizationStatus::authorized);
}

ToolResult MusicToolsFixture::call(const std::string& tool, const ToolArguments& arguments) const {
    ToolBody body = tools_.bodyFor(tool);
    // An unknown tool name throws rather than calling an empty body.
    if (!body) throw std::logic_error("no body for " + tool);
    return body(arguments);
}

std::string MusicToolsFixture::headline(const ToolResult& result) {
    // With no newline, find gives npos and the whole text comes back.
    return result.text.substr(0, result.text.find('\n'));
}

JSONValue MusicToolsFixture::answerJSON(const ToolResult& result) {
    // npos + 1 wraps to 0, so text without a newline is parsed whole; "Found 1 albums:\n{…}"
    // parses "{…}".
    return JSONValue::parse(result.text.substr(result.text.find('\n') + 1));
}

Song MusicToolsFixture::song(const std::string& id, const std::string& title, const std::string& artist,
                             std::optional<std::string> album, std::optional<double> duration) {
    return {id, title, artist, std::move(album), duration, std::nullopt};
}

Album MusicToolsFixture::album(const std::string& id, const std::string& title, const std::string& artist,
                               std::int64_t trackCount) {
    Album album;
    album.id = id;
    album.title = title;
    album.artistName = artist;
    album.trackCount = trackCount;
    return album;
}

}  // namespace brimlet::testing
