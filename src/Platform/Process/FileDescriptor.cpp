/*
 * release hands the descriptor over and leaves -1 behind; reset closes the old descriptor before
 * taking the new one.
 */
#include "Platform/Process/FileDescriptor.h"

#include <unistd.h>

namespace brimlet {

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without the self check, a self-move would close the descriptor it still holds.
    if (this != &other) reset(other.release());
    return *this;
}

int FileDescriptor::release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
}

void FileDescriptor::reset(int descriptor) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = descriptor;
}

}  // namespace brimlet
