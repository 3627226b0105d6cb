// The records of a file written by the programs, for the end-to-end tests
// that check files record by record.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace records {

// The records of `bytes` without their line ends. Every record must end with
// CR LF, the last one included (a failure names `what` and the record).
inline std::vector<std::string> split(const std::string& bytes, const std::string& what) {
  std::vector<std::string> out;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t lf = bytes.find('\n', at);
    if (lf == std::string::npos) {
      ADD_FAILURE() << what << ": the last record has no line end: " << bytes.substr(at, 200);
      break;
    }
    EXPECT_TRUE(lf > at && bytes[lf - 1] == '\r') << what << ": record " << out.size() + 1;
    out.push_back(bytes.substr(at, lf > at ? lf - 1 - at : 0));
    at = lf + 1;
  }
  return out;
}

}  // namespace records
