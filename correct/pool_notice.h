// The notice that the memory pool has grown, during the correction run.
// Written on the message stream as it comes, it would land amid a query
// and be cleared with it at once; instead it is kept, and shown in the
// work area once the query that made the pool grow is over, where it
// stays until the next query clears it.
#ifndef SUITE_CORRECT_POOL_NOTICE_H_
#define SUITE_CORRECT_POOL_NOTICE_H_

namespace correct {

// From now on the pool's notice is kept for show_pool_notice.
void keep_pool_notice();
// Shows the kept notice, if there is one, from (0, status_row + 2), and
// forgets it.
void show_pool_notice();

}  // namespace correct

#endif  // SUITE_CORRECT_POOL_NOTICE_H_
