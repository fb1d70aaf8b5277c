/*
 * Keeps the library message both as what() and in its own field, beside the failure kind.
 */
#include "Platform/Database/SQLiteError.h"

namespace brimlet {

SQLiteError::SQLiteError(Kind kind, std::string libraryMessage)
    : std::runtime_error(libraryMessage), kind_(kind), libraryMessage_(std::move(libraryMessage)) {}

}  // namespace brimlet
