#include <stop_token>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "core/low/file_stream.hpp"
#include "sound_files.hpp"

namespace core::audio::testing {
namespace {

// A stream over another that counts the reads made of it and requests a stop
// just before read number `stopAt` (never when 0) goes on.
class CountingStream {
 public:
  CountingStream(SDL_RWops* inner, std::stop_source stop, int stopAt)
      : inner_(inner), stop_(std::move(stop)), stopAt_(stopAt), stream_(SDL_AllocRW()) {
    stream_->hidden.unknown.data1 = this;
    stream_->size = [](SDL_RWops* s) { return SDL_RWsize(self(s).inner_); };
    stream_->seek = [](SDL_RWops* s, Sint64 offset, int whence) { return SDL_RWseek(self(s).inner_, offset, whence); };
    stream_->read = [](SDL_RWops* s, void* buffer, size_t size, size_t count) {
      CountingStream& counting = self(s);
      if (++counting.reads == counting.stopAt_) counting.stop_.request_stop();
      return SDL_RWread(counting.inner_, buffer, size, count);
    };
    stream_->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    stream_->close = [](SDL_RWops*) { return 0; };
  }
  CountingStream(const CountingStream&) = delete;
  CountingStream& operator=(const CountingStream&) = delete;
  ~CountingStream() { SDL_FreeRW(stream_); }

  SDL_RWops* get() const { return stream_; }
  // Reads made after the one that requested the stop.
  int readsAfterStop() const { return stopAt_ > 0 && reads > stopAt_ ? reads - stopAt_ : 0; }
  int reads = 0;

 private:
  static CountingStream& self(SDL_RWops* stream) { return *static_cast<CountingStream*>(stream->hidden.unknown.data1); }
  SDL_RWops* inner_;
  std::stop_source stop_;
  int stopAt_;
  SDL_RWops* stream_;
};

using DecodeTest = AudioTest;

// Decoding a sound that no one waits for any more must not hold up the end of
// the run: the decoder gives up as soon as its stream fails.
TEST_F(DecodeTest, StopRequestBreaksTheDecodeOffWithinARead) {
  open(soundConfig());
  for (const std::string& path : {files->longOgg, files->longFlac, files->wav}) {
    SCOPED_TRACE(path);
    const std::string cancelled = "Decoding of '" + path + "' cancelled";
    std::stop_source before;
    before.request_stop();
    auto early = decodeFile(path, before.get_token());
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error().text, cancelled);

    int wholeReads = 0;
    {
      std::stop_source never;
      auto file = low::OpenFileStream(path, never.get_token());
      ASSERT_TRUE(file && *file);
      CountingStream counting(file->get(), never, 0);
      auto whole = decodeStream(counting.get(), path, never.get_token());
      ASSERT_TRUE(whole && *whole);
      wholeReads = counting.reads;
    }
    ASSERT_GE(wholeReads, 4) << "too short to be stopped half-way";

    std::stop_source stop;
    auto file = low::OpenFileStream(path, stop.get_token());
    ASSERT_TRUE(file && *file);
    CountingStream counting(file->get(), stop, wholeReads / 2);
    auto cut = decodeStream(counting.get(), path, stop.get_token());
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error().text, cancelled);
    EXPECT_LE(counting.readsAfterStop(), 2) << "of " << wholeReads;
  }
}

}  // namespace
}  // namespace core::audio::testing
