// A GoogleTest fixture for tests of files in the program folder: a fresh runtime (RuntimeFixture)
// and a new empty temporary folder made the program folder, removed again afterwards. The
// folder's path ends with '/' and may end in a subfolder given to the constructor (a name with
// capitals or spaces shows that the folder is kept as it is).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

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

  std::string m_dir;   // the program folder, with its trailing '/'
  std::string m_root;  // the temporary folder that holds it
  std::string m_subfolder;
};
