#pragma once
// The page's video element (video.js), as the browser's video player and decoder use it.
#include <string>

extern "C" {
int game_video_open(const char* path, int width, int height, int loop);
int game_video_poll(int id);
double game_video_take(int id, void* rgba);
int game_video_upload(int id, unsigned texture);
void game_video_set_loop(int id, int loop);
int game_video_rewind(int id);
int game_video_error_size(int id);
void game_video_copy_error(int id, char* into, int size);
void game_video_close(int id);
}

namespace engine::web {

// What game_video_poll says.
enum class VideoPoll { NoPicture = 0, NewFrame = 1, End = 2, Failed = 3, SameFrame = 4 };

inline VideoPoll PollVideo(int id) {
  return static_cast<VideoPoll>(game_video_poll(id));
}

inline std::string VideoError(int id) {
  std::string text(static_cast<std::size_t>(game_video_error_size(id)), '\0');
  // The glue writes a terminating zero too: std::string keeps room for one.
  game_video_copy_error(id, text.data(), static_cast<int>(text.size()) + 1);
  return text;
}

// Why a file cannot be given to the browser's decoder at all, or empty.
std::string UnplayableFile(const std::string& path);

}  // namespace engine::web
