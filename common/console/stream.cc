#include "common/console/stream.h"

#include <algorithm>

#include <cstdarg>
#include <cstring>
#include <string_view>

#include "common/console/format.h"
#include "common/console/visible_text.h"

namespace console {
namespace {

Stream g_streams[kMaxStreams];
bool g_standard_ready = false;
ByteSink* g_console_echo = nullptr;
bool g_no_free_slot = false;  // the last open_stream failed for want of a slot
bool g_output_unsure = false;  // see an_output_may_not_last

void prepare_standard_streams() {
  if (g_standard_ready) return;
  g_standard_ready = true;
  g_streams[0].attach_handle(platform::kStdin, false, false);
  g_streams[1].attach_handle(platform::kStdout, true, false);
  g_streams[2].attach_handle(platform::kStderr, true, false);
  // Messages are gathered and written in pieces: before every read of an
  // answer, at the end, and at least every tenth of a second.
  g_streams[2].set_flush_interval(100);
  // The messages keep the line ends of the console they were made for.
  g_streams[2].set_line_end(LineEnd::crlf);
  // A signal that ends the program leaves the files as they are, but the
  // messages written so far were meant to be seen already.
  // An output that is not finished never takes the place of its file.
  platform::set_signal_end_hook([] {
    discard_new_files();
    g_streams[2].flush();
  });
}

}  // namespace

Stream& standard_input() {
  prepare_standard_streams();
  return g_streams[0];
}
Stream& standard_output() {
  prepare_standard_streams();
  return g_streams[1];
}
Stream& message_stream() {
  prepare_standard_streams();
  return g_streams[2];
}

void Stream::attach_handle(int handle, bool writing, bool owns_handle) {
  detach();
  open_ = true;
  writing_ = writing;
  owns_handle_ = owns_handle;
  handle_ = handle;
  console_ = platform::is_terminal(handle);
  buffer_ = new char[kBufferSize];
  long pos = platform::tell_handle(handle);
  buffer_pos_ = pos < 0 ? 0 : pos;
  update_direct_limit();
}

void Stream::attach_new_file(const platform::NewFile& file) {
  attach_handle(file.handle, true, true);
  new_file_ = new platform::NewFile(file);
}

bool Stream::finish() {
  if (!open_) return !error_;
  if (writing_) flush();
  bool ok = !error_;
  if (new_file_) {
    if (ok) {
      ok = platform::install_new_file(new_file_);
      if (ok && new_file_->folder_unsynced) {
        // The new file is in place and nothing is lost; only the disk has
        // not confirmed its name.  The run says so and ends with code 2.
        g_output_unsure = true;
        message_stream().print(
            "\nUFOPEN-W-%s is in place, but its folder could not be pushed onto the disk: "
            "a crash of the system may still lose it.\n",
            shown_on(message_stream(), new_file_->final_name).c_str());
      }
      if (ok && new_file_->other_links > 0)
        message_stream().print(
            "\nUFOPEN-W-%s had %ld other name%s (hard links); they keep its earlier text.\n",
            new_file_->final_name, new_file_->other_links,
            new_file_->other_links == 1 ? "" : "s");
    } else {
      platform::discard_new_file(new_file_);
    }
    owns_handle_ = false;  // the handle is closed or gone with the new file
  } else if (owns_handle_) {
    if (ok) ok = platform::sync_handle(handle_);
    // An append that did not go through leaves only whole lines: the file
    // is cut back to what it held.
    if (!ok && append_start_ >= 0) platform::truncate_handle(handle_, append_start_);
    if (!platform::close_handle(handle_) && ok) {
      ok = false;
      if (append_start_ >= 0) cut_back_by_name();
    }
    owns_handle_ = false;
  }
  if (!ok) error_ = true;
  bool result = ok;
  detach();
  return result;
}

void Stream::abandon() {
  if (new_file_) {
    platform::discard_new_file(new_file_);
    owns_handle_ = false;
  }
  length_ = 0;  // nothing more is written
  if (open_ && owns_handle_ && append_start_ >= 0)
    platform::truncate_handle(handle_, append_start_);
  detach();
}

// After a close that failed the handle is gone: the file is opened
// again by its name to be cut back.
void Stream::cut_back_by_name() {
  int handle = platform::open_file(name_.c_str(), platform::OpenMode::kAppend);
  if (handle == platform::kNoHandle) return;
  platform::truncate_handle(handle, append_start_);
  platform::close_handle(handle);
}

void Stream::note_append_start() { append_start_ = platform::handle_size(handle_); }

void Stream::attach_memory_input(const std::string& bytes) {
  detach();
  open_ = true;
  memory_ = true;
  memory_input_ = bytes;
  memory_pos_ = 0;
  buffer_ = new char[kBufferSize];
}

void Stream::attach_memory_output(std::string* output) {
  detach();
  open_ = true;
  writing_ = true;
  memory_ = true;
  memory_output_ = output;
  buffer_ = new char[kBufferSize];
  update_direct_limit();
}

void Stream::set_flush_interval(int ms) {
  flush_interval_ms_ = ms;
  update_direct_limit();
}

void Stream::update_direct_limit() {
  direct_limit_ = open_ && writing_ && flush_interval_ms_ < 0 ? kBufferSize : 0;
}

void Stream::detach() {
  if (open_ && writing_ && !new_file_) flush();
  // A new file not finished is never put in place.
  if (new_file_) {
    platform::discard_new_file(new_file_);
    delete new_file_;
    new_file_ = nullptr;
    owns_handle_ = false;
  }
  if (open_ && owns_handle_) platform::close_handle(handle_);
  append_start_ = -1;
  delete[] buffer_;
  buffer_ = nullptr;
  open_ = writing_ = owns_handle_ = console_ = false;
  at_end_ = error_ = false;
  memory_ = false;
  memory_input_.clear();
  memory_pos_ = 0;
  memory_output_ = nullptr;
  handle_ = platform::kNoHandle;
  start_ = length_ = 0;
  buffer_pos_ = 0;
  pushback_count_ = 0;
  last_pos_ = -1;
  reading_ = Reading::utf8;
  decided_ = watched_ = line_end_found_ = noted_ = quiet_ = false;
  failed_at_ = -1;
  first_line_end_ = LineEnd::lf;
  watch_ = Utf8Check();
  eight_bit_how_ = nullptr;
  noted_how_ = nullptr;
  nuls_dropped_ = 0;
  // The line end belongs to the stream's place (a standard stream keeps
  // it when it is attached again); open_stream sets it.
  sink_ = nullptr;
  name_.clear();
  flush_interval_ms_ = -1;
  direct_limit_ = 0;
}

bool Stream::fill() {
  if (!open_ || writing_ || at_end_) return false;
  // The messages go out before anything is read from the user, and keep
  // moving while a file is read and nothing else is written.
  if (this == &standard_input() || console_)
    message_stream().flush();
  else
    message_stream().flush_if_due();
  if (!decided_) decide_reading();
  buffer_pos_ += static_cast<long>(length_);
  start_ = length_ = 0;
  long n;
  if (failed_at_ >= 0 && buffer_pos_ >= failed_at_) {
    // Where the look ahead met a read error, the reading meets it too.
    n = -1;
  } else if (failed_at_ >= 0) {
    const long room = failed_at_ - buffer_pos_;
    n = platform::read_handle(handle_, buffer_,
                              room < static_cast<long>(kBufferSize) ? static_cast<size_t>(room)
                                                                    : kBufferSize);
  } else if (memory_) {
    size_t left = memory_input_.size() - memory_pos_;
    n = static_cast<long>(left < kBufferSize ? left : kBufferSize);
    memcpy(buffer_, memory_input_.data() + memory_pos_, static_cast<size_t>(n));
    memory_pos_ += static_cast<size_t>(n);
  } else {
    n = platform::read_handle(handle_, buffer_, kBufferSize);
  }
  if (n <= 0) {
    if (n < 0) error_ = true;
    at_end_ = true;
    return false;
  }
  length_ = static_cast<size_t>(n);
  if (console_ && g_console_echo) g_console_echo->write_bytes(buffer_, length_);
  if (watched_) watch_bytes(buffer_, length_);
  return true;
}

namespace {

const char kNotUtf8[] = " is not UTF-8: %s.\n"
                        "To keep its letters, convert it first: iconv -f <encoding> -t UTF-8\n";
const char kSevenBitReading[] = "its bytes over 127 are read as their low 7 bits, as in old 8-bit texts";
const char kKeptAsRead[] = "the bytes that break UTF-8 are kept as they are";

// Where the first line feed of bytes is, and whether a carriage return
// stands before it (the byte before the piece is before).
bool find_line_end(const char* bytes, size_t count, int before, LineEnd* line_end) {
  const void* found = memchr(bytes, '\n', count);
  if (!found) return false;
  const size_t at = static_cast<size_t>(static_cast<const char*>(found) - bytes);
  const int previous = at > 0 ? static_cast<unsigned char>(bytes[at - 1]) : before;
  *line_end = previous == '\r' ? LineEnd::crlf : LineEnd::lf;
  return true;
}

}  // namespace

void Stream::note_eight_bit(const char* how) {
  if (noted_ || quiet_) return;
  noted_ = true;
  noted_how_ = how;
  const char* name = !name_.empty()                ? name_.c_str()
                     : this == &standard_input() ? "The standard input"
                                                 : "The input";
  note_not_utf8(name, how);
}

void note_not_utf8(const char* name, const char* how) {
  // The name is shown like any text from outside: no byte of it acts on
  // the terminal.
  Stream& messages = message_stream();
  messages.write_text("\nINPUT-W-");
  put_visible(messages, name);
  messages.print(kNotUtf8, how);
}

// The whole text is looked at before its first byte is used: a file or
// a text in memory from where it stands now, a stream that cannot seek
// as it comes.
void Stream::decide_reading() {
  decided_ = true;
  if (memory_) {
    const char* rest = memory_input_.data() + memory_pos_;
    const size_t count = memory_input_.size() - memory_pos_;
    watch_.feed(rest, count);
    line_end_found_ = find_line_end(rest, count, 0, &first_line_end_);
  } else if (!console_ && platform::tell_handle(handle_) >= 0) {
    look_through_file();
  } else {
    watched_ = true;
    return;
  }
  if (watch_.complete()) return;
  reading_ = Reading::seven_bit;
  note_eight_bit(eight_bit_how_ ? eight_bit_how_ : kSevenBitReading);
}

void Stream::look_through_file() {
  const long start = platform::tell_handle(handle_);
  long seen = start;
  int before = 0;
  for (;;) {
    const long n = platform::read_handle(handle_, buffer_, kBufferSize);
    if (n < 0) {
      // The file could not be read: its error shows at once (a reader
      // that stops early must not take the file for sound), and the
      // reading ends at this place.  The text is judged by what lies
      // before it.
      error_ = true;
      failed_at_ = seen;
      break;
    }
    if (n == 0) break;
    seen += n;
    const size_t count = static_cast<size_t>(n);
    if (!line_end_found_)
      line_end_found_ = find_line_end(buffer_, count, before, &first_line_end_);
    before = static_cast<unsigned char>(buffer_[count - 1]);
    watch_.feed(buffer_, count);
    if (watch_.broken() && line_end_found_) break;
  }
  if (platform::seek_handle(handle_, start) != start) {
    // A file that will not go back is read as it comes.
    watched_ = true;
    watch_ = Utf8Check();
  }
}

void Stream::watch_bytes(const char* bytes, size_t count) {
  if (!line_end_found_) line_end_found_ = find_line_end(bytes, count, 0, &first_line_end_);
  if (watch_.broken()) return;
  watch_.feed(bytes, count);
  if (watch_.broken()) note_eight_bit(kKeptAsRead);
}

LineEnd Stream::first_line_end() {
  if (open_ && !writing_) {
    if (!decided_) decide_reading();
    // A stream read as it comes shows its first line end in what it has
    // delivered; its first piece is taken when nothing is there yet.
    if (watched_ && !line_end_found_ && pushback_count_ == 0 && start_ >= length_ && !console_)
      fill();
  }
  return first_line_end_;
}

int Stream::get_raw_refill() {
  if (pushback_count_ > 0) {
    const Pushed& p = pushback_[--pushback_count_];
    last_pos_ = p.pos;
    return p.byte;
  }
  if (at_end_) return kEnd;
  if (start_ >= length_ && !fill()) return kEnd;
  last_pos_ = buffer_pos_ + static_cast<long>(start_);
  return static_cast<unsigned char>(buffer_[start_++]);
}

size_t Stream::read_raw(char* bytes, size_t size) {
  if (size == 0) return 0;
  size_t done = 0;
  while (pushback_count_ > 0 && done < size) {
    const Pushed& p = pushback_[--pushback_count_];
    last_pos_ = p.pos;
    bytes[done++] = static_cast<char>(p.byte);
  }
  if (done < size && !at_end_ && (start_ < length_ || fill())) {
    size_t n = length_ - start_;
    if (n > size - done) n = size - done;
    memcpy(bytes + done, buffer_ + start_, n);
    start_ += n;
    done += n;
    last_pos_ = buffer_pos_ + static_cast<long>(start_) - 1;
  }
  return done;
}

int Stream::get_text_slow(bool keep_cr) {
  if (pushback_count_ > 0) return get_raw();
  for (;;) {
    int c = get_raw();
    if (c == kEnd) return kEnd;
    if (keep_cr && c == '\r' && reading_ == Reading::utf8) return c;
    switch (classify_text_byte(c, reading_)) {
      case TextByte::dropped:
        if (c == 0 && reading_ == Reading::utf8) ++nuls_dropped_;
        continue;
      case TextByte::ends_text:
        at_end_ = true;
        return kEnd;
      case TextByte::character:
        return text_character(c, reading_);
    }
  }
}

void Stream::unget(int c) {
  if (c == kEnd || pushback_count_ >= kMaxPushback) return;
  pushback_[pushback_count_++] = Pushed{c, last_pos_};
}

void Stream::skip_byte_order_mark() {
  if (reading() != Reading::utf8 || pushback_count_ != 0) return;
  // Looked at where it waits in the buffer, not read and put back: a byte
  // put back comes again as it was, past the text reading that drops a
  // NUL or ends the text at Ctrl-Z.
  if (start_ >= length_ && !fill()) return;
  static constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (std::string_view(buffer_ + start_, length_ - start_).substr(0, kMark.size()) != kMark) return;
  start_ += kMark.size();
  last_pos_ = buffer_pos_ + static_cast<long>(start_) - 1;
}

void Stream::unget_bytes(const char* bytes, int count) {
  if (count > kMaxPushback - pushback_count_) count = kMaxPushback - pushback_count_;
  for (int i = count - 1; i >= 0; --i)
    pushback_[pushback_count_++] = Pushed{static_cast<unsigned char>(bytes[i]),
                                          last_pos_ - static_cast<long>(count - 1 - i)};
}

long Stream::tell() {
  if (!open_) return -1;
  if (pushback_count_ > 0) return pushback_[pushback_count_ - 1].pos;
  if (memory_) return buffer_pos_ + static_cast<long>(start_);
  if (platform::tell_handle(handle_) < 0) return -1;
  return buffer_pos_ + static_cast<long>(start_);
}

bool Stream::seek(long position) {
  if (!open_ || writing_ || position < 0) return false;
  if (memory_) {
    if (static_cast<size_t>(position) > memory_input_.size()) return false;
    memory_pos_ = static_cast<size_t>(position);
  } else if (platform::seek_handle(handle_, position) != position) {
    return false;
  }
  buffer_pos_ = position;
  start_ = length_ = 0;
  pushback_count_ = 0;
  at_end_ = false;
  return true;
}

void Stream::write_out(const char* bytes, size_t count) {
  if (count == 0) return;
  if (sink_) {
    sink_->write_bytes(bytes, count);
    return;
  }
  if (memory_) {
    if (memory_output_) memory_output_->append(bytes, count);
    return;
  }
  if (platform::write_handle(handle_, bytes, count) != static_cast<long>(count)) error_ = true;
}

void Stream::flush() {
  if (!open_ || !writing_) return;
  size_t n = length_;
  length_ = 0;
  write_out(buffer_, n);
  if (flush_interval_ms_ >= 0)
    last_flush_ms_ = platform::coarse_ms();
  else if (this != &message_stream())
    message_stream().flush_if_due();
}

bool Stream::interval_passed() const {
  return platform::coarse_ms() - last_flush_ms_ >= flush_interval_ms_;
}

void Stream::flush_if_due() {
  if (open_ && writing_ && length_ > 0 && flush_interval_ms_ >= 0 && interval_passed()) flush();
}

void Stream::put_byte(char byte) {
  if (!open_ || !writing_) return;
  if (length_ >= kBufferSize) flush();
  buffer_[length_++] = byte;
  if (flush_interval_ms_ >= 0 && interval_passed()) flush();
}

void Stream::put_bytes(const char* bytes, size_t count) {
  if (!open_ || !writing_) return;
  while (count > 0) {
    if (length_ >= kBufferSize) flush();
    const size_t n = std::min(count, kBufferSize - length_);
    memcpy(buffer_ + length_, bytes, n);
    length_ += n;
    bytes += n;
    count -= n;
  }
  if (flush_interval_ms_ >= 0 && interval_passed()) flush();
}

void Stream::write_text(const char* text) {
  for (; *text; ++text) put_text(static_cast<unsigned char>(*text));
}

void Stream::print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormattedText formatted(format, args);
  va_end(args);
  const char* text = formatted.text();
  for (int i = 0; i < formatted.length(); ++i) put_text(static_cast<unsigned char>(text[i]));
}

Stream* open_stream(const char* name, platform::OpenMode mode) {
  prepare_standard_streams();
  platform::NameKind kind = platform::classify_name(name);
  if (kind == platform::NameKind::kConsole && mode != platform::OpenMode::kRead)
    return &message_stream();
  Stream* slot = nullptr;
  for (int i = 3; i < kMaxStreams; ++i) {
    if (!g_streams[i].is_open()) {
      slot = &g_streams[i];
      break;
    }
  }
  g_no_free_slot = slot == nullptr;
  if (!slot) return nullptr;
  if (kind == platform::NameKind::kFile && mode == platform::OpenMode::kWrite) {
    platform::FileKind on_disk = platform::file_kind(name);
    if (on_disk == platform::FileKind::kNone || on_disk == platform::FileKind::kOrdinary) {
      platform::NewFile file;
      if (!platform::create_new_file(name, &file)) return nullptr;
      slot->attach_new_file(file);
      return slot;
    }
  }
  int handle = kind == platform::NameKind::kConsole ? platform::open_console()
                                                    : platform::open_file(name, mode);
  if (handle == platform::kNoHandle) return nullptr;
  slot->attach_handle(handle, mode != platform::OpenMode::kRead, true);
  slot->set_name(name);
  slot->set_line_end(LineEnd::lf);
  if (mode == platform::OpenMode::kAppend) slot->note_append_start();
  return slot;
}

const char* open_failure_reason() {
  return g_no_free_slot ? "Too many open files" : platform::open_failure_reason();
}

const Stream* stream_in_the_way(const char* name, platform::OpenMode mode) {
  prepare_standard_streams();
  if (platform::classify_name(name) != platform::NameKind::kFile) return nullptr;
  for (const Stream& stream : g_streams) {
    if (!stream.is_open()) continue;
    if (mode == platform::OpenMode::kRead && !stream.is_writing()) continue;
    if (platform::handle_is_file(stream.handle(), name)) return &stream;
    // An output that is still a new file stands for the file it replaces.
    // (When there is no such file yet, the same name is taken for it.)
    if (stream.is_new_file() && (platform::same_file(stream.new_file_name(), name) ||
                                 strcmp(stream.new_file_name(), name) == 0))
      return &stream;
  }
  return nullptr;
}

bool close_stream(Stream* stream) {
  if (!stream) return true;
  if (stream == &message_stream() || stream == &standard_output()) {
    stream->flush();
    return !stream->has_error();
  }
  if (!stream->is_writing()) {
    stream->detach();
    return true;
  }
  return stream->finish();
}

void set_console_echo(ByteSink* sink) { g_console_echo = sink; }

bool reopen_standard_input_on_console() {
  int handle = platform::open_console();
  if (handle == platform::kNoHandle) return false;
  standard_input().attach_handle(handle, false, true);
  return true;
}

void close_all_streams(bool run_complete) {
  prepare_standard_streams();
  for (int i = kMaxStreams - 1; i >= 0; --i) {
    Stream& stream = g_streams[i];
    if (!stream.is_open()) continue;
    if (i <= 2)
      stream.flush();
    else if (stream.is_new_file() && !run_complete)
      stream.abandon();
    else if (stream.is_writing())
      stream.finish();
    else
      stream.detach();
  }
}

bool an_output_may_not_last() { return g_output_unsure; }

void discard_new_files() {
  for (Stream& stream : g_streams)
    if (stream.is_new_file()) stream.abandon();
}

}  // namespace console
