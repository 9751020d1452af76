// Buffered byte streams with the text conventions of the suite.
//
// How a stream's text is read is decided by its bytes, before the first
// one is used: a text that is well-formed UTF-8 (pure ASCII included) is
// read as UTF-8, its bytes as they are; any other is an old 8-bit text,
// whose bytes are masked to 7 bits, and the message stream says so once.
// A stream that cannot be looked through ahead (the console, a pipe) is
// taken as UTF-8, and a later byte that breaks it is kept as it is, with
// the same notice.  In both readings text reading drops carriage returns
// and NUL bytes and takes Ctrl-Z as the end of the input; raw reading
// gives the bytes as they are.  Text writing writes every line feed as
// the stream's line end (a line feed, or a carriage return and a line
// feed on the message stream); raw writing writes the byte unchanged.
// The end and write-error indicators stay set until the stream is closed.
#ifndef SUITE_COMMON_CONSOLE_STREAM_H_
#define SUITE_COMMON_CONSOLE_STREAM_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "common/console/utf8_check.h"
#include "platform/platform.h"

namespace console {

constexpr int kEnd = -1;
constexpr int kMaxStreams = 20;  // the three standard streams included

enum class Reading { utf8, seven_bit };
enum class LineEnd { lf, crlf };

// The text layer's reading rule for one byte (0 to 255): the character is
// the byte in a UTF-8 text, its low seven bits in an old 8-bit one; NUL
// and carriage return are dropped; Ctrl-Z (26) ends the text.  Every
// reader of text, and every writer that must know where a reader will
// stop, asks here.
enum class TextByte { character, dropped, ends_text };
constexpr int text_character(int byte, Reading reading) {
  return reading == Reading::seven_bit ? byte & 0x7f : byte;
}
constexpr TextByte classify_text_byte(int byte, Reading reading) {
  const int c = text_character(byte, reading);
  if (c == 0 || c == '\r') return TextByte::dropped;
  if (c == 26) return TextByte::ends_text;
  return TextByte::character;
}

// Where the bytes of a console stream go instead of its handle (the
// correction programs' virtual screen).
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write_bytes(const char* bytes, size_t count) = 0;
};

class Stream {
 public:
  Stream() = default;
  ~Stream() { detach(); }
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  // A byte waiting in the buffer that the text layer passes unchanged is
  // taken here; everything else (pushback, refill, bytes that are dropped
  // or end the text) is get_text_slow's.
  int get_text() {
    if (pushback_count_ == 0 && !at_end_ && start_ < length_) {
      const int byte = static_cast<unsigned char>(buffer_[start_]);
      if (classify_text_byte(byte, reading_) == TextByte::character) {
        last_pos_ = buffer_pos_ + static_cast<long>(start_++);
        return text_character(byte, reading_);
      }
    }
    return get_text_slow(false);
  }
  // The same, except that a UTF-8 text keeps its carriage returns: the
  // word stream's reading, whose pieces are written back as they were.
  int get_text_with_cr() {
    if (reading_ == Reading::seven_bit) return get_text();
    if (pushback_count_ == 0 && !at_end_ && start_ < length_) {
      const int byte = static_cast<unsigned char>(buffer_[start_]);
      if (byte != 0 && byte != 26) {
        last_pos_ = buffer_pos_ + static_cast<long>(start_++);
        return byte;
      }
    }
    return get_text_slow(true);
  }
  // The bytes waiting in the buffer, for a reader that takes a run of
  // plain bytes itself: none while a character is pushed back or at the
  // end.  take_waiting(n) consumes the first n of them.
  std::string_view waiting() const {
    if (pushback_count_ != 0 || at_end_ || start_ >= length_) return {};
    return std::string_view(buffer_ + start_, length_ - start_);
  }
  void take_waiting(size_t n) {
    start_ += n;
    last_pos_ = buffer_pos_ + static_cast<long>(start_) - 1;
  }
  // The common case (a byte waiting in the buffer) is taken here, so
  // readers that go byte by byte pay no call for it.
  int get_raw() {
    if (pushback_count_ == 0 && !at_end_ && start_ < length_) {
      last_pos_ = buffer_pos_ + static_cast<long>(start_);
      return static_cast<unsigned char>(buffer_[start_++]);
    }
    return get_raw_refill();
  }
  // Raw reading in bulk: copies up to size bytes (a pushed-back character
  // first) into bytes and gives their number; 0 only at the end.
  size_t read_raw(char* bytes, size_t size);
  // Gives back the character just read; the next read of either kind
  // returns it again, unchanged.
  void unget(int c);
  // Gives back the count bytes just read, the last of them the last byte
  // read, with no byte dropped between them (one UTF-8 character, or a
  // letter with its marks): at most pushback_room() of them.  The reads
  // that follow return them again in their order.
  void unget_bytes(const char* bytes, int count);
  int pushback_room() const { return kMaxPushback - pushback_count_; }
  // Before the first read of a UTF-8 text: passes over the byte order
  // mark (EF BB BF) that some editors write at the start of a file, so
  // that a table's first line begins with its own first character.  Any
  // other start, and an old 8-bit file, is left as it is.
  void skip_byte_order_mark();

  // Bytes go straight into the buffer while there is room and no clock
  // watches the stream; the rest is put_byte's.
  void put_text(int c) {
    if (length_ < direct_limit_ && (c != '\n' || line_end_ == LineEnd::lf)) {
      buffer_[length_++] = static_cast<char>(c);
      return;
    }
    if (c == '\n' && line_end_ == LineEnd::crlf) put_byte('\r');
    put_byte(static_cast<char>(c));
  }
  void put_raw(int c) {
    if (length_ < direct_limit_) {
      buffer_[length_++] = static_cast<char>(c);
      return;
    }
    put_byte(static_cast<char>(c));
  }
  // count bytes written as put_raw writes each: copied at once when they
  // fit the room that put_raw fills directly, else by put_bytes, which
  // looks at a flush interval's clock once for all of them.
  void put_raw_bytes(const char* bytes, size_t count) {
    // An empty piece may come as a null pointer, which memcpy must not see.
    if (count == 0) return;
    if (length_ <= direct_limit_ && count <= direct_limit_ - length_) {
      memcpy(buffer_ + length_, bytes, count);
      length_ += count;
      return;
    }
    put_bytes(bytes, count);
  }
  // Room for count bytes straight in the buffer, where put_raw would put
  // them directly: the place to write them, or nullptr when it would not;
  // took_direct(n) then takes the first n of them (n <= count).
  char* direct_room(size_t count) {
    return length_ <= direct_limit_ && count <= direct_limit_ - length_ ? buffer_ + length_
                                                                        : nullptr;
  }
  void took_direct(size_t count) { length_ += count; }
  void write_text(const char* text);
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // How the text is read; decided at the first read (or here, when
  // nothing has been read yet).  Inline: the word stream asks at every
  // record.
  Reading reading() {
    if (open_ && !writing_ && !decided_) decide_reading();
    return reading_;
  }
  // The input's first line end (a line feed alone, or after a carriage
  // return); a line feed when the text has none.
  LineEnd first_line_end();
  // NUL bytes that the reading of a UTF-8 text has dropped.
  long nuls_dropped() const { return nuls_dropped_; }
  // For a look ahead that seeks back to where it began (the correction
  // screen's context): its NUL bytes are dropped again when the text is
  // read again, so the count is put back to what it was before it.
  void put_back_nuls_dropped(long count) { nuls_dropped_ = count; }
  // What the notice of an old 8-bit text says of its bytes over 127:
  // the reader that takes them otherwise than the text layer (raw) says
  // how, before its first read.
  void set_eight_bit_reading(const char* how) { eight_bit_how_ = how; }
  // What the notice that the text is not UTF-8 said of those bytes (a
  // text that lives as long as the program), for a caller that says it
  // again with note_not_utf8; nullptr when no notice was given.
  const char* not_utf8_noted() const { return noted_how_; }
  // No notice for this stream: a look at a file that the program reads
  // elsewhere with its notice.
  void set_quiet() { quiet_ = true; }

  // The line end that text writing gives every line feed.
  void set_line_end(LineEnd line_end) { line_end_ = line_end; }
  LineEnd line_end() const { return line_end_; }

  bool at_end() const { return at_end_; }
  bool has_error() const { return error_; }
  bool is_console() const { return console_; }
  bool is_open() const { return open_; }
  bool is_writing() const { return writing_; }

  // Position of the next byte that a read takes; -1 when unknown.
  long tell();
  // Moves the reading position; clears the end indicator.  False when the
  // stream cannot seek.
  bool seek(long position);

  void flush();
  // An output written as a new file beside the ordinary file of its name
  // (see open_stream): the name shows the old file until finish().
  bool is_new_file() const { return new_file_ != nullptr; }
  // For such an output: a file of that name exists and keeps its text
  // unless the new one is finished.
  bool replaces_old_file() const { return new_file_ && new_file_->replaces; }
  // The name of the file that the new file is to replace.
  const char* new_file_name() const { return new_file_ ? new_file_->final_name : ""; }
  // Ends a stream that was written: everything is written out, pushed
  // onto the disk and, for a new file, put in place under its name.
  // False (with the write-error indicator set) when any of it failed; a
  // new file is then removed and the name keeps what it had, and a file
  // appended to is cut back to its old length.  The stream is closed
  // either way.
  bool finish();
  // Closes the stream and leaves its file as it was: a new file is
  // removed unfinished, and an ordinary file opened for appending is cut
  // back to its length at the opening.
  void abandon();
  // Flushes a stream with a flush interval when the interval has passed.
  void flush_if_due();
  void set_sink(ByteSink* sink) { sink_ = sink; }
  // The name the stream was opened by (ufopen's), for messages that say
  // where a fault was found; empty for the standard streams and in tests.
  const std::string& name() const { return name_; }
  void set_name(const char* name) { name_ = name; }

  // --- used by the stream table and by tests ---
  void attach_handle(int handle, bool writing, bool owns_handle);
  // Takes over a new file made by platform::create_new_file.
  void attach_new_file(const platform::NewFile& file);
  // For a stream opened for appending: remembers the file's length, to
  // which abandon() and a failed finish() cut it back.
  void note_append_start();
  void attach_memory_input(const std::string& bytes);
  void attach_memory_output(std::string* output);
  // Message stream only: flush when this many milliseconds have passed
  // since the last flush (0 writes every byte at once).  The time is
  // looked at with every byte written and whenever another stream reads
  // or writes out its buffer.
  void set_flush_interval(int ms);
  void detach();
  int handle() const { return handle_; }

 private:
  bool fill();
  void cut_back_by_name();
  void decide_reading();
  void look_through_file();
  void watch_bytes(const char* bytes, size_t count);
  void note_eight_bit(const char* how);
  int get_raw_refill();
  int get_text_slow(bool keep_cr);
  void write_out(const char* bytes, size_t count);
  void put_byte(char byte);
  void put_bytes(const char* bytes, size_t count);
  bool interval_passed() const;
  void update_direct_limit();

  static constexpr size_t kBufferSize = 64 * 1024;

  bool open_ = false;
  bool writing_ = false;
  bool owns_handle_ = false;
  bool console_ = false;
  bool at_end_ = false;
  bool error_ = false;
  int handle_ = platform::kNoHandle;

  // Memory backing (tests): input bytes, or the string that receives output.
  bool memory_ = false;
  std::string memory_input_;
  size_t memory_pos_ = 0;
  std::string* memory_output_ = nullptr;

  char* buffer_ = nullptr;
  size_t start_ = 0;     // next byte to read
  size_t length_ = 0;    // bytes in the buffer
  // Writing: how far put_text and put_raw may fill the buffer directly;
  // 0 when every byte has to go through put_byte.
  size_t direct_limit_ = 0;
  long buffer_pos_ = 0;  // file position of buffer_[0] when reading

  // Bytes given back, the next one to read last; each with its position.
  struct Pushed {
    int byte;
    long pos;
  };
  // One character, or a letter with a few marks.
  static constexpr int kMaxPushback = 32;
  Pushed pushback_[kMaxPushback] = {};
  int pushback_count_ = 0;
  long last_pos_ = -1;

  platform::NewFile* new_file_ = nullptr;  // owned; its handle is handle_

  // The reading: decided_ once the bytes have been looked at; a stream
  // that could not be looked through ahead is watched as it is read.
  Reading reading_ = Reading::utf8;
  bool decided_ = false;
  bool watched_ = false;
  bool line_end_found_ = false;
  LineEnd first_line_end_ = LineEnd::lf;
  Utf8Check watch_;
  bool noted_ = false;
  const char* noted_how_ = nullptr;
  bool quiet_ = false;
  const char* eight_bit_how_ = nullptr;
  long failed_at_ = -1;  // where the look ahead met a read error
  long nuls_dropped_ = 0;
  LineEnd line_end_ = LineEnd::lf;

  long append_start_ = -1;  // an ordinary file opened for appending: its length then
  ByteSink* sink_ = nullptr;
  std::string name_;
  int flush_interval_ms_ = -1;  // -1: only on request or when full
  long long last_flush_ms_ = 0;
};

// The standard streams.  The message stream is the standard error stream.
Stream& standard_input();
Stream& standard_output();
Stream& message_stream();

// Writes to the message stream the notice of a text that is not UTF-8:
// "\nINPUT-W-<name> is not UTF-8: <how>.\n" and how to convert it, the
// name in visible form.
void note_not_utf8(const char* name, const char* how);

// Opens a stream by name.  "CON" in any case is the terminal for reading
// and the message stream for writing.  Gives nullptr when it cannot open
// (a missing file, a directory, a device this machine lacks, no free slot).
// An ordinary file (or a name that no file has yet) opened in mode kWrite
// is written as a new file beside it, which takes its place only when it
// is finished (Stream::finish, close_stream); devices, FIFOs and the
// console are written directly.
Stream* open_stream(const char* name, platform::OpenMode mode);
// Why the last open_stream gave nullptr, in the system's words.
const char* open_failure_reason();
// The stream of this program, the standard ones included, that is open on
// the ordinary file name leads to and would clash with opening it in mode:
// one of the two writes it.  nullptr when there is none.
const Stream* stream_in_the_way(const char* name, platform::OpenMode mode);
// Closes a stream from open_stream.  The message stream is only flushed.
// A written stream is finished (Stream::finish); false when that failed.
bool close_stream(Stream* stream);

// Where the bytes read from the terminal go besides the reader: the echo
// that the terminal shows of a line typed in its own line mode, for a
// screen kept in memory that the terminal's echo does not reach (the
// correction programs' virtual screen).  Null: nowhere.
void set_console_echo(ByteSink* sink);

// Makes the standard input read from the terminal.  False without one.
bool reopen_standard_input_on_console();

// Flushes and closes every open stream (the program's end).  New files
// still open are put in place when the run is complete (a normal end),
// and removed otherwise: a fatal end never leaves a part of an output
// under its name.
void close_all_streams(bool run_complete = true);

// Removes every new file still open, without any other work: the end on
// a termination signal.
void discard_new_files();

// True once a new file was put in place whose folder could not be pushed
// onto the disk (the run warned of it): its result may not outlive a
// crash of the system, so the run does not end with code 0.
bool an_output_may_not_last();

}  // namespace console

#endif  // SUITE_COMMON_CONSOLE_STREAM_H_
