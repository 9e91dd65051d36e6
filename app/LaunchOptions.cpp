/*
 * Turns the program's arguments into a LaunchOptions, or into a one-line error for the caller to
 * print. ParseLaunchOptions reads the flags from left to right and stops at the first bad one,
 * with ParseNumber and ParseInsets checking the values. Only then does it test options against
 * each other, so their order on the command line does not matter. Last, it fills folders that were
 * not given from DefaultDataDir and DefaultAssetsDir, the latter fed by ExecutableFolder.
 */
#include "LaunchOptions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace game {
namespace {

// Accepts text only when the number uses up all of it: "12" passes, while "12x", " 12", "+12" and
// the empty string fail. The range is left to the caller.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Four comma-separated insets, each 0 <= v < 10000.
bool ParseInsets(std::string_view text, float (&out)[4]) {
  // The first three rounds cut at the next comma and the fourth takes all that remains, so "1,2,3"
  // fails for want of a comma and "1,2,3,4,5" fails because "4,5" is not a number. A failure can
  // leave the earlier insets already written to out.
  for (int i = 0; i < 4; ++i) {
    std::size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return false;
    double v = 0;
    // The range test is negated as a whole so that "nan", which from_chars accepts, is refused
    // too.
    if (!ParseNumber(text.substr(0, comma), v) || !(v >= 0 && v < 10000)) return false;
    out[i] = static_cast<float>(v);
    text.remove_prefix(i < 3 ? comma + 1 : comma);
  }
  return text.empty();
}

}  // namespace

// Kept in step by hand with the flags ParseLaunchOptions knows and the defaults in LaunchOptions,
// such as 1/60 for --dt.
const char* UsageText() {
  return "usage: game [options]\n"
         "  --help               show this text\n"
         "  --headless           no window, no audio device; time advances by --dt per frame\n"
         "  --frames N           quit after N frames\n"
         "  --seconds S          quit after S seconds of game-loop time\n"
         "  --dt S               frame time of headless runs (default 1/60)\n"
         "  --data-dir DIR       the persistent data folder (default: the user's data folder)\n"
         "  --assets-dir DIR     read every asset (scenes, templates, configurations, sounds,\n"
         "                       textures, fonts, shaders, videos) from DIR (default: the\n"
         "                       \"assets\" folder beside the executable, else the build's own)\n"
         "  --trace-events       print every game event as it is raised\n"
         "  --screenshot PATH    write what the cameras and UI show to a PNG (with --at-frame)\n"
         "  --at-frame N         the frame the screenshot is taken at\n"
         "  --autoplay           a bot plays through the joystick input\n"
         "  --watch              print a line when a fight begins or the leader falls\n"
         "  --exec LINE          run a console command line once the game scene is up "
         "(repeatable)\n"
         "  --demo               show the renderer's demo scene\n"
         "  --notch PX           simulate a phone's notch: a top inset of PX window pixels\n"
         "  --safe-area L,T,R,B  simulate rounded corners and a home bar: the safe area's insets\n"
         "                       from the left, top, right and bottom edges, in window pixels\n"
         "  --window WxH         open the window at this size (for screenshots of a phone's "
         "screen)\n"
         "  --no-vsync           do not wait for the display: as many frames as can be made\n"
         "  --frame-log PATH     write a line per drawn frame (times in ms, draw calls, bytes\n"
         "                       uploaded) to PATH at exit\n";
}

// A variable that is set but empty counts as unset. With no HOME either, the path starts at the
// current folder.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    return std::string(xdg) + "/StickmanArmy";
  }
  const char* home = std::getenv("HOME");
  return std::string(home && *home ? home : ".") + "/.local/share/StickmanArmy";
}

std::string DefaultAssetsDir(const std::string& executableFolder) {
  std::error_code ec;
  if (!executableFolder.empty()) {
    // The error_code overload does not throw: a folder that is missing or cannot be examined just
    // leads to the build's own path.
    const std::filesystem::path beside = std::filesystem::path(executableFolder) / "assets";
    if (std::filesystem::is_directory(beside, ec)) return beside.string();
  }
  return GAME_ASSETS_DIR;
}

std::string ExecutableFolder() {
  std::error_code ec;
  // Linux keeps a link to the running binary here. Where it cannot be read, the empty result makes
  // DefaultAssetsDir skip its first choice.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

ParseResult ParseLaunchOptions(const std::vector<std::string_view>& args) {
  ParseResult r;
  LaunchOptions& o = r.options;
  for (std::size_t i = 0; i < args.size() && r.error.empty(); ++i) {
    std::string_view flag = args[i];
    // Takes the next argument whatever it looks like, even one starting with "--", and moves i
    // past it so that the loop does not read it as a flag. When it returns false the error is
    // already set.
    auto value = [&](std::string_view& out) {
      if (i + 1 >= args.size()) {
        r.error = std::string(flag) + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    auto bad = [&](std::string_view v) {
      r.error = "bad value for " + std::string(flag) + ": " + std::string(v);
    };
    std::string_view v;
    if (flag == "--help") {
      o.help = true;
    } else if (flag == "--headless") {
      o.headless = true;
    } else if (flag == "--trace-events") {
      o.traceEvents = true;
    } else if (flag == "--autoplay") {
      o.autoplay = true;
    } else if (flag == "--watch") {
      o.watch = true;
    } else if (flag == "--demo") {
      o.demo = true;
    } else if (flag == "--no-vsync") {
      o.vsync = false;
    } else if (flag == "--frames" || flag == "--at-frame") {
      std::int64_t n = 0;
      if (!value(v)) break;
      // At least one frame must run, but a screenshot may ask for frame 0. Negatives are refused
      // because -1 in either field means not given.
      if (!ParseNumber(v, n) || n < (flag == "--frames" ? 1 : 0)) {
        bad(v);
        break;
      }
      (flag == "--frames" ? o.frames : o.atFrame) = n;
    } else if (flag == "--seconds" || flag == "--dt" || flag == "--notch") {
      double s = 0;
      if (!value(v)) break;
      // from_chars also reads "inf" and "nan", which no option here can use.
      bool ok = ParseNumber(v, s) && std::isfinite(s);
      if (flag == "--notch") ok = ok && s >= 0 && s < 10000;
      if (flag == "--seconds") ok = ok && s > 0;
      // Checked as the float it is stored in: 1e-300 would become 0 and time would stand still.
      if (flag == "--dt") ok = ok && static_cast<float>(s) > 0 && s <= 1;
      if (!ok) {
        bad(v);
        break;
      }
      if (flag == "--seconds") o.seconds = s;
      if (flag == "--dt") o.dt = static_cast<float>(s);
      if (flag == "--notch") o.notch = static_cast<float>(s);
    } else if (flag == "--safe-area") {
      if (!value(v)) break;
      if (!ParseInsets(v, o.safeArea)) {
        bad(v);
        break;
      }
    } else if (flag == "--data-dir" || flag == "--assets-dir" || flag == "--screenshot" ||
               flag == "--exec" || flag == "--frame-log") {
      if (!value(v)) break;
      // An empty string in the path options stands for not given, so accepting one would silently
      // act as if the flag were absent.
      if (v.empty()) {
        bad(v);
        break;
      }
      // A repeated path flag replaces the earlier value, while --exec adds another line.
      if (flag == "--data-dir") o.dataDir = v;
      if (flag == "--assets-dir") o.assetsDir = v;
      if (flag == "--screenshot") o.screenshotPath = v;
      if (flag == "--exec") o.exec.emplace_back(v);
      if (flag == "--frame-log") o.frameLogPath = v;
    } else if (flag == "--window") {
      if (!value(v)) break;
      std::size_t x = v.find('x');
      int w = 0, h = 0;
      // "1080x1920" splits at the first x into 1080 and 1920. Both sides must lie within 64 to
      // 8192 before either is stored, so a positive width implies a valid height.
      if (x == std::string_view::npos || !ParseNumber(v.substr(0, x), w) ||
          !ParseNumber(v.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192) {
        bad(v);
        break;
      }
      o.windowWidth = w;
      o.windowHeight = h;
    } else {
      r.error = "unknown option: " + std::string(flag);
    }
  }
  // The folders are still empty on this path, so the options are not fit for use after an error.
  if (!r.error.empty()) return r;
  // True when exactly one of the two was given: --at-frame 5 alone compares true with false.
  if (o.screenshotPath.empty() != (o.atFrame < 0)) {
    r.error = "--screenshot and --at-frame go together";
  } else if (!o.screenshotPath.empty() && o.headless) {
    r.error = "--screenshot needs a window; it cannot be used with --headless";
  } else if (!o.frameLogPath.empty() && o.headless) {
    r.error = "--frame-log needs a window; it cannot be used with --headless";
  } else if (o.windowWidth > 0 && o.headless) {
    r.error = "--window cannot be used with --headless";
  } else if (o.frames > 0 && o.atFrame > o.frames) {
    // Equal numbers pass: --frames 10 with --at-frame 10 is accepted, 11 is not.
    r.error = "--at-frame is after the last frame (--frames)";
  }
  if (o.dataDir.empty()) o.dataDir = DefaultDataDir();
  // Only a folder named by the user is checked here, and only if no earlier error would be
  // overwritten; the default is taken as it comes.
  if (o.assetsDir.empty()) {
    o.assetsDir = DefaultAssetsDir(ExecutableFolder());
  } else if (std::error_code ec;
             r.error.empty() && !std::filesystem::is_directory(o.assetsDir, ec)) {
    r.error = "bad value for --assets-dir: " + o.assetsDir + " is not a folder";
  }
  return r;
}

}  // namespace game
