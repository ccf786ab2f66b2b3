// The operating system's services of the desktop host: the single-instance lock and the folder
// of the program.
#pragma once

#include <string>

// One instance per window title: an exclusive lock (flock) on a file named for the title, in the
// folder given (the game uses its program folder) or else the user's runtime directory
// ($XDG_RUNTIME_DIR, else /tmp). The operating system drops the lock when
// the process ends, however it ends, so a crashed instance never blocks the next start.
class InstanceLock {
 public:
  enum class Result { Acquired, AlreadyRunning, Failed };

  InstanceLock() = default;
  ~InstanceLock() { release(); }
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lock for title in directory (the default one when directory is empty). Logs
  // "already running" when another holder has it; Failed when the lock file cannot be opened.
  Result acquire(const std::string& title, const std::string& directory = "");
  void release();
  bool held() const { return m_fd >= 0; }

  // The lock file's name for a title: the title with every character outside [A-Za-z0-9._-]
  // replaced by '_', then ".lock".
  static std::string fileNameFor(const std::string& title);
  static std::string defaultDirectory();

 private:
  int m_fd = -1;
};

// The folder part of path with its trailing '/' (everything up to and with the last '/'); ""
// when path has no '/'.
std::string folderOf(const std::string& path);

// The folder of the running executable (its real path, links resolved), with its trailing '/';
// "" with a log line when it cannot be found.
std::string executableFolder();

// The display rotation the player set in "settings.txt" in folder: a line "Angle=<degrees>" with
// 0, 90, 180 or 270. -1 when the file, the line or a valid value is missing (as on a desktop,
// which has no rotation of its own).
int readRotationSetting(const std::string& folder);
