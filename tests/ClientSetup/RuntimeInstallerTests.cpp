/*
 * Tests the runtime installer against a local HTTP server that serves whatever archive bytes and
 * status a test sets. The fixture starts the server in SetUp, clears the captured log, and lays
 * out a runtime folder in a temporary home. Tests either call `RuntimeInstaller::install` directly
 * and catch `RuntimeInstallError` to check which step failed, or run the silent installation and
 * compare the lines it logs. `ReleaseServerState` is shared by the server's handler and the test
 * thread. The checks cover digest checking, entry paths inside the archive, refused and
 * unreachable downloads, stop requests, an extraction cut short, and the listing format.
 */
#include <sys/resource.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>

#include <gtest/gtest.h>

#include "ClientSetup/RuntimeInstaller.h"
#include "ClientSetup/SilentRuntimeInstallation.h"
#include "Platform/Crypto/SHA256Digest.h"
#include "Platform/Foundation/LockedTemporary.h"
#include "Platform/HTTP/HTTPRouter.h"
#include "Platform/HTTP/HTTPTestServer.h"
#include "Platform/Logging/ComponentLogger.h"
#include "support/TemporaryDirectory.h"
#include "support/TestLogging.h"
#include "support/ZipArchiveBuilder.h"
#include "support/FileContents.h"

namespace brimlet::testing {
namespace {

namespace fs = std::filesystem;
using Step = RuntimeInstallError::Step;

// The release server: answers "/brimlet/bin.zip" with the status and body the test sets.
struct ReleaseServerState {
    // Guards `status` and `body`, which the test thread writes while the server reads them.
    std::mutex mutex;
    int status = 200;
    std::string body;
    // Atomic because the handler bumps it before taking the lock.
    std::atomic<int> requests{0};
};

// The handler holds its own `shared_ptr`, keeping the state alive as long as the router keeps the
// handler.
HTTPHandler releaseRoutes(std::shared_ptr<ReleaseServerState> state) {
    HTTPRouter router;
    // Every request is counted, then the status and body are copied under the lock so a response
    // never mixes two `serve` calls.
    router.add(HTTPMethod::GET, "/brimlet/bin.zip", [state](HTTPRequest&) -> asio::awaitable<HTTPResponse> {
        ++state->requests;
        std::lock_guard lock(state->mutex);
        HTTPResponse response;
        response.status = state->status;
        response.headers.add("Content-Type", "application/zip");
        response.body = state->body;
        co_return response;
    });
    return router.buildResponder();
}

const std::string runtimeScript = "#!/bin/sh\necho bun\n";

class RuntimeInstallerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A null result from `start` means the server is listening.
        ASSERT_EQ(server.start(), nullptr);
        TestLogging::sink().clear();
    }
    void TearDown() override { EXPECT_TRUE(server.stop()); }

    // Uses the port the server actually got.
    std::string url() const { return "http://127.0.0.1:" + std::to_string(server.port()) + "/brimlet/bin.zip"; }

    // Takes effect from the next request on.
    void serve(const std::string& archive, int status = 200) {
        std::lock_guard lock(state->mutex);
        state->body = archive;
        state->status = status;
    }

    // Only the address and digest are set; every other option keeps its default.
    RuntimeInstaller::Options options(const std::string& digest) const {
        RuntimeInstaller::Options result;
        result.downloadURL = url();
        result.expectedSHA256 = digest;
        return result;
    }

    // The silent path reports through the log instead of throwing, so tests check its ending
    // through `TestLogging`.
    void installSilently(const std::string& digest) {
        SilentRuntimeInstallation::checkAndInstallBunIfNeeded(logger, layout, {url(), digest});
    }

    static std::string goodArchive() {
        // A folder entry plus the executable and a license file.
        return ZipArchiveBuilder().add("bin/", "").add("bin/bun", runtimeScript).add("bin/LICENSE", "MIT").bytes();
    }

    std::shared_ptr<ReleaseServerState> state = std::make_shared<ReleaseServerState>();
    HTTPTestServer server{releaseRoutes(state)};
    TemporaryDirectory home;
    RuntimeLayout layout = RuntimeLayout::forHome(home.path().string());
    // The log sink's texts are filtered by this component name.
    ComponentLogger logger{"BrimletApp"};
};

TEST_F(RuntimeInstallerTest, InstallsAVerifiedArchiveReplacingOldFiles) {
    const std::string archive = goodArchive();
    serve(archive);
    // Leftovers from an earlier install: a stale folder inside the unpacked tree and an old
    // archive at the download path.
    fs::create_directories(layout.unpackedFolder + "/stale");
    std::ofstream(layout.archive) << "an old archive";

    std::vector<std::pair<long long, long long>> progress;
    auto settings = options(SHA256Digest::ofBytes(archive));
    settings.progress = [&](long long received, long long expected) { progress.emplace_back(received, expected); };
    // On success `install` returns the path of the executable.
    EXPECT_EQ(RuntimeInstaller(layout).install(settings), layout.executable);

    EXPECT_EQ(fileContents(layout.executable), runtimeScript);
    // The executable is left with mode 0755.
    EXPECT_EQ(fs::status(layout.executable).permissions() & fs::perms::all, fs::perms(0755));
    EXPECT_FALSE(fs::exists(layout.archive)) << "the archive is removed after installing";
    EXPECT_FALSE(fs::exists(layout.unpackedFolder + "/stale")) << "the old unpacked folder is replaced";
    ASSERT_FALSE(progress.empty());
    const auto size = static_cast<long long>(archive.size());
    // The last progress report has received equal to expected, both the archive's size.
    EXPECT_EQ(progress.back(), std::make_pair(size, size));
}

TEST_F(RuntimeInstallerTest, SilentInstallationLogsEachEnding) {
    const std::string archive = goodArchive();
    serve(archive);
    installSilently(SHA256Digest::ofBytes(archive));
    EXPECT_EQ(TestLogging::sink().texts("BrimletApp"),
              (std::vector<std::string>{"🔧 Bun dependency not found, starting silent installation...",
                                        "🔧 Bun dependency installed successfully at " + layout.executable}));

    TestLogging::sink().clear();
    // With the runtime already installed, the digest given is never checked, because nothing is
    // downloaded.
    installSilently("any");
    EXPECT_EQ(TestLogging::sink().texts("BrimletApp"),
              std::vector<std::string>{"🔧 Bun dependency already installed at " + layout.executable});
    EXPECT_EQ(state->requests, 1) << "an installed runtime is not downloaded again";
}

TEST_F(RuntimeInstallerTest, AnArchiveWithTheWrongDigestIsNeverUnpacked) {
    const std::string archive = goodArchive();
    serve(archive);
    // Neither expected digest is the archive's, so each is refused at the digest step before
    // anything is unpacked.
    for (const std::string& digest : std::vector<std::string>{std::string(64, '0'), std::string()}) {
        SCOPED_TRACE("expected digest: '" + digest + "'");
        try {
            RuntimeInstaller(layout).install(options(digest));
            ADD_FAILURE() << "installed an unverified archive";
        } catch (const RuntimeInstallError& error) {
            EXPECT_EQ(error.step(), Step::digest);
        }
        EXPECT_FALSE(fs::exists(layout.unpackedFolder));
        EXPECT_FALSE(fs::exists(layout.archive)) << "the untrusted archive is removed";
    }
    installSilently(std::string(64, 'f'));
    // The silent path reports the same refusal as a logged line.
    EXPECT_TRUE(TestLogging::sink().containsPrefix("🔧 Failed to install bun dependency: The runtime archive's SHA-256"));
}

TEST_F(RuntimeInstallerTest, EntriesOutsideTheRuntimeFolderAreRefused) {
    // A parent step at the start, a parent step after a folder name, and an absolute path; each
    // must be refused before anything is written.
    for (const std::string name : {"../escaped", "bin/../../escaped", "/tmp/brimlet-escaped-absolute"}) {
        SCOPED_TRACE(name);
        const std::string archive = ZipArchiveBuilder().add("bin/bun", runtimeScript).add(name, "x").bytes();
        serve(archive);
        try {
            RuntimeInstaller(layout).install(options(SHA256Digest::ofBytes(archive)));
            ADD_FAILURE() << "unpacked an archive with " << name;
        } catch (const RuntimeInstallError& error) {
            EXPECT_EQ(error.step(), Step::unsafeArchive);
            // The error text names the offending entry.
            EXPECT_NE(std::string(error.what()).find(name), std::string::npos);
        }
        EXPECT_FALSE(fs::exists(layout.unpackedFolder));
        EXPECT_FALSE(fs::exists(home.path() / "escaped"));
        // The absolute entry is checked where it would have landed, outside the home folder.
        EXPECT_FALSE(fs::exists("/tmp/brimlet-escaped-absolute"));
    }
}

TEST_F(RuntimeInstallerTest, ARefusedDownloadIsPlacedOnlyByTheSheet) {
    // The silent path downloads with the default placement, and for a 404 it leaves no archive
    // behind.
    serve("Not Found", 404);
    installSilently("any");
    EXPECT_TRUE(TestLogging::sink().contains("🔧 Bun download failed with status: 404"));
    EXPECT_FALSE(fs::exists(layout.archive));
    EXPECT_EQ(RuntimeInstaller(layout).folderListing(), std::vector<std::string>{}) << "no partial download is left";

    auto settings = options("any");
    // With `beforeStatusCheck` the body is stored as the archive before the status is looked at,
    // so "Not Found" stays on disk after the failure.
    settings.placement = RuntimeInstaller::ArchivePlacement::beforeStatusCheck;
    try {
        RuntimeInstaller(layout).install(settings);
        ADD_FAILURE();
    } catch (const RuntimeInstallError& error) {
        EXPECT_EQ(error.step(), Step::status);
        EXPECT_EQ(error.sheetDescription(), "The operation couldn't be completed. (Download failed error 0.)");
    }
    EXPECT_EQ(fileContents(layout.archive), "Not Found");
}

TEST_F(RuntimeInstallerTest, AnArchiveWithoutTheExecutableReportsTheFolderListing) {
    const std::string archive = ZipArchiveBuilder().add("bin/other", "x").bytes();
    serve(archive);
    installSilently(SHA256Digest::ofBytes(archive));
    // The listing names what the runtime folder holds after unpacking: the unpacked "bin" and the
    // kept "bin.zip".
    EXPECT_TRUE(TestLogging::sink().contains(R"(🔧 Bun binary not found after extraction. Contents: ["bin", "bin.zip"])"));
    EXPECT_TRUE(fs::exists(layout.archive)) << "the archive stays after a failed verification";
}

TEST_F(RuntimeInstallerTest, UnusableAddressesAndUnreachableServers) {
    // An empty address, the example.com host and an ftp scheme are refused as invalid before any
    // connection is tried; a free port with nothing listening fails at connecting.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "🔧 Invalid bun download URL"},
        {"http://example.com/brimlet/bin.zip", "🔧 Invalid bun download URL"},
        {"ftp://127.0.0.1/brimlet/bin.zip", "🔧 Invalid bun download URL"},
        {"http://127.0.0.1:" + std::to_string(findFreePort()) + "/brimlet/bin.zip",
         "🔧 Failed to install bun dependency: "},
    };
    for (const auto& [address, line] : cases) {
        SCOPED_TRACE(address);
        TestLogging::sink().clear();
        // The digest never comes into play, since no archive is downloaded in any case.
        SilentRuntimeInstallation::checkAndInstallBunIfNeeded(logger, layout, {address, "0"});
        EXPECT_TRUE(TestLogging::sink().containsPrefix(line));
    }
}

TEST_F(RuntimeInstallerTest, AStopRequestCutsTheDownloadShort) {
    serve(goodArchive());
    auto settings = options("any");
    // Asking to stop at the first check ends the download at the download step, and no partial
    // archive is kept.
    settings.shouldStop = [] { return true; };
    try {
        RuntimeInstaller(layout).install(settings);
        ADD_FAILURE();
    } catch (const RuntimeInstallError& error) {
        EXPECT_EQ(error.step(), Step::download);
    }
    EXPECT_FALSE(fs::exists(layout.archive));
}

// A limit on the size of the files this process and the children it starts
// from now on may write; a child writing past it is ended by SIGXFSZ.
class FileSizeLimit {
public:
    // Only the soft limit is lowered; the hard limit is kept so the destructor can raise it back.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        struct rlimit limited = saved_;
        limited.rlim_cur = bytes;
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    // Restores the limit saved at construction, so later tests can write freely.
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }
    // Not copyable, so the saved limit is restored exactly once.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_ {};
};

// An installation cut part-way through unpacking: unzip ended by a signal
// while it writes the executable (as kill -9 ends it), or the application
// itself killed then, which leaves its unpacking folder behind. Neither
// leaves anything that counts as installed; the next need installs the
// runtime again, whole, and removes what the cut left, but not the
// unpacking folder of an installation still under way.
TEST_F(RuntimeInstallerTest, AnExtractionCutPartWayIsRedoneAtTheNextNeed) {
    // The script followed by 8 MiB of newlines. Stored deflated, the archive stays small, but
    // unpacking writes far past the 1 MiB limit set below.
    const std::string executable = runtimeScript + std::string(8 << 20, '\n');
    const std::string archive = ZipArchiveBuilder()
                                    .add("bin/", "")
                                    .add("bin/bun", executable, ZipArchiveBuilder::Method::deflated)
                                    .add("bin/LICENSE", "MIT")
                                    .bytes();
    serve(archive);
    const std::string digest = SHA256Digest::ofBytes(archive);
    {
        // The scope ends the limit before anything else runs.
        const FileSizeLimit limit(1 << 20);  // unzip inherits it: ended at 1 MB of the executable
        installSilently(digest);
    }
    EXPECT_TRUE(TestLogging::sink().containsPrefix("🔧 Bun extraction failed with status 153: "));
    EXPECT_FALSE(layout.isInstalled());
    // After the failed extraction only the archive remains; nothing partly unpacked is left.
    EXPECT_EQ(RuntimeInstaller(layout).folderListing(), std::vector<std::string>{"bin.zip"});

    // A leftover from a killed application: a folder with the unpacking prefix holding the first 1
    // MiB of the executable.
    const std::string killedUnpacking = layout.unpackingPrefix + "Ab12Cd";
    fs::create_directories(killedUnpacking + "/bin");
    std::ofstream(killedUnpacking + "/bin/bun") << executable.substr(0, 1 << 20);
    // A folder with the same prefix held by a live lock stands for an installation still under
    // way, which the next run must leave alone.
    const LockedTemporary underWay(layout.unpackingPrefix, LockedTemporary::Kind::folder);
    EXPECT_FALSE(layout.isInstalled());

    TestLogging::sink().clear();
    installSilently(digest);
    EXPECT_EQ(TestLogging::sink().texts("BrimletApp"),
              (std::vector<std::string>{"🔧 Bun dependency not found, starting silent installation...",
                                        "🔧 Bun dependency installed successfully at " + layout.executable}));
    // Compared with `==` inside EXPECT_TRUE so a failure does not print 8 MiB of text.
    EXPECT_TRUE(fileContents(layout.executable) == executable) << "the executable is whole";
    EXPECT_EQ(fs::status(layout.executable).permissions() & fs::perms::all, fs::perms(0755));
    // The killed application's folder and the archive are gone; only "bin" and the locked folder
    // remain.
    EXPECT_EQ(RuntimeInstaller(layout).folderListing(),
              (std::vector<std::string>{"bin", fs::path(underWay.path()).filename().string()}));
}

TEST(RuntimeInstallerListingTest, EscapesQuotesBackslashesAndControlCharacters) {
    // An empty list still prints its brackets.
    EXPECT_EQ(RuntimeInstaller::formatListing({}), "[]");
    // Each name is quoted; inside the raw string "\n" is a backslash and an n, so the newline in
    // "e\nf" must come out escaped.
    EXPECT_EQ(RuntimeInstaller::formatListing({"a", "b \"q\"", "c\\d", "e\nf"}),
              R"(["a", "b \"q\"", "c\\d", "e\nf"])");
}

}  // namespace
}  // namespace brimlet::testing
