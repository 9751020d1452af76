#include "common/console/ufopen.h"

#include <cstring>
#include <string>
#include <vector>

#include "common/console/console.h"
#include "common/console/visible_text.h"
#include "common/console/program_end.h"

namespace console {
namespace {

bool is_exact_device_name(const char* name) {
  static const char* const kDevices[] = {"NUL", "nul", "AUX", "aux",
                                         "COM1", "com1", "PRN", "prn"};
  for (const char* device : kDevices)
    if (strcmp(name, device) == 0) return true;
  return false;
}

// A question that only the person at the keyboard can answer.  Without a
// terminal there is no one to ask: gives false and leaves answer empty.
bool read_from_console(char* answer, int size) {
  answer[0] = '\0';
  Stream* con = open_stream("CON", platform::OpenMode::kRead);
  if (!con) return false;
  read_answer_line(answer, size, *con);
  close_stream(con);
  return true;
}

platform::OpenMode open_mode(char letter) {
  if (letter == 'w') return platform::OpenMode::kWrite;
  if (letter == 'a') return platform::OpenMode::kAppend;
  return platform::OpenMode::kRead;
}

// A file is never read and written at once: an output opened on the file
// being read would empty it before it is read, and an input that is the
// report being written would grow as fast as it is read, without end.
bool in_use(const char* name, platform::OpenMode mode) {
  const Stream* other = stream_in_the_way(name, mode);
  if (!other) return false;
  message_stream().print("\n\"%s\" is being %s; it cannot be %s at the same time.",
                         shown_on(message_stream(), name).c_str(),
                         other->is_writing() ? "written" : "read",
                         mode == platform::OpenMode::kRead ? "read" : "written");
  return true;
}

// The files this run has read.  An output is never opened over one of
// them: a default output name that happens to fall on a table loaded a
// moment before would destroy it.
class ReadFiles {
 public:
  void add(const char* name) {
    if (platform::classify_name(name) != platform::NameKind::kFile) return;
    for (const std::string& known : names_)
      if (platform::same_file(known.c_str(), name)) return;
    names_.emplace_back(name);
  }
  bool holds(const char* name) const {
    for (const std::string& known : names_)
      if (platform::same_file(known.c_str(), name)) return true;
    return false;
  }

 private:
  std::vector<std::string> names_;
};

ReadFiles& read_files() {
  static ReadFiles files;
  return files;
}

bool read_before(const char* name) {
  if (!read_files().holds(name)) return false;
  message_stream().print("\n\"%s\" was read by this run; it is not written over.",
                         shown_on(message_stream(), name).c_str());
  return true;
}

// "-" names the standard input or output.  The answers always come from
// the standard input, so as an input it is refused; as an output it is
// taken only where the caller allows it.
bool refused_dash(const char* name, char letter) {
  if (letter != 'r' || strcmp(name, "-") != 0) return false;
  message_stream().write_text(
      "\n\"-\" is the standard input, which carries the answers; name a file.");
  return true;
}

// One attempt to open the name; gives nullptr and, when the system refused
// the file, its reason.
Stream* try_open(const char* name, char letter, const char** reason) {
  *reason = nullptr;
  const platform::OpenMode mode = open_mode(letter);
  if (name[0] == '\0' || refused_dash(name, letter) || in_use(name, mode)) return nullptr;
  if (letter == 'w' && (read_before(name) || !overwrite_ok(name))) return nullptr;
  Stream* stream = open_stream(name, mode);
  if (!stream) *reason = open_failure_reason();
  return stream;
}

Stream* open_with_retry(char* name, const char* mode, bool dash_is_output) {
  char letter = mode ? mode[0] : '\0';
  if (letter != 'r' && letter != 'w' && letter != 'a') {
    message_stream().write_text("\nUFOPEN-W-BAD MODE--opening file for reading.\n");
    letter = 'r';
  }
  char local[kNameSize];
  if (!name || !*name) {
    message_stream().print("\n\t%s file: ", letter == 'r' ? "Input" : "Output");
    read_answer_line(local, kNameSize, standard_input());
    // The name is repeated as it was typed, and one line end after it.
    strip_newline(local);
    if (!is_console(standard_input())) {
      put_visible(message_stream(), local);
      message_stream().put_text('\n');
    }
  } else {
    copy_answer(local, kNameSize, name);
  }
  for (;;) {
    strip_newline(local);
    const char* reason = nullptr;
    Stream* stream = dash_is_output && strcmp(local, "-") == 0 ? &standard_output()
                                                               : try_open(local, letter, &reason);
    if (stream) {
      if (name) copy_to_end(name, local);
      if (letter == 'r') read_files().add(local);
      if (stream != &standard_output() && stream != &message_stream()) stream->set_name(local);
      return stream;
    }
    message_stream().print("\nCan't open %s file, %s\n", letter == 'r' ? "input" : "output",
                           shown_on(message_stream(), local).c_str());
    if (reason && *reason) message_stream().print("\t(%s)\n", reason);
    message_stream().write_text("\t\tRetry: ");
    if (!read_from_console(local, kNameSize)) {
      message_stream().write_text(
          "\n?UFOPEN-F-No console to type a new name at; cannot go on.\n");
      // Files are opened between two files' work: what was written is whole.
      end_program_keeping_outputs(1);
    }
  }
}

// Whether a file of that name exists, asked without opening it: a FIFO
// opened for reading could wait for ever.  The console does not count.
bool exists_as_file(const char* name) {
  switch (platform::classify_name(name)) {
    case platform::NameKind::kConsole:
    case platform::NameKind::kMissing:
      return false;
    case platform::NameKind::kNull:
      return true;
    case platform::NameKind::kFile:
      break;
  }
  platform::FileKind kind = platform::file_kind(name);
  return kind != platform::FileKind::kNone && kind != platform::FileKind::kTerminal;
}

[[noreturn]] void end_on_output_error(Stream* stream, const char* facility, const char* name) {
  message_stream().print("\n?%s-F-Output file error (disk may be full) -- ", facility);
  // The standard output is not a file of ours to delete (and a file that
  // happens to be called "-" must not be touched).
  if (stream == &standard_output()) fatal_end("%s is not complete\n", "the standard output");
  const char* notice = stream->replaces_old_file() ? kKeptNotice : kDeletedNotice;
  discard_output(stream, name);
  fatal_end(notice, name);
}

}  // namespace

const char kDeletedNotice[] = "%s deleted\n";
const char kKeptNotice[] = "%s left as it was\n";

bool is_output_error_notice(const char* format) {
  return strcmp(format, kDeletedNotice) == 0 || strcmp(format, kKeptNotice) == 0;
}

int overwrite_ok(const char* name) {
  if (!exists_as_file(name) || is_exact_device_name(name)) return 1;
  message_stream().print("\n\"%s\" already exists.  Overwrite it? [n] ",
                         shown_on(message_stream(), name).c_str());
  char answer[kShortAnswerSize];
  read_from_console(answer, sizeof answer);
  return answer_yes(answer) ? 1 : 0;
}

Stream* ufopen(char* name, const char* mode) { return open_with_retry(name, mode, false); }

Stream* ufopen_output(char* name) { return open_with_retry(name, "w", true); }

void check_output(Stream* stream, const char* facility, const char* name) {
  if (!stream->has_error()) return;
  end_on_output_error(stream, facility, name);
}

void finish_output(Stream* stream, const char* facility, const char* name) {
  check_output(stream, facility, name);
  if (stream == &message_stream() || stream == &standard_output()) {
    stream->flush();
    check_output(stream, facility, name);
    return;
  }
  bool replaces = stream->replaces_old_file();
  if (stream->finish()) return;
  message_stream().print("\n?%s-F-Output file error (disk may be full) -- ", facility);
  // A file written in place is not to be taken for a finished one.
  if (!replaces) delete_output_file(name);
  fatal_end(replaces ? kKeptNotice : kDeletedNotice, name);
}

void discard_output(Stream* stream, const char* name) {
  if (stream == &message_stream() || stream == &standard_output()) return;
  if (stream->is_new_file()) {
    stream->abandon();
    return;
  }
  stream->abandon();
  delete_output_file(name);
}

void discard_cut_output(Stream* stream, const char* facility, const char* name) {
  if (stream == &message_stream() || stream == &standard_output()) return;
  if (stream->replaces_old_file())
    message_stream().print(
        "\n%s-W-%s left as it was: the new text would hold only part of the input.\n",
        facility, name);
  else
    message_stream().print(
        "\n%s-W-%s not written: it would hold only part of the input.\n", facility, name);
  discard_output(stream, name);
}

void check_input(Stream* stream, const char* name) {
  if (!stream->has_error()) return;
  message_stream().write_text("\n?INPUT-F-Read error -- ");
  close_stream(stream);
  fatal_end("%s could not be read to its end\n", name);
}

void delete_output_file(const char* name) {
  // Only a real file is deleted: an output sent to a device leaves no file,
  // and a file that happens to be called like one must not be touched.
  if (platform::classify_name(name) == platform::NameKind::kFile) platform::remove_file(name);
}

}  // namespace console
