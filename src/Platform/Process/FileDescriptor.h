/*
 * A move-only owner of one descriptor, with -1 meaning none. Copies are forbidden so only one
 * owner closes it, and a move passes it on through release, leaving the source empty.
 */
#pragma once

namespace brimlet {

// Owns one open file descriptor and closes it when it goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : descriptor_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    bool isOpen() const { return descriptor_ >= 0; }
    // Gives up ownership without closing, so the caller must close the descriptor it gets.
    int release();
    void reset(int descriptor = -1);

private:
    int descriptor_ = -1;
};

}  // namespace brimlet
