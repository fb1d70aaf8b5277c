#pragma once

#include <string>

#include "Platform/Foundation/DomainError.h"

namespace brimlet {

// Every failure of the music player service: the server refused a command
// (its message, its error code), could not be reached, or did not answer in
// time. Domain "MusicPlayer".
class MusicPlayerError : public DomainError {
public:
    MusicPlayerError(long code, std::string message) : DomainError("MusicPlayer", code, std::move(message)) {}
};

}  // namespace brimlet
