#pragma once
// How the process's heap holds memory the app has freed. Every reply body, decoded picture and
// parsed page is a block of tens of kilobytes freed soon after; were each returned to the kernel
// as it is freed, every transfer would pay for mapping it again and, with other threads alive,
// for stopping them all to flush their address caches. AppContext::launch sets this up for every
// host; the HTTP benchmark calls it too, so that it measures the heap the app runs on.

namespace kit {

// Keeps freed memory in the heap for reuse instead of handing it back at once. Idempotent.
void keepFreedHeap();
// Hands the freed memory the heap keeps back to the kernel (on a memory warning).
void releaseFreedHeap();

} // namespace kit
