// An output channel on a scratch file whose records a test reads back.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "harness.h"
#include "textio/channel.h"

// The file lies in a fresh directory of its own, removed with the object.
class CapturedOutput {
  harness::TempDir dir_;
  std::string path_ = dir_.file("out");

 public:
  CapturedOutput() { ch.open(30, path_, textio::OpenStatus::replace); }

  // Everything written so far (the channel is closed).
  std::string text() {
    ch.close();
    std::ifstream f(path_, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }

  textio::OutChannel ch;
};
