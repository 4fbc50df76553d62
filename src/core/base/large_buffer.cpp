#include "base/large_buffer.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace tavrel {
namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;
// A smaller buffer holds no whole huge page. A few megabytes of small pages
// already cost more than the work done in them: a TIL file's 7 MB block took
// a third of its packing to fault in.
constexpr std::size_t LargeBufferBytes = HugePage;

// Only whole huge pages inside the buffer can be backed by them.
void AdviseHugePages([[maybe_unused]] std::uint8_t* start, [[maybe_unused]] std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  const auto first = (reinterpret_cast<std::uintptr_t>(start) + HugePage - 1) / HugePage * HugePage;
  const auto end = (reinterpret_cast<std::uintptr_t>(start) + size) / HugePage * HugePage;
  // Advice that the system declines changes nothing but speed.
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#endif
}

}  // namespace

void ReserveLarge(Bytes& bytes, std::size_t size) {
  if (bytes.capacity() >= size) return;
  bytes.reserve(size);
  if (size >= LargeBufferBytes) AdviseHugePages(bytes.data(), bytes.capacity());
}

void ResizeLarge(Bytes& bytes, std::size_t size) {
  ReserveLarge(bytes, size);
  bytes.resize(size);
}

UnfilledBytes::UnfilledBytes(std::size_t size)
    : bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(size)), size_(size) {
  if (size >= LargeBufferBytes) AdviseHugePages(bytes_.get(), size);
}

void ReserveMore(Bytes& bytes, std::size_t more) {
  const std::size_t size = bytes.size() + more;
  if (size > bytes.capacity()) ReserveLarge(bytes, std::max(size, bytes.capacity() / 2 * 3));
}

}  // namespace tavrel
