// The desktop back end hands a due notification to the desktop's notifier as plain arguments.
#include "engine/platform/LocalNotifications.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "src/persistence/SaveFolderFixture.h"

namespace {

namespace fs = std::filesystem;
using engine::LocalNotifications;

// A stand-in notifier first on PATH that writes its arguments, one a line, to a file.
class NotifierTest : public testing_support::SaveFolderTest {
 protected:
  // The stub must be on disk, executable and first on PATH before desktop delivery is switched on,
  // since a notification sent after that runs whatever the search finds first. Reset comes before
  // the switch so that nothing queued earlier reaches the stub.
  NotifierTest() {
    const char* path = std::getenv("PATH");
    // Copied into a string because the setenv below may invalidate the pointer getenv returned.
    previousPath_ = path ? path : "";
    const fs::path bin = fs::path(folder) / "bin";
    fs::create_directories(bin);
    const fs::path notifier = bin / LocalNotifications::NOTIFIER;
    // The script writes args.tmp and renames it to args when done, so Arguments(), which waits for
    // args to exist, cannot read a half-written list. The unnamed stream closes at the end of this
    // statement, which leaves the script complete before anything runs it.
    std::ofstream(notifier) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > "
                            << (fs::path(folder) / "args.tmp").string() << " && mv "
                            << (fs::path(folder) / "args.tmp").string() << " " << ArgsFile()
                            << "\n";
    fs::permissions(notifier, fs::perms::owner_all);
    setenv("PATH", (bin.string() + ":" + previousPath_).c_str(), 1);
    LocalNotifications::Get().Reset();
    LocalNotifications::Get().SetDesktopDelivery(true);
  }
  ~NotifierTest() override {
    LocalNotifications::Get().SetDesktopDelivery(false);
    LocalNotifications::Get().Reset();
    setenv("PATH", previousPath_.c_str(), 1);
  }
  std::string ArgsFile() const { return (fs::path(folder) / "args").string(); }
  // The notifier's arguments once it has run.
  std::vector<std::string> Arguments() {
    // Waits at most 500 x 10 ms, about 5 seconds, for the child process. If the file does not
    // appear, the stream below fails to open and an empty list comes back, which fails the
    // comparison.
    for (int i = 0; i < 500 && !fs::exists(ArgsFile()); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(ArgsFile());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string previousPath_;
};

TEST_F(NotifierTest, TheTitleAndTextComeAfterTheEndOfOptions) {
  engine::LocalNotification n;
  n.id = 7;
  // Both strings look like options, so they show whether the "--" comes before them.
  n.title = "--icon=/etc/passwd";
  n.text = "-u critical";
  n.fireTime = 0;  // due at once
  LocalNotifications::Get().Send(n);
  LocalNotifications::Get().Update();
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"--app-name=Stickman Army", "--",
                                                   "--icon=/etc/passwd", "-u critical"}));
  LocalNotifications::Get().Update();  // reaps the child
}

}  // namespace
