// A stack of small plain records kept in chunks of a fixed size.
//
// Growing never copies what is stored and never asks for more than one
// chunk at a time, so a stack of n records holds at most n records and one
// chunk (plus a spare, see pop_back), and a pointer to each chunk: unlike
// a vector it never holds twice what it stores, and unlike a deque its
// chunks are large, so their bookkeeping costs a fraction of a byte a
// record.
//
// Invariants: the records 0 .. size() - 1 are at chunk i / kPerChunk,
// place i % kPerChunk; top_ points at record size() - 1; chunks_ holds
// every chunk begun and at most one more (the spare), each of kPerChunk
// records.
#ifndef SUITE_PROGRAMS_DELCHK_CHUNKED_STACK_H_
#define SUITE_PROGRAMS_DELCHK_CHUNKED_STACK_H_

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

namespace delchk {

template <typename T, size_t kChunkBytes = 64 * 1024>
class ChunkedStack {
  static_assert(std::is_trivially_copyable_v<T>, "records are plain");
  static_assert(sizeof(T) <= kChunkBytes, "a chunk holds at least one record");

 public:
  static constexpr size_t kPerChunk = kChunkBytes / sizeof(T);

  bool empty() const { return size_ == 0; }
  size_t size() const { return size_; }

  T& back() { return *top_; }
  const T& back() const { return *top_; }
  T& operator[](size_t i) { return at(i); }
  const T& operator[](size_t i) const { return at(i); }

  void push_back(const T& record) {
    const size_t place = size_ % kPerChunk;
    if (place == 0) {
      const size_t chunk = size_ / kPerChunk;
      if (chunk == chunks_.size()) chunks_.push_back(std::make_unique<T[]>(kPerChunk));
      top_ = chunks_[chunk].get();
    } else {
      ++top_;
    }
    *top_ = record;
    ++size_;
  }

  void pop_back() {
    --size_;
    if (size_ % kPerChunk != 0) {
      --top_;
      return;
    }
    // The chunk of the popped record is empty now.  One empty chunk is
    // kept, so that records pushed and popped at a chunk's edge do not
    // make and free a chunk each time.
    const size_t in_use = size_ / kPerChunk;
    if (chunks_.size() > in_use + 1) chunks_.pop_back();
    top_ = size_ == 0 ? nullptr : &at(size_ - 1);
  }

  // Empties the stack and gives back all its chunks but one.
  void clear() {
    size_ = 0;
    top_ = nullptr;
    if (chunks_.size() > 1) chunks_.resize(1);
  }

 private:
  T& at(size_t i) { return chunks_[i / kPerChunk][i % kPerChunk]; }
  const T& at(size_t i) const { return chunks_[i / kPerChunk][i % kPerChunk]; }

  std::vector<std::unique_ptr<T[]>> chunks_;
  size_t size_ = 0;
  T* top_ = nullptr;  // the last record, while there is one
};

}  // namespace delchk

#endif  // SUITE_PROGRAMS_DELCHK_CHUNKED_STACK_H_
