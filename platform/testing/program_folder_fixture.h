// A GoogleTest fixture for tests of files in the program folder: a fresh runtime (RuntimeFixture)
// and a new empty temporary folder made the program folder, removed again afterwards. The
// folder's path ends with '/' and may end in a subfolder given to the constructor (a name with
// capitals or spaces shows that the folder is kept as it is).
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

#include "platform/file.h"
#include "runtime/testing/runtime_fixture.h"

class ProgramFolderFixture : public RuntimeFixture {
 protected:
  explicit ProgramFolderFixture(std::string subfolder = "") : m_subfolder(std::move(subfolder)) {}

  void SetUp() override {
    RuntimeFixture::SetUp();
    std::string pattern = (std::filesystem::temp_directory_path() / "zt-folder-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_root = pattern;
    m_dir = pattern + "/";
    if (!m_subfolder.empty()) {
      m_dir += m_subfolder + "/";
      std::filesystem::create_directory(m_dir);
    }
    setProgramFolder(m_dir);
  }

  void TearDown() override {
    setProgramFolder("");
    if (!m_root.empty()) std::filesystem::remove_all(m_root);
    RuntimeFixture::TearDown();
  }

  // A named pipe at name in the program folder. Code that opens it for reading waits for a
  // writer; while a PipeWatch lives, such a wait is ended after a few seconds (the watch then
  // opens the pipe for writing and records it), so a test of code that must refuse pipes fails
  // instead of hanging.
  void makePipe(const std::string& name) const {
    ASSERT_EQ(mkfifo((m_dir + name).c_str(), 0600), 0) << name;
  }
  class PipeWatch {
   public:
    explicit PipeWatch(std::string path)
        : m_thread([this, path] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_done.wait_for(lock, std::chrono::seconds(5), [this] { return m_stop; })) return;
            m_waited = true;
            int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) close(fd);
          }) {}
    ~PipeWatch() { stop(); }
    // Ends the watch; true when some open had to be released from its wait.
    bool stop() {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
      }
      m_done.notify_all();
      if (m_thread.joinable()) m_thread.join();
      return m_waited;
    }

   private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stop = false;
    bool m_waited = false;
    std::thread m_thread;
  };

  std::string m_dir;   // the program folder, with its trailing '/'
  std::string m_root;  // the temporary folder that holds it
  std::string m_subfolder;
};
