#pragma once

#include <memory>
#include <stop_token>
#include <string>

#include "core/low/error.hpp"

struct SDL_RWops;

namespace core::low {

struct StreamCloser {
  void operator()(SDL_RWops* stream) const;
};
// An SDL stream that closes its file when it goes.
using StreamPtr = std::unique_ptr<SDL_RWops, StreamCloser>;

// Opens the file at `path` for reading as an SDL stream over one descriptor,
// so that the file checked is the file read. Opening never waits: a named
// pipe, a folder or a device is refused rather than waited on or read for
// ever. Once a stop is requested on `cancel`, every read and seek fails, so
// that a decoder working on the stream gives up within a read or two.
// A file that cannot be opened gives no stream and leaves SDL's error
// "Couldn't open <path>", as SDL_RWFromFile does, so that the library given
// the stream reports it in its own words. Errors: "'<path>' is not a regular file".
Result<StreamPtr> OpenFileStream(const std::string& path, std::stop_token cancel = {});

}  // namespace core::low
