// The check of a block whose delimiters are single bytes.
//
// Most pairs of a text open and close within one block, and what such a
// pair does is only what its enclosing level reads: its opener, and
// nothing up to its partner.  So the block is paired first on a plain
// stack of its own openers, each a byte that closes it and a place, with
// no branch that depends on whether a delimiter opens or closes (the two
// are told apart by arithmetic on the stack's depth, and the innermost
// partner is kept at hand).  Only the rare events are taken as they
// come: a stray closer is reported where it stands, and the partner of a
// level opened before the block closes that level.  At the block's end
// the openers still open become levels, each after the enclosing one has
// read up to it, and the last reads to the block's end; reading again
// passes over the pairs closed in between, looking only at the block's
// marks up to where a level stops reading (its context full, or a line
// feed).  Each mark of the block is so looked at again at most once.
#include <algorithm>
#include <bit>
#include <cstring>

#include "programs/delchk/check.h"

namespace delchk {

namespace {

// Where the pairing of a block stands between its rare events.
struct Pairing {
  const uint32_t* mark;  // the next mark to take
  const uint32_t* marks_end;
  uint64_t* open;        // the block's stack, as block_open_ describes it
  ptrdiff_t depth;       // its open delimiters (signed: place -1 is read)
  uint32_t* feeds_end;   // past the last line feed met
};

constexpr uint64_t kPartnerMask = 0xFFFF;

// The bits set, counted without a table or a call (std::popcount is a
// call where the processor's instruction cannot be assumed).
size_t count_bits(uint64_t x) {
  x = x - ((x >> 1) & 0x5555555555555555u);
  x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
  x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<size_t>((x * 0x0101010101010101u) >> 56);
}

// Takes marks up to the next stray closer or close of a level opened
// before the block (left at p.mark) or to the last.  Nothing here calls
// out, so that all its state stays in registers, and nothing branches on
// whether a delimiter opens or closes: the two differ only by what they
// add to the depth and which value becomes the innermost partner.  (A
// line feed is a branch of its own: seldom taken in a text of many
// delimiters, mostly in one of few.)
//
// Where marks may follow (kMarksMayFollow), it also stops at a delimiter
// that a byte of 0xCC or above follows, unless that is the mark at
// checked: the character after it may attach to it (see attached).
template <bool kMarksMayFollow>
[[gnu::noinline]] void pair_marks(Pairing& p, const unsigned char* bytes, const ByteRoles& roles,
                                  const uint32_t* checked) {
  const uint32_t* mark = p.mark;
  const uint32_t* const end = p.marks_end;
  uint64_t* const open = p.open;
  ptrdiff_t depth = p.depth;
  uint32_t* feeds_end = p.feeds_end;
  uint64_t top = open[depth] & kPartnerMask;
  for (; mark != end; ++mark) {
    const uint32_t i = *mark;
    const unsigned c = bytes[i];
    if (c == '\n') {
      *feeds_end++ = i;
      continue;
    }
    if (kMarksMayFollow && bytes[i + 1] >= 0xCC && mark != checked) break;
    // Not a stray closer, it closes the innermost pair or opens one.
    const uint64_t closes = c == top;
    if ((roles.closes_only[c] & (closes ^ 1)) | (closes & (depth == 0))) break;
    const uint64_t partner = roles.partner[c];
    const uint64_t below = open[depth - 1] & kPartnerMask;
    open[depth + 1] = partner | static_cast<uint64_t>(i) << 32;
    depth = depth + 1 - 2 * static_cast<ptrdiff_t>(closes);
    top = closes ? below : partner;
  }
  p.mark = mark;
  p.depth = depth;
  p.feeds_end = feeds_end;
}

}  // namespace

// The places of the block's delimiters and line feeds, in order, into
// block_marks_; returns how many.  Eight places are written for every
// chunk of 64 bytes whatever it holds, so that a chunk of up to eight
// marks costs no branch that depends on how many it has.
size_t Checker::mark_block(const unsigned char* bytes, size_t count) {
  uint32_t* const out = block_marks_.data();
  size_t marked = 0;
  // Or-ed into the marks before counting their zeros, which is then
  // never asked of zero (and gives a place past the chunk's end).
  constexpr uint64_t kLast = uint64_t{1} << 63;
  for (size_t at = 0; at < count; at += 64) {
    const size_t chunk = std::min<size_t>(64, count - at);
    uint64_t marks = 0;
    if (chunk == 64) {
      marks = chunk_marks(bytes + at);
    } else {
      for (size_t i = 0; i < chunk; ++i) marks |= static_cast<uint64_t>(stops_[bytes[at + i]]) << i;
    }
    // Whole chunks without a mark are the rule in a text of few
    // delimiters and short lines, and rare in one of many.
    if (marks == 0) continue;
    uint32_t* const place = out + marked;
    const uint32_t base = static_cast<uint32_t>(at);
    marked += count_bits(marks);
    const auto put = [&](size_t k) {
      place[k] = base + static_cast<uint32_t>(std::countr_zero(marks | kLast));
      marks &= marks - 1;
    };
    put(0), put(1), put(2), put(3), put(4), put(5), put(6), put(7);
    size_t k = 8;
    while (marks != 0) put(k++);
  }
  return marked;
}

void Checker::pair_block(const unsigned char* bytes, size_t count, bool marks_may_follow) {
  // Every byte may be a mark or open a pair: one place each, the partner
  // of the level opened before, the guard, and the places mark_block
  // writes past the last mark.
  if (block_open_.size() < count + 2) {
    block_open_.resize(count + 2);
    block_marks_.resize(count + 64);
    line_feeds_.resize(count + 1);
  }
  const size_t marked = mark_block(bytes, count);
  block_mark_count_ = marked;
  uint64_t* const open = block_open_.data() + 1;
  uint32_t* const feeds = line_feeds_.data();
  BlockStart start{line_, -1 - column_, line_extra_, extra_end_, {}, pending_length_};
  memcpy(start.pending, pending_, sizeof pending_);
  const auto outer_partner = [this] {
    return innermost_closer_ >= 0 && innermost_closer_ < kWideCodes && innermost_closer_ != '\n'
               ? static_cast<uint16_t>(innermost_closer_)
               : kNoPartner;
  };
  open[-1] = kNoPartner;
  open[0] = outer_partner();
  Pairing p{block_marks_.data(), block_marks_.data() + marked, open, 0, feeds};
  size_t counted_feeds = 0;  // the line feeds line_ and the columns' counts have met
  size_t reading_from = 0;   // where the innermost level opened before reads again
  const uint32_t* checked = nullptr;  // a mark found to be a delimiter after all
  for (;;) {
    if (marks_may_follow)
      pair_marks<true>(p, bytes, roles_, checked);
    else
      pair_marks<false>(p, bytes, roles_, checked);
    if (p.mark == p.marks_end) break;
    const uint32_t i = *p.mark;
    if (marks_may_follow && bytes[i + 1] >= 0xCC && p.mark != checked) {
      // The base of another character, or a delimiter after all.
      here_ = bytes + i;
      if (attached())
        ++p.mark;
      else
        checked = p.mark;
      continue;
    }
    // A stray closer, or the partner of the innermost level opened before.
    ++p.mark;
    const size_t feed_count = static_cast<size_t>(p.feeds_end - feeds);
    if (counted_feeds != feed_count) {
      line_ = start.line + static_cast<long>(feed_count);
      line_extra_ = 0;
      extra_end_ = 0;
      pending_length_ = 0;
      counted_feeds = feed_count;
    }
    const long line_start = feed_count > 0 ? static_cast<long>(feeds[feed_count - 1]) + 1 : start.line_start;
    column_ = static_cast<long>(i) - line_start;
    here_ = bytes + i;
    if (bytes[i] == (open[0] & kPartnerMask) && p.depth == 0) {
      close_level();
      open[0] = outer_partner();
      reading_from = i + 1;
    } else {
      check_char(static_cast<int>(bytes[i]));
    }
  }
  line_feed_count_ = static_cast<size_t>(p.feeds_end - feeds);
  line_ = start.line + static_cast<long>(line_feed_count_);
  open_block_levels(bytes, count, start, static_cast<size_t>(p.depth), reading_from);
}

void Checker::open_block_levels(const unsigned char* bytes, size_t count, const BlockStart& start,
                                size_t open_count, size_t reading_from) {
  const uint64_t* const opened = block_open_.data() + 1;
  const uint32_t* const feeds = line_feeds_.data();
  const size_t feed_count = line_feed_count_;
  long line_start = 0;
  // The columns' counts go back to the block's first line, and from there
  // on only forward: the places below come in order.
  line_extra_ = start.line_extra;
  extra_end_ = start.extra_end;
  memcpy(pending_, start.pending, sizeof pending_);
  pending_length_ = start.pending_length;
  size_t counted_line = 0;  // the line of the block they count
  // line_ and the columns' counts for the line of the block's byte i (or
  // the block's end, past all its line feeds).
  const auto move_to = [&](size_t i) {
    const size_t feeds_before = static_cast<size_t>(
        std::lower_bound(feeds, feeds + feed_count, static_cast<uint32_t>(i)) - feeds);
    line_ = start.line + static_cast<long>(feeds_before);
    line_start = feeds_before > 0 ? static_cast<long>(feeds[feeds_before - 1]) + 1 : start.line_start;
    if (feeds_before != counted_line) {
      line_extra_ = 0;
      extra_end_ = 0;
      pending_length_ = 0;
      counted_line = feeds_before;
    }
  };
  // The marks from where the innermost level reads again, in order.
  const uint32_t* mark = block_marks_.data();
  const uint32_t* const marks_end = mark + block_mark_count_;
  size_t from = reading_from;
  for (size_t k = 1;; ++k) {
    const size_t to = k <= open_count ? static_cast<size_t>(opened[k] >> 32) : count;
    if (!levels_.empty() && from < to) {
      move_to(from);
      mark = std::lower_bound(mark, marks_end, static_cast<uint32_t>(from));
      read_through(bytes, mark, marks_end, to, line_start);
    }
    if (k > open_count) break;
    move_to(to);
    column_ = static_cast<long>(to) - line_start;
    here_ = bytes + to;
    open_level(bytes[to], closer_[bytes[to]]);
    from = to + 1;
  }
  move_to(count);
  column_ = static_cast<long>(count) - 1 - line_start;
  // The line goes on into the next block, and these bytes leave memory.
  if (column_ < 0) return;
  settle_level(bytes + count - 1, column_);
  if (utf8_) count_extra_up_to(bytes + count - 1, column_);
}

void Checker::read_through(const unsigned char* bytes, const uint32_t* mark, const uint32_t* marks_end,
                           size_t to, long line_start) {
  passed_.clear();
  for (; mark != marks_end && *mark < to; ++mark) {
    // Once the level reads no more, its first characters are in place and
    // no run of its context can be shared, nothing it meets matters.
    if (!innermost_appends_ && !first_at_ && run_length_ == 0) return;
    const size_t i = *mark;
    const unsigned char c = bytes[i];
    if (c != '\n' && utf8_ && bytes[i + 1] >= 0xCC) {
      here_ = bytes + i;
      if (attached()) continue;
    }
    const long column = static_cast<long>(i) - line_start;
    if (c == '\n') {
      if (passed_.empty()) {
        settle_level(bytes + i - 1, column - 1);
        if (innermost_appends_) {
          levels_.back().appending = 0;
          innermost_appends_ = false;
        }
      }
      ++line_;
      line_start = static_cast<long>(i) + 1;
      continue;
    }
    if (!passed_.empty() && c == passed_.back()) {
      passed_.pop_back();
      if (passed_.empty()) {
        run_length_ = 0;
        gather_from_ = column + 1;
      }
      continue;
    }
    if (roles_.opens[c]) {
      if (passed_.empty()) settle_level(bytes + i, column);
      passed_.push_back(roles_.partner[c]);
    }
  }
}

}  // namespace delchk
