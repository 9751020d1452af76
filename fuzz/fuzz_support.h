// What every fuzz target shares: the message stream gathered in memory,
// ends of the program that come back to the target as an exception, a
// fresh pool per input, files written from the input, and a splitter that
// cuts one input into the several files a reader takes.
#ifndef SUITE_FUZZ_FUZZ_SUPPORT_H_
#define SUITE_FUZZ_FUZZ_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/console/program_end.h"
#include "common/console/stream.h"
#include "common/console/ufopen.h"

namespace fuzz {

// A fatal end or an end of the program reached by library code.  It is a
// defined outcome of bad input, not a finding.
struct Ended {
  int code;
};

inline void fatal_ended(const char*, const char*) { throw Ended{1}; }
inline void program_ended(int code) { throw Ended{code}; }

// A stream over bytes of the input that gives its buffer back when it goes.
class MemoryInput : public console::Stream {
 public:
  explicit MemoryInput(const std::string& bytes) { attach_memory_input(bytes); }
  ~MemoryInput() { detach(); }
};

class MemoryOutput : public console::Stream {
 public:
  MemoryOutput() { attach_memory_output(&bytes); }
  ~MemoryOutput() { detach(); }
  const std::string& written() {
    flush();
    return bytes;
  }
  std::string bytes;
};

// Set up once per process; reset() once per input.
class Harness {
 public:
  Harness() {
    console::message_stream().attach_memory_output(&messages_);
    console::standard_input().attach_memory_input("");
    console::install_fatal_end(fatal_ended);
    console::install_program_end(program_ended);
    char pattern[] = "/tmp/fuzz-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (!dir) abort();
    directory_ = dir;
  }

  // Forgets the messages of the last input and gives the standard input
  // nothing to answer with.
  void reset() {
    // Files a reader had open when an end came back to the target.
    console::close_all_streams();
    console::message_stream().flush();
    messages_.clear();
    console::standard_input().attach_memory_input("");
  }

  // Writes bytes to a file of the temporary folder; gives its name, which
  // fits the 80-character name buffers.
  std::string write_file(const char* leaf, const std::string& bytes) {
    std::string name = directory_ + "/" + leaf;
    FILE* f = fopen(name.c_str(), "wb");
    if (!f) abort();
    if (!bytes.empty() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) abort();
    fclose(f);
    return name;
  }

  const std::string& directory() const { return directory_; }

  const std::string& messages() {
    console::message_stream().flush();
    return messages_;
  }

 private:
  std::string messages_;
  std::string directory_;
};

inline Harness& harness() {
  static Harness* h = new Harness;
  return *h;
}

// Cuts an input into parts: each part but the last is a length byte and
// that many bytes; the last part is the rest.  A short input gives empty
// parts.
class Parts {
 public:
  Parts(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  std::string next() {
    if (pos_ >= size_) return "";
    size_t n = data_[pos_++];
    if (n > size_ - pos_) n = size_ - pos_;
    std::string part(reinterpret_cast<const char*>(data_ + pos_), n);
    pos_ += n;
    return part;
  }
  uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::string rest() {
    std::string part(reinterpret_cast<const char*>(data_ + pos_), size_ - pos_);
    pos_ = size_;
    return part;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Fails the target with a message: libFuzzer takes the abort as a finding
// and keeps the input.
[[noreturn]] inline void finding(const char* what, const std::string& detail = "") {
  fprintf(stderr, "\nfinding: %s\n%s\n", what, detail.c_str());
  abort();
}

}  // namespace fuzz

#endif  // SUITE_FUZZ_FUZZ_SUPPORT_H_
