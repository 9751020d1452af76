// The key decoder of the correction programs.  The input holds a mask of
// the reads that time out and the bytes the terminal sends.  Every code
// must be a key code, the decoder must end when the bytes end, and bytes
// with no escape in them must come through one for one (a NUL as the
// special key it stands for).
#include <vector>

#include "correct/keys.h"
#include "fuzz/fuzz_support.h"

namespace {

class Bytes : public correct::ByteSource {
 public:
  Bytes(const std::string& timeouts, const std::string& bytes)
      : timeouts_(timeouts), bytes_(bytes) {}
  // Only a read that waits a bounded time can time out.
  int next_byte(int timeout_ms) override {
    size_t read = reads_++;
    if (timeout_ms >= 0 && read / 8 < timeouts_.size() && (timeouts_[read / 8] >> (read % 8) & 1))
      return kTimeout;
    if (pos_ >= bytes_.size()) return kEnded;
    return static_cast<unsigned char>(bytes_[pos_++]);
  }
  size_t reads() const { return reads_; }

 private:
  std::string timeouts_, bytes_;
  size_t pos_ = 0;
  size_t reads_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Parts parts(data, size);
  std::string timeouts = parts.next();
  std::string bytes = parts.rest();

  Bytes source(timeouts, bytes);
  correct::KeyDecoder decoder(&source);
  std::vector<int> codes;
  // Each byte gives at most two codes; a few more reads may time out.
  const size_t most = 2 * bytes.size() + 2;
  for (;;) {
    int code = decoder.next_code();
    if (code == -1) break;
    if (code < 0 || code > 255) fuzz::finding("a code outside 0-255");
    codes.push_back(code);
    if (codes.size() > most) fuzz::finding("more codes than the bytes can give");
    if (source.reads() > bytes.size() + 8 * timeouts.size() + 2)
      fuzz::finding("the decoder reads on after the bytes ended");
  }
  if (decoder.next_code() != -1) fuzz::finding("a code after the end");
  if (bytes.find('\x1b') == std::string::npos) {
    // Each byte as it is; a NUL is a special key of its own.
    std::vector<int> plain;
    for (char byte : bytes) {
      int c = static_cast<unsigned char>(byte);
      if (c == 0) {
        plain.push_back(0);
        plain.push_back(correct::scan::kOther);
      } else {
        plain.push_back(c);
      }
    }
    if (codes != plain) fuzz::finding("bytes without an escape changed on their way");
  }
  return 0;
}
