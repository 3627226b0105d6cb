// The standard error report and the ways a run ends early.
//
// A phase anywhere in either program ends the run by throwing:
//   - IoError: an error of a file or of a read that the program does not check
//     itself. The program's main prints one report line on standard error and
//     exits with status 2.
//   - RunEnd: an own check of the program has already written its message (to
//     the log, or to standard error) and the run ends with the given status.
// Tests call the phases directly and catch these exceptions.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace textio {

enum class ErrorKind {
  end_of_file,         // a read met the end of the file before its items were filled
  bad_value,           // a value that is not a number (or logical, or text) of its kind
  unknown_name,        // a namelist name that the group does not have
  subscript_range,     // a namelist subscript outside the array
  too_many_values,     // more values than a namelist variable holds
  group_not_found,     // a namelist group not found before the end of the file
  open_failed,         // a file could not be opened or created
  read_failed,         // the operating system failed a read
  write_failed,        // the operating system failed a write (a full disk, say)
  out_of_memory,       // an allocation without a status result failed
};

// The words that name each kind in the report.
const char* error_kind_text(ErrorKind kind) noexcept;

// Unit numbers of the console, as the report names them.
inline constexpr int kStdinUnit = 5;
inline constexpr int kStdoutUnit = 6;
inline constexpr int kStderrUnit = 0;

class IoError : public std::exception {
 public:
  // record: 1-based record number, 0 when unknown. text: the offending text,
  // empty when there is none.
  IoError(ErrorKind kind, int unit, std::string file, std::int64_t record = 0,
          std::string text = {});

  ErrorKind kind() const noexcept { return kind_; }
  int unit() const noexcept { return unit_; }
  const std::string& file() const noexcept { return file_; }
  std::int64_t record() const noexcept { return record_; }
  const std::string& text() const noexcept { return text_; }

  // The report line without the program name and without a line end, e.g.
  //   end of file: unit 14, file "model.dat", record 7
  //   value is not a number of its kind: unit 12, file "job.IN", record 5, text "1.x"
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  ErrorKind kind_;
  int unit_;
  std::string file_;
  std::int64_t record_;
  std::string text_;
  std::string message_;
};

// An own check ended the run; its message is already written.
struct RunEnd {
  int status;
};

// Runs a program body: returns 0 when it returns normally, the status of a
// RunEnd, or 2 after the standard error report for an IoError or an exhausted
// memory. Before the report every open output channel is flushed, so the
// console and the files keep every record written before the failure (a
// file whose write failed ends at its last whole record). A run that ends
// with a status other than 0 then removes the result files it created that
// hold no record.
// The report line is "<program>: error: <what>".
int run_program(const char* program, void (*body)());

}  // namespace textio
