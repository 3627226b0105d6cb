#include "textio/channel.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <new>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "textio/error.h"

namespace textio {

namespace {

// Records are handed to the operating system when this much is buffered, or
// when a record ends more than kFlushIntervalNs after the last hand-over.
constexpr std::size_t kFlushVolume = 1 << 16;
constexpr std::int64_t kFlushIntervalNs = 1'000'000'000;

std::int64_t coarse_now_ns() noexcept {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// The open output channels, for the flush before an error report. Never
// destroyed: a channel of static lifetime may close after the exit handlers
// would have destroyed it, and must still find it.
std::vector<OutChannel*>& registry() {
  static auto* r = new std::vector<OutChannel*>;
  return *r;
}
void enlist(OutChannel* ch) {
  auto& r = registry();
  if (std::find(r.begin(), r.end(), ch) == r.end()) r.push_back(ch);
}
void delist(OutChannel* ch) {
  auto& r = registry();
  r.erase(std::remove(r.begin(), r.end(), ch), r.end());
}

// The result files this run created, for their removal after a failed run
// when they hold no record. The device and inode tell that the name still
// names the file the run created. Never destroyed, like the registry.
struct CreatedFile {
  std::string name;
  dev_t dev;
  ino_t ino;
};
std::vector<CreatedFile>& created_results() {
  static auto* r = new std::vector<CreatedFile>;
  return *r;
}

// Held off while a hand-over is in the kernel: the signals that end a run
// politely (an interrupt or a quit from the terminal, a lost terminal, kill's
// default) and the file-size limit's. The kernel checks for a fatal signal
// between the pages it copies and ends the write there, short, mid-record;
// held off, such a signal ends the run as soon as the write returns, between
// two hand-overs, by the same signal. The file-size limit's signal, sent by
// the write that meets the limit, lands after the file is cut back to its
// last whole record.
class HeldSignals {
 public:
  HeldSignals() noexcept { ::sigprocmask(SIG_BLOCK, &held(), &before_); }
  ~HeldSignals() { ::sigprocmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  static const sigset_t& held() noexcept {
    static const sigset_t set = [] {
      sigset_t s;
      sigemptyset(&s);
      for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGXFSZ}) sigaddset(&s, sig);
      return s;
    }();
    return set;
  }
  sigset_t before_;
};

// The first failed flush of a channel's destructor, until flush_all_checked
// reports it. Never destroyed, like the registry.
std::unique_ptr<IoError>& lost_records() {
  static auto* e = new std::unique_ptr<IoError>;
  return *e;
}

}  // namespace

// ------------------------------------------------------------------ output

OutChannel::~OutChannel() {
  if (fd_ >= 0) {
    try {
      flush();
    } catch (const IoError& e) {
      if (!lost_records()) lost_records() = std::make_unique<IoError>(e);
    } catch (...) {
    }
    if (fd_ > 2) ::close(fd_);
    fd_ = -1;
  }
  delist(this);
  std::free(buf_);
}

void OutChannel::open(int unit, std::string name, OpenStatus status, FileRole role) {
  if (fd_ >= 0) close();
  unit_ = unit;
  name_ = std::move(name);
  // Whether this open creates the file (a new file always does); only a
  // result file needs to know.
  bool created = false;
  if (role == FileRole::result) {
    struct stat before {};
    created = status == OpenStatus::new_file ||
              (status != OpenStatus::old_file && ::stat(name_.c_str(), &before) != 0 &&
               errno == ENOENT);
  }
  int flags = O_WRONLY | O_CREAT | O_CLOEXEC;
  if (status == OpenStatus::new_file) flags |= O_EXCL;
  else if (status == OpenStatus::old_file) flags &= ~O_CREAT;
  // "unknown": an existing file keeps its contents until the first record is
  // handed over (or the channel is closed), so a run that fails before it
  // writes anything leaves the earlier results in place.
  if (status == OpenStatus::replace || status == OpenStatus::old_file) flags |= O_TRUNC;
  if (status == OpenStatus::replace) flags |= O_NOFOLLOW;
  int fd = ::open(name_.c_str(), flags, 0644);
  if (fd < 0 && errno == ELOOP && status == OpenStatus::replace) {
    // A symbolic link in the file's place is replaced by the new file, never
    // followed: what it points to stays as it is. O_EXCL fails, rather than
    // follows, a link put back in between.
    if (::unlink(name_.c_str()) == 0 || errno == ENOENT)
      fd = ::open(name_.c_str(), (flags | O_EXCL) & ~O_TRUNC, 0644);
  }
  if (fd < 0) throw IoError(ErrorKind::open_failed, unit_, name_, 0, std::strerror(errno));
  fd_ = fd;
  truncate_pending_ = false;
  struct stat st {};
  const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (status == OpenStatus::unknown) truncate_pending_ = regular && st.st_size > 0;
  if (created && regular) {
    created_results().push_back({name_, st.st_dev, st.st_ino});
  }
  if (!buf_) grow(0);  // room() never hands out a null pointer, even for nothing
  immediate_ = false;
  len_ = record_start_ = 0;
  last_flush_ns_ = coarse_now_ns();
  enlist(this);
}

void OutChannel::open_stdout() {
  if (fd_ >= 0) close();
  unit_ = kStdoutUnit;
  name_ = "standard output";
  fd_ = STDOUT_FILENO;
  if (!buf_) grow(0);
  immediate_ = ::isatty(STDOUT_FILENO) == 1;
  len_ = record_start_ = 0;
  last_flush_ns_ = coarse_now_ns();
  enlist(this);
}

void OutChannel::grow(std::size_t n) {
  std::size_t need = len_ + n;
  std::size_t cap = std::max<std::size_t>(cap_ ? cap_ : kFlushVolume + 4096, 64);
  while (cap < need) cap *= 2;
  char* p = static_cast<char*>(std::realloc(buf_, cap));
  if (!p) throw std::bad_alloc();
  buf_ = p;
  cap_ = cap;
}

void OutChannel::end_record() {
  if (cap_ - len_ < 2) grow(2);
  buf_[len_++] = '\r';
  buf_[len_++] = '\n';
  record_start_ = len_;
  if (immediate_ || len_ >= kFlushVolume) {
    write_out(len_);
    return;
  }
  std::int64_t now = coarse_now_ns();
  if (now - last_flush_ns_ >= kFlushIntervalNs) write_out(len_);
}

void OutChannel::write_out(std::size_t upto) {
  last_flush_ns_ = coarse_now_ns();
  if (upto == 0) return;
  if (fd_ < 0) {
    // Records written to a channel that is not open go nowhere; a closed
    // channel is an error of the program, reported like a failed write.
    throw IoError(ErrorKind::write_failed, unit_, name_, 0, "channel is not open");
  }
  if (truncate_pending_) truncate_now();
  const HeldSignals held;
  std::size_t done = 0;
  while (done < upto) {
    ssize_t n = ::write(fd_, buf_ + done, upto - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      cut_back(done);
      // Drop what could not be written so that the flush before the error
      // report does not fail a second time on the same bytes.
      len_ = record_start_ = 0;
      throw IoError(ErrorKind::write_failed, unit_, name_, 0, std::strerror(err));
    }
    done += static_cast<std::size_t>(n);
  }
  std::memmove(buf_, buf_ + upto, len_ - upto);
  len_ -= upto;
  record_start_ -= upto;
}

// After a failed hand-over of which the first `written` bytes reached the
// file: the file is cut back to the end of the last whole record among them
// (every hand-over begins at the end of a whole record), and the next write
// goes there. Files that cannot be cut (a pipe, a device) stay as they are.
void OutChannel::cut_back(std::size_t written) noexcept {
  if (written == 0) return;
  struct stat st {};
  if (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const off_t at = ::lseek(fd_, 0, SEEK_CUR);
  if (at < static_cast<off_t>(written)) return;
  std::size_t whole = written;
  while (whole > 0 && buf_[whole - 1] != '\n') --whole;
  const off_t end = at - static_cast<off_t>(written - whole);
  if (::ftruncate(fd_, end) == 0) ::lseek(fd_, end, SEEK_SET);
}

void OutChannel::truncate_now() {
  truncate_pending_ = false;
  if (::ftruncate(fd_, 0) != 0) {
    int err = errno;
    len_ = record_start_ = 0;
    throw IoError(ErrorKind::write_failed, unit_, name_, 0, std::strerror(err));
  }
}

void OutChannel::flush() {
  if (fd_ >= 0) write_out(record_start_);
}

void OutChannel::close() {
  if (fd_ < 0) return;
  flush();
  if (truncate_pending_) truncate_now();
  if (fd_ > 2) {
    if (::close(fd_) != 0) {
      int err = errno;
      fd_ = -1;
      delist(this);
      throw IoError(ErrorKind::write_failed, unit_, name_, 0, std::strerror(err));
    }
  }
  fd_ = -1;
  delist(this);
}

void OutChannel::flush_all() noexcept {
  // Over a copy of the registry, so that the loop holds whatever a failing
  // flush does to the channel's entry.
  std::vector<OutChannel*> all = registry();
  for (OutChannel* ch : all) {
    try {
      ch->flush();
    } catch (...) {
    }
  }
}

void OutChannel::flush_all_checked() {
  std::vector<OutChannel*> all = registry();
  std::unique_ptr<IoError> first = std::move(lost_records());
  for (OutChannel* ch : all) {
    try {
      ch->flush();
    } catch (const IoError& e) {
      if (!first) first = std::make_unique<IoError>(e);
    }
  }
  if (first) throw IoError(*first);
}

void OutChannel::remove_empty_results() noexcept {
  for (const CreatedFile& f : created_results()) {
    struct stat st {};
    if (::lstat(f.name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_dev == f.dev &&
        st.st_ino == f.ino && st.st_size == 0) {
      ::unlink(f.name.c_str());
    }
  }
  created_results().clear();
}

void OutChannel::forget_results() noexcept { created_results().clear(); }

// ------------------------------------------------------------------ input

InChannel::~InChannel() { close(); }

namespace {

// The mapped input files, for the handler of SIGBUS: a file cut short while
// it is mapped makes every page beyond its new end fault. The handler puts
// zero pages in place of the rest of the mapping, so the reader goes on and
// fails on the zero bytes (never a part of a value), and the reader's failure
// then reports the file cut short (InChannel::check_whole). A few files are
// open at once; a file that finds the table full is read instead.
struct Mapping {
  char* volatile begin;
  volatile std::size_t size;
};
Mapping g_mappings[8];
std::size_t g_page = 4096;

void on_bus_error(int, siginfo_t* info, void*) {
  char* const at = static_cast<char*>(info->si_addr);
  for (const Mapping& m : g_mappings) {
    char* const b = m.begin;
    const std::size_t n = m.size;
    if (!b || at < b || at >= b + n) continue;
    // (mmap is a plain system call, safe in a signal handler.)
    char* const page = b + static_cast<std::size_t>(at - b) / g_page * g_page;
    if (::mmap(page, static_cast<std::size_t>(b + n - page), PROT_READ,
               MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
      return;  // the load is made again, and reads zero
    break;
  }
  // Not a page of a mapped input file: the default action, when the
  // instruction faults again.
  ::signal(SIGBUS, SIG_DFL);
}

// The slot of a new mapping, with the handler in place; null when full.
Mapping* enlist_mapping() {
  static const bool installed = [] {
    g_page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    struct sigaction sa {};
    sa.sa_sigaction = on_bus_error;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    return ::sigaction(SIGBUS, &sa, nullptr) == 0;
  }();
  if (!installed) return nullptr;
  for (Mapping& m : g_mappings)
    if (!m.begin) return &m;
  return nullptr;
}

}  // namespace

void InChannel::open(int unit, std::string name, OpenStatus status) {
  close();
  unit_ = unit;
  name_ = std::move(name);
  int flags = O_RDONLY | O_CLOEXEC;
  int fd = ::open(name_.c_str(), flags);
  if (fd < 0 && errno == ENOENT && status == OpenStatus::unknown) {
    int cfd = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (cfd >= 0) ::close(cfd);
    fd = ::open(name_.c_str(), flags);
  }
  if (fd < 0) throw IoError(ErrorKind::open_failed, unit_, name_, 0, std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    throw IoError(ErrorKind::open_failed, unit_, name_, 0, std::strerror(err));
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw IoError(ErrorKind::open_failed, unit_, name_, 0, "is a directory");
  }
  bool mapped = false;
  Mapping* slot = S_ISREG(st.st_mode) && st.st_size > 0 ? enlist_mapping() : nullptr;
  if (slot) {
    const auto size = static_cast<std::size_t>(st.st_size);
    void* p = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      map_ = p;
      map_size_ = size;
      data_ = static_cast<const char*>(p);
      size_ = size;
      slot->size = size;
      slot->begin = static_cast<char*>(p);
      mapped = true;
    }
  }
  if (!mapped) {
    // Not a regular file (a pipe, a device) or not mappable: read it whole.
    owned_.clear();
    char chunk[1 << 16];
    for (;;) {
      ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        int err = errno;
        ::close(fd);
        throw IoError(ErrorKind::read_failed, unit_, name_, 0, std::strerror(err));
      }
      if (n == 0) break;
      owned_.insert(owned_.end(), chunk, chunk + n);
    }
    data_ = owned_.data();
    size_ = owned_.size();
    ::close(fd);
  } else {
    fd_ = fd;  // kept, to tell a file cut short
  }
  open_ = true;
  pos_ = 0;
  record_ = 1;
}

void InChannel::open_memory(int unit, std::string name, std::string_view bytes) {
  close();
  unit_ = unit;
  name_ = std::move(name);
  owned_.assign(bytes.begin(), bytes.end());
  data_ = owned_.data();
  size_ = owned_.size();
  open_ = true;
  pos_ = 0;
  record_ = 1;
}

void InChannel::close() noexcept {
  if (map_) {
    for (Mapping& m : g_mappings)
      if (m.begin == map_) m.begin = nullptr;
    ::munmap(map_, map_size_);
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  map_ = nullptr;
  map_size_ = 0;
  owned_.clear();
  owned_.shrink_to_fit();
  data_ = nullptr;
  size_ = 0;
  pos_ = 0;
  record_ = 1;
  open_ = false;
}

void InChannel::check_whole() const {
  struct stat st {};
  if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && static_cast<std::uintmax_t>(st.st_size) < map_size_)
    throw IoError(ErrorKind::read_failed, unit_, name_, 0, "the file was cut short while it was read");
}

void InChannel::rewind() noexcept {
  pos_ = 0;
  record_ = 1;
}

std::string_view InChannel::rest_of_record() const noexcept {
  if (pos_ >= size_) return {};
  const char* b = data_ + pos_;
  const void* nl = std::memchr(b, '\n', size_ - pos_);
  std::size_t n = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - b) : size_ - pos_;
  if (nl && n > 0 && b[n - 1] == '\r') --n;
  return {b, n};
}

bool InChannel::next_record() noexcept {
  if (pos_ >= size_) return false;
  const void* nl = std::memchr(data_ + pos_, '\n', size_ - pos_);
  if (!nl) {
    pos_ = size_;
    return false;
  }
  pos_ = static_cast<std::size_t>(static_cast<const char*>(nl) - data_) + 1;
  ++record_;
  return pos_ < size_;
}

}  // namespace textio
