#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Foundation/AtomicFileWriter.h"
#include "Platform/Foundation/LockedTemporary.h"
#include "support/FileContents.h"
#include "support/TemporaryDirectory.h"

namespace brimlet::testing {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> temporaryFilesOf(const fs::path& folder, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().rfind(name + ".tmp-", 0) == 0) found.push_back(entry.path().string());
    return found;
}

// A write killed before its rename leaves "<name>.tmp-XXXXXX" beside the
// file; the next write of that file removes such files, and nothing else:
// not another file's, not other names, folders or links, not the one of a
// write still under way (held locked, as a writer in another process holds it).
TEST(AtomicFileWriter, TheNextWriteRemovesOnlyTheTemporaryFilesOfWritesThatDidNotFinish) {
    TemporaryDirectory folder;
    const std::string target = folder.file("config.json");
    const LockedTemporary underWay(target + ".tmp-", LockedTemporary::Kind::file);
    fs::create_directories(folder.path() / "elsewhere");
    std::ofstream(folder.path() / "elsewhere" / "kept") << "kept";

    enum class Kind { file, folder, link };
    struct Case {
        const char* name;
        Kind kind;
        bool kept;
    };
    const Case cases[] = {
        {"config.json.tmp-Ab12Cd", Kind::file, false},   // left by a killed write
        {"config.json.tmp-zZ9aQ0", Kind::file, false},   // another one
        {"other.json.tmp-Ab12Cd", Kind::file, true},     // another file's
        {"config.json.tmp-Ab12C", Kind::file, true},     // not the form: five letters
        {"config.json.tmp-Ab12Cde", Kind::file, true},   // seven
        {"config.json.tmp-Ab_2Cd", Kind::file, true},    // not a letter or digit
        {"config.json.tmp-Fo1der", Kind::folder, true},  // the writer makes no folders
        {"config.json.tmp-L1nk00", Kind::link, true},    // nor links
    };
    for (const auto& c : cases) {
        const fs::path path = folder.path() / c.name;
        if (c.kind == Kind::file) std::ofstream(path) << std::string(4096, 'x');
        if (c.kind == Kind::folder) fs::create_directory(path);
        if (c.kind == Kind::link) fs::create_symlink(folder.path() / "elsewhere" / "kept", path);
    }

    AtomicFileWriter::write(target, "{}\n");

    EXPECT_EQ(fileContents(target), "{}\n");
    for (const auto& c : cases) EXPECT_EQ(fs::exists(fs::symlink_status(folder.path() / c.name)), c.kept) << c.name;
    EXPECT_TRUE(fs::exists(underWay.path())) << "a write under way keeps its temporary file";
    EXPECT_EQ(fileContents((folder.path() / "elsewhere" / "kept").string()), "kept");
}

// A second write of the same file made while the first is under way (between
// its flush and its rename) leaves the first one's temporary file alone.
TEST(AtomicFileWriter, AWriteUnderWaySurvivesAnotherWriteOfTheSameFile) {
    TemporaryDirectory folder;
    const std::string target = folder.file("config.json");
    AtomicFileWriter::write(target, "first", 0644, [&] { AtomicFileWriter::write(target, "second"); });
    EXPECT_EQ(fileContents(target), "first");
    EXPECT_TRUE(temporaryFilesOf(folder.path(), "config.json").empty());
}

// Many writers of one file at once, each cleaning up before it writes: none
// takes another's temporary file, so every write succeeds and none is left.
TEST(AtomicFileWriter, ConcurrentWritesOfOneFileAllSucceed) {
    TemporaryDirectory folder;
    const std::string target = folder.file("config.json");
    constexpr int writers = 6;
    constexpr int writesEach = 150;
    std::atomic<int> failures{0};
    std::vector<std::string> errors(writers);
    std::vector<std::thread> threads;
    for (int writer = 0; writer < writers; ++writer) {
        threads.emplace_back([&, writer] {
            for (int write = 0; write < writesEach; ++write) {
                try {
                    AtomicFileWriter::write(target, "writer " + std::to_string(writer) + "\n");
                } catch (const std::exception& error) {
                    ++failures;
                    errors[static_cast<size_t>(writer)] = error.what();
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures, 0);
    for (const auto& error : errors) EXPECT_EQ(error, "");
    EXPECT_EQ(fileContents(target).rfind("writer ", 0), 0u);
    EXPECT_TRUE(temporaryFilesOf(folder.path(), "config.json").empty());
}

}  // namespace
}  // namespace brimlet::testing
