// Test helpers: the standard input fed from a text and the message stream
// gathered into a string, put back as they were when the helper goes.
#ifndef SUITE_TESTS_SUPPORT_TEXT_TEST_STREAMS_H_
#define SUITE_TESTS_SUPPORT_TEXT_TEST_STREAMS_H_

#include <string>

#include "common/console/stream.h"

namespace text {

// A stream that gives its buffer back when it goes.
class TestStream : public console::Stream {
 public:
  ~TestStream() { detach(); }
};

// The message stream gathered into a string while the helper lives, then
// put back on the standard error stream.
class MessageCapture {
 public:
  MessageCapture() {
    console::message_stream().flush();
    console::message_stream().attach_memory_output(&messages_);
  }
  ~MessageCapture() {
    console::message_stream().attach_handle(platform::kStderr, true, false);
    console::message_stream().set_flush_interval(100);
  }
  MessageCapture(const MessageCapture&) = delete;
  MessageCapture& operator=(const MessageCapture&) = delete;

 private:
  std::string messages_;
};

class DialogueCapture {
 public:
  explicit DialogueCapture(const std::string& answers) {
    console::message_stream().flush();
    console::message_stream().attach_memory_output(&messages_);
    console::standard_input().attach_memory_input(answers);
  }
  ~DialogueCapture() {
    console::message_stream().attach_handle(platform::kStderr, true, false);
    console::message_stream().set_flush_interval(100);
    console::standard_input().attach_handle(platform::kStdin, false, false);
  }
  DialogueCapture(const DialogueCapture&) = delete;
  DialogueCapture& operator=(const DialogueCapture&) = delete;

  // Everything written to the message stream so far.
  const std::string& messages() {
    console::message_stream().flush();
    return messages_;
  }
  // The same with every CR LF written as LF, for comparing with message
  // texts as the programs hold them.
  std::string message_text() {
    std::string text;
    const std::string& raw = messages();
    for (size_t i = 0; i < raw.size(); ++i)
      if (!(raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')) text += raw[i];
    return text;
  }

 private:
  std::string messages_;
};

}  // namespace text

#endif  // SUITE_TESTS_SUPPORT_TEXT_TEST_STREAMS_H_
