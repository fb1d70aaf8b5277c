// The one translation unit that compiles Asio's non-template code: every target is built
// with ASIO_SEPARATE_COMPILATION, so the headers only declare it.
#include <asio/impl/src.hpp>
