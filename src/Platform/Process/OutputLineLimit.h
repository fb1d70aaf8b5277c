#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace brimlet {

// How much of a run's standard output its caller keeps, when it uses only the
// first records of a listing: whole lines only (each ending at a line feed),
// those `isRecord` accepts (every line when it is empty), until `records` of them are kept. Every other line,
// and everything after the last record kept, is read and dropped, so a program
// that writes far more than its caller can use holds no memory for it.
struct OutputLineLimit {
    std::size_t records = 0;
    std::function<bool(std::string_view line)> isRecord;
};

}  // namespace brimlet
