/*
 * Reads whole files into memory, replaces files by way of a temporary one, removes stray temporary
 * files and takes a process-wide lock. A replacement runs in a fixed order: open, write, sync,
 * close, rename, then a sync of the folder. A failure between the open and the rename deletes the
 * temporary file and leaves the target untouched. Those first five steps each ask the fault hook
 * beforehand; it fails a step by setting errno, so a forced error takes the same path and gets the
 * same wording as a real one.
 */
#include "engine/platform/FileIo.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string_view>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <utility>

namespace engine {
namespace {

// Reads errno, so it must be called before a close or unlink can overwrite the failing call's
// error.
std::string Describe(const std::string& what, const std::string& path) {
  return what + " \"" + path + "\": " + std::strerror(errno);
}

std::mutex faultMutex;
FileIo::FaultHook faultHook;

// True when the hook makes this step fail; errno then holds its error.
bool Faulted(FileIo::Step step, const std::string& path) {
  // Held while the hook runs, so a hook must not write through FileIo or set another hook.
  std::lock_guard lock(faultMutex);
  if (!faultHook) return false;
  const int error = faultHook(step, path);
  if (error == 0) return false;
  errno = error;
  return true;
}

std::string UniqueTempPath(const std::string& path) {
  // One counter for every path and thread: if process 812 makes its third write to "a.sav", the
  // name is "a.sav.812.3.tmp".
  static std::atomic<std::uint64_t> writes{0};
  return path + "." + std::to_string(::getpid()) + "." + std::to_string(++writes) +
         FileIo::TEMP_SUFFIX;
}

// Closes the descriptor when it goes out of scope, so that every early return releases it.
class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and reports the result: a failed close can mean lost data.
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

 private:
  // Negative after a failed open or once Close has run, so the destructor never closes a number
  // the system may have given out again.
  int fd_;
};

bool WriteFully(int fd, std::span<const std::uint8_t> data, const std::string& path) {
  if (Faulted(FileIo::Step::Write, path)) return false;
  std::size_t written = 0;
  while (written < data.size()) {
    // A write may take only part: if 4096 of 10000 bytes went out, the next call starts at 4096
    // with 5904 left. Empty data skips the loop and succeeds.
    ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    written += static_cast<std::size_t>(n);
  }
  return true;
}

// Makes the rename itself durable: the new directory entry must reach the disk too.
void SyncDirectoryOf(const std::string& path) {
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  // A bare file name has an empty parent, which means the current folder.
  FileDescriptor fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

}  // namespace

void FileIo::SetFaultHook(FaultHook hook) {
  std::lock_guard lock(faultMutex);
  faultHook = std::move(hook);
}

bool FileIo::ReadAll(const std::string& path, std::vector<std::uint8_t>& outData,
                     std::string& outError, std::size_t maxBytes) {
  outData.clear();
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    outError = Describe("Could not open", path);
    return false;
  }
  std::uint8_t buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      outError = Describe("Could not read", path);
      return false;
    }
    if (n == 0) return true;
    // Checked before appending: with maxBytes 20000, a block of 16384 and one of 3616 just fit,
    // and one more byte fails and empties outData.
    if (outData.size() + static_cast<std::size_t>(n) > maxBytes) {
      outError = "File \"" + path + "\" is larger than " + std::to_string(maxBytes) + " bytes";
      outData.clear();
      return false;
    }
    outData.insert(outData.end(), buffer, buffer + n);
  }
}

bool FileIo::WriteAtomic(const std::string& path, std::span<const std::uint8_t> data,
                         std::string& outError) {
  const std::string temp = UniqueTempPath(path);
  FileDescriptor fd(Faulted(Step::Open, temp)
                        ? -1
                        : ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
  if (fd.get() < 0) {
    outError = Describe("Could not open", temp);
    return false;
  }
  // Stops at the first failing step, so errno still belongs to that step when the message is
  // built.
  bool ok = WriteFully(fd.get(), data, temp) &&
            (Faulted(Step::Sync, temp) ? false : ::fsync(fd.get()) == 0);
  if (!ok) outError = Describe("Could not write", temp);
  // The close comes before the rename because it can still report lost data, and the target must
  // not be replaced then.
  if (ok && (Faulted(Step::Close, temp) || !fd.Close())) {
    ok = false;
    outError = Describe("Could not close", temp);
  }
  if (ok && (Faulted(Step::Rename, path) || ::rename(temp.c_str(), path.c_str()) != 0)) {
    ok = false;
    outError = Describe("Could not replace", path);
  }
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncDirectoryOf(path);
  return true;
}

bool FileIo::CopyAtomic(const std::string& from, const std::string& to, std::string& outError) {
  std::vector<std::uint8_t> data;
  return ReadAll(from, data, outError) && WriteAtomic(to, data, outError);
}

JobHandle FileIo::WriteAtomicAsync(std::string path, std::vector<std::uint8_t> data,
                                   std::function<void(const JobState&)> onComplete) {
  // The job owns its path and bytes, so the caller's copies need not outlive this call.
  return AsyncJobs::Run([path = std::move(path), data = std::move(data)](
                            std::string& error) { return WriteAtomic(path, data, error); },
                        std::move(onComplete));
}

int FileIo::RemoveLeftoverTempFiles(const std::string& folder) {
  namespace fs = std::filesystem;
  // A missing or unreadable folder sets this, so the loop never starts and the result is 0.
  std::error_code ec;
  int removed = 0;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.ends_with(TEMP_SUFFIX) && it->is_regular_file(ec)) {
      std::error_code removeError;
      removed += fs::remove(it->path(), removeError) ? 1 : 0;
    }
  }
  return removed;
}

FileIo::LockResult FileIo::LockForProcess(const std::string& path, std::string& outError) {
  // Deliberately never closed: the lock is the process's until it ends, however it ends.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    outError = Describe("Could not open", path);
    return LockResult::NOT_WRITABLE;
  }
  // Fails at once instead of waiting. The lock belongs to this open descriptor, so a second call
  // in the same process also gets HELD_BY_ANOTHER.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    outError =
        held ? "another process holds the lock \"" + path + "\"" : Describe("Could not lock", path);
    ::close(fd);
    return held ? LockResult::HELD_BY_ANOTHER : LockResult::NOT_WRITABLE;
  }
  return LockResult::TAKEN;
}

}  // namespace engine
