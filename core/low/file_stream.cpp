/*
 * Adapts a read-only stdio file to SDL's stream interface. OpenFileStream opens a descriptor,
 * wraps it in a FILE and checks that it is a regular file. It then stores the FILE and a stop
 * token in a heap OpenFile, which the SDL_RWops carries in hidden.unknown.data1. SDL calls the
 * size, seek, read, write and close callbacks, and each gets that OpenFile back through
 * openFileOf; seek and read fail once a stop is requested. Closing through StreamCloser runs
 * streamClose, which frees the OpenFile (closing the file) and the SDL_RWops.
 */
#include "core/low/file_stream.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include <SDL.h>

#include "core/low/files.hpp"

namespace core::low {

void StreamCloser::operator()(SDL_RWops* stream) const { SDL_RWclose(stream); }

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// What a stream holds: stdio buffers the decoders' many small reads.
struct OpenFile {
  FilePtr file;
  std::stop_token cancel;
};

OpenFile& openFileOf(SDL_RWops* stream) { return *static_cast<OpenFile*>(stream->hidden.unknown.data1); }

bool cancelled(const OpenFile& open) {
  if (!open.cancel.stop_requested()) return false;
  SDL_SetError("Reading cancelled");
  return true;
}

// A large read goes in pieces, so that a stop request cuts it short too.
constexpr std::size_t kPieceBytes = std::size_t{1} << 20;

Sint64 SDLCALL streamSize(SDL_RWops* stream) {
  struct stat info {};
  if (::fstat(::fileno(openFileOf(stream).file.get()), &info) != 0) return SDL_SetError("%s", std::strerror(errno));
  return info.st_size;
}

Sint64 SDLCALL streamSeek(SDL_RWops* stream, Sint64 offset, int whence) {
  const OpenFile& open = openFileOf(stream);
  if (cancelled(open)) return -1;
  int origin = SEEK_SET;
  switch (whence) {
    case RW_SEEK_SET: origin = SEEK_SET; break;
    case RW_SEEK_CUR: origin = SEEK_CUR; break;
    case RW_SEEK_END: origin = SEEK_END; break;
    default: return SDL_SetError("Unknown value for 'whence'");
  }
  if (::fseeko(open.file.get(), static_cast<off_t>(offset), origin) != 0) return SDL_Error(SDL_EFSEEK);
  const off_t at = ::ftello(open.file.get());
  if (at < 0) return SDL_Error(SDL_EFSEEK);
  return at;
}

size_t SDLCALL streamRead(SDL_RWops* stream, void* buffer, size_t size, size_t count) {
  const OpenFile& open = openFileOf(stream);
  // A zero size returns at once, so the division at the end never divides by zero.
  if (size == 0) return 0;
  // The count is capped so that count × size cannot overflow. The result counts whole objects:
  // with size 4 and 10 bytes read, it returns 2.
  const std::size_t total = std::min(count, SIZE_MAX / size) * size;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < total) {
    // A stop request between pieces returns the objects read so far.
    if (cancelled(open)) break;
    const std::size_t want = std::min(kPieceBytes, total - done);
    const std::size_t got = std::fread(out + done, 1, want, open.file.get());
    done += got;
    if (got < want) {
      if (std::ferror(open.file.get())) SDL_Error(SDL_EFREAD);
      break;
    }
  }
  return done / size;
}

// Streams made here are only read, so every write fails and writes nothing.
size_t SDLCALL streamWrite(SDL_RWops*, const void*, size_t, size_t) {
  SDL_Error(SDL_EFWRITE);
  return 0;
}

int SDLCALL streamClose(SDL_RWops* stream) {
  // Takes back the OpenFile that OpenFileStream released into the stream and destroys it on
  // return, which closes the FILE. It is fetched before SDL_FreeRW frees the stream that points to
  // it.
  const std::unique_ptr<OpenFile> owned(&openFileOf(stream));
  SDL_FreeRW(stream);
  return 0;
}

Result<StreamPtr> cannotOpen(const std::string& path) {
  SDL_SetError("Couldn't open %s", path.c_str());
  return StreamPtr();
}

}  // namespace

Result<StreamPtr> OpenFileStream(const std::string& path, std::stop_token cancel) {
  // Non-blocking, so that opening a named pipe does not wait for a writer;
  // reads of a regular file are not affected.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return cannotOpen(path);
  // Once fdopen succeeds, the FILE owns the descriptor and every later return closes it through
  // FilePtr. Only a failed fdopen leaves the descriptor to be closed by hand.
  FilePtr file(::fdopen(fd, "rb"));
  if (!file) {
    ::close(fd);
    return cannotOpen(path);
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) return cannotOpen(path);
  // Pipes, folders and devices are refused here, after the non-blocking open.
  if (!S_ISREG(info.st_mode)) return std::unexpected(NotRegularFile(path));

  std::unique_ptr<OpenFile> open(new (std::nothrow) OpenFile{std::move(file), std::move(cancel)});
  if (!open) {
    SDL_OutOfMemory();
    return StreamPtr();
  }
  StreamPtr stream(SDL_AllocRW());
  // If the allocation fails, `open` still owns the OpenFile and frees it.
  if (!stream) return StreamPtr();
  stream->size = streamSize;
  stream->seek = streamSeek;
  stream->read = streamRead;
  stream->write = streamWrite;
  stream->close = streamClose;
  stream->type = SDL_RWOPS_UNKNOWN;
  stream->hidden.unknown.data1 = open.release();
  return stream;
}

}  // namespace core::low
