// Runs a read that must end the run and returns the IoError it throws.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "textio/error.h"

template <class F>
std::optional<textio::IoError> io_error_of(F&& read) {
  try {
    read();
  } catch (const textio::IoError& e) {
    return e;
  }
  return std::nullopt;
}
