// An output channel on a scratch file whose records a test reads back.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "textio/channel.h"

class CapturedOutput {
 public:
  CapturedOutput() {
    static int serial = 0;
    auto dir = std::filesystem::temp_directory_path();
    path_ = (dir / ("textio_out_" + std::to_string(::getpid()) + "_" + std::to_string(serial++))).string();
    ch.open(30, path_, textio::OpenStatus::replace);
  }
  ~CapturedOutput() { std::filesystem::remove(path_); }

  // Everything written so far (the channel is closed).
  std::string text() {
    ch.close();
    std::ifstream f(path_, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  textio::OutChannel ch;

 private:
  std::string path_;
};
