/*
 * Tests OpenFileStream, which returns an SDL_RWops read stream over a file inside a result. The
 * stream is used only through SDL's RW calls, so these tests check that it acts as an ordinary
 * seekable, read-only file. They also check that anything but a regular file is refused before any
 * blocking open, that an unopenable file gives an empty stream with SDL's error set, and that a
 * stop token makes later reads and seeks fail.
 */
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <stop_token>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "core/low/file_stream.hpp"
#include "support/temp_dir.hpp"

namespace core::low {
namespace {

// Reads until SDL_RWread returns zero, which marks either the end of the stream or a failure.
std::string readAll(SDL_RWops* stream) {
  std::string bytes;
  char buffer[7];  // small, so that reads cross the stream's own buffering
  while (const size_t got = SDL_RWread(stream, buffer, 1, sizeof buffer)) bytes.append(buffer, got);
  return bytes;
}

TEST(OpenFileStream, ReadsSeeksAndSizesARegularFile) {
  testing_support::TempDir dir;
  const std::string content = "0123456789abcdefghij";
  testing_support::writeFile("plain.bin", content);
  auto opened = OpenFileStream("plain.bin");
  ASSERT_TRUE(opened) << opened.error().text;
  SDL_RWops* stream = opened->get();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(SDL_RWsize(stream), 20);
  EXPECT_EQ(readAll(stream), content);
  // Seeking 5 back from the end of 20 bytes lands at 15, where "fghij" begins.
  EXPECT_EQ(SDL_RWseek(stream, -5, RW_SEEK_END), 15);
  EXPECT_EQ(readAll(stream), "fghij");
  // Seeking to 3 and then 2 further gives 5, so the four-byte read below yields "5678" and leaves
  // the position at 9.
  EXPECT_EQ(SDL_RWseek(stream, 3, RW_SEEK_SET), 3);
  EXPECT_EQ(SDL_RWseek(stream, 2, RW_SEEK_CUR), 5);
  char four[4];
  EXPECT_EQ(SDL_RWread(stream, four, 4, 1), 1u);
  EXPECT_EQ(std::string(four, 4), "5678");
  EXPECT_EQ(SDL_RWtell(stream), 9);
  EXPECT_EQ(SDL_RWwrite(stream, "x", 1, 1), 0u) << "read only";
}

// Nothing but a regular file is read: a pipe would wait for a writer, a device never end.
TEST(OpenFileStream, AnythingButARegularFileIsRefusedAtOnce) {
  testing_support::TempDir dir;
  ASSERT_EQ(::mkfifo("pipe.ogg", 0600), 0);
  std::filesystem::create_directory("folder.png");
  for (const std::string path : {"pipe.ogg", "folder.png", "/dev/zero"}) {
    // Opened on another thread, so that an open that blocks shows up as a timeout instead of
    // hanging the whole test run.
    auto opening = std::async(std::launch::async, [&] { return OpenFileStream(path); });
    ASSERT_EQ(opening.wait_for(std::chrono::seconds(10)), std::future_status::ready) << path;
    auto opened = opening.get();
    ASSERT_FALSE(opened) << path;
    EXPECT_EQ(opened.error().text, "'" + path + "' is not a regular file");
  }
}

// The libraries that used to open files by name report a missing one in SDL's words.
TEST(OpenFileStream, FileThatCannotBeOpenedGivesNoStreamAndSdlsError) {
  testing_support::TempDir dir;
  SDL_ClearError();
  auto opened = OpenFileStream("missing.wav");
  // This is not an error result. The result holds a null stream, and the reason is in SDL's error
  // text.
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->get(), nullptr);
  EXPECT_STREQ(SDL_GetError(), "Couldn't open missing.wav");
}

TEST(OpenFileStream, ReadsAndSeeksFailOnceStopIsRequested) {
  testing_support::TempDir dir;
  // 3 << 20 bytes is 3 MiB, so after the first one-byte read there is still data left to read when
  // the stop comes.
  testing_support::writeFile("long.bin", std::string(3 << 20, 'x'));
  std::stop_source stop;
  auto opened = OpenFileStream("long.bin", stop.get_token());
  ASSERT_TRUE(opened && *opened);
  SDL_RWops* stream = opened->get();
  char byte = 0;
  ASSERT_EQ(SDL_RWread(stream, &byte, 1, 1), 1u);
  // From here on, a read returns 0 with "Reading cancelled", and seek and tell return negative
  // values.
  stop.request_stop();
  EXPECT_EQ(SDL_RWread(stream, &byte, 1, 1), 0u);
  EXPECT_STREQ(SDL_GetError(), "Reading cancelled");
  EXPECT_LT(SDL_RWseek(stream, 0, RW_SEEK_SET), 0);
  EXPECT_LT(SDL_RWtell(stream), 0);
}

}  // namespace
}  // namespace core::low
