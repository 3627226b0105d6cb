// Channels: a file attached to its fixed unit number and its name.
//
// OutChannel collects whole records in a buffer and hands them to the
// operating system by volume and by time (about once a second), never a part
// of a record, so that a run killed at any moment leaves in each file a prefix
// of whole records: while a hand-over is in the kernel, the signals that end
// a run politely are held off, so they land between hand-overs. A failed
// write throws IoError(write_failed) naming the unit and the file, after the
// file has been cut back to the end of its last whole record.
//
// InChannel gives the readers of freefmt.h and namelist.h the bytes of a file
// as one contiguous view, record by record; on input a record ends at a line
// feed and a carriage return just before it is not part of the record. A
// regular file is mapped; one cut short while it is read shows zero bytes
// where its pages are gone, and the reader that meets them reports the file
// cut short (check_whole) instead of a malformed value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace textio {

enum class OpenStatus {
  old_file,   // must exist
  new_file,   // must not exist; created
  unknown,    // an existing file is used from its start, a missing one is created empty
  replace,    // created when missing; an existing one is written again from its start;
              // a symbolic link in its place is replaced by the file, never followed
};

// What the end of a failed run (exit status 1 or 2) does with a file.
enum class FileRole {
  kept,    // stays as it is (the log)
  result,  // removed when this run created it and it holds no record
};

class OutChannel {
 public:
  OutChannel() = default;
  ~OutChannel();  // flushes; a failure is kept for flush_all_checked()
  OutChannel(const OutChannel&) = delete;
  OutChannel& operator=(const OutChannel&) = delete;

  // Opens name for writing; throws IoError(open_failed). Status old_file,
  // new_file, replace or unknown (an existing file is written again from its
  // start, but keeps its contents until the first record is handed over or
  // the channel is closed).
  void open(int unit, std::string name, OpenStatus status, FileRole role = FileRole::kept);
  // Attaches standard output (unit 6, "standard output"). When it is a
  // terminal, every record is handed over as it ends.
  void open_stdout();
  bool is_open() const noexcept { return fd_ >= 0; }

  int unit() const noexcept { return unit_; }
  const std::string& name() const noexcept { return name_; }

  // Building the current record. column() is the number of characters the
  // current record holds so far.
  void put(char c) {
    if (len_ == cap_) grow(1);
    buf_[len_++] = c;
  }
  void put(std::string_view s) {
    if (cap_ - len_ < s.size()) grow(s.size());
    if (s.empty()) return;  // buf_ and s.data() may be null then
    std::memcpy(buf_ + len_, s.data(), s.size());
    len_ += s.size();
  }
  // Room for n more characters of the current record; write them, then
  // advance(n).
  char* room(std::size_t n) {
    if (cap_ - len_ < n) grow(n);
    return buf_ + len_;
  }
  void advance(std::size_t n) noexcept { len_ += n; }
  std::size_t column() const noexcept { return len_ - record_start_; }

  // Ends the current record with a carriage return and a line feed.
  void end_record();

  // Hands every whole record to the operating system.
  void flush();
  // Flushes and closes; later records are an error.
  void close();

  // Every open OutChannel of the process, for the flush before an error report.
  static void flush_all() noexcept;
  // Flushes every open OutChannel and throws the first failure; a failed
  // flush that a destructor met since the last call (a destructor cannot
  // throw it) counts as a failure too. The end of every run calls it, so that
  // a record lost to a full disk never passes for success.
  static void flush_all_checked();
  // For the end of a failed run, after the last flush: removes each result
  // file that this run created and that holds no record. forget_results()
  // starts a new run's list.
  static void remove_empty_results() noexcept;
  static void forget_results() noexcept;

 private:
  void grow(std::size_t n);
  void write_out(std::size_t upto);
  void cut_back(std::size_t written) noexcept;
  void truncate_now();

  int fd_ = -1;
  int unit_ = 0;
  std::string name_;
  bool immediate_ = false;
  bool truncate_pending_ = false;
  char* buf_ = nullptr;
  std::size_t cap_ = 0;
  std::size_t len_ = 0;
  std::size_t record_start_ = 0;
  std::int64_t last_flush_ns_ = 0;
};

class InChannel {
 public:
  InChannel() = default;
  ~InChannel();
  InChannel(const InChannel&) = delete;
  InChannel& operator=(const InChannel&) = delete;

  // Opens name for reading with status old_file or unknown (created empty when
  // missing); throws IoError(open_failed).
  void open(int unit, std::string name, OpenStatus status);
  // Reads from a buffer instead of a file (tests and fuzz targets).
  void open_memory(int unit, std::string name, std::string_view bytes);
  void close() noexcept;
  bool is_open() const noexcept { return open_; }
  // Back to the first record.
  void rewind() noexcept;

  int unit() const noexcept { return unit_; }
  const std::string& name() const noexcept { return name_; }

  // The whole contents and the read position (an offset into it).
  std::string_view bytes() const noexcept { return {data_, size_}; }
  std::size_t pos() const noexcept { return pos_; }
  // Sets the position and the number of the record that holds it, for a
  // reader that has counted the records it passed.
  void set_position(std::size_t p, std::int64_t record) noexcept {
    pos_ = p < size_ ? p : size_;
    record_ = record;
  }
  bool at_end() const noexcept { return pos_ >= size_; }
  // 1-based number of the record that holds the position.
  std::int64_t record() const noexcept { return record_; }

  // The rest of the current record from the position, without its line end
  // (and without a carriage return before the line feed).
  std::string_view rest_of_record() const noexcept;
  // Moves to the start of the next record. false when there is none (the
  // position is then at the end).
  bool next_record() noexcept;

  // Throws IoError(read_failed) naming the unit and the file when the mapped
  // file is now shorter than when it was opened. The readers call it when a
  // read fails, and after the reads that could take zero bytes as a value.
  void check_whole() const;

 private:
  int unit_ = 0;
  std::string name_;
  bool open_ = false;
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t pos_ = 0;
  std::int64_t record_ = 1;
  void* map_ = nullptr;       // mmap of a regular file
  std::size_t map_size_ = 0;
  int fd_ = -1;               // the mapped file, for check_whole
  std::vector<char> owned_;   // copy for memory input or unmappable files
};

}  // namespace textio
