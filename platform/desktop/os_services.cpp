// The operating system's services of the desktop host: the single-instance lock and the folder
// of the program.
#include "platform/desktop/os_services.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "runtime/log.h"

std::string InstanceLock::fileNameFor(const std::string& title) {
  std::string name;
  for (char c : title) {
    // Bytes above 0x7F match none of these ranges, so each byte of a UTF-8 multi-byte character
    // becomes its own '_'.
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '_' || c == '-';
    // Different titles can share a name and so a lock: "a b" and "a_b" both give "a_b.lock".
    name += plain ? c : '_';
  }
  return name + ".lock";
}

std::string InstanceLock::defaultDirectory() {
  const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  // A relative value would depend on the working directory, so two starts could look in different
  // places.
  if (runtimeDir != nullptr && runtimeDir[0] == '/' && stat(runtimeDir, &st) == 0 &&
      S_ISDIR(st.st_mode)) {
    return runtimeDir;
  }
  return "/tmp";
}

InstanceLock::Result InstanceLock::acquire(const std::string& title, const std::string& directory) {
  // An object holds at most one lock. The old one goes first, even when the new attempt then
  // fails.
  release();
  const std::string dir = directory.empty() ? defaultDirectory() : directory;
  const std::string path = dir + "/" + fileNameFor(title);
  // Without O_CLOEXEC a program started by exec would inherit the descriptor and could keep the
  // lock after this process ends.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    logMessage("cannot open the instance lock %s: %s", path.c_str(), std::strerror(errno));
    return Result::Failed;
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // close may overwrite errno, so it is saved first.
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) {
      logMessage("%s is already running", title.c_str());
      return Result::AlreadyRunning;
    }
    logMessage("cannot lock %s: %s", path.c_str(), std::strerror(err));
    return Result::Failed;
  }
  m_fd = fd;
  return Result::Acquired;
}

void InstanceLock::release() {
  if (m_fd < 0) return;
  // Closing the descriptor drops the lock. The file stays: a start that opened it just before an
  // unlink would lock the removed file while the next start creates and locks a new one.
  close(m_fd);
  m_fd = -1;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  return path.substr(0, slash + 1);
}

std::string executableFolder() {
  // With a null buffer realpath allocates the result, which must go back through free once
  // folderOf has copied from it.
  char* real = realpath("/proc/self/exe", nullptr);
  if (real == nullptr) {
    logMessage("cannot find the program's folder: %s", std::strerror(errno));
    return "";
  }
  std::string folder = folderOf(real);
  std::free(real);
  return folder;
}

int readRotationSetting(const std::string& folder) {
  std::string path = folder + "settings.txt";
  FILE* f = fopen(path.c_str(), "r");
  if (!f) return -1;
  int angle = -1;
  char line[128];
  while (fgets(line, sizeof line, f)) {
    if (strncmp(line, "Angle=", 6) != 0) continue;
    char* end = nullptr;
    long value = strtol(line + 6, &end, 10);
    // strtol stops at the first character it cannot use: "90\r\n" leaves end at '\r' and passes,
    // "90x" leaves it at 'x' and is rejected.
    bool rest = end && *end != '\0' && *end != '\n' && *end != '\r';
    if (end == line + 6 || rest || (value != 0 && value != 90 && value != 180 && value != 270)) {
      logMessage("settings.txt: ignoring the line %s", line);
      continue;
    }
    // Reading goes on, so the last valid line wins and a later bad one keeps the earlier angle.
    angle = (int)value;
  }
  fclose(f);
  return angle;
}
